/*
 * Paints a row of panels, one for each chi-square test it is given, into an image held in memory;
 * saving it is left to the caller. fairness_chart derives the image size from the layout
 * constants, writes the heading, hands draw_panel one rectangle per test and ends with the legend.
 * draw_panel works downwards: title, count bars, deviation strip, statistic, each placed from the
 * edge of the one above, so a changed height moves everything below it.
 */
#include "fairness_chart.h"

#include "window/window_look.h"

#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

const QColor expected_colour(0xD0, 0x31, 0x2D);
const QColor grid_colour(0xC8, 0xC8, 0xC8);

constexpr int margin = 24;
constexpr int panel_width = 200;
constexpr int panel_gap = 14;
constexpr int header_height = 64;
constexpr int title_height = 30;
constexpr int bars_height = 230;
constexpr int value_label_height = 22;
constexpr int strip_gap = 24;
constexpr int strip_height = 110;
constexpr int statistic_height = 64;
constexpr int legend_height = 50;
// Serves both as the strip's scale and as the clamp on each deviation, so bars at the limit end
// exactly on the strip's edge.
constexpr double strip_limit = 4;     // standard deviations shown either side
constexpr double cell_bound = 2.5758; // a single count's two-sided 1 % bound, in deviations

// Sized in pixels, not points, so that text keeps its proportion to the pixel layout whatever the
// screen's resolution.
QFont chart_font(int pixel_size, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

// Needs at least two cells and an expected count above zero: the deviation below is a divisor, and
// it is zero otherwise. `box` only numbers a digit's title.
void draw_panel(QPainter &painter, const ChiSquareTest &test, double alpha, const QRect &area,
                bool is_jo, int box)
{
    const QLocale locale(QLocale::English);
    const int first_value = is_jo ? jo_min : digit_min;
    const QColor bar_colour(is_jo ? jo_box_colour : digit_box_colour);

    painter.setFont(chart_font(17, true));
    painter.setPen(Qt::black);
    const QString title =
        is_jo ? QStringLiteral("조 · group") : QStringLiteral("숫자 %1 · digit %1").arg(box);
    painter.drawText(QRect(area.left(), area.top(), area.width(), title_height), Qt::AlignCenter,
                     title);

    const QRect bars(area.left() + 6, area.top() + title_height, area.width() - 12, bars_height);
    const auto largest = *std::max_element(test.observed.begin(), test.observed.end());
    // Leaves 15 % of headroom above the taller of the largest bar and the expected line. With a
    // largest count of 1000 and 900 expected the scale ends at 1150, so the tallest bar takes 87 %
    // of the height.
    const double scale_top = 1.15 * std::max(static_cast<double>(largest), test.expected);
    // Image y grows downwards, so a count is subtracted from the bottom edge, and a count of zero
    // lies on the baseline.
    const auto y_of = [&](double count) {
        return bars.bottom() - count / scale_top * bars.height();
    };
    const int cells = static_cast<int>(test.observed.size());
    // Kept fractional so that the slots fill the width: 188 pixels over 9 cells give 20.9 each,
    // over 10 cells 18.8.
    const double slot = static_cast<double>(bars.width()) / cells;

    painter.setPen(QPen(grid_colour, 1));
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());
    painter.setFont(chart_font(13));
    for (int cell = 0; cell < cells; ++cell) {
        const double left = bars.left() + cell * slot + slot * 0.15;
        const double top = y_of(static_cast<double>(test.observed[static_cast<std::size_t>(cell)]));
        painter.fillRect(QRectF(left, top, slot * 0.7, bars.bottom() - top), bar_colour);
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(bars.left() + cell * slot, bars.bottom() + 2, slot, value_label_height),
            Qt::AlignCenter, QString::number(first_value + cell));
    }
    // Drawn after the bars, so that the line and its label stay visible across them.
    const double expected_y = y_of(test.expected);
    painter.setPen(QPen(expected_colour, 2));
    painter.drawLine(QPointF(bars.left(), expected_y), QPointF(bars.right(), expected_y));
    painter.setFont(chart_font(12));
    painter.drawText(
        QRectF(bars.left(), expected_y - 20, bars.width(), 18), Qt::AlignCenter,
        QStringLiteral("expected %1").arg(locale.toString(std::llround(test.expected))));

    // The deviations, which the bars are too tall to show: with a million draws each bar is
    // within a fraction of a percent of the line.
    const QRect strip(bars.left(), bars.bottom() + value_label_height + strip_gap, bars.width(),
                      strip_height);
    const double middle = strip.top() + strip.height() / 2.0;
    // Half the strip stands for the limit: 110 / 2 / 4 = 13.75 pixels per standard deviation,
    // which puts the dashed lines about 35 pixels from the middle.
    const double per_deviation = strip.height() / 2.0 / strip_limit;
    painter.setPen(QPen(grid_colour, 1));
    painter.drawRect(strip);
    painter.drawLine(QPointF(strip.left(), middle), QPointF(strip.right(), middle));
    painter.setPen(Qt::darkGray);
    painter.setFont(chart_font(12));
    painter.drawText(QRect(strip.left(), strip.top() - 20, strip.width(), 18),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("deviation in σ"));
    painter.setPen(QPen(expected_colour, 1, Qt::DashLine));
    for (const double bound : {-cell_bound, cell_bound})
        painter.drawLine(QPointF(strip.left(), middle - bound * per_deviation),
                         QPointF(strip.right(), middle - bound * per_deviation));
    // The standard deviation of one cell's count when each value falls in it with probability 1 /
    // cells. A million draws over 10 cells expect 100000, giving sqrt(100000 * 0.9) = 300, so a
    // count of 100600 stands at z = 2.
    const double deviation = std::sqrt(test.expected * (1 - 1.0 / cells));
    for (int cell = 0; cell < cells; ++cell) {
        const auto count = static_cast<double>(test.observed[static_cast<std::size_t>(cell)]);
        // A count further out than the limit is drawn at the limit, which keeps its bar inside the
        // strip.
        const double z = std::clamp((count - test.expected) / deviation, -strip_limit, strip_limit);
        const double left = strip.left() + cell * slot + slot * 0.25;
        // The rectangle needs its upper edge: a positive z rises from the middle line and a
        // negative one hangs from it, always with a positive height.
        painter.fillRect(QRectF(left, std::min(middle, middle - z * per_deviation), slot * 0.5,
                                std::abs(z) * per_deviation),
                         bar_colour);
    }

    painter.setPen(Qt::black);
    painter.setFont(chart_font(13));
    // One rectangle for both texts: the figures are aligned to its top and the verdict to its
    // bottom.
    const QRect statistic(area.left(), strip.bottom() + 6, area.width(), statistic_height);
    painter.drawText(statistic, Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("χ² = %1 (%2 dof)\np = %3")
                         .arg(test.chi_square, 0, 'f', 2)
                         .arg(test.dof)
                         .arg(test.p_value >= 0.001 ? QString::number(test.p_value, 'f', 4)
                                                    : QString::number(test.p_value, 'e', 2)));
    // Judges this box alone at the full `alpha`, not at the stricter level of the family verdict.
    const bool passed = test.passed(alpha);
    painter.setPen(passed ? QColor(0x2E, 0x7D, 0x32) : expected_colour);
    painter.setFont(chart_font(13, true));
    painter.drawText(statistic, Qt::AlignHCenter | Qt::AlignBottom,
                     passed ? QStringLiteral("pass at %1 %").arg(alpha * 100)
                            : QStringLiteral("FAIL at %1 %").arg(alpha * 100));
}

} // namespace

