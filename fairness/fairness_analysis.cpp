#include "fairness_analysis.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <algorithm>
#include <utility>

namespace {

std::vector<std::int64_t> as_vector(const auto &counts)
{
    return {counts.begin(), counts.end()};
}

// The cell of a pair whose second member is a digit.
std::size_t cell(int first, int second_digit)
{
    return static_cast<std::size_t>(first) * digit_value_count +
           static_cast<std::size_t>(second_digit - digit_min);
}

std::string digit_name(int position)
{
    return "digit " + std::to_string(position + 1);
}

} // namespace

double chi_square_p_value(double chi_square, int dof)
{
    return boost::math::gamma_q(dof / 2.0, chi_square / 2);
}

double chi_square_critical_value(int dof, double alpha)
{
    return quantile(complement(boost::math::chi_squared(dof), alpha));
}

void FairnessTally::add_jo_spin(int jo)
{
    if (jo < jo_min || jo > jo_max) {
        ++out_of_range;
        return;
    }
    ++jo_spin_counts[static_cast<std::size_t>(jo - jo_min)];
}

void FairnessTally::add_digit_spin(int position, int digit)
{
    if (digit < digit_min || digit > digit_max) {
        ++out_of_range;
        return;
    }
    ++digit_spin_counts[static_cast<std::size_t>(position)][static_cast<std::size_t>(digit)];
}

void FairnessTally::add_result(int jo, const std::array<int, digit_count> &digits)
{
    ++draws;
    const bool jo_in_range = jo >= jo_min && jo <= jo_max;
    if (jo_in_range)
        ++jo_final_counts[static_cast<std::size_t>(jo - jo_min)];
    else
        ++out_of_range;
    std::array<bool, digit_count> in_range{};
    for (std::size_t position = 0; position < digits.size(); ++position) {
        const int digit = digits[position];
        in_range[position] = digit >= digit_min && digit <= digit_max;
        if (in_range[position])
            ++digit_final_counts[position][static_cast<std::size_t>(digit)];
        else
            ++out_of_range;
    }
    for (std::size_t position = 0; position + 1 < digits.size(); ++position) {
        if (in_range[position] && in_range[position + 1])
            ++pair_counts[position][cell(digits[position], digits[position + 1])];
    }
    if (jo_in_range && in_range[0])
        ++jo_digit_counts[cell(jo - jo_min, digits[0])];
}

ChiSquareTest uniform_chi_square(std::string name, std::vector<std::int64_t> observed)
{
    ChiSquareTest test;
    test.name = std::move(name);
    test.observed = std::move(observed);
    for (const std::int64_t count : test.observed)
        test.samples += count;
    test.dof = static_cast<int>(test.observed.size()) - 1;
    test.expected = static_cast<double>(test.samples) / static_cast<double>(test.observed.size());
    if (test.samples == 0)
        return test;
    for (const std::int64_t count : test.observed) {
        const double difference = static_cast<double>(count) - test.expected;
        test.chi_square += difference * difference / test.expected;
    }
    test.p_value = chi_square_p_value(test.chi_square, test.dof);
    return test;
}

std::vector<ChiSquareTest> fairness_tests(const FairnessTally &tally)
{
    std::vector<ChiSquareTest> tests;
    tests.push_back(uniform_chi_square("group final", as_vector(tally.jo_final_counts)));
    for (int position = 0; position < digit_count; ++position)
        tests.push_back(uniform_chi_square(
            digit_name(position) + " final",
            as_vector(tally.digit_final_counts[static_cast<std::size_t>(position)])));
    tests.push_back(uniform_chi_square("group spins", as_vector(tally.jo_spin_counts)));
    for (int position = 0; position < digit_count; ++position)
        tests.push_back(uniform_chi_square(
            digit_name(position) + " spins",
            as_vector(tally.digit_spin_counts[static_cast<std::size_t>(position)])));
    for (int position = 0; position + 1 < digit_count; ++position)
        tests.push_back(
            uniform_chi_square("digits " + std::to_string(position + 1) + "-" +
                                   std::to_string(position + 2) + " pairs",
                               as_vector(tally.pair_counts[static_cast<std::size_t>(position)])));
    tests.push_back(uniform_chi_square("group x digit 1", as_vector(tally.jo_digit_counts)));
    return tests;
}

double family_level(const std::vector<ChiSquareTest> &tests, double alpha)
{
    return alpha / static_cast<double>(tests.size());
}

bool family_passed(const FairnessTally &tally, const std::vector<ChiSquareTest> &tests,
                   double alpha)
{
    const double level = family_level(tests, alpha);
    return tally.out_of_range == 0 &&
           std::all_of(tests.begin(), tests.end(),
                       [level](const ChiSquareTest &test) { return test.passed(level); });
}
