#pragma once

// What the program asks of the operating system: pauses, the browser, the end of the process and
// the entropy source. platform_win.cpp and platform_unix.cpp answer it, each for its systems.

#include <chrono>

// The token with which std::random_device reads the operating system's entropy source, not
// libstdc++'s default RDSEED instruction, which some virtual machines let fail again and again.
const char *system_entropy_source();

// Sleeps the calling thread for `duration`, never less, and wakes within about a millisecond of
// it. On Windows a plain Sleep wakes on the system timer's next tick, up to 15.6 ms late.
void pause_thread(std::chrono::nanoseconds duration) noexcept;

// Asks the operating system to open the address in the user's default web browser and returns
// at once. Safe from any thread, also after the event loop has ended; a failure is silent.
void open_url(const char *url) noexcept;

// Ends the process with `status`, the same way on every platform: an opening that open_url
// still has under way is handed to the browser first, and what the program has written to stdout
// and stderr is flushed; then nothing else runs. No static object is destroyed and no exit
// handler runs, so draw workers still sleeping never wake to find them gone; the system ends
// those threads with the process.
[[noreturn]] void end_process(int status);

#ifdef _WIN32
// The two ways in which pause_thread waits on Windows: a high-resolution waitable timer (Windows
// 10 version 1803 and newer), or, where the system refuses one, Sleep with the system timer's
// resolution raised to 1 ms for the length of the wait.
enum class WindowsPause
{
    high_resolution_timer,
    raised_timer_resolution,
};

// The way this system offers, the one pause_thread takes.
WindowsPause windows_pause();

// pause_thread in the given way, for the tests.
void pause_thread(std::chrono::nanoseconds duration, WindowsPause way) noexcept;
#endif
