#pragma once

#include <functional>

// Starts work on a new thread and leaves it to run: nothing joins it or waits for it. Like
// std::thread, it throws std::system_error when the system refuses a new thread.
using ThreadStarter = std::function<void(std::function<void()> work)>;

void start_detached_thread(std::function<void()> work);

// Starts work with `start`; false, with nothing started, when the system refused the thread.
bool try_start_thread(const ThreadStarter &start, std::function<void()> work);
