#include "first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Qt paints a top-level window and sends the frame to the window system in one go, so a call
// queued while the window takes its first paint event runs once that frame is out.
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> work)
        : QObject(window), window(window), work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Paint) {
            window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                work();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget *const window;
    std::function<void()> work;
};

} // namespace

void after_first_frame(QWidget *window, std::function<void()> work)
{
    new FirstFrameWatch(window, std::move(work));
}
