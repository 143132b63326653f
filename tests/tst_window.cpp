#include "build_settings.h"
#include "support.h"
#include "window/lottery_simulator.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_is_fixed_at_600_by_500();
    void texts_data();
    void texts();
    void tooltips_data();
    void tooltips();
    void fonts_data();
    void fonts();
    void the_labels_ask_for_the_stand_in_by_its_own_name();
    void colours_data();
    void colours();
    void spacing_data();
    void spacing();
    void rows_are_centred_and_stack_from_the_top();
    void layout_stays_put_for_every_digit();
    void only_the_link_line_shows_a_pointing_hand();
    void the_link_shows_the_focus_only_while_it_has_it();
    void starts_idle_with_focus_on_start();
    void exit_button_and_close_box_end_the_event_loop_data();
    void exit_button_and_close_box_end_the_event_loop();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestWindow::init()
{
    simulator = std::make_unique<LotterySimulator>();
    lottery_window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(lottery_window()));
}

void TestWindow::cleanup()
{
    simulator.reset();
}

void TestWindow::window_is_fixed_at_600_by_500()
{
    QWidget *window = lottery_window();
    QCOMPARE(window->windowTitle(), QStringLiteral("연금복권 추첨기"));
    QCOMPARE(window->size(), QSize(600, 500));
    QCOMPARE(window->minimumSize(), QSize(600, 500));
    QCOMPARE(window->maximumSize(), QSize(600, 500));
    // Title bars show what the window's flags offer: minimize and close, never maximize.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
}

void TestWindow::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << "title_label" << QStringLiteral("연금복권 추첨기");
    QTest::newRow("group word") << "jo_text_label" << QStringLiteral("조");
    QTest::newRow("start") << "start_button" << QStringLiteral("추첨 시작");
    QTest::newRow("reset") << "reset_button" << QStringLiteral("다시 추첨");
    QTest::newRow("exit") << "exit_button" << QStringLiteral("종료");
    // U+24D2, the circled small c, not the copyright sign.
    QTest::newRow("freeware") << "freeware_label"
                              << QStringLiteral("프리웨어 \u24D2 제작자: ") +
                                     QString::fromUtf8(author_name);
    QTest::newRow("tagline") << "tagline_label"
                             << QStringLiteral("Morvane, 팝업 스토어 매장, 점포 단기 임대");
    QTest::newRow("link") << "website_label"
                          << QStringLiteral("Morvane 찾기 홈페이지: ") +
                                 QString::fromUtf8(website_url);
}

void TestWindow::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto *widget = lottery_widget<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    } else {
        QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);
    }
}

// The freeware notice's tooltip is Qt's notice and the way to the licences; the other lines,
// which fit, have none.
void TestWindow::tooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("freeware") << "freeware_label" << expected_licence_notice();
    QTest::newRow("tagline") << "tagline_label" << QString();
    QTest::newRow("link") << "website_label" << QString();
}

void TestWindow::tooltips()
{
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    auto *label = lottery_widget<QLabel>(name);
    QVERIFY2(label, qPrintable(name));
    QCOMPARE(label->toolTip(), tooltip);
}

void TestWindow::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("point_size");
    QTest::addColumn<bool>("bold");
    QTest::newRow("title") << "title_label" << 24 << true;
    QTest::newRow("group box") << "jo_label" << 48 << true;
    QTest::newRow("group word") << "jo_text_label" << 24 << true;
    for (int position = 0; position < digit_count; ++position)
        QTest::addRow("digit %d", position)
            << QStringLiteral("number_label_%1").arg(position) << 36 << true;
    QTest::newRow("freeware") << "freeware_label" << 10 << false;
    QTest::newRow("tagline") << "tagline_label" << 10 << true;
    QTest::newRow("link") << "website_label" << 10 << false;
}

