#include "lottery_simulator.h"

#include "accessibility/accessible_interfaces.h"
#include "build_settings.h"
#include "draw_rules.h"
#include "first_frame.h"
#include "gui_gate.h"
#include "platform/platform.h"
#include "platform/wayland_fixed_size.h"
#include "platform/windows_fixed_size.h"
#include "thread_starter.h"
#include "website/link_label.h"
#include "website/website_timer.h"
#include "window_look.h"
#include "window_parts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>

struct LotterySimulator::Draw
{
    Draw(LotterySimulator *simulator, const LotterySeams &seams)
        : simulator(simulator), gate(simulator->root.get()), random(seams.random),
          pauses(seams.pauses), start_thread(seams.start_thread)
    {}

    LotterySimulator *const simulator; // reached only through calls the gate lets through
    GuiGate gate;
    LotteryRandom random;
    const DrawPauses pauses;
    const ThreadStarter start_thread;
    std::atomic<int> jo_number{0};
    std::array<std::atomic<int>, digit_count> number_digits{};
};

LotterySimulator::LotterySimulator(LotterySeams seams)
    : root(make_fixed_size_window()), draw(std::make_shared<Draw>(this, seams)),
      open_website(std::move(seams.open_website))
{
    // First: from Qt 6.8 on, the title's change makes the window's accessible interface, which
    // Qt keeps for the window's life.
    set_window_role(root.get());
    root->setObjectName(QStringLiteral("root"));
    root->setWindowTitle(QString::fromUtf8(display_name));
    // No frame shows the icon, and reading it costs a few percent of the start-up.
    after_first_frame(root.get(), [window = root.get()] { window->setWindowIcon(window_icon()); });
    root->setFixedSize(600, 500);
    // Only Windows reads it: a fixed dialog frame instead of the resizable one, which Wine would
    // also offer to X window managers as resizable. The title bar keeps its icon, minimize and
    // close buttons.
    root->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // X window managers read it in the Motif hints; those that draw the button all the same find
    // that it changes nothing.
    root->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    keep_fixed_size_on_wayland(root.get());
    setup_ui();
}

LotterySimulator::~LotterySimulator()
{
    // Workers may still be sleeping; after this nothing they post reaches the window.
    draw->gate.close();
}

void LotterySimulator::setup_ui()
{
    substitute_label_family();
    name_label_face();

    auto *root_layout = new QVBoxLayout(root.get());
    root_layout->setContentsMargins(0, 0, 0, 0);
    auto *main_frame = new QWidget;
    main_frame->setObjectName(QStringLiteral("main_frame"));
    root_layout->addWidget(main_frame);
    auto *main_layout = new QVBoxLayout(main_frame);
    main_layout->setContentsMargins(20, 20, 20, 20);
    main_layout->setSpacing(0);

    add_centred(
        main_layout,
        make_label(QStringLiteral("title_label"), root->windowTitle(), label_font(24, QFont::Bold)),
        0, 30);

    jo_label =
        make_box(QStringLiteral("jo_label"), QStringLiteral("조"), 48, QColor(jo_box_colour));
    auto *jo_text_label = make_label(QStringLiteral("jo_text_label"), QStringLiteral("조"),
                                     label_font(24, QFont::Bold));
    add_centred(main_layout, make_row(QStringLiteral("jo_frame"), 10, {jo_label, jo_text_label}), 0,
                20);

    for (std::size_t position = 0; position < digit_count; ++position)
        number_labels[position] =
            make_box(QStringLiteral("number_label_%1").arg(position),
                     QStringLiteral("%1번째 자리").arg(position + 1), 36, QColor(digit_box_colour));
    add_centred(main_layout,
                make_row(QStringLiteral("number_frame"), 10,
                         {number_labels[0], number_labels[1], number_labels[2], number_labels[3],
                          number_labels[4], number_labels[5]}),
                0, 30);

    start_button = make_button(QStringLiteral("start_button"), QStringLiteral("추첨 시작"));
    reset_button = make_button(QStringLiteral("reset_button"), QStringLiteral("다시 추첨"));
    exit_button = make_button(QStringLiteral("exit_button"), QStringLiteral("종료"));
    reset_button->setEnabled(false);
    add_centred(
        main_layout,
        make_row(QStringLiteral("button_frame"), 20, {start_button, reset_button, exit_button}), 0,
        20);

    auto *info_frame = new QWidget;
    info_frame->setObjectName(QStringLiteral("info_frame"));
    auto *info_layout = new QVBoxLayout(info_frame);
    info_layout->setContentsMargins(0, 0, 0, 0);
    info_layout->setSpacing(0);
    const QFont footer_font = label_font(10, QFont::Normal);
    auto *freeware_label = make_label<FooterLine>(
        QStringLiteral("freeware_label"),
        QStringLiteral("프리웨어 ⓒ 제작자: ") + QString::fromUtf8(author_name), footer_font);
    add_centred(info_layout, freeware_label, 0, 5);
    add_centred(info_layout,
                make_label<FooterLine>(QStringLiteral("tagline_label"),
                                       QStringLiteral("Morvane, 팝업 스토어 매장, 점포 단기 임대"),
                                       label_font(10, QFont::Bold)),
                0, 5);
    auto *website_label = make_label<LinkLabel>(
        QStringLiteral("website_label"),
        QStringLiteral("Morvane 찾기 홈페이지: ") + QString::fromUtf8(website_url), footer_font);
    set_colours(website_label, QColor(0x00, 0x00, 0xFF));
    website_label->setCursor(Qt::PointingHandCursor);
    add_centred(info_layout, website_label, 0, 0);
    add_centred(main_layout, info_frame, 20, 0);
    main_layout->addStretch(1);
    // The build settings can make a footer line wider than the window.
    const QMargins margins = main_layout->contentsMargins();
    for (QLabel *line : info_frame->findChildren<QLabel *>())
        fit_line_to_width(line, root->width() - margins.left() - margins.right());
    // Where the program shows its own copyright notice, Qt's and the way to the licences, in what
    // the notice shows on hover and says to screen readers: the window looks as it did.
    add_notice(freeware_label, licence_notice());

    QObject::connect(start_button, &QPushButton::clicked, root.get(), [this] { start_lottery(); });
    QObject::connect(reset_button, &QPushButton::clicked, root.get(), [this] { reset_lottery(); });
    // Closing the window ends the event loop, so the exit button and the close box are one.
    QObject::connect(exit_button, &QPushButton::clicked, root.get(), &QWidget::close);
    QObject::connect(website_label, &LinkLabel::clicked, root.get(), [this] { open_website(); });
    start_button->setFocus();
}

