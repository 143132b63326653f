#pragma once

#include "draw_rules.h"
#include "lottery_random.h"
#include "thread_starter.h"

#include <functional>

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
