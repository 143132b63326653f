#include "website_timer.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct PendingTimers
{
    std::mutex mutex;
    std::condition_variable all_fired;
    int count = 0;
};

// Never destroyed: a timer may fire while static objects are being torn down.
PendingTimers &pending()
{
    static auto *timers = new PendingTimers;
    return *timers;
}

void one_less_pending()
{
    std::lock_guard lock(pending().mutex);
    if (--pending().count == 0)
        pending().all_fired.notify_all();
}

} // namespace

void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website,
                         const ThreadStarter &start_thread)
{
    // Counted before the thread exists, so that the end of the process cannot miss a timer
    // that has started but not yet fired.
    {
        std::lock_guard lock(pending().mutex);
        ++pending().count;
    }
    const bool started =
        try_start_thread(start_thread, [delay, open_website = std::move(open_website)] {
            std::this_thread::sleep_for(delay);
            open_website();
            one_less_pending();
        });
    if (!started)
        one_less_pending();
}

void wait_for_website_timers()
{
    std::unique_lock lock(pending().mutex);
    pending().all_fired.wait(lock, [] { return pending().count == 0; });
}
