#pragma once

class QWidget;

// Keeps a fixed-size top-level window at its size on Wayland: out of the maximized state, which
// Qt's own title bar offers even for it, and at its size when the compositor configures another.
// Elsewhere it does nothing.
void keep_fixed_size_on_wayland(QWidget *window);
