// The performance benchmark's driver. Starts the program and the baseline window as a user
// would, watches them from outside through the X server and /proc, runs the in-process draw
// benchmark, and prints one Markdown table.
// Usage: bench_performance [--start-up-only] PROGRAM BASELINE DRAW_TIMING [RUNS]   (with DISPLAY
// set, no window manager: Xvfb as bench/run-performance starts it)
#include "draw_rules.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::seconds;

constexpr int window_width = 600;
constexpr int window_height = 500;
constexpr seconds settle{1};       // after the first frame, before the idle period
constexpr seconds idle_period{10}; // doing nothing
// From the key press: the whole draw, and half the wait before the website would open.
constexpr auto draw_period = total_pause(DrawPauses{}) + DrawPauses{}.website_delay / 2;
constexpr seconds draw_check{1}; // from the key press: the group worker runs
constexpr seconds patience{20};  // for a window to appear and be painted
constexpr microseconds poll_interval{200};

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The argument vector of a command, for posix_spawn, which takes it without const.
std::vector<char *> argument_vector(const std::vector<std::string> &command)
{
    std::vector<char *> argv(command.size() + 1, nullptr);
    std::transform(command.begin(), command.end(), argv.begin(),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    return argv;
}

// --- the process from outside -------------------------------------------------------------

class Process
{
public:
    explicit Process(const std::vector<std::string> &command,
                     const std::string &output = "/dev/null")
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char *> argv = argument_vector(command);
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            fail("cannot start " + command[0]);
    }
    ~Process()
    {
        if (pid == 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Waits for the process to end by itself; true when it succeeded.
    bool succeeded()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t id() const { return pid; }

    // User plus system time of every thread the process ever had, to the nanosecond.
    double cpu_seconds() const
    {
        clockid_t clock{};
        timespec time{};
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0)
            fail("cannot read the CPU clock of the process");
        return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
    }

    // Peak resident set, from /proc/PID/status.
    double peak_rss_mib() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kib = 0;
                status >> kib;
                return kib / 1024.0;
            }
            status.ignore(1 << 16, '\n');
        }
        fail("no VmHWM in /proc status");
    }

    struct Thread
    {
        std::string name;
        long switches = 0; // voluntary + involuntary context switches
    };

    std::map<int, Thread> threads() const
    {
        std::map<int, Thread> all;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto &entry : std::filesystem::directory_iterator(tasks)) {
            Thread thread;
            std::ifstream status(entry.path() / "status");
            std::string key;
            while (status >> key) {
                if (key == "Name:") {
                    status >> thread.name;
                } else if (key == "voluntary_ctxt_switches:" ||
                           key == "nonvoluntary_ctxt_switches:") {
                    long count = 0;
                    status >> count;
                    thread.switches += count;
                }
                status.ignore(1 << 16, '\n');
            }
            all[std::stoi(entry.path().filename())] = thread;
        }
        return all;
    }

private:
    pid_t pid = 0;
};

