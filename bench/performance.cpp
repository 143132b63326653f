// The performance benchmark's driver. Starts the program and the baseline window as a user
// would, watches them from outside through the X server and /proc, runs the in-process draw
// benchmark, and prints one Markdown table. Each start-up is also compared with the baseline's
// window that shows the program's texts (BASELINE --same-texts), started in the same runs.
// Usage: bench_performance [--start-up-only [--state TEXT] [--cold]] PROGRAM BASELINE DRAW_TIMING
//        [RUNS]   (with DISPLAY set, no window manager: Xvfb as bench/run-performance starts it)
//   --start-up-only   only the start-up rows, without the table's header
//   --state TEXT      what the rows call the state of the machine (bench/run-performance makes
//                     it busy); "quiet, warm" unless told, or "cold" with --cold
//   --cold            drops the page cache before each start (as root only; otherwise one row
//                     says the cold start was skipped)
//   watched_process   a process started and watched from outside, through the kernel
//   x_watcher         its window appearing and painted, through the X server
//   start_runs        one start of the program or the baseline, to its idle period and a draw
//   draw_runs         the in-process draw benchmark, bench_draw_timing
//   results_table     the table
#include "draw_runs.h"
#include "results_table.h"
#include "start_runs.h"
#include "x_watcher.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char *argv[])
try {
    bool start_up_only = false;
    bool cold = false;
    std::optional<std::string> state;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    while (!arguments.empty() && arguments.front().starts_with("--")) {
        const std::string option = arguments.front();
        arguments.erase(arguments.begin());
        if (option == "--start-up-only") {
            start_up_only = true;
        } else if (option == "--cold") {
            cold = true;
        } else if (option == "--state" && !arguments.empty()) {
            state = arguments.front();
            arguments.erase(arguments.begin());
        } else {
            arguments.clear();
        }
    }
    if (arguments.size() < 3 || ((cold || state) && !start_up_only)) {
        (void)std::fprintf(stderr,
                           "usage: %s [--start-up-only [--state TEXT] [--cold]] PROGRAM BASELINE "
                           "DRAW_TIMING [RUNS]\n",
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
    if (!cold) {
        // Once each and not counted: fills the font and file caches for all alike.
        start_and_watch(x, program, Watch::start);
        start_and_watch(x, baseline, Watch::start);
        start_and_watch(x, same_texts, Watch::start);
    }

    std::vector<StartFigures> program_runs;
    std::vector<StartFigures> baseline_runs;
    std::vector<StartFigures> same_texts_runs;
    // Alternate the order, so neither baseline always runs on the warmer machine: the program
    // starts between the two, which change places from one run to the next.
    const auto each_in_turn = [&](int run, const auto &start) {
        if (run % 2 == 0) {
            same_texts_runs.push_back(start(same_texts, Watch::start));
            program_runs.push_back(start(program, Watch::draw));
            baseline_runs.push_back(start(baseline, Watch::draw));
        } else {
            baseline_runs.push_back(start(baseline, Watch::draw));
            program_runs.push_back(start(program, Watch::draw));
            same_texts_runs.push_back(start(same_texts, Watch::start));
        }
    };
    if (start_up_only) {
        if (cold && !drop_page_cache()) {
            print_skipped(state_name, "dropping the page cache needs root");
            return 0;
        }
        for (int run = 0; run < runs; ++run) {
            each_in_turn(run, [&](const std::vector<std::string> &command, Watch /*watch*/) {
                if (cold && !drop_page_cache())
                    fail("the page cache could not be dropped");
                return start_and_watch(x, command, Watch::start);
            });
        }
        // Quiet and warm, the program comes as close to the floor as a window can; a busy or a
        // cold machine may show a little more of what it does besides.
        print_start_up(state_name, {program_runs, baseline_runs, same_texts_runs},
                       quiet ? "≤ 1.05×" : "≤ 1.10×");
        return 0;
    }
    for (int run = 0; run < runs; ++run) {
        (void)std::fprintf(stderr, "run %d of %d: program and baseline\n", run + 1, runs);
        each_in_turn(run, [&](const std::vector<std::string> &command, Watch watch) {
            return start_and_watch(x, command, watch);
        });
    }
    (void)std::fprintf(stderr, "%d draws at the real pauses, each after a bare sleep loop\n", runs);
    const DrawFigures draws = run_draw_timing(draw_timing, runs);

    std::printf("Qt %s, %d runs each; median (min–max).\n\n", draws.qt_version.c_str(), runs);
    print_table({program_runs, baseline_runs, same_texts_runs}, draws);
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
