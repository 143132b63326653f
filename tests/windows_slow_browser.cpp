// A browser for the tests under Wine that takes its time to come up, as a real one can while it
// starts, or never does, as a hung one: it records the address it is given, then waits
// MILLISECONDS before it asks for its first message. Opening an address through it (registered
// with a DDE command, as older browsers are), ShellExecuteEx waits for that first request
// (WaitForInputIdle).
//   windows_slow_browser MILLISECONDS RECORD_FILE ADDRESS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 4)
        return EXIT_FAILURE;
    if (std::FILE *record = _wfopen(argv[2], L"a")) {
        static_cast<void>(std::fprintf(record, "%ls\n", argv[3]));
        static_cast<void>(std::fclose(record));
    }
    Sleep(static_cast<DWORD>(_wtoi(argv[1])));
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    return EXIT_SUCCESS;
}
