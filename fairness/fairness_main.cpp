// Runs many complete draws through the program's own generator and reports how uniform and how
// independent their values are, as a laboratory certifying a draw machine would.

#include "fairness_analysis.h"
#include "fairness_chart.h"
#include "window/lottery_random.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

// The level for each single test and for the family as a whole. The report's texts spell it out as
// 1 %, so they have to change with it.
constexpr double alpha = 0.01;

// One buffered stream shared by all the printing functions, which keeps their output in order.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Flushes the report first, so that the message follows what was already printed. The returned 2
// becomes the exit status and tells a refused option or an unwritable chart from a failed verdict.
int refuse(const QString &message)
{
    out().flush();
    QTextStream(stderr) << "fairness: " << message << '\n';
    return 2;
}

// The fixed English locale gives 1,000,000 whatever the user's own locale is.
QString grouped(std::int64_t number)
{
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(number));
}

// Four decimals would show a very small p-value as 0.0000, so below 0.001 it is written with an
// exponent: 0.00002 becomes 2.00e-05.
QString p_text(double p)
{
    return p >= 0.001 ? QString::number(p, 'f', 4) : QString::number(p, 'e', 2);
}

// A table in Markdown's pipe form, its columns padded so that it reads in a terminal too.
void print_table(const QStringList &header, const QList<QStringList> &rows)
{
    // The header alone sets the number of columns, so no row may have more cells than it: the loop
    // below indexes `widths` by the row's columns.
    QList<qsizetype> widths;
    for (const QString &cell : header)
        widths.append(cell.size());
    for (const QStringList &row : rows)
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    // The first column holds names and is aligned left; the others are aligned right so that the
    // digits of numbers line up.
    const auto print_row = [&](const QStringList &row) {
        out() << '|';
        for (qsizetype column = 0; column < row.size(); ++column)
            out() << ' '
                  << (column == 0 ? row[column].leftJustified(widths[column])
                                  : row[column].rightJustified(widths[column]))
                  << " |";
        out() << '\n';
    };
    print_row(header);
    out() << '|';
    // The dashes cover the cell's width and its two spaces: for a width of 5, six dashes and the
    // closing character make seven. A colon at the end is Markdown's mark for a right-aligned
    // column.
    for (qsizetype column = 0; column < header.size(); ++column)
        out() << QString(widths[column] + 1, QLatin1Char('-')) << (column == 0 ? "-|" : ":|");
    out() << '\n';
    for (const QStringList &row : rows)
        print_row(row);
    out() << '\n';
}

// Fits a box's counts under the columns of digit values. A value the box cannot take leaves an
// empty cell rather than a zero: with a first value of 1, column 0 gives cell -1 and stays blank,
// and column 1 shows observed[0].
QStringList count_row(const QString &box, int first_value, const ChiSquareTest &test)
{
    QStringList row{box};
    for (int value = digit_min; value <= digit_max; ++value) {
        const int cell = value - first_value;
        row.append(cell >= 0 && cell < static_cast<int>(test.observed.size())
                       ? grouped(test.observed[static_cast<std::size_t>(cell)])
                       : QString());
    }
    return row;
}

// `first` is the index of the group's test; the tests of the digits must follow it directly, from
// left to right, as they do in the list from fairness_tests.
void print_counts(const QString &title, const std::vector<ChiSquareTest> &tests, std::size_t first)
{
    out() << title << "\n\n";
    QStringList header{QStringLiteral("box")};
    for (int value = digit_min; value <= digit_max; ++value)
        header.append(QString::number(value));
    QList<QStringList> rows{count_row(QStringLiteral("group"), jo_min, tests[first])};
    for (int position = 0; position < digit_count; ++position)
        rows.append(count_row(QStringLiteral("digit %1").arg(position + 1), digit_min,
                              tests[first + 1 + static_cast<std::size_t>(position)]));
    print_table(header, rows);
}

void print_tests(const std::vector<ChiSquareTest> &tests)
{
    out()
        << "Pearson's chi-square against equal counts in every cell, verdict at the 1 % level\n\n";
    QList<QStringList> rows;
    // The critical value is taken at the same `alpha` as the verdict, so a chi-square above it
    // goes with a FAIL. Too few draws are asked about first because passed() is false for them
    // too, and they would read as a failure.
    for (const ChiSquareTest &test : tests)
        rows.append({QString::fromStdString(test.name), QString::number(test.observed.size()),
                     QString::number(test.dof), grouped(test.samples),
                     QString::number(test.expected, 'f', 1),
                     QString::number(test.chi_square, 'f', 2),
                     QString::number(chi_square_critical_value(test.dof, alpha), 'f', 3),
                     p_text(test.p_value),
                     !test.enough_samples() ? QStringLiteral("too few draws")
                     : test.passed(alpha)   ? QStringLiteral("pass")
                                            : QStringLiteral("FAIL")});
    print_table({QStringLiteral("test"), QStringLiteral("cells"), QStringLiteral("dof"),
                 QStringLiteral("values"), QStringLiteral("expected per cell"),
                 QStringLiteral("chi-square"), QStringLiteral("critical at 1 %"),
                 QStringLiteral("p-value"), QStringLiteral("verdict")},
                rows);
}

} // namespace

