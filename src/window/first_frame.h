#pragma once

#include <functional>

class QWidget;

// Runs `work` on the GUI thread once the top-level `window` has painted its first frame and
// handed it to the window system: for what the window need not show in that frame.
void after_first_frame(QWidget *window, std::function<void()> work);
