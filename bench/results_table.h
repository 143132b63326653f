#pragma once

#include "draw_runs.h"
#include "start_runs.h"

#include <vector>

// The benchmark's results as one Markdown table, the program next to the baseline: median
// (min–max) of the runs, and the median of the ratios of runs made back to back.
void print_start_up(const std::vector<StartFigures> &program,
                    const std::vector<StartFigures> &baseline);
void print_table(const std::vector<StartFigures> &program,
                 const std::vector<StartFigures> &baseline, const DrawFigures &draws);
