#pragma once

#include "window/draw_rules.h"
#include "window/lottery_random.h"
#include "window/lottery_simulator.h"
#include "window/thread_starter.h"
#include "window_lookup.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QPushButton;

template <class Widget> Widget *lottery_widget(const QString &name)
{
    QWidget *window = lottery_window();
    return window ? window->findChild<Widget *>(name) : nullptr;
}

QPushButton *button(const char *name);

// What the freeware notice's tooltip and description add: Qt's notice and where the licences
// are, as the Windows folder and a Linux install have them.
QString expected_licence_notice();
// A draw has finished once the reset button is enabled.
bool is_finished();

// The seven boxes, group first, then the digits left to right.
QStringList box_texts();

DrawPauses quick_pauses(std::chrono::milliseconds spin, std::chrono::milliseconds final_pause,
                        std::chrono::milliseconds website_delay = std::chrono::milliseconds(1000));

// A generator that draws from std::mt19937(seed), the same values on every run.
LotteryRandom seeded_random(unsigned seed);

// Replaces simulator with a new one and shows its window; the old one goes first, so that
// lottery_window() finds the new window. With a seed it draws from std::mt19937(seed), otherwise
// from the system's entropy; unless told otherwise it opens nothing.
void make_simulator(std::unique_ptr<LotterySimulator> &simulator, DrawPauses pauses, unsigned seed);
void make_simulator(
    std::unique_ptr<LotterySimulator> &simulator, DrawPauses pauses,
    std::function<void()> open_website = [] {});
void make_simulator(std::unique_ptr<LotterySimulator> &simulator, LotterySeams seams);

// Starts each worker, the website timers too, on a detached thread as the program does, and
// counts those that have not yet returned, so that a test can wait until every one has ended.
class WorkerWatch
{
public:
    ThreadStarter starter() const;
    int started() const;
    // Waits until every worker started so far has returned, then runs what they queued for the
    // GUI thread; false when one is still running after the timeout, or what they queued started
    // another.
    bool wait_until_all_ended(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    struct Count
    {
        mutable std::mutex mutex;
        int started = 0;
        int running = 0;
    };
    bool all_ended() const;

    std::shared_ptr<Count> count = std::make_shared<Count>();
};

// Stands in for the browser: records when the website was opened, from any thread.
class OpenRecorder
{
public:
    using Clock = std::chrono::steady_clock;

    std::function<void()> opener();
    int count() const;
    std::vector<Clock::time_point> times() const;

private:
    struct Log
    {
        mutable std::mutex mutex;
        std::vector<Clock::time_point> times;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

// Notes the moments a button is enabled; for the reset button, the moments draws finish.
class EnabledClock : public QObject
{
public:
    explicit EnabledClock(QWidget *button);
    std::vector<std::chrono::steady_clock::time_point> times;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to);

// Watches every call the workers queue for the window and notes the boxes as each one arrives,
// before it runs.
class QueuedCallRecorder : public QObject
{
public:
    explicit QueuedCallRecorder(QWidget *window);

    int calls() const { return int(snapshots.size()); }
    // The boxes before each queued call, and as they stand now.
    std::vector<QStringList> states() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QStringList> snapshots;
};

// The values of one draw in the order the workers draw them: 21 groups, then 16 per digit.
std::vector<int> draw_values(unsigned seed);

// Which box each update of a draw changes, from a generator whose values never repeat in a box.
struct ExpectedDraw
{
    QString jo;
    QStringList digits;
};
ExpectedDraw expected_draw(unsigned seed);
// A seed whose draw changes its box on every single update, starting from all zeros.
inline constexpr unsigned ever_changing_seed = 313030;
bool every_update_changes_a_box(unsigned seed);
