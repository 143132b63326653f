#pragma once

#include <functional>
#include <initializer_list>

class QKeyEvent;

// Whether `event` is one of `keys` with no modifier but the keypad's: keys with Ctrl, Shift or
// Alt pass on, to the screen reader or the window system that may use them.
bool is_press_key(const QKeyEvent *event, std::initializer_list<int> keys);

// Handles `event` as a press when it is one of `keys`: `press` runs once per key press, as a held
// key's repeats press nothing, and the event is accepted. Returns false, with nothing done, for
// any other key, which the caller passes on.
bool press_on_key(QKeyEvent *event, std::initializer_list<int> keys,
                  const std::function<void()> &press);