QImage fairness_chart(const std::vector<ChiSquareTest> &finals, double alpha,
                      const QString &caption)
{
    const int panels = static_cast<int>(finals.size());
    // With the present constants a panel is 490 pixels high and the image 628; three panels would
    // make it 676 wide.
    const int panel_height = title_height + bars_height + value_label_height + strip_gap +
                             strip_height + statistic_height + 10;
    QImage image(2 * margin + panels * panel_width + (panels - 1) * panel_gap,
                 header_height + panel_height + legend_height + margin, QImage::Format_RGB32);
    // A new QImage's pixels are uninitialised, so the background has to be filled before anything
    // is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::black);
    painter.setFont(chart_font(22, true));
    painter.drawText(QRect(margin, 10, image.width() - 2 * margin, 32), Qt::AlignLeft,
                     QStringLiteral("연금복권 추첨기 — final values per box"));
    painter.setFont(chart_font(15));
    painter.drawText(QRect(margin, 40, image.width() - 2 * margin, 22), Qt::AlignLeft, caption);

    // The index doubles as the box number: panel 0 is the group and panel 1 the first digit, which
    // is why the order of `finals` matters.
    for (int panel = 0; panel < panels; ++panel)
        draw_panel(painter, finals[static_cast<std::size_t>(panel)], alpha,
                   QRect(margin + panel * (panel_width + panel_gap), header_height, panel_width,
                         panel_height),
                   panel == 0, panel);

    painter.setFont(chart_font(14));
    painter.setPen(Qt::black);
    // The text repeats values of the code, ±4 from strip_limit and ±2.58 from cell_bound, and must
    // be changed along with them.
    painter.drawText(
        QRect(margin, header_height + panel_height + 6, image.width() - 2 * margin, legend_height),
        Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral(
            "Upper bars: how often each value was the final value of its box; red line: the "
            "expected count (N/9 for the group, N/10 for a digit).\nLower bars: each count's "
            "deviation from the expected count in standard deviations (±4 shown); dashed lines: "
            "±2.58, the two-sided 1 % bound of a single count."));
    return image;
}
