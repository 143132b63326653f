// A browser for the tests under Wine that takes 2 seconds to come up, as a real one can while it
// starts: it records the address it is given, then waits 2 s before it asks for its first
// message. Opening an address through it (registered with a DDE command, as older browsers
// are), ShellExecuteEx waits for that first request (WaitForInputIdle).
//   windows_slow_browser RECORD_FILE ADDRESS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 3)
        return EXIT_FAILURE;
    if (std::FILE *record = _wfopen(argv[1], L"a")) {
        static_cast<void>(std::fprintf(record, "%ls\n", argv[2]));
        static_cast<void>(std::fclose(record));
    }
    Sleep(2000);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    return EXIT_SUCCESS;
}
