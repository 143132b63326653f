#pragma once

#include <chrono>

inline constexpr int jo_min = 1;
inline constexpr int jo_max = 9;
inline constexpr int jo_spins = 20;

inline constexpr int digit_count = 6;
inline constexpr int digit_min = 0;
inline constexpr int digit_max = 9;
inline constexpr int digit_spins = 15;

// How long each value of a draw stays on screen, and how long after a finished draw the
// website opens. Tests shorten them; the program always uses these values.
struct DrawPauses
{
    std::chrono::milliseconds jo_spin{100};
    std::chrono::milliseconds jo_final{500};
    std::chrono::milliseconds digit_spin{80};
    std::chrono::milliseconds digit_final{300};
    std::chrono::milliseconds website_delay{1000};
};
