/*
 * Builds the simulator for the tests and records what it does. The make_simulator overloads all
 * end in the one taking LotterySeams, which replaces the window that the lookups search.
 * WorkerWatch and OpenRecorder hand out callables that share a mutex-guarded record through a
 * shared_ptr, so a callable may outlive the object that made it. EnabledClock and
 * QueuedCallRecorder are event filters that let every event through. draw_values replays a seeded
 * draw without a window, and the two functions after it read their answers out of that flat list.
 */
#include "support.h"

#include "accessibility/accessible_interfaces.h"
#include "window/draw_rules.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <system_error>

QPushButton *button(const char *name)
{
    return lottery_widget<QPushButton>(QLatin1String(name));
}

bool is_finished()
{
    return button("reset_button")->isEnabled();
}

QStringList box_texts()
{
    // The lookups are dereferenced unchecked, so a window with all its boxes must exist.
    QStringList texts{lottery_widget<QLabel>(QStringLiteral("jo_label"))->text()};
    for (int position = 0; position < digit_count; ++position)
        texts << lottery_widget<QLabel>(QStringLiteral("number_label_%1").arg(position))->text();
    return texts;
}

DrawPauses quick_pauses(std::chrono::milliseconds spin, std::chrono::milliseconds final_pause,
                        std::chrono::milliseconds website_delay)
{
    return {spin, final_pause, spin, final_pause, website_delay};
}

LotteryRandom seeded_random(unsigned seed)
{
    return LotteryRandom(std::mt19937(seed));
}

void make_simulator(std::unique_ptr<LotterySimulator> &simulator, LotterySeams seams)
{
    // Assigning the result of make_unique alone would build the new simulator before the old one
    // was destroyed, and two windows would exist at once.
    simulator.reset();
    // As the program's main does.
    install_accessible_interfaces();
    simulator = std::make_unique<LotterySimulator>(std::move(seams));
    lottery_window()->show();
}

void make_simulator(std::unique_ptr<LotterySimulator> &simulator, DrawPauses pauses, unsigned seed)
{
    make_simulator(
        simulator,
        LotterySeams{.pauses = pauses, .random = seeded_random(seed), .open_website = [] {}});
}

void make_simulator(std::unique_ptr<LotterySimulator> &simulator, DrawPauses pauses,
                    std::function<void()> open_website)
{
    make_simulator(simulator,
                   LotterySeams{.pauses = pauses, .open_website = std::move(open_website)});
}

ThreadStarter WorkerWatch::starter() const
{
    return [count = count](std::function<void()> work) {
        // Counted before the thread exists, so that a worker is never missed while it starts.
        {
            std::lock_guard lock(count->mutex);
            ++count->started;
            ++count->running;
        }
        try {
            start_detached_thread([count, work = std::move(work)]() mutable {
                work();
                work = nullptr; // what the worker holds goes before it counts as ended
                std::lock_guard lock(count->mutex);
                --count->running;
            });
        } catch (const std::system_error &) {
            // The thread was refused, so both counts are undone; the rethrow lets a caller such as
            // try_start_thread still see the refusal.
            std::lock_guard lock(count->mutex);
            --count->started;
            --count->running;
            throw;
        }
    };
}

int WorkerWatch::started() const
{
    std::lock_guard lock(count->mutex);
    return count->started;
}

bool WorkerWatch::all_ended() const
{
    std::lock_guard lock(count->mutex);
    return count->running == 0;
}

bool WorkerWatch::wait_until_all_ended(std::chrono::milliseconds timeout) const
{
    const bool ended = QTest::qWaitFor([this] { return all_ended(); }, int(timeout.count()));
    // A worker may end just after queueing a call, and the wait can return before that call is
    // delivered. Delivering it may start another worker, hence the second look below.
    QCoreApplication::sendPostedEvents();
    return ended && all_ended();
}

