#pragma once

#include <QString>

#include <span>

class QLabel;
class QWidget;

// Gives screen readers the interfaces Qt's own get wrong for the window: the window as a window,
// the link as a link they can activate, and every footer line's text said once. Called once, with
// the application made and before the window is built.
void install_accessible_interfaces();

// Gives `window` the accessible role of a window. Qt gives a plain top-level widget the role of a
// filler, and screen readers then find no window to take its title from.
void set_window_role(QWidget *window);

// A finished draw as a screen reader says it, from what the boxes show: "3조 6 9 9 0 0 0".
QString spoken_result(const QLabel *jo_label, std::span<QLabel *const> number_labels);