int run_and_wait(const std::vector<std::string> &command)
{
    std::vector<char *> argv = argument_vector(command);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + command[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wake-ups between two looks at the threads: the switches of threads seen both times, and all
// switches of threads that appeared in between. Also says which threads woke.
struct WakeUps
{
    long total = 0;
    std::string by_thread;
};

WakeUps wake_ups_between(const std::map<int, Process::Thread> &before,
                         const std::map<int, Process::Thread> &after)
{
    WakeUps wake_ups;
    for (const auto &[tid, thread] : after) {
        const auto earlier = before.find(tid);
        const long count =
            thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
        wake_ups.total += count;
        if (count > 0)
            wake_ups.by_thread += (wake_ups.by_thread.empty() ? "" : ", ") + thread.name + " " +
                                  std::to_string(count);
    }
    return wake_ups;
}

// --- the X server ----------------------------------------------------------------------------

int ignore_x_errors(Display * /*display*/, XErrorEvent * /*error*/)
{
    return 0; // a window that went away between two requests
}

class XServer
{
public:
    XServer() : display(XOpenDisplay(nullptr))
    {
        if (!display)
            fail("cannot open the X display (run under xvfb-run)");
        XSetErrorHandler(ignore_x_errors);
        root = XDefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
    }
    ~XServer() { XCloseDisplay(display); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // What the screen shows before a window is mapped: a window that maps without painting
    // still shows exactly this.
    void remember_screen()
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, root, &attributes);
        screen = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                           unsigned(attributes.height), AllPlanes, ZPixmap);
        if (!screen)
            fail("cannot read the screen");
        drop_events();
    }

    void forget_screen()
    {
        if (screen)
            XDestroyImage(screen);
        screen = nullptr;
    }

    // Waits for a top-level window of the program's size to be mapped.
    std::optional<Window> wait_for_map(Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify || event.xmap.event != root)
                    continue;
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width == window_width && attributes.height == window_height) {
                    window_x = attributes.x;
                    window_y = attributes.y;
                    // What lies beneath must be on the remembered screen image.
                    if (window_x < 0 || window_y < 0 || window_x + window_width > screen->width ||
                        window_y + window_height > screen->height)
                        fail("the window lies partly off the screen");
                    return event.xmap.window;
                }
            }
            pollfd connection{XConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 10);
        }
        return std::nullopt;
    }

    // The window shows a painted frame once a row near its top, one through its middle and one
    // near its bottom each differ from what the screen showed there before the window came.
    bool painted(Window window)
    {
        for (const int row : {2, window_height / 2, window_height - 3}) {
            XImage *image =
                XGetImage(display, window, 0, row, unsigned(window_width), 1, AllPlanes, ZPixmap);
            if (!image)
                return false;
            bool changed = false;
            for (int column = 0; column < window_width && !changed; ++column)
                changed = XGetPixel(image, column, 0) !=
                          XGetPixel(screen, window_x + column, window_y + row);
            XDestroyImage(image);
            if (!changed)
                return false;
        }
        return true;
    }

    void drop_events()
    {
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

private:
    Display *display;
    Window root;
    XImage *screen = nullptr;
    int window_x = 0;
    int window_y = 0;
};

// --- one start of the program or the baseline ------------------------------------------------

struct StartFigures
{
    double mapped_ms = 0;
    double painted_ms = 0;
    double start_cpu_ms = 0; // CPU time of the process until the first frame was seen
    double rss_started_mib = 0;
    double idle_cpu_ms = 0;
    long idle_wake_ups = 0;
    std::string idle_wakers;
    double draw_cpu_s = 0;
    double rss_drawn_mib = 0;
};

// How far to follow a start: start-up only, then the idle period, then a draw.
enum class Watch
{
    start,
    idle,
    draw
};

StartFigures start_and_watch(XServer &x, const std::vector<std::string> &command, Watch watch)
{
    const std::string &executable = command.front();
    StartFigures figures;
    x.remember_screen();
    const Clock::time_point started = Clock::now();
    Process process(command);
    const std::optional<Window> window = x.wait_for_map(started + patience);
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
    if (run_and_wait({"xdotool", "windowfocus", "--sync", std::to_string(*window)}) != 0)
        fail("xdotool windowfocus failed");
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
    if (run_and_wait({"xdotool", "key", "space"}) != 0)
        fail("xdotool key failed");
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

// --- the in-process draw benchmark -----------------------------------------------------------

struct DrawFigures
{
    std::string qt_version;
    std::vector<double> loop_s;
    std::vector<double> draw_s;
    std::vector<std::vector<double>> latency_us; // per draw
};

DrawFigures run_draw_timing(const std::string &executable, int draws)
{
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("bench_draw_timing." + std::to_string(getpid()));
    Process process({executable, std::to_string(draws)}, output);
    const bool succeeded = process.succeeded();
    std::ifstream lines(output);
    std::filesystem::remove(output);
    DrawFigures figures;
    figures.latency_us.resize(std::size_t(draws));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        double value = 0;
        if (kind == "qt") {
            words >> figures.qt_version;
        } else if (kind == "loop" && words >> value) {
            figures.loop_s.push_back(value);
        } else if (kind == "draw" && words >> value) {
            figures.draw_s.push_back(value);
        } else if (kind == "latency" && words >> value) {
            std::size_t draw = 0;
            words >> draw;
            figures.latency_us.at(draw).push_back(value);
        }
    }
    if (!succeeded || figures.draw_s.size() != std::size_t(draws) ||
        figures.loop_s.size() != std::size_t(draws))
        fail(executable + " did not finish its draws");
    return figures;
}

// --- the table -------------------------------------------------------------------------------

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    // nearest rank
    const auto rank = std::size_t(std::max(1.0, std::ceil(q * double(values.size()))));
    return values[rank - 1];
}

