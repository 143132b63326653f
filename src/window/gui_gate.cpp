#include "gui_gate.h"

#include <QObject>

#include <mutex>

namespace {

// Guards every gate's context. A queued call takes it too before it runs: Qt's event queue orders
// the post and the call through synchronisation ThreadSanitizer cannot see, and the lock shows it
// the hand-over. Never destroyed, as a worker may still post while the process exits.
std::mutex &hand_over_mutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

} // namespace

GuiGate::GuiGate(QObject *context) : context(context) {}

void GuiGate::post_to_gui(std::function<void()> work)
{
    std::lock_guard lock(hand_over_mutex());
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context,
        [work = std::move(work)] {
            {
                std::lock_guard handed_over(hand_over_mutex());
            }
            work();
        },
        Qt::QueuedConnection);
}

void GuiGate::close()
{
    std::lock_guard lock(hand_over_mutex());
    context = nullptr;
}
