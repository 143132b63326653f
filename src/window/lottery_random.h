#pragma once

#include "draw_rules.h"

#include <random>

// The source of every value a draw shows, spins and final values alike.
class LotteryRandom
{
public:
    // Seeds the whole state of the generator from the operating system's entropy source.
    LotteryRandom();
    explicit LotteryRandom(std::mt19937 generator);

    int draw_jo();
    int draw_digit();

    static constexpr int seed_bits = std::mt19937::state_size * std::mt19937::word_size;

private:
    std::mt19937 generator;
    std::uniform_int_distribution<int> jo_values{jo_min, jo_max};
    std::uniform_int_distribution<int> digit_values{digit_min, digit_max};
};
