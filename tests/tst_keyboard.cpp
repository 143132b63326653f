#include "support.h"
#include "window/lottery_simulator.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace std::chrono_literals;

namespace {

QString focused_name()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Every key that presses a focused button, for a _data() table.
void add_pressing_keys()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

// Notes every moment at which the keyboard focus rests on a disabled button, or on the exit
// button: when a button gains the focus and when a button is enabled or disabled.
class StrayFocusWatch : public QObject
{
public:
    StrayFocusWatch()
    {
        for (const char *name : {"start_button", "reset_button", "exit_button"})
            button(name)->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::EnabledChange) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && (!focus->isEnabled() || focus == button("exit_button")))
                seen << focus->objectName() + QStringLiteral(" on ") + watched->objectName();
        }
        return false;
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void tab_visits_the_enabled_buttons_and_the_link_data();
    void tab_visits_the_enabled_buttons_and_the_link();
    void a_key_presses_the_focused_button_data();
    void a_key_presses_the_focused_button();
    void a_held_key_presses_once_data();
    void a_held_key_presses_once();
    void during_a_draw_keys_press_nothing_data();
    void during_a_draw_keys_press_nothing();
    void a_whole_draw_with_keys_alone_data();
    void a_whole_draw_with_keys_alone();
    void a_key_opens_the_focused_link_data();
    void a_key_opens_the_focused_link();
    void a_held_key_opens_the_link_once_data();
    void a_held_key_opens_the_link_once();
    void the_link_shows_the_styles_focus_frame_data();
    void the_link_shows_the_styles_focus_frame();

private:
    void make_active_simulator(
        DrawPauses pauses, std::function<void()> open_website = [] {});
    std::unique_ptr<LotterySimulator> simulator;
};

// Keys go to the active window.
void TestKeyboard::make_active_simulator(DrawPauses pauses, std::function<void()> open_website)
{
    make_simulator(simulator, pauses, std::move(open_website));
    lottery_window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(lottery_window()));
}

void TestKeyboard::cleanup()
{
    simulator.reset();
}

void TestKeyboard::tab_visits_the_enabled_buttons_and_the_link_data()
{
    // Where the focus rests in each state, where three presses of Tab take it from there, and
    // where three presses of Shift+Tab take it from there.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("resting");
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QStringList>("backward");
    QTest::newRow("idle") << "idle"
                          << "start_button"
                          << QStringList{"exit_button", "website_label", "start_button"}
                          << QStringList{"website_label", "exit_button", "start_button"};
    // The window holds the focus: the exit button is one Tab away, never the focus by itself.
    QTest::newRow("drawing") << "drawing"
                             << "root" << QStringList{"exit_button", "website_label", "exit_button"}
                             << QStringList{"website_label", "exit_button", "website_label"};
    QTest::newRow("finished") << "finished"
                              << "reset_button"
                              << QStringList{"exit_button", "website_label", "reset_button"}
                              << QStringList{"website_label", "exit_button", "reset_button"};
}

void TestKeyboard::tab_visits_the_enabled_buttons_and_the_link()
{
    QFETCH(QString, state);
    QFETCH(QString, resting);
    QFETCH(QStringList, forward);
    QFETCH(QStringList, backward);
    // In the drawing state the last pause outlasts the test, so the draw stays under way.
    make_active_simulator(state == QLatin1String("drawing") ? quick_pauses(1ms, 60s)
                                                            : quick_pauses(1ms, 1ms));
    if (state != QLatin1String("idle"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (state == QLatin1String("finished"))
        QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QWidget *rest = QApplication::focusWidget();
    QCOMPARE(focused_name(), resting);

    for (const auto &[key, visits] :
         {std::pair{Qt::Key_Tab, forward}, {Qt::Key_Backtab, backward}}) {
        rest->setFocus(Qt::OtherFocusReason);
        QStringList seen;
        for (qsizetype step = 0; step < visits.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), key);
            seen << focused_name();
        }
        QCOMPARE(seen, visits);
    }
}

void TestKeyboard::a_key_presses_the_focused_button_data()
{
    add_pressing_keys();
}

void TestKeyboard::a_key_presses_the_focused_button()
{
    QFETCH(int, key);
    make_active_simulator(quick_pauses(1ms, 1ms));
    QWidget *window = lottery_window();
    for (const char *name : {"start_button", "exit_button"}) {
        QPushButton *pressed = button(name);
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(clicks.count(), 1);
    }
    // The exit button closed the window; the start button had started a draw.
    QVERIFY(!window->isVisible());
    QVERIFY(!button("start_button")->isEnabled());
}

void TestKeyboard::a_held_key_presses_once_data()
{
    add_pressing_keys();
}

