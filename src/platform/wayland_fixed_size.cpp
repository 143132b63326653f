#include "wayland_fixed_size.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if PENSION_LOTTERY_WAYLAND
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <cstdint>
#endif

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Qt 6.4 bounds a size the compositor configures by the window's least and largest size; Qt 6.8
// and 6.11 take it as it comes. Giving the fixed size back once the configure is applied is a
// size the protocol lets a resized window choose; a maximized or full-screen window must keep the
// configured one.
void keep_configured_size(QWindow *window)
{
    const auto wrong_size = [window] {
        return window->minimumSize() == window->maximumSize() &&
               window->size() != window->minimumSize() &&
               (window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
    };
    const auto keep = [window, wrong_size] {
        if (wrong_size())
            QMetaObject::invokeMethod(
                window,
                [window, wrong_size] {
                    if (wrong_size())
                        window->resize(window->minimumSize());
                },
                Qt::QueuedConnection);
    };
    QObject::connect(window, &QWindow::widthChanged, window, keep);
    QObject::connect(window, &QWindow::heightChanged, window, keep);
}
#else
void keep_configured_size(QWindow * /*window*/) {}
#endif

#if PENSION_LOTTERY_WAYLAND

// The request's number in the stable xdg-shell protocol, whose numbers never change.
constexpr std::uint32_t xdg_toplevel_unset_maximized = 10;

// The two calls of the Wayland client library the program makes. It does not link the library,
// which would load it and libffi at every start on X too: on Wayland, Qt's platform plugin has
// loaded it already.
struct WaylandClient
{
    decltype(&wl_proxy_marshal_flags) marshal_flags = nullptr;
    decltype(&wl_proxy_get_version) get_version = nullptr;
    decltype(&wl_display_create_queue) create_queue = nullptr;
    decltype(&wl_display_roundtrip_queue) roundtrip_queue = nullptr;
    decltype(&wl_event_queue_destroy) queue_destroy = nullptr;
};

WaylandClient wayland_client()
{
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY);
    if (library == nullptr)
        return {};
    // POSIX guarantees that a function's address from dlsym converts to a function pointer.
    return {
        reinterpret_cast<decltype(&wl_proxy_marshal_flags)>(
            dlsym(library, "wl_proxy_marshal_flags")),
        reinterpret_cast<decltype(&wl_proxy_get_version)>(dlsym(library, "wl_proxy_get_version")),
        reinterpret_cast<decltype(&wl_display_create_queue)>(
            dlsym(library, "wl_display_create_queue")),
        reinterpret_cast<decltype(&wl_display_roundtrip_queue)>(
            dlsym(library, "wl_display_roundtrip_queue")),
        reinterpret_cast<decltype(&wl_event_queue_destroy)>(
            dlsym(library, "wl_event_queue_destroy"))};
}

// Qt has just sent set_maximized, as its title bar (6.4, 6.8 and 6.11 alike) offers to maximize
// a fixed-size window. Weston then ends the connection of Qt 6.4, which keeps the fixed size, and
// makes the window of Qt 6.8 and 6.11 as large as the screen. Asking for the normal state in the
// same batch of requests keeps the window as it is. Qt sends no unset_maximized itself, as its
// state is still normal; and no public interface of Qt (QNativeInterface has the application's
// display and seat, not a window's xdg_toplevel) reaches the request.
void unmaximize(const WaylandClient &client, QWindow *window)
{
    auto *toplevel =
        static_cast<wl_proxy *>(QGuiApplication::platformNativeInterface()->nativeResourceForWindow(
            QByteArrayLiteral("xdg_toplevel"), window));
    if (toplevel == nullptr)
        return;
    client.marshal_flags(toplevel, xdg_toplevel_unset_maximized, nullptr,
                         client.get_version(toplevel), 0);
    window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
    // Qt's thread for frame callbacks flushes the connection after each of its events, at times
    // between the two requests: weston then sends a maximized configure before the normal one.
    // Were Qt to apply the first alone it would show the window maximized, then commit the fixed
    // size before acking the second, which weston takes for a protocol error. Waiting here until
    // weston has answered both (a second round trip follows the configure weston sends when
    // idle) lets Qt see both at once and apply the last one only, as xdg-shell allows.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    wl_display *display =
        qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>()->display();
#else
    // Qt 6.4 has no public interface to the display.
    auto *display = static_cast<wl_display *>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(
            QByteArrayLiteral("wl_display")));
#endif
    if (display == nullptr)
        return;
    wl_event_queue *queue = client.create_queue(display);
    if (queue == nullptr)
        return;
    if (client.roundtrip_queue(display, queue) >= 0)
        client.roundtrip_queue(display, queue);
    client.queue_destroy(queue);
}

void take_back_maximize(QWindow *window)
{
    const WaylandClient client = wayland_client();
    if (client.marshal_flags == nullptr || client.get_version == nullptr ||
        client.create_queue == nullptr || client.roundtrip_queue == nullptr ||
        client.queue_destroy == nullptr)
        return;
    QObject::connect(window, &QWindow::windowStateChanged, window,
                     [client, window](Qt::WindowState state) {
                         if (state == Qt::WindowMaximized)
                             unmaximize(client, window);
                     });
}

#else

void take_back_maximize(QWindow * /*window*/) {}

#endif

} // namespace

void keep_fixed_size_on_wayland(QWidget *window)
{
    // "wayland", or one of its variants such as "wayland-egl".
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    window->winId(); // the native window the title bar acts on
    keep_configured_size(window->windowHandle());
    take_back_maximize(window->windowHandle());
}
