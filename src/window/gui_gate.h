#pragma once

#include <functional>

class QObject;

// Lets worker threads queue work for the GUI thread while the window lives. The window closes
// the gate before it is destroyed; from then on posting does nothing, and whatever was queued
// before is dropped together with the context object.
class GuiGate
{
public:
    explicit GuiGate(QObject *context);

    void post_to_gui(std::function<void()> work);
    void close();

private:
    QObject *context;
};
