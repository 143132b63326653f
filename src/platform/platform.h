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

// Ends the process with `status`, the same way on every platform: the work before the end is
// waited for first, and what the program has written to stdout and stderr is flushed; then
// nothing else runs. No static object is destroyed and no exit handler runs, so draw workers
// still sleeping never wake to find them gone; the system ends those threads with the process.
// On Windows the wait answers the messages sent to the calling thread and lasts at most
// end_wait_limit: what is still under way then, such as an opening held by a hung browser, is
// abandoned with the process.
[[noreturn]] void end_process(int status);

#ifdef _WIN32
// A website timer fires within 1 s of the end, and ShellExecuteEx hands an address to a browser
// in a fraction of a second, or in the seconds a browser takes to start; one that never comes up
// holds it for 30 s under Wine, a hung shell extension for good.
inline constexpr std::chrono::seconds end_wait_limit{5};

#endif
