#pragma once

#include <QPushButton>

#include <functional>
#include <initializer_list>

class QKeyEvent;

// Whether `event` is one of `keys` with no modifier but the keypad's: keys with Ctrl, Shift or
// Alt pass on, to the screen reader or the window system that may use them.
bool is_press_key(const QKeyEvent *event, std::initializer_list<int> keys);

// Handles `event` as a press when it is one of `keys`: `press` runs once per key press, as a held
// key's repeats press nothing, and the event is accepted. Returns false, with nothing done, for
// any other key, which the caller passes on.
bool press_on_key(QKeyEvent *event, std::initializer_list<int> keys,
                  const std::function<void()> &press);

// A push button that Return and keypad Enter press as well as Space, as keyboard users expect
// outside dialogs too. The keys are handled as the button receives them, not as a shortcut:
// a screen reader sees every key before the button does and keeps the ones it uses itself.
class EnterButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
