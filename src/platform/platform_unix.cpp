#include "platform.h"

#include "pending_work.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define PENSION_LOTTERY_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PENSION_LOTTERY_LEAK_CHECK 1
#endif
#endif
#if PENSION_LOTTERY_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// Not every C library declares it in <unistd.h>.
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace {

#ifdef __APPLE__
constexpr char opener[] = "/usr/bin/open";
#else
constexpr char opener[] = "xdg-open";
#endif

void reap_in_background(pid_t child)
{
    // xdg-open may wait for the browser it starts; nothing of ours waits for it.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

const char *system_entropy_source()
{
    return "/dev/urandom";
}

void pause_thread(std::chrono::nanoseconds duration) noexcept
{
    std::this_thread::sleep_for(duration);
}

void open_url(const char *url) noexcept
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    // The opener's complaints (no browser, no desktop) are not the program's output.
    for (const int descriptor : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null",
                                         descriptor == 0 ? O_RDONLY : O_WRONLY, 0);

    char *arguments[] = {const_cast<char *>(opener), const_cast<char *>(url), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, opener, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return;
    try {
        reap_in_background(child);
    } catch (const std::system_error &) {
        // No thread to spare: reap it now if it has already ended, else leave it to init.
        waitpid(child, nullptr, WNOHANG);
    }
}

void end_process(int status)
{
    // Nothing here can hang: a website timer opens a second after it starts, and posix_spawn
    // returns once the opener runs.
    work_before_end().wait_until_done();
    static_cast<void>(std::fflush(nullptr));
#if PENSION_LOTTERY_LEAK_CHECK
    // LeakSanitizer checks at exit, which _Exit skips: the check runs here, and ends the
    // process with its own status when it finds a leak.
    __lsan_do_leak_check();
#endif
    // _Exit, not quick_exit, which older macOS lacks; with no at_quick_exit handler registered,
    // the two end the process alike.
    std::_Exit(status);
}
