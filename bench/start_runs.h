#pragma once

#include <string>
#include <vector>

class XWatcher;

// The figures of one start of the program or the baseline, watched from outside.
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

StartFigures start_and_watch(XWatcher &x, const std::vector<std::string> &command, Watch watch);

// Writes what is dirty to disk and drops the page cache, so that the next start reads every file
// from disk. False when the system refuses, as it does to anyone but root.
bool drop_page_cache();
