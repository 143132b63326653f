/*
 * Launches work on detached threads and turns the system's refusal of a thread into a false return
 * value.
 */
#include "thread_starter.h"

#include <system_error>
#include <thread>

void start_detached_thread(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

bool try_start_thread(const ThreadStarter &start, std::function<void()> work)
{
    try {
        start(std::move(work));
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}
