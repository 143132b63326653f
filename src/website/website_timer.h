#pragma once

#include "window/thread_starter.h"

#include <chrono>
#include <functional>

// One-shot timers on threads of their own that open the website after a delay. Unlike the draw
// workers they hold the process: before it ends, it waits for every pending timer to fire.
// A timer that gets no thread opens nothing and holds nothing.
void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website,
                         const ThreadStarter &start_thread = start_detached_thread);
void wait_for_website_timers();
