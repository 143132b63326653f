#pragma once

#include <string>
#include <vector>

// What bench_draw_timing measured: the bare loops, the draws, and each draw's update latencies.
struct DrawFigures
{
    std::string qt_version;
    std::vector<double> loop_s;
    std::vector<double> draw_s;
    std::vector<std::vector<double>> latency_us; // per draw
};

// Runs bench_draw_timing for `draws` draws and reads what it prints.
DrawFigures run_draw_timing(const std::string &executable, int draws);
