// Looks at a top-level window of another program from the Windows side, under Wine, for
// the Wine tests (tst_wine_program.py, tst_wine_installer.py):
//   windows_window TITLE style    prints the window's style and extended style, in hexadecimal,
//                                 the names of its frame's parts, its client area's size,
//                                 whether it is maximised and where its top-left corner is
//   windows_window TITLE maximize sends it the maximise command of the system menu, then
//                                 prints as style does
//   windows_window TITLE show-maximized
//                                 maximises it as another program can (ShowWindow), prints as
//                                 style does, then restores it
//   windows_window TITLE resize WIDTH HEIGHT
//                                 asks for a window rectangle of that size (SetWindowPos), then
//                                 prints as style does
//   windows_window TITLE minimize minimises it as its minimise box does, prints whether it is,
//                                 restores it, then prints as style does
//   windows_window TITLE dpi DPI  tells it, as Windows does when it moves to a screen of that
//                                 DPI, first asking for its size there (WM_GETDPISCALEDSIZE),
//                                 then with a suggested rectangle (WM_DPICHANGED) of its present
//                                 size, the native size that Qt's documentation warns a dialog
//                                 frame keeps, and prints the client areas that its answer and
//                                 the rectangle it kept hold at that DPI, then prints as style
//                                 does
//   windows_window TITLE close    asks the window to close as its close box does
//   windows_window TITLE texts    prints the text of each of its controls, a line each, in
//                                 UTF-8
//   windows_window TITLE shown    prints as texts does the controls that are shown
//   windows_window shell          exits with 0 when the desktop has a shell's window
//                                 (GetShellWindow), whose user the installer starts the program
//                                 as
// Exits with 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace {

void print_style(HWND window)
{
    const auto style = static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE));
    const auto extended = static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE));
    std::printf("style 0x%08lx exstyle 0x%08lx:", style, extended);
    const struct
    {
        unsigned long bit;
        const char *name;
    } parts[] = {{WS_POPUP, "WS_POPUP"},
                 {WS_CAPTION, "WS_CAPTION"},
                 {WS_BORDER, "WS_BORDER"},
                 {WS_DLGFRAME, "WS_DLGFRAME"},
                 {WS_SYSMENU, "WS_SYSMENU"},
                 {WS_THICKFRAME, "WS_THICKFRAME"},
                 {WS_MINIMIZEBOX, "WS_MINIMIZEBOX"},
                 {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"}};
    for (const auto &part : parts) {
        // WS_CAPTION is WS_BORDER | WS_DLGFRAME: each is named on its own as well.
        if ((style & part.bit) == part.bit)
            std::printf(" %s", part.name);
    }
    if (extended & WS_EX_DLGMODALFRAME)
        std::printf(" WS_EX_DLGMODALFRAME");
    RECT client{};
    GetClientRect(window, &client);
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("; client %ldx%ld; zoomed %d; at %ld,%ld\n", client.right - client.left,
                client.bottom - client.top, IsZoomed(window) ? 1 : 0, frame.left, frame.top);
}

// The client area that a window rectangle of this size holds with the window's frame at `dpi`.
SIZE client_within(HWND window, LONG width, LONG height, UINT dpi)
{
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    return {width - (frame.right - frame.left), height - (frame.bottom - frame.top)};
}

// Both messages point at memory of the window's process, where this writes and reads them.
bool tell_dpi(HWND window, UINT dpi)
{
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (!process)
        return false;
    void *remote =
        VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) {
        CloseHandle(process);
        return false;
    }
    RECT suggested{};
    GetWindowRect(window, &suggested);
    SIZE size{suggested.right - suggested.left, suggested.bottom - suggested.top};
    bool told = WriteProcessMemory(process, remote, &size, sizeof(size), nullptr) &&
                SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(remote)) &&
                ReadProcessMemory(process, remote, &size, sizeof(size), nullptr);
    if (told) {
        const SIZE held = client_within(window, size.cx, size.cy, dpi);
        std::printf("at %u dpi: scaled size holds client %ldx%ld; ", dpi, held.cx, held.cy);
    }
    told = told && WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr);
    if (told) {
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
        told = ReadProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr);
    }
    if (told) {
        const SIZE held = client_within(window, suggested.right - suggested.left,
                                        suggested.bottom - suggested.top, dpi);
        std::printf("suggested rectangle holds client %ldx%ld\n", held.cx, held.cy);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return told;
}

BOOL CALLBACK print_text(HWND control, LPARAM shown_only)
{
    if (shown_only != 0 && !IsWindowVisible(control))
        return TRUE;
    wchar_t text[512];
    const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    char utf8[4 * std::size(text)];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8,
                                          static_cast<int>(sizeof utf8), nullptr, nullptr);
    if (bytes > 0)
        std::printf("%.*s\n", bytes, utf8);
    return TRUE;
}

// The shown top-level window with this title: an installer's hidden windows bear its title too.
HWND shown_window(const wchar_t *title)
{
    struct Search
    {
        const wchar_t *title;
        HWND found;
    } search{title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto &wanted = *reinterpret_cast<Search *>(parameter);
            wchar_t text[512];
            GetWindowTextW(window, text, static_cast<int>(std::size(text)));
            if (IsWindowVisible(window) && std::wstring_view(text) == wanted.title) {
                wanted.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// wmain: main's arguments come in the ANSI code page, which has no Hangul.
int wmain(int argc, wchar_t *argv[])
{
    if (argc == 2 && std::wstring_view(argv[1]) == L"shell")
        return GetShellWindow() ? EXIT_SUCCESS : EXIT_FAILURE;
    const std::wstring_view action = argc >= 3 ? argv[2] : L"";
    const bool known =
        (argc == 3 && (action == L"style" || action == L"maximize" || action == L"show-maximized" ||
                       action == L"minimize" || action == L"close" || action == L"texts" ||
                       action == L"shown")) ||
        (argc == 4 && action == L"dpi") || (argc == 5 && action == L"resize");
    if (!known) {
        std::fprintf(stderr, "usage: windows_window TITLE style | maximize | show-maximized | "
                             "resize WIDTH HEIGHT | minimize | dpi DPI | close | texts | shown\n"
                             "       windows_window shell\n");
        return EXIT_FAILURE;
    }
    // Else Wine 10, as Windows does, shows this program every size and position scaled to
    // 96 dpi.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const HWND window = shown_window(argv[1]);
    if (!window) {
        std::fprintf(stderr, "no window is shown with that title\n");
        return EXIT_FAILURE;
    }
    if (action == L"close") {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return EXIT_SUCCESS;
    }
    if (action == L"texts" || action == L"shown") {
        EnumChildWindows(window, print_text, action == L"shown" ? 1 : 0);
        return EXIT_SUCCESS;
    }
    // Each returns once the window has handled what it asks.
    if (action == L"maximize") {
        SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (action == L"show-maximized") {
        ShowWindow(window, SW_MAXIMIZE);
        print_style(window);
        ShowWindow(window, SW_RESTORE);
        return EXIT_SUCCESS;
    } else if (action == L"resize") {
        SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[3]), _wtoi(argv[4]),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (action == L"minimize") {
        SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        std::printf("minimised %d; ", IsIconic(window) ? 1 : 0);
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (action == L"dpi" && !tell_dpi(window, static_cast<UINT>(_wtoi(argv[3])))) {
        std::fprintf(stderr, "cannot reach the window's process\n");
        return EXIT_FAILURE;
    }
    print_style(window);
    return EXIT_SUCCESS;
}