void TestWindow::fonts()
{
    QFETCH(QString, name);
    QFETCH(int, point_size);
    QFETCH(bool, bold);
    const QFont font = lottery_widget<QLabel>(name)->font();
    // The Windows font or its stand-in (the_labels_ask_for_the_stand_in_by_its_own_name), the
    // same for every label.
    QCOMPARE(font.family(), lottery_widget<QLabel>(QStringLiteral("title_label"))->font().family());
    QCOMPARE(font.pointSize(), point_size);
    QCOMPARE(font.bold(), bold);
    QVERIFY(QFontMetrics(font).inFontUcs4(U'조'));
}

// The test machine has no Windows fonts. The labels then ask for the first of the Windows font's
// substitutes that is installed, by its own name, so that no label font searches every installed
// font for a stand-in again; it is the face the substitutes lead to.
void TestWindow::the_labels_ask_for_the_stand_in_by_its_own_name()
{
    const QString family = QStringLiteral("맑은 고딕");
    QVERIFY(!QFontDatabase::families().contains(family));
    const QString stand_in = lottery_widget<QLabel>(QStringLiteral("title_label"))->font().family();
    QVERIFY2(QFont::substitutes(family).contains(stand_in), qPrintable(stand_in));
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        QFont through_substitutes(QString(), 24, weight);
        through_substitutes.setFamilies(QFont::substitutes(family));
        const QFontInfo expected(through_substitutes);
        const QFontInfo found(QFont(stand_in, 24, weight));
        QCOMPARE(found.family(), expected.family());
        QCOMPARE(found.styleName(), expected.styleName());
    }
}

void TestWindow::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::newRow("group box") << "jo_label" << QColor("#FFFFFF") << QColor("#2E86AB");
    for (int position = 0; position < digit_count; ++position)
        QTest::addRow("digit %d", position) << QStringLiteral("number_label_%1").arg(position)
                                            << QColor("#FFFFFF") << QColor("#4A90E2");
    QTest::newRow("link") << "website_label" << QColor("#0000FF") << QColor();
}

void TestWindow::colours()
{
    QFETCH(QString, name);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    auto *label = lottery_widget<QLabel>(name);
    QCOMPARE(label->palette().color(QPalette::WindowText), foreground);
    QCOMPARE(label->autoFillBackground(), background.isValid());
    if (background.isValid())
        QCOMPARE(label->palette().color(QPalette::Window), background);
}

void TestWindow::spacing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("gap");
    QTest::newRow("group box to its word") << QStringList{"jo_label", "jo_text_label"} << 10;
    QStringList digits;
    for (int position = 0; position < digit_count; ++position)
        digits << QStringLiteral("number_label_%1").arg(position);
    QTest::newRow("digit boxes") << digits << 10;
    QTest::newRow("buttons") << QStringList{"start_button", "reset_button", "exit_button"} << 20;
}

void TestWindow::spacing()
{
    QFETCH(QStringList, names);
    QFETCH(int, gap);
    for (qsizetype i = 1; i < names.size(); ++i) {
        auto *left = lottery_widget<QWidget>(names[i - 1]);
        auto *right = lottery_widget<QWidget>(names[i]);
        const QPoint left_edge = left->mapTo(lottery_window(), QPoint(left->width(), 0));
        const QPoint right_edge = right->mapTo(lottery_window(), QPoint(0, 0));
        QCOMPARE(right_edge.x() - left_edge.x(), gap);
        QCOMPARE(left->mapTo(lottery_window(), left->rect().center()).y(),
                 right->mapTo(lottery_window(), right->rect().center()).y());
    }
}

void TestWindow::rows_are_centred_and_stack_from_the_top()
{
    const QStringList rows{"title_label", "jo_frame", "number_frame", "button_frame", "info_frame"};
    const QList<int> space_below{30, 20, 30, 40};
    int previous_bottom = 20;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        auto *widget = lottery_widget<QWidget>(rows[row]);
        const QRect box(widget->mapTo(lottery_window(), QPoint(0, 0)), widget->size());
        QVERIFY2(qAbs(box.center().x() - 300) <= 1, qPrintable(rows[row]));
        QCOMPARE(box.top(), previous_bottom + (row == 0 ? 0 : space_below[row - 1]));
        previous_bottom = box.bottom() + 1;
    }
    QVERIFY(previous_bottom <= 500 - 20);
}

