#include "platform.h"

#include "pending_work.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ratio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which MinGW-w64's headers before version 11 lack.
constexpr DWORD high_resolution_timer_flag = 0x00000002;

HANDLE create_high_resolution_timer()
{
    return CreateWaitableTimerExW(nullptr, nullptr, high_resolution_timer_flag, TIMER_ALL_ACCESS);
}

// The deadline is kept on the steady clock. The system's timers keep time on a clock of their
// own, so a wake that comes a little early waits again for the rest, and no wait is shortened.
bool wait_on_timer(HANDLE timer, Clock::time_point deadline)
{
    using Ticks = std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;
    for (auto left = deadline - Clock::now(); left > Clock::duration::zero();
         left = deadline - Clock::now()) {
        LARGE_INTEGER due{};
        due.QuadPart = -std::chrono::ceil<Ticks>(left).count(); // negative: from now
        if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) ||
            WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0)
            return false;
    }
    return true;
}

// Without a high-resolution timer a pause wakes on the system timer's tick, up to 15.6 ms late,
// but is never cut short.
void sleep_until(Clock::time_point deadline)
{
    for (auto left = deadline - Clock::now(); left > Clock::duration::zero();
         left = deadline - Clock::now()) {
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        Sleep(static_cast<DWORD>(std::min<long long>(milliseconds, 0x7fffffff)));
    }
}

void shell_open(const std::wstring &address) noexcept
{
    // ShellExecute may hand the address to a COM server, which needs an apartment thread: the
    // opening's own thread, never the GUI thread's apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    // NOASYNC returns only once the launch is complete, so that end_process, which waits for
    // this call up to its limit, does not cut it short. NO_UI keeps Windows from holding the end
    // with an "open with" dialog where no browser is set.
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = address.c_str();
    request.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&request);
    if (SUCCEEDED(com))
        CoUninitialize();
}

} // namespace

const char *system_entropy_source()
{
    return "rand_s";
}

void pause_thread(std::chrono::nanoseconds duration) noexcept
{
    const Clock::time_point deadline = Clock::now() + duration;
    // Every Windows that Qt 6 runs on offers one (version 1803 and newer); a system that is out
    // of handles may not.
    if (const HANDLE timer = create_high_resolution_timer()) {
        const bool waited = wait_on_timer(timer, deadline);
        CloseHandle(timer);
        if (waited)
            return;
    }
    sleep_until(deadline);
}

void open_url(const char *url) noexcept
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, url, -1, nullptr, 0);
    if (length <= 0)
        return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, url, -1, wide.data(), length);

    // Handing an address to a browser can take seconds, while the browser starts or through a
    // COM server, and the caller may be the GUI thread: the opening has a thread of its own.
    work_before_end().add();
    try {
        std::thread([wide] {
            shell_open(wide);
            work_before_end().done();
        }).detach();
    } catch (const std::exception &) {
        // No thread to spare: the opening waits here rather than being lost.
        shell_open(wide);
        work_before_end().done();
    }
}

void end_process(int status)
{
    // A browser registered with a DDE command is reached through a message sent to every
    // top-level window, this thread's too (Qt keeps a hidden one): while it waits, the end answers
    // them. One wait serves both, on an event set once the work before the end is done, until
    // the limit: past it nothing is left that the process should linger for.
    const Clock::time_point deadline = Clock::now() + end_wait_limit;
    const HANDLE none_left = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool watched = false;
    if (none_left) {
        try {
            std::thread([none_left] {
                work_before_end().wait_until_done();
                SetEvent(none_left);
            }).detach();
            watched = true;
        } catch (const std::exception &) {
        }
    }
    for (auto left = deadline - Clock::now(); left > Clock::duration::zero();
         left = deadline - Clock::now()) {
        // Without the event's thread, the work is looked at every 10 ms between messages.
        const auto step = watched ? std::chrono::ceil<std::chrono::milliseconds>(left)
                                  : std::chrono::milliseconds(10);
        const DWORD woke = MsgWaitForMultipleObjectsEx(watched ? 1 : 0, &none_left,
                                                       static_cast<DWORD>(step.count()),
                                                       QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 + (watched ? 1 : 0)) {
            // Peeking answers the messages sent to this thread; no posted message is taken.
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (woke == WAIT_FAILED || (watched && woke == WAIT_OBJECT_0) ||
                   work_before_end().wait_until_done_for(std::chrono::milliseconds(0))) {
            break;
        }
    }
    static_cast<void>(std::fflush(nullptr));
    // Not quick_exit, which MinGW's runtime lacks and which ends in ExitProcess: that ends the
    // other threads wherever they stand, then lets every library's detach code and static
    // destructors run, and those can wait forever on a lock an ended thread held. Like _exit
    // on POSIX systems, TerminateProcess runs nothing more.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status); // not reached: terminating its own process does not return
}
