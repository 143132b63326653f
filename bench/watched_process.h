#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// A process the driver starts and watches from outside: its CPU clock, its memory and its threads,
// from the kernel. Killed when the object goes.
class WatchedProcess
{
public:
    explicit WatchedProcess(const std::vector<std::string> &command);
    ~WatchedProcess();
    WatchedProcess(const WatchedProcess &) = delete;
    WatchedProcess &operator=(const WatchedProcess &) = delete;

    // User plus system time of every thread the process ever had, to the nanosecond.
    double cpu_seconds() const;

    // Peak resident set, from /proc/PID/status.
    double peak_rss_mib() const;

    struct Thread
    {
        std::string name;
        long switches = 0; // voluntary + involuntary context switches
    };
    std::map<int, Thread> threads() const;

private:
    pid_t pid = 0;
};

// Wake-ups between two looks at the threads: the switches of threads seen both times, and all
// switches of threads that appeared in between. Also says which threads woke.
struct WakeUps
{
    long total = 0;
    std::string by_thread;
};

WakeUps wake_ups_between(const std::map<int, WatchedProcess::Thread> &before,
                         const std::map<int, WatchedProcess::Thread> &after);
