#include "start_runs.h"

#include "bench_support.h"
#include "watched_process.h"
#include "window/draw_rules.h"
#include "x_watcher.h"

#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <thread>

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

constexpr seconds settle{1};       // after the first frame, before the idle period
constexpr seconds idle_period{10}; // doing nothing
// From the key press: the whole draw, and half the wait before the website would open.
constexpr auto draw_period = total_pause(DrawPauses{}) + DrawPauses{}.website_delay / 2;
constexpr seconds draw_check{1}; // from the key press: the group worker runs
constexpr seconds patience{20};  // for a window to appear and be painted
constexpr microseconds poll_interval{200};

void xdotool(const QStringList &arguments)
{
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
        fail("xdotool " + arguments.front().toStdString() + " failed");
}

} // namespace

StartFigures start_and_watch(XWatcher &x, const std::vector<std::string> &command, Watch watch)
{
    const std::string &executable = command.front();
    StartFigures figures;
    x.remember_screen();
    const Clock::time_point started = Clock::now();
    WatchedProcess process(command);
    const std::optional<XWatcher::Window> window = x.wait_for_map(started + patience);
    if (!window)
        fail(executable + ": no window appeared");
    const Clock::time_point mapped = Clock::now();
    while (!x.painted(*window)) {
        if (Clock::now() > started + patience)
            fail(executable + ": the window was never painted");
        std::this_thread::sleep_for(poll_interval);
    }
    const Clock::time_point painted = Clock::now();
    figures.start_cpu_ms = process.cpu_seconds() * 1000.0;
    x.forget_screen();
    figures.mapped_ms = ms_between(started, mapped);
    figures.painted_ms = ms_between(started, painted);
    if (watch == Watch::start)
        return figures;

    // There is no window manager to give the window the keyboard focus; give it now, so that
    // the repaint it causes lies before the idle period.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(*window)});
    std::this_thread::sleep_until(painted + settle);
    const double idle_cpu_before = process.cpu_seconds();
    const auto threads_before = process.threads();
    std::this_thread::sleep_for(idle_period);
    const double idle_cpu_after = process.cpu_seconds();
    const WakeUps wake_ups = wake_ups_between(threads_before, process.threads());
    figures.idle_cpu_ms = (idle_cpu_after - idle_cpu_before) * 1000.0;
    figures.idle_wake_ups = wake_ups.total;
    figures.idle_wakers = wake_ups.by_thread;
    figures.rss_started_mib = process.peak_rss_mib();
    if (watch == Watch::idle)
        return figures;

    // The start button has the keyboard focus, so space starts the draw, as for a user.
    const std::size_t idle_threads = process.threads().size();
    const double draw_cpu_before = process.cpu_seconds();
    const Clock::time_point pressed = Clock::now();
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    std::this_thread::sleep_until(pressed + draw_check);
    // cppcheck-suppress knownConditionTrueFalse ; a draw starts a thread in between
    if (process.threads().size() <= idle_threads)
        fail(executable + ": the key press started no draw");
    std::this_thread::sleep_until(pressed + draw_period);
    figures.draw_cpu_s = process.cpu_seconds() - draw_cpu_before;
    figures.rss_drawn_mib = process.peak_rss_mib();
    x.drop_events();
    return figures;
}

bool drop_page_cache()
{
    sync();
    const int control = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (control == -1)
        return false;
    const bool dropped = write(control, "3\n", 2) == 2;
    close(control);
    return dropped;
}
