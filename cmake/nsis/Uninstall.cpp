// The program folder's Uninstall.exe. NSIS's uninstaller, started as users start it, copies
// itself to the temporary folder, starts that copy and ends at once with status 0, whatever the
// copy then does. This one starts the copy itself, with _?= naming the folder as NSIS
// documents, waits for it and ends with its status: 0 when everything is removed, 2 when
// nothing was (a file in use), 1 when cancelled by hand.
#include <windows.h>

#include <string>

namespace {

// NSIS's status for an uninstall that its script stopped, here one that never began.
constexpr DWORD notStarted = 2;

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The options this was given, without its own name, and without a _?=, which NSIS reads only
// last on the line and which this sets itself.
std::wstring options()
{
    const wchar_t *line = GetCommandLineW();
    bool quoted = false;
    while (*line != L'\0' && (quoted || (*line != L' ' && *line != L'\t'))) {
        quoted = *line == L'"' ? !quoted : quoted;
        ++line;
    }
    std::wstring rest(line);
    const auto folder = rest.find(L"_?=");
    if (folder != std::wstring::npos) {
        rest.erase(folder);
    }
    return rest;
}

// A new name in the temporary folder, ending in SUFFIX.
std::wstring temporaryName(const wchar_t *suffix)
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"plu", 0, name) == 0) {
        return {};
    }
    DeleteFileW(name);
    return std::wstring(name) + suffix;
}

} // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*line*/, int /*show*/)
{
    const std::wstring self = ownPath();
    const auto slash = self.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        return notStarted;
    }
    const std::wstring folder = self.substr(0, slash);
    const std::wstring copy = temporaryName(L".exe");
    if (copy.empty() ||
        CopyFileW((folder + L"\\Uninstall-core.exe").c_str(), copy.c_str(), TRUE) == 0) {
        return notStarted;
    }
    std::wstring command = L"\"" + copy + L"\"" + options() + L" _?=" + folder;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        DeleteFileW(copy.c_str());
        return notStarted;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = notStarted;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DeleteFileW(copy.c_str());
    if (status == 0) {
        // All else is gone; this file, which runs, cannot be deleted, but it can be moved to the
        // temporary folder (on the same drive), where Windows deletes it when it restarts.
        const std::wstring moved = temporaryName(L".old");
        if (!moved.empty() && MoveFileExW(self.c_str(), moved.c_str(), 0) != 0) {
            MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        } else {
            MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
        RemoveDirectoryW(folder.c_str());
    }
    return static_cast<int>(status);
}
