/*
 * Turns matching key events into single presses: press_on_key filters through is_press_key, and
 * EnterButton hands what is left to QPushButton.
 */
#include "press_keys.h"

#include <QKeyEvent>

#include <algorithm>

bool is_press_key(const QKeyEvent *event, std::initializer_list<int> keys)
{
    // Keypad Enter arrives with the keypad modifier set, so that bit is masked out first.
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end() &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool press_on_key(QKeyEvent *event, std::initializer_list<int> keys,
                  const std::function<void()> &press)
{
    if (!is_press_key(event, keys))
        return false;
    // A repeat is still accepted below, so it goes no further.
    if (!event->isAutoRepeat())
        press();
    event->accept();
    return true;
}

void EnterButton::keyPressEvent(QKeyEvent *event)
{
    // Space is QPushButton's own, which presses once per key press too.
    if (!press_on_key(event, {Qt::Key_Return, Qt::Key_Enter}, [this] { click(); }))
        QPushButton::keyPressEvent(event);
}
