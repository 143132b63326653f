#pragma once

#include "window/thread_starter.h"

#include <chrono>
#include <functional>

// One-shot timers on threads of their own that open the website after a delay. Unlike the draw
// workers they hold the process: they count in work_before_end, for which end_process waits.
// A timer that gets no thread opens nothing and holds nothing.
void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website,
                         const ThreadStarter &start_thread = start_detached_thread);
