#include "windows_fixed_size.h"

#ifdef Q_OS_WIN

#include <windows.h>

namespace {

// The window rectangle's size around a client area of `client` device-independent pixels at
// `dpi`, with the window's frame at that DPI.
SIZE frame_size(HWND window, QSize client, UINT dpi)
{
    RECT frame{0, 0, MulDiv(client.width(), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
               MulDiv(client.height(), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

class FixedSizeWindow : public QWidget
{
protected:
    // Qt hands this every message of the window before it handles it, also a WM_SYSCOMMAND
    // that another program sends, which reaches no native event filter.
    bool nativeEvent(const QByteArray &type, void *message, qintptr *result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        const HWND window = msg->hwnd;
        switch (msg->message) {
        case WM_SYSCOMMAND:
            if ((msg->wParam & 0xfff0) == SC_MAXIMIZE) {
                *result = 0;
                return true;
            }
            break;
        case WM_GETMINMAXINFO: {
            // ShowWindow and SetWindowPlacement maximise without the command: where the window
            // is, at the size it keeps below. Qt then adds its limits.
            RECT frame{};
            if (GetWindowRect(window, &frame))
                reinterpret_cast<MINMAXINFO *>(msg->lParam)->ptMaxPosition = {frame.left,
                                                                              frame.top};
            break;
        }
        case WM_SIZE:
            // Maximised, Qt 6.8 rewrites the window's placement to put it at the screen's
            // top-left corner, Windows 10's taskbar correction for a window with a maximum size.
            // Maximised here, the window is its normal self where it was, which Qt needs no word
            // of: no state of its own to keep, and no placement to rewrite.
            if (msg->wParam == SIZE_MAXIMIZED) {
                *result = 0;
                return true;
            }
            break;
        case WM_WINDOWPOSCHANGING: {
            // Every change of size, SetWindowPos's and Qt's own, comes through here. A window
            // without a resizing frame gets no limits from Windows here; a minimised one keeps
            // the size Windows gives it.
            auto *position = reinterpret_cast<WINDOWPOS *>(msg->lParam);
            if (!(position->flags & SWP_NOSIZE) && !IsIconic(window)) {
                const SIZE size = frame_size(window, minimumSize(), GetDpiForWindow(window));
                position->cx = size.cx;
                position->cy = size.cy;
            }
            break;
        }
        case WM_GETDPISCALEDSIZE:
            // Moved to a screen of another scale: the size there, from which Windows places the
            // window under the pointer. Answered from the fixed size, not from the present
            // geometry, so that no native size carries over.
            *reinterpret_cast<SIZE *>(msg->lParam) =
                frame_size(window, minimumSize(), static_cast<UINT>(msg->wParam));
            *result = TRUE;
            return true;
        case WM_DPICHANGED: {
            // Qt moves the window to the rectangle Windows suggests; it gets the size for the
            // new DPI in any case.
            auto *suggested = reinterpret_cast<RECT *>(msg->lParam);
            const SIZE size = frame_size(window, minimumSize(), HIWORD(msg->wParam));
            suggested->right = suggested->left + size.cx;
            suggested->bottom = suggested->top + size.cy;
            break;
        }
        default:
            break;
        }
        return false;
    }
};

} // namespace

std::unique_ptr<QWidget> make_fixed_size_window()
{
    return std::make_unique<FixedSizeWindow>();
}

#else

std::unique_ptr<QWidget> make_fixed_size_window()
{
    return std::make_unique<QWidget>();
}

#endif
