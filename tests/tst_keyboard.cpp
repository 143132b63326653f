#include "lottery_simulator.h"
#include "support.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QString focused_name()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Notes every moment at which the keyboard focus rests on a disabled button: when a button
// gains the focus and when a button is enabled or disabled.
class DisabledFocusWatch : public QObject
{
public:
    DisabledFocusWatch()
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
            if (focus && !focus->isEnabled())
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

    void tab_visits_the_enabled_buttons_only_data();
    void tab_visits_the_enabled_buttons_only();
    void a_key_presses_the_focused_button_data();
    void a_key_presses_the_focused_button();
    void a_whole_draw_with_keys_alone_data();
    void a_whole_draw_with_keys_alone();

private:
    void make_active_simulator(DrawPauses pauses);
    std::unique_ptr<LotterySimulator> simulator;
};

// Keys go to the active window.
void TestKeyboard::make_active_simulator(DrawPauses pauses)
{
    make_simulator(simulator, pauses);
    QApplication::setActiveWindow(lottery_window());
    QVERIFY(QTest::qWaitForWindowActive(lottery_window()));
}

void TestKeyboard::cleanup()
{
    simulator.reset();
}

void TestKeyboard::tab_visits_the_enabled_buttons_only_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("forward");
    QTest::newRow("idle") << "idle" << QStringList{"start_button", "exit_button"};
    // The start button lost the focus to the next enabled button when it was disabled.
    QTest::newRow("drawing") << "drawing" << QStringList{"exit_button"};
    QTest::newRow("finished") << "finished" << QStringList{"reset_button", "exit_button"};
}

void TestKeyboard::tab_visits_the_enabled_buttons_only()
{
    QFETCH(QString, state);
    QFETCH(QStringList, forward);
    // In the drawing state the last pause outlasts the test, so the draw stays under way.
    make_active_simulator(state == QLatin1String("drawing") ? quick_pauses(1ms, 60s)
                                                            : quick_pauses(1ms, 1ms));
    if (state != QLatin1String("idle"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (state == QLatin1String("finished"))
        QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QCOMPARE(focused_name(), forward.front());

    // Twice round the cycle each way, starting from the focused button.
    const qsizetype cycle = forward.size();
    for (const bool tab : {true, false}) {
        for (qsizetype step = 1; step <= 2 * cycle; ++step) {
            QTest::keyClick(QApplication::focusWidget(), tab ? Qt::Key_Tab : Qt::Key_Backtab);
            const qsizetype at = tab ? step % cycle : (cycle - step % cycle) % cycle;
            QCOMPARE(focused_name(), forward[at]);
        }
    }
    QCOMPARE(focused_name(), forward.front());
}

void TestKeyboard::a_key_presses_the_focused_button_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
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

void TestKeyboard::a_whole_draw_with_keys_alone_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
}

void TestKeyboard::a_whole_draw_with_keys_alone()
{
    QFETCH(int, key);
    make_active_simulator(quick_pauses(2ms, 5ms));
    DisabledFocusWatch watch;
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

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
