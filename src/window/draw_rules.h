#pragma once

#include <chrono>
#include <cstddef>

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

// The values of a draw in the order they are drawn and shown; each spin and each final value is
// a fresh value from the source. The draw workers store, show and pause in `shown`; the fairness
// check counts there, so both see exactly the same sequence.
template <class Source, class Shown> void draw_jo_sequence(Source &source, Shown &&shown)
{
    for (int spin = 0; spin <= jo_spins; ++spin)
        shown(source.draw_jo(), spin == jo_spins);
}

template <class Source, class Shown> void draw_digit_sequence(Source &source, Shown &&shown)
{
    for (std::size_t position = 0; position < digit_count; ++position) {
        for (int spin = 0; spin <= digit_spins; ++spin)
            shown(position, source.draw_digit(), spin == digit_spins);
    }
}
