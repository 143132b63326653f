#include "enter_button.h"

#include "press_keys.h"

#include <QKeyEvent>

void EnterButton::keyPressEvent(QKeyEvent *event)
{
    // Space is QPushButton's own, which presses once per key press too.
    if (!press_on_key(event, {Qt::Key_Return, Qt::Key_Enter}, [this] { click(); }))
        QPushButton::keyPressEvent(event);
}
