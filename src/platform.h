#pragma once

// What the program asks of the operating system; the only code that differs between systems.

// The token with which std::random_device reads the operating system's entropy source. Its
// default in libstdc++ is the processor's RDSEED instruction, which some virtual machines let fail
// a hundred times for every word: 12 ms of CPU for the 624 words of the seed, at every start.
const char *system_entropy_source();

// Asks the operating system to open the address in the user's default web browser and returns
// at once. Safe from any thread, also after the event loop has ended; a failure is silent.
void open_url(const char *url) noexcept;

// Ends the process at once with `status`, the same way on every platform: what the program has
// written to stdout and stderr is flushed, then nothing else runs. No static object is
// destroyed and no exit handler runs, so draw workers still sleeping never wake to find them
// gone; the system ends those threads with the process.
[[noreturn]] void end_process(int status);
