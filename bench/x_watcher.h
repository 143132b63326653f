#pragma once

#include "bench_support.h"

#include <memory>
#include <optional>

// The X server as the driver watches it: a top-level window of the program's size appearing,
// and its first painted frame. With no window manager, top-level windows are the root's
// children. Xlib's macros (Bool, Status...) break Qt's headers, so no Xlib header is included
// here.
class XWatcher
{
public:
    using Window = unsigned long; // Xlib's Window

    XWatcher();
    ~XWatcher();
    XWatcher(const XWatcher &) = delete;
    XWatcher &operator=(const XWatcher &) = delete;

    // What the screen shows before a window is mapped: a window that maps without painting
    // still shows exactly this.
    void remember_screen();
    void forget_screen();

    // Waits for a top-level window of the program's size to be mapped.
    std::optional<Window> wait_for_map(Clock::time_point deadline);

    // The window shows a painted frame once a row near its top, one through its middle and one
    // near its bottom each differ from what the screen showed there before the window came.
    bool painted(Window window);

    void drop_events();

private:
    struct Connection;
    std::unique_ptr<Connection> x;
};
