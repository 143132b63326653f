#pragma once

class QWidget;

// The program's window, found as a user would find it: the one top-level widget named root.
// For the tests and the draw benchmark, which see the program only through its widgets.
QWidget *lottery_window();
