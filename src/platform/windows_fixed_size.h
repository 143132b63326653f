#pragma once

class QWidget;

// Keeps a fixed-size top-level window at its size on Windows, where other programs and tools
// can still maximise a window that shows no maximize button. Elsewhere it does nothing.
void keep_fixed_size_on_windows(QWidget *window);
