#pragma once

#include "window/draw_rules.h"

#include <chrono>
#include <vector>

// Every pause of one draw in the order the workers sleep them, one after each value the draw
// shows: for the benchmark's loops that stand in for the workers.
inline std::vector<std::chrono::milliseconds> pauses_of_a_draw(const DrawPauses &pauses = {})
{
    struct AnyValue
    {
        int draw_jo() { return jo_min; }
        int draw_digit() { return digit_min; }
    } values;
    std::vector<std::chrono::milliseconds> all;
    draw_jo_sequence(values, [&](int, bool is_final) {
        all.push_back(is_final ? pauses.jo_final : pauses.jo_spin);
    });
    draw_digit_sequence(values, [&](std::size_t, int, bool is_final) {
        all.push_back(is_final ? pauses.digit_final : pauses.digit_spin);
    });
    return all;
}
