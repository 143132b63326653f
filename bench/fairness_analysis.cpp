#include "fairness_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr int max_terms = 100000;
constexpr double relative_precision = 1e-15;
constexpr double tiny = 1e-300;

// ln Γ(a) for a > 0 by Lanczos' approximation (g = 7, nine terms), good to about 15 digits.
// std::lgamma would do as well but writes the global signgam, so it is not safe on threads.
double log_gamma(double a)
{
    constexpr std::array<double, 9> coefficients{
        0.99999999999980993,  676.5203681218851,     -1259.1392167224028,
        771.32342877765313,   -176.61502916214059,   12.507343278686905,
        -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7};
    if (a < 0.5) // reflection: Γ(a) Γ(1 - a) = π / sin(π a)
        return std::log(std::numbers::pi / std::sin(std::numbers::pi * a)) - log_gamma(1 - a);
    const double z = a - 1;
    double sum = coefficients[0];
    for (std::size_t i = 1; i < coefficients.size(); ++i)
        sum += coefficients[i] / (z + static_cast<double>(i));
    const double t = z + 7.5;
    return 0.5 * std::log(2 * std::numbers::pi) + (z + 0.5) * std::log(t) - t + std::log(sum);
}

// x^a e^-x / Γ(a), the factor both expansions share, computed in logarithms so that neither
// part overflows on its own.
double prefactor(double a, double x)
{
    return std::exp(a * std::log(x) - x - log_gamma(a));
}

// P(a, x) = 1 - Q(a, x) by its power series, which converges fast for x < a + 1.
double lower_by_series(double a, double x)
{
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n < max_terms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * relative_precision)
            break;
    }
    return sum * prefactor(a, x);
}

// Q(a, x) by its continued fraction, evaluated with the modified Lentz method; it converges fast
// for x >= a + 1.
double upper_by_continued_fraction(double a, double x)
{
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double fraction = d;
    for (int i = 1; i < max_terms; ++i) {
        const double numerator = -i * (i - a);
        b += 2;
        d = numerator * d + b;
        if (std::abs(d) < tiny)
            d = tiny;
        c = b + numerator / c;
        if (std::abs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double step = d * c;
        fraction *= step;
        if (std::abs(step - 1) < relative_precision)
            break;
    }
    return fraction * prefactor(a, x);
}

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

double upper_incomplete_gamma_q(double a, double x)
{
    if (!(a > 0) || !(x >= 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0)
        return 1;
    if (x < a + 1)
        return 1 - lower_by_series(a, x);
    return upper_by_continued_fraction(a, x);
}

double chi_square_p_value(double chi_square, int dof)
{
    return upper_incomplete_gamma_q(dof / 2.0, chi_square / 2);
}

double chi_square_critical_value(int dof, double alpha)
{
    // The p-value falls as the chi-square grows; halve the bracket until it is a point.
    double low = 0;
    double high = dof + 1.0;
    while (chi_square_p_value(high, dof) > alpha)
        high *= 2;
    for (int step = 0; step < 200 && high - low > 1e-12 * high; ++step) {
        const double middle = (low + high) / 2;
        if (chi_square_p_value(middle, dof) > alpha)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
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

bool all_passed(const FairnessTally &tally, const std::vector<ChiSquareTest> &tests, double alpha)
{
    return tally.out_of_range == 0 &&
           std::all_of(tests.begin(), tests.end(),
                       [alpha](const ChiSquareTest &test) { return test.passed(alpha); });
}
