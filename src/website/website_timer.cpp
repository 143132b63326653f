#include "website_timer.h"

#include "platform/pending_work.h"
#include "platform/platform.h"

#include <utility>

namespace {

// Never destroyed: a timer may fire while static objects are being torn down.
PendingWork &pending()
{
    static auto *timers = new PendingWork;
    return *timers;
}

} // namespace

void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website,
                         const ThreadStarter &start_thread)
{
    // Counted before the thread exists, so that the end of the process cannot miss a timer
    // that has started but not yet fired.
    pending().add();
    const bool started =
        try_start_thread(start_thread, [delay, open_website = std::move(open_website)] {
            pause_thread(delay);
            open_website();
            pending().done();
        });
    if (!started)
        pending().done();
}

void wait_for_website_timers()
{
    pending().wait_until_done();
}
