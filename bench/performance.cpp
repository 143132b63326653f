// The performance benchmark's driver. Starts the program and the baseline window as a user
// would, watches them from outside through the X server and /proc, runs the in-process draw
// benchmark, and prints one Markdown table.
// Usage: bench_performance [--start-up-only] PROGRAM BASELINE DRAW_TIMING [RUNS]   (with DISPLAY
// set, no window manager: Xvfb as bench/run-performance starts it)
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
#include <string>
#include <vector>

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
    // For QProcess, which starts xdotool and the draw benchmark.
    const QCoreApplication application(argc, argv);

    XWatcher x;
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