void TestKeyboard::a_held_key_presses_once()
{
    QFETCH(int, key);
    make_active_simulator(quick_pauses(1ms, 60s));
    QPushButton *start = button("start_button");
    QSignalSpy clicks(start, &QPushButton::clicked);
    // A key held down, as a switch device that repeats sends it.
    for (const bool repeat : {false, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QCOMPARE(clicks.count(), 1);
}

void TestKeyboard::during_a_draw_keys_press_nothing_data()
{
    add_pressing_keys();
}

void TestKeyboard::during_a_draw_keys_press_nothing()
{
    // An impatient second press, or a third, must not end the program in the middle of a draw.
    QFETCH(int, key);
    make_active_simulator(quick_pauses(1ms, 60s));
    QSignalSpy exits(button("exit_button"), &QPushButton::clicked);
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(focused_name(), QStringLiteral("root"));
    QCOMPARE(exits.count(), 0);
    QVERIFY(lottery_window()->isVisible());
    QVERIFY(!button("start_button")->isEnabled());
    QVERIFY(!button("reset_button")->isEnabled());
}

void TestKeyboard::a_whole_draw_with_keys_alone_data()
{
    add_pressing_keys();
}

void TestKeyboard::a_whole_draw_with_keys_alone()
{
    QFETCH(int, key);
    make_active_simulator(quick_pauses(2ms, 5ms));
    StrayFocusWatch watch;
    const QStringList all_zeros(7, QStringLiteral("0"));

    for (int draw = 0; draw < 2; ++draw) {
        QCOMPARE(focused_name(), QStringLiteral("start_button"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(!button("start_button")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
        QVERIFY(box_texts()[0] != QLatin1String("0"));
        QCOMPARE(focused_name(), QStringLiteral("reset_button"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(box_texts(), all_zeros);
        QVERIFY(button("start_button")->isEnabled());
    }
    QCOMPARE(focused_name(), QStringLiteral("start_button"));
    QCOMPARE(watch.seen, QStringList());

    // And the last key ends the program.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focused_name(), QStringLiteral("exit_button"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!lottery_window()->isVisible());
}

void TestKeyboard::a_key_opens_the_focused_link_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("openings");
    QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
    // Keys that mean something else to the desktop or to a screen reader.
    QTest::newRow("ctrl+return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("shift+space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << 0;
    QTest::newRow("alt+space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
    QTest::newRow("letter") << int(Qt::Key_O) << Qt::KeyboardModifiers() << 0;
}

void TestKeyboard::a_key_opens_the_focused_link()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, openings);
    OpenRecorder recorder;
    make_active_simulator(quick_pauses(1ms, 60s), recorder.opener());
    QWidget *link = lottery_widget<QWidget>(QStringLiteral("website_label"));
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(recorder.count(), openings);

    // Once more during a draw, which goes on as before, with the focus where it was.
    button("start_button")->click();
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(recorder.count(), 2 * openings);
    QCOMPARE(QApplication::focusWidget(), link);
    QVERIFY(lottery_window()->isVisible());
    QVERIFY(!button("start_button")->isEnabled());
}

void TestKeyboard::a_held_key_opens_the_link_once_data()
{
    add_pressing_keys();
}

void TestKeyboard::a_held_key_opens_the_link_once()
{
    QFETCH(int, key);
    OpenRecorder recorder;
    make_active_simulator(quick_pauses(1ms, 60s), recorder.opener());
    lottery_widget<QWidget>(QStringLiteral("website_label"))->setFocus(Qt::TabFocusReason);
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    for (const bool repeat : {false, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QCOMPARE(recorder.count(), 1);
}

void TestKeyboard::the_link_shows_the_styles_focus_frame_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

// The focus frame follows the style, as a button's does: the focused line is the unfocused one
// with the style's own frame around it.
void TestKeyboard::the_link_shows_the_styles_focus_frame()
{
    QFETCH(QString, style);
    make_active_simulator({});
    auto *link = lottery_widget<QLabel>(QStringLiteral("website_label"));
    const std::unique_ptr<QStyle> own_style(QStyleFactory::create(style));
    link->setStyle(own_style.get());
    const auto restore_style = qScopeGuard([link] { link->setStyle(nullptr); });
    const QImage unfocused = link->grab().toImage();

    // By Tab, as some styles draw the frame only for a focus the keyboard moved.
    for (int press = 0; press < 5 && !link->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(link->hasFocus());
    const QImage focused = link->grab().toImage();
    QImage expected = unfocused;
    {
        QPainter painter(&expected);
        QStyleOptionFocusRect option;
        option.initFrom(link);
        option.backgroundColor = link->palette().color(QPalette::Window);
        own_style->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, link);
    }
    QVERIFY(focused != unfocused);
    QCOMPARE(focused, expected);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
