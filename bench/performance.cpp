// The performance benchmark's driver. Starts the program and the baseline window as a user
// would, watches them from outside through the X server and /proc, runs the in-process draw
// benchmark, and prints one Markdown table. Each start-up is also compared with the baseline's
// window that shows the program's texts (BASELINE --same-texts), started in the same runs.
// Usage: bench_performance [--start-up-only [--state TEXT] [--cold | --many-fonts CONFIG]]
//        PROGRAM BASELINE DRAW_TIMING [RUNS]
//        (with DISPLAY set, no window manager: Xvfb as bench/run-performance starts it)
//   --start-up-only   only the start-up rows, without the table's header
//   --state TEXT      what the rows call the state of the machine (bench/run-performance makes
//                     it busy); "quiet, warm" unless told, or "cold" with --cold
//   --cold            drops the page cache before each start (as root only; otherwise one row
//                     says the cold start was skipped)
//   --many-fonts CONFIG  each run starts all three with the fonts that fontconfig lists as it
//                     is and again with the fontconfig configuration CONFIG (FONTCONFIG_FILE),
//                     which lists many more; the rows of both, then how much each start grew
//   watched_process   a process started and watched from outside, through the kernel
//   x_watcher         its window appearing and painted, through the X server
//   start_runs        one start of the program or the baseline, to its idle period and a draw
//   draw_runs         the in-process draw benchmark, bench_draw_timing
//   results_table     the table
#include "draw_runs.h"
#include "results_table.h"
#include "start_runs.h"
#include "x_watcher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// The faces fontconfig lists with the configuration the environment names, or with `config`.
long count_fonts(const std::optional<std::string> &config)
{
    QProcess list;
    if (config) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromStdString(*config));
        list.setProcessEnvironment(environment);
    }
    list.start(QStringLiteral("fc-list"), {});
    if (!list.waitForFinished(60'000) || list.exitCode() != 0)
        fail("fc-list failed");
    return list.readAllStandardOutput().count('\n');
}

// Sets FONTCONFIG_FILE for the processes started while it lives, and puts back what was there.
class FontConfiguration
{
public:
    explicit FontConfiguration(const std::optional<std::string> &config)
        : had_one(qEnvironmentVariableIsSet(name)), before(qgetenv(name))
    {
        if (config)
            qputenv(name, QByteArray::fromStdString(*config));
    }
    ~FontConfiguration()
    {
        if (had_one)
            qputenv(name, before);
        else
            qunsetenv(name);
    }
    FontConfiguration(const FontConfiguration &) = delete;
    FontConfiguration &operator=(const FontConfiguration &) = delete;

private:
    static constexpr const char *name = "FONTCONFIG_FILE";
    const bool had_one;
    const QByteArray before;
};

} // namespace

