// Runs draws of the real program at its real pauses inside one process, under an X server, and
// prints one line per figure:
//   qt VERSION
//   loop SECONDS                  the same pauses slept on one thread, then one queued call back
//   draw SECONDS                  click on the start button to the enabling of the reset button
//   latency MICROSECONDS DRAW     one display update queued during a draw: from queuing to running
// Usage: bench_draw_timing [DRAWS]   (default 7; each draw follows a bare loop)
#include "draw_pauses.h"
#include "platform/pending_work.h"
#include "window/gui_gate.h"
#include "window/lottery_simulator.h"
#include "window_lookup.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double seconds_since(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Alternates bare loops and draws on the program's own window. During a draw a probe thread
// sleeps the same pauses as the workers and, where they queue a display update, queues one of
// its own through a GuiGate on the same window, so each waits in the same queue behind the
// program's updates and repaints.
class DrawBench : public QObject
{
public:
    DrawBench(int draws, QWidget *window)
        : draws(draws), window(window),
          start_button(window->findChild<QPushButton *>(QStringLiteral("start_button"))),
          reset_button(window->findChild<QPushButton *>(QStringLiteral("reset_button"))),
          gate(window), pauses(pauses_of_a_draw())
    {
        reset_button->installEventFilter(this);
    }

    ~DrawBench() override
    {
        gate.close();
        if (sleeper.joinable())
            sleeper.join();
    }
    DrawBench(const DrawBench &) = delete;
    DrawBench &operator=(const DrawBench &) = delete;

    void start()
    {
        QTimer::singleShot(settle, this, [this] { run_loop(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == reset_button && event->type() == QEvent::EnabledChange &&
            reset_button->isEnabled() && drawing) {
            drawing = false;
            std::printf("draw %.6f\n", seconds_since(started));
            QTimer::singleShot(settle, this, [this] { draw_finished(); });
        }
        return false;
    }

private:
    static constexpr milliseconds settle{1500};

    void run_loop()
    {
        started = Clock::now();
        sleeper = std::thread([this] {
            for (const milliseconds pause : pauses)
                std::this_thread::sleep_for(pause);
            gate.post_to_gui([this] { loop_finished(); });
        });
    }

    void loop_finished()
    {
        std::printf("loop %.6f\n", seconds_since(started));
        sleeper.join();
        QTimer::singleShot(settle, this, [this] { run_draw(); });
    }

    void run_draw()
    {
        latencies.clear();
        drawing = true;
        started = Clock::now();
        start_button->click();
        sleeper = std::thread([this] {
            for (const milliseconds pause : pauses) {
                queue_probe();
                std::this_thread::sleep_for(pause);
            }
            queue_probe(); // where the digit worker queues the end of the draw
        });
    }

    void queue_probe()
    {
        const Clock::time_point queued = Clock::now();
        gate.post_to_gui([this, queued] { latencies.push_back(Clock::now() - queued); });
    }

    void draw_finished()
    {
        sleeper.join();
        for (const Clock::duration latency : latencies)
            std::printf("latency %.3f %d\n",
                        std::chrono::duration<double, std::micro>(latency).count(), done);
        (void)std::fflush(stdout);
        reset_button->click();
        if (++done < draws) {
            QTimer::singleShot(settle, this, [this] { run_loop(); });
        } else {
            gate.close();
            window->close();
        }
    }

    const int draws;
    int done = 0;
    bool drawing = false;
    QWidget *const window;
    QPushButton *const start_button;
    QPushButton *const reset_button;
    GuiGate gate;
    const std::vector<milliseconds> pauses;
    Clock::time_point started;
    std::thread sleeper;
    std::vector<Clock::duration> latencies; // GUI thread only
};

} // namespace

int main(int argc, char *argv[])
{
    const int draws = argc > 1 ? std::stoi(argv[1]) : 7;
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    std::printf("qt %s\n", qVersion());

    LotterySeams seams;
    seams.open_website = [] {};
    LotterySimulator simulator(std::move(seams));
    {
        DrawBench bench(draws, lottery_window());
        bench.start();
        simulator.run();
    }
    work_before_end().wait_until_done();
    (void)std::fflush(stdout);
    return 0;
}
