#pragma once

#include <QPushButton>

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
