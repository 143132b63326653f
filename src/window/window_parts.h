#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <initializer_list>

class QIcon;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the window is built from.

QFont label_font(int point_size, QFont::Weight weight);

// A label of kind `Label`, a QLabel or one of the program's own, with plain text.
template <typename Label = QLabel>
Label *make_label(const QString &name, const QString &text, const QFont &font)
{
    auto *label = new Label(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A box that shows one digit, "0" at first; `description` says which box it is.
QLabel *make_box(const QString &name, const QString &description, int point_size,
                 const QColor &background);

QPushButton *make_button(const QString &name, const QString &text);

// A row whose widgets stand side by side with `gap` pixels between them and half a gap at
// either end, each at its natural size.
QWidget *make_row(const QString &name, int gap, std::initializer_list<QWidget *> widgets);

// A line too wide for `width` pixels shows as much as fits, ending in "…", instead of running
// past the window's edge; its whole text stays the tooltip and what screen readers read.
void fit_line_to_width(QLabel *label, int width);

// What the footer's copyright notice adds as its tooltip and description: Qt's notice and where
// the licences are, which differs between the Windows folder and a Linux install.
QString licence_notice();

// Adds `notice` to the tooltip of `label`, after the whole line where that is the tooltip
// already, and makes it what screen readers read as the label's description.
void add_notice(QLabel *label, const QString &notice);

// The window's icon, in every size the program's resources carry.
QIcon window_icon();

// Adds `widget` centred, with the given space above and below it.
void add_centred(QVBoxLayout *layout, QWidget *widget, int space_above, int space_below);