void TestWindow::layout_stays_put_for_every_digit()
{
    QList<QLabel *> boxes{lottery_widget<QLabel>(QStringLiteral("jo_label"))};
    for (int position = 0; position < digit_count; ++position)
        boxes << lottery_widget<QLabel>(QStringLiteral("number_label_%1").arg(position));
    QList<QRect> initial;
    for (QLabel *box : boxes)
        initial << QRect(box->mapTo(lottery_window(), QPoint(0, 0)), box->size());

    for (char digit = '0'; digit <= '9'; ++digit) {
        for (QLabel *box : boxes)
            box->setText(QString(QLatin1Char(digit)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QCOMPARE(QRect(boxes[i]->mapTo(lottery_window(), QPoint(0, 0)), boxes[i]->size()),
                     initial[i]);
    }
}

void TestWindow::only_the_link_line_shows_a_pointing_hand()
{
    for (QWidget *widget : lottery_window()->findChildren<QWidget *>()) {
        const bool is_link = widget->objectName() == QLatin1String("website_label");
        QCOMPARE(widget->testAttribute(Qt::WA_SetCursor), is_link);
    }
    QVERIFY(!lottery_window()->testAttribute(Qt::WA_SetCursor));
    auto *link = lottery_widget<QLabel>(QStringLiteral("website_label"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // The hand shows over the text, not across the whole width of the footer.
    QCOMPARE(link->width(), link->sizeHint().width());
}

void TestWindow::the_link_shows_the_focus_only_while_it_has_it()
{
    QWidget *window = lottery_window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *link = lottery_widget<QLabel>(QStringLiteral("website_label"));
    const QRect link_area(link->mapTo(window, QPoint(0, 0)), link->size());
    const auto pixels = [window](const QRect &area = QRect(QPoint(0, 0), QSize(-1, -1))) {
        return window->grab(area).toImage();
    };
    const QImage link_at_start = pixels(link_area);
    const auto tab = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // There and back once, so that the buttons show the focus as they do after a key.
    tab(Qt::Key_Tab);
    tab(Qt::Key_Backtab);
    const QImage before = pixels();

    tab(Qt::Key_Tab);
    tab(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QVERIFY(pixels(link_area) != link_at_start);
    tab(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lottery_widget<QWidget>(QStringLiteral("start_button")));
    QCOMPARE(pixels(link_area), link_at_start);
    QCOMPARE(pixels(), before);
}

void TestWindow::starts_idle_with_focus_on_start()
{
    QCOMPARE(box_texts(), QStringList(7, QStringLiteral("0")));
    QVERIFY(lottery_widget<QPushButton>(QStringLiteral("start_button"))->isEnabled());
    QVERIFY(!lottery_widget<QPushButton>(QStringLiteral("reset_button"))->isEnabled());
    QVERIFY(lottery_widget<QPushButton>(QStringLiteral("exit_button"))->isEnabled());
    QCOMPARE(lottery_window()->focusWidget(),
             lottery_widget<QPushButton>(QStringLiteral("start_button")));
}

void TestWindow::exit_button_and_close_box_end_the_event_loop_data()
{
    QTest::addColumn<bool>("use_exit_button");
    QTest::newRow("exit button") << true;
    QTest::newRow("close box") << false;
}

void TestWindow::exit_button_and_close_box_end_the_event_loop()
{
    QFETCH(bool, use_exit_button);
    QWidget *window = lottery_window();
    auto *exit_button = lottery_widget<QPushButton>(QStringLiteral("exit_button"));
    if (use_exit_button)
        QTimer::singleShot(0, exit_button, &QPushButton::click);
    else
        QTimer::singleShot(0, window, &QWidget::close);
    simulator->run();
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