std::function<void()> OpenRecorder::opener()
{
    return [log = log] {
        std::lock_guard lock(log->mutex);
        log->times.push_back(Clock::now());
    };
}

int OpenRecorder::count() const
{
    return int(times().size());
}

std::vector<OpenRecorder::Clock::time_point> OpenRecorder::times() const
{
    std::lock_guard lock(log->mutex);
    return log->times;
}

EnabledClock::EnabledClock(QWidget *button) : QObject(button)
{
    // The button is also the parent, so a clock made with new is deleted along with it.
    button->installEventFilter(this);
}

bool EnabledClock::eventFilter(QObject *watched, QEvent *event)
{
    // EnabledChange arrives after the state has changed, and for disabling too, so isEnabled()
    // picks out the enabling.
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget *>(watched)->isEnabled())
        times.push_back(std::chrono::steady_clock::now());
    return false;
}

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QueuedCallRecorder::QueuedCallRecorder(QWidget *window) : QObject(window)
{
    window->installEventFilter(this);
}

std::vector<QStringList> QueuedCallRecorder::states() const
{
    std::vector<QStringList> all = snapshots;
    // After n calls the list holds n + 1 entries: entry i is what call i found, and entry i + 1
    // shows the boxes after it.
    all.push_back(box_texts());
    return all;
}

bool QueuedCallRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // Queued calls reach the window as MetaCall events; a direct call sends no event and is not
    // counted.
    if (event->type() == QEvent::MetaCall)
        snapshots.push_back(box_texts());
    return QObject::eventFilter(watched, event);
}

std::vector<int> draw_values(unsigned seed)
{
    // One generator serves both sequences, so the digits depend on the group's values having been
    // drawn first.
    LotteryRandom random{std::mt19937(seed)};
    std::vector<int> values;
    draw_jo_sequence(random, [&](int value, bool) { values.push_back(value); });
    draw_digit_sequence(random, [&](std::size_t, int value, bool) { values.push_back(value); });
    return values;
}

ExpectedDraw expected_draw(unsigned seed)
{
    const std::vector<int> values = draw_values(seed);
    // A box draws its spins and then one final value. With 21 group values the final one is at
    // index 20; with 16 values per digit the first digit's is at 36, the next at 52, and the sixth
    // at 116, the last of the list.
    ExpectedDraw expected{QString::number(values[jo_spins]), {}};
    std::size_t final_value = jo_spins;
    for (int position = 0; position < digit_count; ++position) {
        final_value += digit_spins + 1;
        expected.digits << QString::number(values[final_value]);
    }
    return expected;
}

bool every_update_changes_a_box(unsigned seed)
{
    const std::vector<int> values = draw_values(seed);
    std::size_t next = 0;
    // The position in the list runs on from box to box, while the shown value restarts at 0 for
    // each, as every box starts at "0". A first value of 0 therefore counts as no change.
    auto changes_every_time = [&](int updates) {
        int shown = 0;
        for (int update = 0; update < updates; ++update, ++next) {
            if (values[next] == shown)
                return false;
            shown = values[next];
        }
        return true;
    };
    if (!changes_every_time(jo_spins + 1))
        return false;
    for (int position = 0; position < digit_count; ++position) {
        if (!changes_every_time(digit_spins + 1))
            return false;
    }
    return true;
}

// Spells the notice out again instead of calling licence_notice(), so a changed wording there
// makes the comparison fail.
QString expected_licence_notice()
{
    const QString qt = QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) +
                       QStringLiteral(": Copyright (C) The Qt Company Ltd. and other "
                                      "contributors, GNU LGPL 3.0\n");
#ifdef Q_OS_WIN
    return qt + QStringLiteral("라이선스와 Qt의 소스: 프로그램 폴더의 NOTICES.txt");
#else
    return qt +
           QStringLiteral("라이선스: /usr/share/doc/pension-lottery/copyright, Qt의 라이선스는 "
                          "시스템의 Qt 패키지에");
#endif
}
