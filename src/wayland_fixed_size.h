#pragma once

class QWidget;

// Keeps a fixed-size top-level window out of the maximized state on Wayland, where Qt's own
// title bar offers a maximize button even for it. Elsewhere it does nothing.
void keep_fixed_size_on_wayland(QWidget *window);