double median(const std::vector<double> &values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::string number(double value, int decimals)
{
    char text[64];
    (void)std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// median (min–max)
std::string spread(const std::vector<double> &values, int decimals)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return number(median(values), decimals) + " (" + number(*low, decimals) + "–" +
           number(*high, decimals) + ")";
}

// The median of the ratios of runs made back to back, which cancels drift of the machine.
std::string paired_ratio(const std::vector<double> &ours, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    for (std::size_t run = 0; run < ours.size() && run < floor.size(); ++run) {
        if (floor[run] <= 0)
            return "–";
        ratios.push_back(ours[run] / floor[run]);
    }
    return number(median(ratios), 3) + "×";
}

template <class Figures, class Field>
std::vector<double> field(const std::vector<Figures> &runs, Field Figures::*member)
{
    std::vector<double> values(runs.size());
    std::transform(runs.begin(), runs.end(), values.begin(),
                   [member](const Figures &run) { return double(run.*member); });
    return values;
}

std::vector<double> offsets(const std::vector<double> &values, double minus, double scale)
{
    std::vector<double> result(values.size());
    std::transform(values.begin(), values.end(), result.begin(),
                   [minus, scale](double value) { return (value - minus) * scale; });
    return result;
}

std::vector<double> differences(const std::vector<double> &a, const std::vector<double> &b,
                                double scale)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        result.push_back((a[i] - b[i]) * scale);
    return result;
}

void print_row(const std::string &figure, const std::string &ours, const std::string &floor,
               const std::string &ratio, const std::string &target)
{
    std::printf("| %s | %s | %s | %s | %s |\n", figure.c_str(), ours.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str());
}

// One figure of the program next to the same figure of the baseline.
template <class Field>
void compare_row(const std::string &figure, const std::vector<StartFigures> &program,
                 const std::vector<StartFigures> &baseline, Field StartFigures::*member,
                 int decimals, const std::string &target)
{
    const auto ours = field(program, member);
    const auto floor = field(baseline, member);
    print_row(figure, spread(ours, decimals), spread(floor, decimals), paired_ratio(ours, floor),
              target);
}

void print_start_up(const std::vector<StartFigures> &program,
                    const std::vector<StartFigures> &baseline)
{
    std::printf("| figure | program | baseline | ratio | target |\n|---|---|---|---|---|\n");
    compare_row("start-up: window mapped (ms)", program, baseline, &StartFigures::mapped_ms, 1, "");
    compare_row("start-up: first frame painted (ms)", program, baseline, &StartFigures::painted_ms,
                1, "≤ 1.10×");
    compare_row("start-up: CPU time until the first frame (ms)", program, baseline,
                &StartFigures::start_cpu_ms, 1, "");
}

void print_table(const std::vector<StartFigures> &program,
                 const std::vector<StartFigures> &baseline, const DrawFigures &draws)
{
    const double ideal_s = std::chrono::duration<double>(total_pause(DrawPauses{})).count();
    const std::string ideal = number(ideal_s, 1) + " s";
    constexpr double pauses = values_per_draw;
    const auto row = print_row;

    print_start_up(program, baseline);
    compare_row("peak RSS after start-up (MiB)", program, baseline, &StartFigures::rss_started_mib,
                1, "≤ 1.10×");
    const auto rss_drawn = field(program, &StartFigures::rss_drawn_mib);
    const auto rss_floor = field(baseline, &StartFigures::rss_started_mib);
    row("peak RSS after one draw (MiB; baseline: after start-up)", spread(rss_drawn, 1),
        spread(rss_floor, 1), paired_ratio(rss_drawn, rss_floor), "≤ 1.10×");
    compare_row("idle 10 s: CPU time (ms)", program, baseline, &StartFigures::idle_cpu_ms, 3, "");
    compare_row("idle 10 s: context switches, all threads", program, baseline,
                &StartFigures::idle_wake_ups, 0, "0 (no periodic wake-up)");
    compare_row("one draw: CPU user+sys (s; baseline: its digit through the same " +
                    std::to_string(queued_calls_per_draw) + " updates)",
                program, baseline, &StartFigures::draw_cpu_s, 4, "< 0.05");

    row("draw start to finish, real pauses (s; baseline: bare sleep loop)", spread(draws.draw_s, 4),
        spread(draws.loop_s, 4), paired_ratio(draws.draw_s, draws.loop_s), "");
    row("… minus the ideal " + ideal + " (ms)", spread(offsets(draws.draw_s, ideal_s, 1000), 2),
        spread(offsets(draws.loop_s, ideal_s, 1000), 2), "", "");
    row("… minus the bare loop run just before (ms)",
        spread(differences(draws.draw_s, draws.loop_s, 1000), 2), "–", "", "≤ 10");
    row("mean extra delay per pause (ms)", spread(offsets(draws.draw_s, ideal_s, 1000 / pauses), 3),
        spread(offsets(draws.loop_s, ideal_s, 1000 / pauses), 3), "", "");

    std::vector<double> all;
    for (const auto &draw : draws.latency_us)
        all.insert(all.end(), draw.begin(), draw.end());
    for (const auto &[name, q] : {std::pair{"p50", 0.5}, {"p99", 0.99}, {"max", 1.0}}) {
        std::vector<double> per_draw(draws.latency_us.size());
        std::transform(
            draws.latency_us.begin(), draws.latency_us.end(), per_draw.begin(),
            [q = q](const std::vector<double> &draw) { return quantile(draw, q) / 1000; });
        row(std::string("update latency ") + name + " (ms; " + std::to_string(all.size()) +
                " updates)",
            number(quantile(all, q) / 1000, 3) + " (" +
                number(*std::min_element(per_draw.begin(), per_draw.end()), 3) + "–" +
                number(*std::max_element(per_draw.begin(), per_draw.end()), 3) + ")",
            "–", "", name == std::string("p99") ? "< 2" : "");
    }
}

} // namespace

