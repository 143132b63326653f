#pragma once

#include <QLabel>

// A label that reports presses of the left mouse button, for the footer's link line.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
