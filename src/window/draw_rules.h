#pragma once

#include <chrono>

inline constexpr int jo_min = 1;
inline constexpr int jo_max = 9;
inline constexpr int jo_spins = 20;

inline constexpr int digit_count = 6;
inline constexpr int digit_min = 0;
inline constexpr int digit_max = 9;
inline constexpr int digit_spins = 15;

// The values one draw shows, spins and final values: 117. The workers pause after each of them.
inline constexpr int values_per_draw = (jo_spins + 1) + digit_count * (digit_spins + 1);
// What the workers queue for the GUI thread in one draw: a display update per value and the
// finish, 118 in all.
inline constexpr int queued_calls_per_draw = values_per_draw + 1;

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

// All the pauses of one draw together, its length but for scheduling: 11.5 s by default.
constexpr std::chrono::milliseconds total_pause(const DrawPauses &pauses)
{
    return jo_spins * pauses.jo_spin + pauses.jo_final +
           digit_count * (digit_spins * pauses.digit_spin + pauses.digit_final);
}
