// The fairness analysis: a fair generator that passes, and planted faults that it must catch. Every
// generator here has a fixed seed, so each outcome is the same on every run. What a fixed seed
// gives depends on the standard library's distributions, so the verdicts are the family's, as the
// fairness command gives them: a fair sequence fails the family in at most 1 % of seeds and
// libraries, and the planted faults lie far beyond its bound on any sequence.

#include "fairness_analysis.h"
#include "window/lottery_random.h"

#include <QTest>

#include <algorithm>
#include <random>

namespace {

constexpr double alpha = 0.01;
constexpr std::int64_t draws = 20000;

enum class Fault
{
    narrow_source,
    missing_digit,
    repeated_neighbour,
    group_sets_first_digit,
    biased_spins,
    out_of_range,
};

// A generator with one planted fault. It knows from the order of the calls, which is the draw's,
// whether a value is a spin or a final value and which box it is for.
class FaultySource
{
public:
    explicit FaultySource(Fault fault) : fault(fault) {}

    int draw_jo()
    {
        const bool final_value = jo_call == jo_spins;
        jo_call = (jo_call + 1) % (jo_spins + 1);
        jo = narrow(final_value) ? narrow_value() % jo_value_count + jo_min : jo_values(generator);
        return jo;
    }

    int draw_digit()
    {
        const int call = digit_call;
        digit_call = (digit_call + 1) % (digit_count * (digit_spins + 1));
        const int position = call / (digit_spins + 1);
        const bool final_value = call % (digit_spins + 1) == digit_spins;
        int digit =
            narrow(final_value) ? narrow_value() % digit_value_count : digit_values(generator);
        if (fault == Fault::missing_digit)
            while (digit == 7)
                digit = digit_values(generator);
        if (final_value && one_in_ten(generator)) {
            if (fault == Fault::repeated_neighbour && position > 0)
                digit = previous_final;
            if (fault == Fault::group_sets_first_digit && position == 0)
                digit = jo % digit_value_count;
            if (fault == Fault::out_of_range)
                digit = digit_max + 1;
        }
        if (final_value)
            previous_final = digit;
        return digit;
    }

private:
    bool narrow(bool final_value) const
    {
        return fault == Fault::narrow_source || (fault == Fault::biased_spins && !final_value);
    }
    // Four bits: too few for ten or nine values to come up equally often.
    int narrow_value() { return static_cast<int>(generator() >> 28U); }

    Fault fault;
    std::mt19937 generator{20261218}; // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::uniform_int_distribution<int> jo_values{jo_min, jo_max};
    std::uniform_int_distribution<int> digit_values{digit_min, digit_max};
    std::bernoulli_distribution one_in_ten{0.1};
    // Where in its draw the next call falls.
    int jo_call = 0;
    int digit_call = 0;
    int jo = 0;
    int previous_final = 0;
};

const ChiSquareTest *find_test(const std::vector<ChiSquareTest> &tests, const QString &name)
{
    const auto found = std::find_if(tests.begin(), tests.end(), [&](const ChiSquareTest &test) {
        return QString::fromStdString(test.name) == name;
    });
    return found == tests.end() ? nullptr : &*found;
}

} // namespace

class TestFairness : public QObject
{
    Q_OBJECT

private slots:
    void the_programs_generator_passes();
    void a_planted_fault_is_caught_data();
    void a_planted_fault_is_caught();
};

void TestFairness::the_programs_generator_passes()
{
    LotteryRandom random(std::mt19937(20261218)); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    FairnessTally tally;
    tally_draws(tally, random, draws);
    const std::vector<ChiSquareTest> tests = fairness_tests(tally);

    for (const ChiSquareTest &test : tests) {
        const QString name = QString::fromStdString(test.name);
        const std::int64_t per_draw =
            name.endsWith(QStringLiteral(" spins"))
                ? (name.startsWith(QStringLiteral("group")) ? jo_spins : digit_spins)
                : 1;
        QCOMPARE(test.samples, draws * per_draw);
    }
    QCOMPARE(tally.out_of_range, 0);
    const auto smallest = std::min_element(
        tests.begin(), tests.end(),
        [](const ChiSquareTest &a, const ChiSquareTest &b) { return a.p_value < b.p_value; });
    QVERIFY2(family_passed(tally, tests, alpha),
             qPrintable(QString::fromStdString(smallest->name) + QStringLiteral(": p = ") +
                        QString::number(smallest->p_value)));
}

void TestFairness::a_planted_fault_is_caught_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("failing_test");
    QTest::newRow("value % 10 of four bits") << Fault::narrow_source << "digit 1 final";
    QTest::newRow("value % 9 + 1 of four bits") << Fault::narrow_source << "group final";
    QTest::newRow("a digit that never appears") << Fault::missing_digit << "digit 4 final";
    QTest::newRow("a digit that repeats its left neighbour")
        << Fault::repeated_neighbour << "digits 3-4 pairs";
    QTest::newRow("a first digit that follows the group")
        << Fault::group_sets_first_digit << "group x digit 1";
    QTest::newRow("spins from four bits") << Fault::biased_spins << "digit 6 spins";
    QTest::newRow("a digit out of range") << Fault::out_of_range << QString();
}

void TestFairness::a_planted_fault_is_caught()
{
    QFETCH(Fault, fault);
    QFETCH(QString, failing_test);
    FaultySource source(fault);
    FairnessTally tally;
    tally_draws(tally, source, draws);
    const std::vector<ChiSquareTest> tests = fairness_tests(tally);

    QVERIFY(!family_passed(tally, tests, alpha));
    if (failing_test.isEmpty()) {
        QVERIFY(tally.out_of_range > 0);
    } else {
        const ChiSquareTest *test = find_test(tests, failing_test);
        QVERIFY(test);
        QVERIFY2(!test->passed(family_level(tests, alpha)),
                 qPrintable(QString::number(test->p_value)));
    }
}

QTEST_GUILESS_MAIN(TestFairness)
#include "tst_fairness.moc"
