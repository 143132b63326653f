#include "website_timer.h"

#include "platform/pending_work.h"
#include "platform/platform.h"

#include <utility>

void start_website_timer(std::chrono::milliseconds delay, std::function<void()> open_website,
                         const ThreadStarter &start_thread)
{
    // Counted before the thread exists, so that the end of the process cannot miss a timer
    // that has started but not yet fired.
    work_before_end().add();
    const bool started =
        try_start_thread(start_thread, [delay, open_website = std::move(open_website)] {
            pause_thread(delay);
            open_website();
            work_before_end().done();
        });
    if (!started)
        work_before_end().done();
}
