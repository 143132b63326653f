#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Work that the end of the process waits for: counted before it starts, so that the end cannot
// miss it, and counted off once it is done.
class PendingWork
{
public:
    void add()
    {
        std::lock_guard lock(mutex);
        ++count;
    }

    void done()
    {
        std::lock_guard lock(mutex);
        if (--count == 0)
            none_left.notify_all();
    }

    void wait_until_done()
    {
        std::unique_lock lock(mutex);
        none_left.wait(lock, [this] { return count == 0; });
    }

    // False if some is still pending after `time`.
    template <class Duration> bool wait_until_done_for(Duration time)
    {
        std::unique_lock lock(mutex);
        return none_left.wait_for(lock, time, [this] { return count == 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable none_left;
    int count = 0;
};

// Work that end_process waits for, so that the end does not cut it short: the website timers,
// and on Windows the openings that open_url has under way. Never destroyed: end_process waits on
// it, and destroys nothing.
inline PendingWork &work_before_end()
{
    static auto *work = new PendingWork;
    return *work;
}
