#include "windows_fixed_size.h"

#include <QWidget>

#ifdef Q_OS_WIN

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <windows.h>

namespace {

// A child of the window, so that it goes with it.
class FixedSizeFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit FixedSizeFilter(QWidget *window) : QObject(window), window(window) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr * /*result*/) override
    {
        if (type != "windows_generic_MSG" || window.isNull())
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->hwnd == nullptr || msg->hwnd != reinterpret_cast<HWND>(window->internalWinId()))
            return false;
        // Every way of maximising a window (the maximise command, ShowWindow, SetWindowPlacement)
        // takes the maximised size from this answer, here the window's own; Qt then adds its
        // limits to it. The command itself cannot be refused here: Qt runs no native filter for
        // a WM_SYSCOMMAND that another program sends.
        if (msg->message == WM_GETMINMAXINFO) {
            RECT frame{};
            if (GetWindowRect(msg->hwnd, &frame)) {
                auto *limits = reinterpret_cast<MINMAXINFO *>(msg->lParam);
                limits->ptMaxSize = {frame.right - frame.left, frame.bottom - frame.top};
            }
        }
        return false;
    }

private:
    const QPointer<QWidget> window;
};

} // namespace

void keep_fixed_size_on_windows(QWidget *window)
{
    QCoreApplication::instance()->installNativeEventFilter(new FixedSizeFilter(window));
}

#else

void keep_fixed_size_on_windows(QWidget * /*window*/) {}

#endif
