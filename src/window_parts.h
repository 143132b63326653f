#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>

class QIcon;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the window is built from.

QFont label_font(int point_size, QFont::Weight weight);
QLabel *make_label(const QString &name, const QString &text, const QFont &font);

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

QIcon window_icon();

// Adds `widget` centred, with the given space above and below it.
void add_centred(QVBoxLayout *layout, QWidget *widget, int space_above, int space_below);
