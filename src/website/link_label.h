#pragma once

#include <QLabel>

// A line of the footer. A class of its own so that screen readers get its interface
// (accessible_interfaces.cpp): Qt's would read a shortened line's tooltip, its whole text, again
// as its description.
class FooterLine : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// The footer's link line. It opens the way links and buttons do: once per click of the left
// button, on the release inside the line of a press that began on it, and from the keyboard
// with Return, keypad Enter or Space once it has the focus, which Tab gives it. Screen readers
// meet it as a link with an action that opens it.
class LinkLabel : public FooterLine
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    // Opens the link as a click does.
    void click();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool pressed_here = false;
    // The last left press was on the line: a double-click that follows is its second click.
    bool last_press_here = false;
};
