#include "x_watcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <type_traits>

static_assert(std::is_same_v<XWatcher::Window, Window>);

struct XWatcher::Connection
{
    Display *display = nullptr;
    Window root = 0;
    XImage *screen = nullptr;
    int window_x = 0;
    int window_y = 0;
};

namespace {

constexpr int window_width = 600;
constexpr int window_height = 500;

int ignore_x_errors(Display * /*display*/, XErrorEvent * /*error*/)
{
    return 0; // a window that went away between two requests
}

} // namespace

XWatcher::XWatcher() : x(std::make_unique<Connection>())
{
    x->display = XOpenDisplay(nullptr);
    if (!x->display)
        fail("cannot open the X display (run under xvfb-run)");
    XSetErrorHandler(ignore_x_errors);
    x->root = XDefaultRootWindow(x->display);
    XSelectInput(x->display, x->root, SubstructureNotifyMask);
    XSync(x->display, False);
}

XWatcher::~XWatcher()
{
    forget_screen();
    XCloseDisplay(x->display);
}

void XWatcher::remember_screen()
{
    XWindowAttributes attributes;
    XGetWindowAttributes(x->display, x->root, &attributes);
    x->screen = XGetImage(x->display, x->root, 0, 0, unsigned(attributes.width),
                          unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!x->screen)
        fail("cannot read the screen");
    drop_events();
}

void XWatcher::forget_screen()
{
    if (x->screen)
        XDestroyImage(x->screen);
    x->screen = nullptr;
}

std::optional<Window> XWatcher::wait_for_map(Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        while (XPending(x->display) > 0) {
            XEvent event;
            XNextEvent(x->display, &event);
            if (event.type != MapNotify || event.xmap.event != x->root)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x->display, event.xmap.window, &attributes) &&
                attributes.width == window_width && attributes.height == window_height) {
                x->window_x = attributes.x;
                x->window_y = attributes.y;
                // What lies beneath must be on the remembered screen image.
                if (x->window_x < 0 || x->window_y < 0 ||
                    x->window_x + window_width > x->screen->width ||
                    x->window_y + window_height > x->screen->height)
                    fail("the window lies partly off the screen");
                return event.xmap.window;
            }
        }
        pollfd connection{XConnectionNumber(x->display), POLLIN, 0};
        poll(&connection, 1, 10);
    }
    return std::nullopt;
}

bool XWatcher::painted(Window window)
{
    for (const int row : {2, window_height / 2, window_height - 3}) {
        XImage *image =
            XGetImage(x->display, window, 0, row, unsigned(window_width), 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool changed = false;
        for (int column = 0; column < window_width && !changed; ++column)
            changed = XGetPixel(image, column, 0) !=
                      XGetPixel(x->screen, x->window_x + column, x->window_y + row);
        XDestroyImage(image);
        if (!changed)
            return false;
    }
    return true;
}

void XWatcher::drop_events()
{
    XSync(x->display, False);
    while (XPending(x->display) > 0) {
        XEvent event;
        XNextEvent(x->display, &event);
    }
}
