// The floor the toolkit sets for the performance benchmark: a window as large as the program's,
// with one Hangul line and one large digit in the program's label font and nothing else, so it
// starts Qt, loads the same CJK font and paints one frame, as the program must.
// With --spin, the space key makes a thread change the digit at a draw's pauses, one queued
// update at each and one at the end, as the program's workers do: the floor of a draw.
// With --same-texts it shows instead every text of the program's window, in the same fonts,
// colours and places, built from plain labels, buttons and box layouts and nothing else: what
// Qt costs for the window the program shows.
#include "build_settings.h"
#include "draw_pauses.h"
#include "window/window_look.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

class Spinner : public QObject
{
public:
    explicit Spinner(QLabel *digit) : digit(digit) {}
    ~Spinner() override
    {
        if (worker.joinable())
            worker.join();
    }
    Spinner(const Spinner &) = delete;
    Spinner &operator=(const Spinner &) = delete;

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space || worker.joinable())
            return false;
        worker = std::thread([this] {
            int value = 0;
            const auto show = [this](int shown) {
                QMetaObject::invokeMethod(
                    digit, [this, shown] { digit->setText(QString::number(shown)); },
                    Qt::QueuedConnection);
            };
            for (const milliseconds pause : pauses_of_a_draw()) {
                value = (value + 1) % 10;
                show(value);
                std::this_thread::sleep_for(pause);
            }
            show((value + 1) % 10);
        });
        return true;
    }

private:
    QLabel *const digit;
    std::thread worker;
};

QLabel *label(const QString &text, int point_size, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont(label_face_family(), point_size, weight));
    return label;
}

QLabel *box(int point_size, QRgb background)
{
    QLabel *box = label(QStringLiteral("0"), point_size, QFont::Bold);
    box->setAlignment(Qt::AlignCenter);
    set_colours(box, Qt::white, QColor(background));
    box->setFixedSize(box->sizeHint());
    return box;
}

QWidget *row(int gap, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(gap / 2, 0, gap / 2, 0);
    layout->setSpacing(gap);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return row;
}

void add(QVBoxLayout *layout, QWidget *widget, int space_below)
{
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    if (space_below > 0)
        layout->addSpacing(space_below);
}

void show_same_texts(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    add(layout, label(QStringLiteral("연금복권 추첨기"), 24, QFont::Bold), 30);
    add(layout, row(10, {box(48, jo_box_colour), label(QStringLiteral("조"), 24, QFont::Bold)}),
        20);
    add(layout,
        row(10, {box(36, digit_box_colour), box(36, digit_box_colour), box(36, digit_box_colour),
                 box(36, digit_box_colour), box(36, digit_box_colour), box(36, digit_box_colour)}),
        30);
    auto *start = new QPushButton(QStringLiteral("추첨 시작"));
    auto *reset = new QPushButton(QStringLiteral("다시 추첨"));
    reset->setEnabled(false);
    add(layout, row(20, {start, reset, new QPushButton(QStringLiteral("종료"))}), 20);

    auto *footer = new QWidget;
    auto *lines = new QVBoxLayout(footer);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    add(lines,
        label(QStringLiteral("프리웨어 ⓒ 제작자: ") + QString::fromUtf8(author_name), 10,
              QFont::Normal),
        5);
    add(lines, label(QStringLiteral("Morvane, 팝업 스토어 매장, 점포 단기 임대"), 10, QFont::Bold),
        5);
    QLabel *website =
        label(QStringLiteral("Morvane 찾기 홈페이지: ") + QString::fromUtf8(website_url), 10,
              QFont::Normal);
    // The program's link line keeps this room for its focus frame.
    website->setContentsMargins(3, 0, 3, 0);
    set_colours(website, QColor(0x00, 0x00, 0xFF));
    add(lines, website, 0);
    layout->addSpacing(20);
    add(layout, footer, 0);
    layout->addStretch(1);
    start->setFocus();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool spin = argc > 1 && std::strcmp(argv[1], "--spin") == 0;
    const bool same_texts = argc > 1 && std::strcmp(argv[1], "--same-texts") == 0;
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);

    substitute_label_family();
    name_label_face();
    const QString family = label_face_family();

    QWidget window;
    window.setWindowTitle(QStringLiteral("기준 창"));
    window.setFixedSize(600, 500);
    if (same_texts) {
        show_same_texts(&window);
        window.show();
        return QApplication::exec();
    }
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLabel(QStringLiteral("연금복권 추첨기"));
    line->setFont(QFont(family, 24, QFont::Bold));
    auto *digit = new QLabel(QStringLiteral("0"));
    digit->setFont(QFont(family, 48, QFont::Bold));
    digit->setAlignment(Qt::AlignCenter);
    // As the program's boxes: of fixed size, so a new digit costs no new layout.
    digit->setFixedSize(digit->sizeHint());
    layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addWidget(digit, 0, Qt::AlignHCenter);
    Spinner spinner(digit);
    if (spin)
        window.installEventFilter(&spinner);

    window.show();
    return QApplication::exec();
}
