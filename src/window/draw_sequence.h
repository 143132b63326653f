#pragma once

#include "draw_rules.h"

#include <cstddef>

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
