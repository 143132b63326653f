#include "watched_process.h"

#include "bench_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>

// The start-up figures count from just before the process is started, so it is started with
// posix_spawn rather than QProcess: glibc's posix_spawn is one clone that shares the driver's
// memory and returns once the child has called exec, the same small cost every time, where
// QProcess would add its pipes and notifiers and a fork of the driver to every figure.
WatchedProcess::WatchedProcess(const std::vector<std::string> &command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn takes the arguments without const.
    std::vector<char *> argv(command.size() + 1, nullptr);
    std::transform(command.begin(), command.end(), argv.begin(),
                   [](const std::string &word) { return const_cast<char *>(word.c_str()); });
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail("cannot start " + command[0]);
}

WatchedProcess::~WatchedProcess()
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double WatchedProcess::cpu_seconds() const
{
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0)
        fail("cannot read the CPU clock of the process");
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

double WatchedProcess::peak_rss_mib() const
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    fail("no VmHWM in /proc status");
}

std::map<int, WatchedProcess::Thread> WatchedProcess::threads() const
{
    std::map<int, Thread> all;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &entry : std::filesystem::directory_iterator(tasks)) {
        Thread thread;
        std::ifstream status(entry.path() / "status");
        std::string key;
        while (status >> key) {
            if (key == "Name:") {
                status >> thread.name;
            } else if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                long count = 0;
                status >> count;
                thread.switches += count;
            }
            status.ignore(1 << 16, '\n');
        }
        all[std::stoi(entry.path().filename())] = thread;
    }
    return all;
}

WakeUps wake_ups_between(const std::map<int, WatchedProcess::Thread> &before,
                         const std::map<int, WatchedProcess::Thread> &after)
{
    WakeUps wake_ups;
    for (const auto &[tid, thread] : after) {
        const auto earlier = before.find(tid);
        const long count =
            thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
        wake_ups.total += count;
        if (count > 0)
            wake_ups.by_thread += (wake_ups.by_thread.empty() ? "" : ", ") + thread.name + " " +
                                  std::to_string(count);
    }
    return wake_ups;
}