int main(int argc, char *argv[])
try {
    bool start_up_only = false;
    bool cold = false;
    std::optional<std::string> many_fonts;
    std::optional<std::string> state;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    while (!arguments.empty() && arguments.front().starts_with("--")) {
        const std::string option = arguments.front();
        arguments.erase(arguments.begin());
        if (option == "--start-up-only") {
            start_up_only = true;
        } else if (option == "--cold") {
            cold = true;
        } else if (option == "--many-fonts" && !arguments.empty()) {
            many_fonts = arguments.front();
            arguments.erase(arguments.begin());
        } else if (option == "--state" && !arguments.empty()) {
            state = arguments.front();
            arguments.erase(arguments.begin());
        } else {
            arguments.clear();
        }
    }
    if (arguments.size() < 3 || ((cold || state || many_fonts) && !start_up_only) ||
        (cold && many_fonts)) {
        (void)std::fprintf(stderr,
                           "usage: %s [--start-up-only [--state TEXT] [--cold | --many-fonts "
                           "CONFIG]] PROGRAM BASELINE DRAW_TIMING [RUNS]\n",
                           argv[0]);
        return 2;
    }
    const bool quiet = !state && !cold;
    const std::string state_name = state.value_or(cold ? "cold" : quiet_warm);
    const std::vector<std::string> program{arguments[0]};
    // The baseline's digit spins through a draw's updates when space is pressed.
    const std::vector<std::string> baseline{arguments[1], "--spin"};
    const std::vector<std::string> same_texts{arguments[1], "--same-texts"};
    const std::string draw_timing = arguments[2];
    const int runs = arguments.size() > 3 ? std::stoi(arguments[3]) : 7;
    // For QProcess, which starts xdotool and the draw benchmark.
    const QCoreApplication application(argc, argv);

    XWatcher x;
    const auto warm_up = [&] {
        // Once each and not counted: fills the font and file caches for all alike.
        start_and_watch(x, program, Watch::start);
        start_and_watch(x, baseline, Watch::start);
        start_and_watch(x, same_texts, Watch::start);
    };
    if (!cold)
        warm_up();
    if (many_fonts) {
        const FontConfiguration configuration(many_fonts);
        warm_up();
    }

    StartRuns all;
    // Alternate the order, so neither baseline always runs on the warmer machine: the program
    // starts between the two, which change places from one run to the next.
    const auto each_in_turn = [&](StartRuns &into, int run, const auto &start) {
        if (run % 2 == 0) {
            into.same_texts.push_back(start(same_texts, Watch::start));
            into.program.push_back(start(program, Watch::draw));
            into.baseline.push_back(start(baseline, Watch::draw));
        } else {
            into.baseline.push_back(start(baseline, Watch::draw));
            into.program.push_back(start(program, Watch::draw));
            into.same_texts.push_back(start(same_texts, Watch::start));
        }
    };
    const auto start_only = [&x](const std::vector<std::string> &command, Watch /*watch*/) {
        return start_and_watch(x, command, Watch::start);
    };
    if (many_fonts) {
        StartRuns many;
        // The font sets take turns too, so that neither always starts on the warmer machine.
        for (int run = 0; run < runs; ++run) {
            for (const bool with_many : {run % 2 == 0, run % 2 != 0}) {
                const FontConfiguration configuration(with_many ? many_fonts : std::nullopt);
                each_in_turn(with_many ? many : all, run, start_only);
            }
        }
        const long few_fonts = count_fonts({});
        const long many_font_count = count_fonts(many_fonts);
        print_start_up(state_name + ", " + std::to_string(few_fonts) + " fonts", all, "≤ 1.05×");
        print_start_up(state_name + ", " + std::to_string(many_font_count) + " fonts", many,
                       "≤ 1.05×");
        print_growth(state_name, few_fonts, many_font_count, all, many);
        return 0;
    }
    if (start_up_only) {
        if (cold && !drop_page_cache()) {
            print_skipped(state_name, "dropping the page cache needs root");
            return 0;
        }
        for (int run = 0; run < runs; ++run) {
            each_in_turn(all, run, [&](const std::vector<std::string> &command, Watch watch) {
                if (cold && !drop_page_cache())
                    fail("the page cache could not be dropped");
                return start_only(command, watch);
            });
        }
        // Quiet and warm, the program comes as close to the floor as a window can; a busy or a
        // cold machine may show a little more of what it does besides.
        print_start_up(state_name, all, quiet ? "≤ 1.05×" : "≤ 1.10×");
        return 0;
    }
    for (int run = 0; run < runs; ++run) {
        (void)std::fprintf(stderr, "run %d of %d: program and baseline\n", run + 1, runs);
        each_in_turn(all, run, [&](const std::vector<std::string> &command, Watch watch) {
            return start_and_watch(x, command, watch);
        });
    }
    (void)std::fprintf(stderr, "%d draws at the real pauses, each after a bare sleep loop\n", runs);
    const DrawFigures draws = run_draw_timing(draw_timing, runs);

    std::printf("Qt %s, %d runs each; median (min–max).\n\n", draws.qt_version.c_str(), runs);
    print_table(all, draws);
    std::printf("\nThreads that woke while idle:\n");
    for (std::size_t run = 0; run < all.program.size(); ++run)
        std::printf(
            "- run %zu: program: %s; baseline: %s\n", run + 1,
            all.program[run].idle_wakers.empty() ? "none" : all.program[run].idle_wakers.c_str(),
            all.baseline[run].idle_wakers.empty() ? "none" : all.baseline[run].idle_wakers.c_str());
    return 0;
} catch (const std::exception &error) {
    (void)std::fprintf(stderr, "bench_performance: %s\n", error.what());
    return 1;
}
