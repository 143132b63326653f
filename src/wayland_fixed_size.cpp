#include "wayland_fixed_size.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if PENSION_LOTTERY_WAYLAND
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <cstdint>

namespace {

// The request's number in the stable xdg-shell protocol, whose numbers never change.
constexpr std::uint32_t xdg_toplevel_unset_maximized = 10;

// The two calls of the Wayland client library the program makes. It does not link the library,
// which would load it and libffi at every start on X too: on Wayland, Qt's platform plugin has
// loaded it already.
struct WaylandClient
{
    decltype(&wl_proxy_marshal_flags) marshal_flags = nullptr;
    decltype(&wl_proxy_get_version) get_version = nullptr;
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
        reinterpret_cast<decltype(&wl_proxy_get_version)>(dlsym(library, "wl_proxy_get_version"))};
}

// Qt has just sent set_maximized, yet keeps the fixed size, and weston ends the connection of a
// maximized window of the wrong size. Asking for the normal state in the same batch of requests
// keeps the window as it is; Qt sends no unset_maximized itself, as its state is still normal.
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
}

} // namespace

void keep_fixed_size_on_wayland(QWidget *window)
{
    // "wayland", or one of its variants such as "wayland-egl".
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const WaylandClient client = wayland_client();
    if (client.marshal_flags == nullptr || client.get_version == nullptr)
        return;
    window->winId(); // the native window the title bar acts on
    QObject::connect(window->windowHandle(), &QWindow::windowStateChanged, window,
                     [client, window](Qt::WindowState state) {
                         if (state == Qt::WindowMaximized)
                             unmaximize(client, window->windowHandle());
                     });
}

#else

void keep_fixed_size_on_wayland(QWidget * /*window*/) {}

#endif
