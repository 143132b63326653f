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
