#include "press_keys.h"

#include <QKeyEvent>

#include <algorithm>

bool is_press_key(const QKeyEvent *event, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end() &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool press_on_key(QKeyEvent *event, std::initializer_list<int> keys,
                  const std::function<void()> &press)
{
    if (!is_press_key(event, keys))
        return false;
    if (!event->isAutoRepeat())
        press();
    event->accept();
    return true;
}
