// Looks at a top-level window of another program from the Windows side, under Wine, for
// the Wine tests (tst_wine_program.py, tst_wine_installer.py):
//   windows_window TITLE style    prints the window's style and extended style, in hexadecimal,
//                                 the names of its frame's parts, its client area's size and
//                                 whether it is maximised
//   windows_window TITLE maximize sends it the maximise command of the system menu, then
//                                 prints as style does
//   windows_window TITLE show-maximized
//                                 maximises it as another program can (ShowWindow), then prints
//                                 as style does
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
    std::printf("; client %ldx%ld; zoomed %d\n", client.right - client.left,
                client.bottom - client.top, IsZoomed(window) ? 1 : 0);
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
    const std::wstring_view action = argc == 3 ? argv[2] : L"";
    if (action != L"style" && action != L"maximize" && action != L"show-maximized" &&
        action != L"close" && action != L"texts" && action != L"shown") {
        std::fprintf(stderr, "usage: windows_window TITLE style | maximize | show-maximized | "
                             "close | texts | shown\n"
                             "       windows_window shell\n");
        return EXIT_FAILURE;
    }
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
    // Both return once the window has handled what they ask.
    if (action == L"maximize")
        SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (action == L"show-maximized")
        ShowWindow(window, SW_MAXIMIZE);
    print_style(window);
    return EXIT_SUCCESS;
}
