#include "website_timer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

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

} // namespace

void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website)
{
    {
        std::lock_guard lock(pending().mutex);
        ++pending().count;
    }
    std::thread([delay, open_website = std::move(open_website)] {
        std::this_thread::sleep_for(delay);
        open_website();
        std::lock_guard lock(pending().mutex);
        if (--pending().count == 0)
            pending().all_fired.notify_all();
    }).detach();
}

void wait_for_website_timers()
{
    std::unique_lock lock(pending().mutex);
    pending().all_fired.wait(lock, [] { return pending().count == 0; });
}
