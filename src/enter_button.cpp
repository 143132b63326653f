#include "enter_button.h"

#include <QKeyEvent>

#include <algorithm>

bool is_press_key(const QKeyEvent *event, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end() &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void EnterButton::keyPressEvent(QKeyEvent *event)
{
    if (!is_press_key(event, {Qt::Key_Return, Qt::Key_Enter})) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A held key presses once, as Space does.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}