void LotterySimulator::start_lottery()
{
    if (is_drawing)
        return;
    // Started before anything changes: a draw the system gives no thread leaves the window idle.
    if (!try_start_thread(draw->start_thread, [draw = draw] { draw_jo_number(draw); }))
        return;
    is_drawing = true;
    // Qt would hand the focus of a disabled button to the next one, the exit button, one key
    // press from ending the program; the window holds it, where keys press nothing, and screen
    // readers say that the draw is under way.
    root->setAccessibleDescription(QStringLiteral("추첨 중"));
    if (root->focusWidget() == start_button || root->focusWidget() == reset_button)
        root->setFocus();
    start_button->setEnabled(false);
    reset_button->setEnabled(false);
}

void LotterySimulator::draw_jo_number(const std::shared_ptr<Draw> &draw)
{
    LotterySimulator *const simulator = draw->simulator;
    draw_jo_sequence(draw->random, [&](int value, bool is_final) {
        draw->jo_number = value;
        draw->gate.post_to_gui([simulator] { simulator->show_jo(); });
        pause_thread(is_final ? draw->pauses.jo_final : draw->pauses.jo_spin);
    });
    // With no thread of its own, the digit phase runs on here, and the draw still completes.
    if (!try_start_thread(draw->start_thread, [draw] { draw_number(draw); }))
        draw_number(draw);
}

void LotterySimulator::draw_number(const std::shared_ptr<Draw> &draw)
{
    LotterySimulator *const simulator = draw->simulator;
    draw_digit_sequence(draw->random, [&](std::size_t position, int value, bool is_final) {
        draw->number_digits[position] = value;
        draw->gate.post_to_gui([simulator, position] { simulator->show_digit(position); });
        pause_thread(is_final ? draw->pauses.digit_final : draw->pauses.digit_spin);
    });
    draw->gate.post_to_gui([simulator] { simulator->finish_lottery(); });
}

void LotterySimulator::finish_lottery()
{
    is_drawing = false;
    root->setAccessibleDescription({});
    reset_button->setEnabled(true);
    // Said by screen readers as the focus arrives.
    reset_button->setAccessibleDescription(spoken_result(jo_label, number_labels));
    reset_button->setFocus();
    start_website_timer(draw->pauses.website_delay, open_website, draw->start_thread);
}

void LotterySimulator::reset_lottery()
{
    draw->jo_number = 0;
    show_jo();
    for (std::size_t position = 0; position < digit_count; ++position) {
        draw->number_digits[position] = 0;
        show_digit(position);
    }
    start_button->setEnabled(true);
    start_button->setFocus();
    reset_button->setEnabled(false);
    reset_button->setAccessibleDescription({});
}

void LotterySimulator::show_jo()
{
    jo_label->setText(QString::number(draw->jo_number.load()));
}

void LotterySimulator::show_digit(std::size_t position)
{
    number_labels[position]->setText(QString::number(draw->number_digits[position].load()));
}

void LotterySeams::open_default_website()
{
    open_url(website_url);
}

void LotterySimulator::run()
{
    root->show();
    QApplication::exec();
}
