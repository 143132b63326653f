#pragma once

#include "draw_runs.h"
#include "start_runs.h"

#include <string>
#include <vector>

// The benchmark's results as one Markdown table, the program next to the baseline: median
// (min–max) of the runs, and the median of the ratios of runs made back to back.
// What the start-up rows of the whole table call the state of the machine.
inline constexpr const char *quiet_warm = "quiet, warm";

// The starts of one invocation, run by run.
struct StartRuns
{
    std::vector<StartFigures> program;
    std::vector<StartFigures> baseline;
    // The baseline's window with every text of the program's (start-up only).
    std::vector<StartFigures> same_texts;
};

void print_header();
// The start-up rows of one state of the machine, which each row names, with the target for the
// first frame in that state; then the program against the window with the same texts.
void print_start_up(const std::string &state, const StartRuns &runs,
                    const std::string &frame_target);
// How much each start grew from a machine with few fonts to one with many: the program's growth
// against the floor's and against the window with the same texts.
void print_growth(const std::string &state, long few_fonts, long many_fonts, const StartRuns &few,
                  const StartRuns &many);
// One row that says the start-up of `state` was not measured, and why.
void print_skipped(const std::string &state, const std::string &reason);
// The whole table; its start-up rows are those of a quiet machine with warm caches.
void print_table(const StartRuns &runs, const DrawFigures &draws);