// Runs in one pass: check the options, tally the draws, test the tally, print the report, write
// the chart. The exit status is the family verdict unless refuse() ends the run.
int main(int argc, char *argv[])
{
    // The chart needs fonts, which need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the variable has to be
    // set before it. A platform the user has set is kept.
    const QGuiApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tests the draw's values for uniformity and independence."));
    parser.addHelpOption();
    const QCommandLineOption draws_option(
        QStringLiteral("draws"), QStringLiteral("Complete draws to make (default 1000000)."),
        QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption seed_option(
        QStringLiteral("seed"),
        QStringLiteral("Seed the generator with this one number, for a repeatable run, instead of "
                       "from the operating system as the program does."),
        QStringLiteral("number"));
    const QCommandLineOption chart_option(QStringLiteral("chart"),
                                          QStringLiteral("Where to write the chart (default %1).")
                                              .arg(QStringLiteral(FAIRNESS_DEFAULT_CHART)),
                                          QStringLiteral("png"),
                                          QStringLiteral(FAIRNESS_DEFAULT_CHART));
    const QCommandLineOption no_chart_option(QStringLiteral("no-chart"),
                                             QStringLiteral("Write no chart."));
    parser.addOptions({draws_option, seed_option, chart_option, no_chart_option});
    // Ends the program itself for --help and for an unknown option.
    parser.process(application);

    bool valid = false;
    // `valid` turns false for text that is no number and for one too large for 64 bits; zero and
    // negative numbers convert well and need the second check.
    const qlonglong draws = parser.value(draws_option).toLongLong(&valid);
    if (!valid || draws < 1) {
        return refuse(QStringLiteral("--draws takes a positive whole number"));
    }
    // Optional, so that a seed of 0 is told apart from no seed at all.
    std::optional<std::mt19937::result_type> seed;
    if (parser.isSet(seed_option)) {
        seed = parser.value(seed_option).toUInt(&valid);
        if (!valid) {
            return refuse(QStringLiteral("--seed takes a whole number from 0 to 4294967295"));
        }
    }

    // The time covers seeding the generator and making the draws, not the tests.
    QElapsedTimer timer;
    timer.start();
    LotteryRandom random = seed ? LotteryRandom(std::mt19937(*seed)) : LotteryRandom();
    FairnessTally tally;
    tally_draws(tally, random, draws);
    const double seconds = static_cast<double>(timer.elapsed()) / 1000;
    const std::vector<ChiSquareTest> tests = fairness_tests(tally);

    out() << "Fairness of the draw: " << grouped(draws) << " complete draws, "
          << grouped(draws * values_per_draw) << " values (" << values_per_draw
          << " per draw), drawn in " << QString::number(seconds, 'f', 2) << " s\n";
    if (seed)
        out() << "Seed material: 32 bits (the fixed seed " << *seed
              << "), a repeatable run; the program never seeds this way\n\n";
    else
        out() << "Seed material: " << LotteryRandom::seed_bits << " bits ("
              << std::mt19937::state_size << " words of std::random_device), the whole state of "
              << "the program's std::mt19937, as the program seeds it once per run\n\n";

    // The group and the digits. The list of tests begins with this many for the final values,
    // followed by as many for the spins, so the number is also the index of the first spin test.
    const std::size_t boxes = digit_count + 1;
    print_counts(QStringLiteral("Counts of the final values"), tests, 0);
    print_counts(QStringLiteral("Counts of the spins"), tests, boxes);
    print_tests(tests);

    // Counts against the full 1 % for each test, so a few failures here can stand beside a passed
    // family verdict: among 20 tests each is held to 0.05 %, and a p-value of 0.004 fails alone
    // but not in the family.
    const auto failed = std::count_if(
        tests.begin(), tests.end(), [](const ChiSquareTest &test) { return !test.passed(alpha); });
    const auto smallest = std::min_element(
        tests.begin(), tests.end(),
        [](const ChiSquareTest &a, const ChiSquareTest &b) { return a.p_value < b.p_value; });
    const bool passed = family_passed(tally, tests, alpha);
    out() << "Values outside their box's range: " << tally.out_of_range << '\n';
    out() << tests.size()
          << " tests at the 1 % level: " << static_cast<qsizetype>(tests.size()) - failed
          << " pass, " << failed << " fail; smallest p-value " << p_text(smallest->p_value) << " ("
          << QString::fromStdString(smallest->name) << ")\n";
    out() << "All together (Bonferroni, each test at 1 %/" << tests.size() << " = "
          << QString::number(family_level(tests, alpha) * 100, 'f', 2)
          << " %): " << (passed ? "pass" : "FAIL") << '\n';

    if (!parser.isSet(no_chart_option)) {
        const QString path = parser.value(chart_option);
        // Only the leading tests, one per box with the group first, as the chart numbers its
        // panels by position.
        const std::vector<ChiSquareTest> finals(tests.begin(),
                                                tests.begin() + static_cast<std::ptrdiff_t>(boxes));
        const QString caption =
            QStringLiteral("N = %1 draws, %2")
                .arg(grouped(draws),
                     seed ? QStringLiteral("fixed seed %1").arg(*seed)
                          : QStringLiteral("seeded with %1 bits from std::random_device")
                                .arg(LotteryRandom::seed_bits));
        // An unwritable path ends with status 2 even when the tests passed; the report has been
        // printed by then.
        if (!fairness_chart(finals, alpha, caption).save(path, "PNG")) {
            return refuse(QStringLiteral("cannot write ") + path);
        }
        out() << "Chart: " << path << '\n';
    }
    out().flush();
    // Lets a script read the family verdict from the exit status.
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}