int main(int argc, char *argv[])
try {
    // --start-up-only: a quick look at the start-up figures alone.
    const bool start_up_only = argc > 1 && std::string(argv[1]) == "--start-up-only";
    if (start_up_only) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        (void)std::fprintf(
            stderr, "usage: %s [--start-up-only] PROGRAM BASELINE DRAW_TIMING [RUNS]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> program{argv[1]};
    // The baseline's digit spins through a draw's updates when space is pressed.
    const std::vector<std::string> baseline{argv[2], "--spin"};
    const std::string draw_timing = argv[3];
    const int runs = argc > 4 ? std::stoi(argv[4]) : 7;

    XServer x;
    // Once each and not counted: fills the font and file caches for both alike.
    start_and_watch(x, program, Watch::start);
    start_and_watch(x, baseline, Watch::start);

    std::vector<StartFigures> program_runs;
    std::vector<StartFigures> baseline_runs;
    if (start_up_only) {
        for (int run = 0; run < runs; ++run) {
            program_runs.push_back(start_and_watch(x, program, Watch::start));
            baseline_runs.push_back(start_and_watch(x, baseline, Watch::start));
        }
        print_start_up(program_runs, baseline_runs);
        return 0;
    }
    for (int run = 0; run < runs; ++run) {
        (void)std::fprintf(stderr, "run %d of %d: program and baseline\n", run + 1, runs);
        // Alternate the order, so neither always runs on the warmer machine.
        if (run % 2 == 0) {
            program_runs.push_back(start_and_watch(x, program, Watch::draw));
            baseline_runs.push_back(start_and_watch(x, baseline, Watch::draw));
        } else {
            baseline_runs.push_back(start_and_watch(x, baseline, Watch::draw));
            program_runs.push_back(start_and_watch(x, program, Watch::draw));
        }
    }
    (void)std::fprintf(stderr, "%d draws at the real pauses, each after a bare sleep loop\n", runs);
    const DrawFigures draws = run_draw_timing(draw_timing, runs);

    std::printf("Qt %s, %d runs each; median (min–max).\n\n", draws.qt_version.c_str(), runs);
    print_table(program_runs, baseline_runs, draws);
    std::printf("\nThreads that woke while idle:\n");
    for (std::size_t run = 0; run < program_runs.size(); ++run)
        std::printf(
            "- run %zu: program: %s; baseline: %s\n", run + 1,
            program_runs[run].idle_wakers.empty() ? "none" : program_runs[run].idle_wakers.c_str(),
            baseline_runs[run].idle_wakers.empty() ? "none"
                                                   : baseline_runs[run].idle_wakers.c_str());
    return 0;
} catch (const std::exception &error) {
    (void)std::fprintf(stderr, "bench_performance: %s\n", error.what());
    return 1;
}
