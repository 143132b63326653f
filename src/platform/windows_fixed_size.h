#pragma once

#include <QWidget>

#include <memory>

// A top-level window that keeps the size it is fixed at (setFixedSize) on Windows, whatever
// another program asks: a client area of that many device-independent pixels at the window's
// scale. The maximise command is refused, and a maximise by ShowWindow moves and resizes
// nothing. Windows lets other programs and tools maximise and resize a window that offers
// neither. Elsewhere a plain QWidget.
std::unique_ptr<QWidget> make_fixed_size_window();
