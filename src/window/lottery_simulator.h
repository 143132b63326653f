#pragma once

#include "draw_rules.h"
#include "lottery_random.h"
#include "thread_starter.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

// What tests replace to watch and speed up the program. The program itself always runs with
// these defaults.
struct LotterySeams
{
    DrawPauses pauses;
    LotteryRandom random;
    std::function<void()> open_website = open_default_website;
    ThreadStarter start_thread = start_detached_thread;

    static void open_default_website();
};

// The program: its one window, the draw cycle behind the buttons and the website link.
class LotterySimulator
{
public:
    explicit LotterySimulator(LotterySeams seams = {});
    ~LotterySimulator();
    LotterySimulator(const LotterySimulator &) = delete;
    LotterySimulator &operator=(const LotterySimulator &) = delete;

    // Shows the window and runs the event loop until the user closes it.
    void run();

private:
    struct Draw;

    void setup_ui();
    void start_lottery();
    static void draw_jo_number(const std::shared_ptr<Draw> &draw);
    static void draw_number(const std::shared_ptr<Draw> &draw);
    void finish_lottery();
    void reset_lottery();
    void show_jo();
    void show_digit(std::size_t position);

    std::unique_ptr<QWidget> root;
    bool is_drawing = false;
    // The drawn values and what the workers need; the workers share it, so a worker that wakes
    // after the window is gone still finds it.
    std::shared_ptr<Draw> draw;
    std::function<void()> open_website;
    QLabel *jo_label = nullptr;
    std::array<QLabel *, digit_count> number_labels{};
    QPushButton *start_button = nullptr;
    QPushButton *reset_button = nullptr;
    QPushButton *exit_button = nullptr;
};
