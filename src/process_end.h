#pragma once

// Ends the process at once with `status`, the same way on every platform: what the program has
// written to stdout and stderr is flushed, then nothing else runs. No static object is
// destroyed and no exit handler runs, so draw workers still sleeping never wake to find them
// gone; the system ends those threads with the process.
[[noreturn]] void end_process(int status);
