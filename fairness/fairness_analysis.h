#pragma once

#include "window/draw_rules.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The probability that a chi-square variable with `dof` (> 0) degrees of freedom reaches
// `chi_square`.
double chi_square_p_value(double chi_square, int dof);

// The chi-square value that a variable with `dof` degrees of freedom reaches with probability
// `alpha`.
double chi_square_critical_value(int dof, double alpha);

inline constexpr int jo_value_count = jo_max - jo_min + 1;
inline constexpr int digit_value_count = digit_max - digit_min + 1;
inline constexpr std::size_t pair_cell_count = std::size_t{digit_value_count} * digit_value_count;
inline constexpr std::size_t jo_digit_cell_count = std::size_t{jo_value_count} * digit_value_count;

// The values of many complete draws, counted per box and, for the final values, per pair of
// boxes. Values outside a box's range are counted apart, since no cell holds them.
struct FairnessTally
{
    std::int64_t draws = 0;
    std::int64_t out_of_range = 0;
    std::array<std::int64_t, jo_value_count> jo_spin_counts{};
    std::array<std::int64_t, jo_value_count> jo_final_counts{};
    std::array<std::array<std::int64_t, digit_value_count>, digit_count> digit_spin_counts{};
    std::array<std::array<std::int64_t, digit_value_count>, digit_count> digit_final_counts{};
    // Position i and i + 1, cell first * 10 + second.
    std::array<std::array<std::int64_t, pair_cell_count>, digit_count - 1> pair_counts{};
    // Cell (group - 1) * 10 + first digit.
    std::array<std::int64_t, jo_digit_cell_count> jo_digit_counts{};

    void add_jo_spin(int jo);
    void add_digit_spin(int position, int digit);
    void add_result(int jo, const std::array<int, digit_count> &digits);
};

// Draws `draws` complete draws from `source` through the draw's own sequence: the group's
// spins and final value, then each digit's spins and final value, from left to right. `source`
// is the program's LotteryRandom, or anything else with draw_jo() and draw_digit().
template <class Source> void tally_draws(FairnessTally &tally, Source &source, std::int64_t draws)
{
    std::array<int, digit_count> digits{};
    for (std::int64_t draw = 0; draw < draws; ++draw) {
        int jo = 0;
        draw_jo_sequence(source, [&](int value, bool is_final) {
            if (is_final)
                jo = value;
            else
                tally.add_jo_spin(value);
        });
        draw_digit_sequence(source, [&](std::size_t position, int value, bool is_final) {
            if (is_final)
                digits[position] = value;
            else
                tally.add_digit_spin(int(position), value);
        });
        tally.add_result(jo, digits);
    }
}

// Pearson's chi-square of counts against equal expected counts in every cell.
struct ChiSquareTest
{
    std::string name;
    std::vector<std::int64_t> observed;
    std::int64_t samples = 0;
    double expected = 0; // per cell
    int dof = 0;
    double chi_square = 0;
    double p_value = 1;

    // Below five expected per cell the chi-square distribution is no fair model of the sum.
    bool enough_samples() const { return expected >= 5; }
    bool passed(double alpha) const { return enough_samples() && p_value >= alpha; }
};

ChiSquareTest uniform_chi_square(std::string name, std::vector<std::int64_t> observed);

// Every test, in the order of the report: the final values per box, the spins per box, the
// adjacent digit pairs, and the group against the first digit.
std::vector<ChiSquareTest> fairness_tests(const FairnessTally &tally);

// The level each of `tests` is held to so that they are judged at `alpha` as one family
// (Bonferroni's bound). Judged one by one at 1 %, at least one of twenty fair tests fails in
// about one run in five, whatever sequence a standard library's distributions make.
double family_level(const std::vector<ChiSquareTest> &tests, double alpha);

// The family verdict at `alpha`: every test passes at `family_level` and no value fell outside
// its box's range. A fair generator fails it in at most `alpha` of its runs.
bool family_passed(const FairnessTally &tally, const std::vector<ChiSquareTest> &tests,
                   double alpha);
