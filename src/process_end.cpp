#include "process_end.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32

#include <windows.h>

void end_process(int status)
{
    static_cast<void>(std::fflush(nullptr));
    // Not quick_exit, which MinGW's runtime lacks and which ends in ExitProcess: that ends the
    // other threads wherever they stand, then lets every library's detach code and static
    // destructors run, and those can wait forever on a lock an ended thread held. Like _exit
    // on POSIX systems, TerminateProcess runs nothing more.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status); // not reached: terminating its own process does not return
}

#else

void end_process(int status)
{
    static_cast<void>(std::fflush(nullptr));
    std::quick_exit(status);
}

#endif
