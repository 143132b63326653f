#pragma once

class QWidget;

// Gives `window` the accessible role of a window (accessible_interfaces.cpp). Qt gives a plain
// top-level widget the role of a filler, and screen readers then find no window to take its
// title from.
void set_window_role(QWidget *window);
bool has_window_role(const QWidget *widget);
