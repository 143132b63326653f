/*
 * Checks what a screen reader gets from the window through Qt's accessibility interfaces: roles,
 * names, descriptions, actions and focus. Each test builds its own simulator, finds widgets by
 * object name and queries their interfaces. Tests that run a draw click the start button, let the
 * event loop run until the reset button is enabled, and then look at the outcome; where they need
 * the result, expected_draw computes it from the same seed. NameWatch checks the boxes between the
 * workers' queued calls, so that passing mismatches are caught as well as lasting ones.
 */
#include "build_settings.h"
#include "support.h"
#include "window/lottery_simulator.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QAccessibleInterface *interface_of(const QString &name)
{
    // Qt owns the interface and drops it with its widget, so callers must not delete it or use it
    // after the simulator is replaced or reset.
    auto *widget = lottery_widget<QWidget>(name);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

QString box_name(int box)
{
    // Box 0 is the group and the digits follow, so box 3 is number_label_2.
    return box == 0 ? QStringLiteral("jo_label") : QStringLiteral("number_label_%1").arg(box - 1);
}

// Before each call the workers queue for the window runs, and so after the one before it, notes
// every box whose accessible name differs from its visible text.
class NameWatch : public QObject
{
public:
    // The window is the parent, yet a watch on the stack is fine as long as it goes before the
    // window does, which also removes the filter.
    explicit NameWatch(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    int calls = 0;
    QStringList mismatches;

    void check()
    {
        for (int box = 0; box < 7; ++box) {
            const QString text = lottery_widget<QLabel>(box_name(box))->text();
            const QString name = interface_of(box_name(box))->text(QAccessible::Name);
            if (name != text)
                mismatches << QStringLiteral("%1 after call %2: %3 for %4")
                                  .arg(box_name(box))
                                  .arg(calls)
                                  .arg(name, text);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall) {
            // The check comes before the count goes up, so a mismatch found as the third call
            // arrives is reported as "after call 2", the call that left it. The first check covers
            // the boxes as they stood before any call.
            check();
            ++calls;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test finds the tests among the private slots: one ending in _data fills the rows for the slot
// of the same name without the suffix, and cleanup runs after every test and every row.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void controls_are_named_data();
    void controls_are_named();
    void the_window_is_a_window();
    void the_link_is_a_link_that_opens();
    void containers_are_no_windows_data();
    void containers_are_no_windows();
    void boxes_read_their_digit_and_say_which_box_data();
    void boxes_read_their_digit_and_say_which_box();
    void names_follow_every_value_shown();
    void the_draw_is_told_with_the_focus();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestAccessibility::cleanup()
{
    // The test's locals are already gone here. An opener from an OpenRecorder still works, because
    // it holds the shared log and not the recorder.
    simulator.reset();
}

void TestAccessibility::controls_are_named_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessible_name");
    QTest::addColumn<QString>("description");
    QTest::newRow("start") << "start_button" << QAccessible::Button << QStringLiteral("추첨 시작")
                           << QString();
    QTest::newRow("reset") << "reset_button" << QAccessible::Button << QStringLiteral("다시 추첨")
                           << QString();
    QTest::newRow("exit") << "exit_button" << QAccessible::Button << QStringLiteral("종료")
                          << QString();
    QTest::newRow("link") << "website_label" << QAccessible::Link
                          << QStringLiteral("Morvane 찾기 홈페이지: ") +
                                 QString::fromUtf8(website_url)
                          << QString();
    // Read with the notice: Qt's notice and where the licences are.
    QTest::newRow("freeware notice")
        << "freeware_label" << QAccessible::StaticText
        << QStringLiteral("프리웨어 \u24D2 제작자: ") + QString::fromUtf8(author_name)
        << expected_licence_notice();
    QTest::newRow("tagline") << "tagline_label" << QAccessible::StaticText
                             << QStringLiteral("Morvane, 팝업 스토어 매장, 점포 단기 임대")
                             << QString();
}

void TestAccessibility::controls_are_named()
{
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, accessible_name);
    QFETCH(QString, description);
    // No draw is started here, so the seed has no bearing on the outcome; the controls are checked
    // as the window first shows them.
    make_simulator(simulator, quick_pauses(2ms, 5ms), 1);
    QAccessibleInterface *interface = interface_of(name);
    QVERIFY2(interface, qPrintable(name));
    QCOMPARE(interface->role(), role);
    QCOMPARE(interface->text(QAccessible::Name), accessible_name);
    QCOMPARE(interface->text(QAccessible::Description), description);
}

void TestAccessibility::the_window_is_a_window()
{
    // Screen readers take the title from the window they find around the focus.
    make_simulator(simulator, quick_pauses(2ms, 5ms), 1);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(lottery_window());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("연금복권 추첨기"));
}

void TestAccessibility::the_link_is_a_link_that_opens()
{
    // Screen readers say "link" for the role and activate a link through its action.
    OpenRecorder recorder;
    make_simulator(simulator, quick_pauses(2ms, 5ms), recorder.opener());
    auto *link = lottery_widget<QLabel>(QStringLiteral("website_label"));
    QAccessibleInterface *interface = interface_of(QStringLiteral("website_label"));
    QVERIFY(interface);
    QCOMPARE(interface->role(), QAccessible::Link);
    QCOMPARE(interface->text(QAccessible::Name), link->text());
    QVERIFY(interface->state().focusable);
    QVERIFY(interface->state().linked);
    QAccessibleActionInterface *actions = interface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    // The zero before the press shows that the press alone accounts for the one opening counted
    // after it.
    QCOMPARE(recorder.count(), 0);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // No events are processed in between, so the opener must have run by the time doAction
    // returns.
    QCOMPARE(recorder.count(), 1);
    // Its other action gives it the focus, and opens nothing.
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(recorder.count(), 1);
}

void TestAccessibility::containers_are_no_windows_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"main_frame", "jo_frame", "number_frame", "button_frame", "info_frame"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAccessibility::containers_are_no_windows()
{
    // Screen readers take a frame for a window of their own, and then ignore the focus moves
    // inside it: the containers only group.
    QFETCH(QString, name);
    make_simulator(simulator, quick_pauses(2ms, 5ms), 1);
    QAccessibleInterface *interface = interface_of(name);
    QVERIFY2(interface, qPrintable(name));
    // Client is the role Qt gives a plain QWidget.
    QCOMPARE(interface->role(), QAccessible::Client);
    QCOMPARE(interface->text(QAccessible::Name), QString());
}

void TestAccessibility::boxes_read_their_digit_and_say_which_box_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("description");
    QTest::newRow("group") << 0 << QStringLiteral("조");
    // Position 0 is box 1, since the group takes box 0, and its description also counts from one.
    for (int position = 0; position < digit_count; ++position)
        QTest::addRow("digit %d", position)
            << position + 1 << QStringLiteral("%1번째 자리").arg(position + 1);
}

void TestAccessibility::boxes_read_their_digit_and_say_which_box()
{
    QFETCH(int, box);
    QFETCH(QString, description);
    make_simulator(simulator, quick_pauses(2ms, 5ms), ever_changing_seed);
    auto *label = lottery_widget<QLabel>(box_name(box));
    QAccessibleInterface *interface = interface_of(box_name(box));
    QVERIFY(interface);
    // A failing QCOMPARE returns from this lambda only: the test is marked as failed but goes on
    // to its next step.
    const auto check = [&](const QString &digit) {
        QCOMPARE(label->text(), digit);
        QCOMPARE(interface->text(QAccessible::Name), digit);
        QCOMPARE(interface->text(QAccessible::Description), description);
    };

    check(QStringLiteral("0"));
    button("start_button")->click();
    // The wait processes events, which the workers' queued calls need in order to reach the
    // window; 20 seconds is a limit, not a delay.
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    const ExpectedDraw result = expected_draw(ever_changing_seed);
    // The expected digits leave out the group, so box 1 reads digits[0].
    check(box == 0 ? result.jo : result.digits[box - 1]);
    button("reset_button")->click();
    // The reset must be complete when click() returns, as nothing waits for it here.
    check(QStringLiteral("0"));
}

void TestAccessibility::names_follow_every_value_shown()
{
    // A screen reader reads a box's value as its name, so the name must follow every value the
    // box shows, not only the last.
    make_simulator(simulator, quick_pauses(3ms, 6ms), ever_changing_seed);
    NameWatch watch(lottery_window());
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    // A watch that saw no calls would also report no mismatches, so the count proves that every
    // update was looked at.
    QCOMPARE(watch.calls, queued_calls_per_draw);
    // The last call has no later one to trigger a check, so what it left is checked by hand, and
    // so is the reset below.
    watch.check();
    button("reset_button")->click();
    watch.check();
    QCOMPARE(watch.mismatches, QStringList());
}

void TestAccessibility::the_draw_is_told_with_the_focus()
{
    // Screen readers say the focused object's name and description as the focus arrives: the
    // window's while the draw is under way, the reset button's with the result when it ends.
    make_simulator(simulator, quick_pauses(1ms, 300ms), ever_changing_seed);
    lottery_window()->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, so activation has to be
    // complete before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(lottery_window()));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(lottery_window());
    QVERIFY(window);
    QPushButton *start = button("start_button");
    QPushButton *reset = button("reset_button");
    start->setFocus();
    QCOMPARE(window->text(QAccessible::Description), QString());

    start->click();
    // The window itself holds the focus here, not one of its children. No events are processed
    // between the click and these checks, so no queued call can move the draw on before they are
    // done.
    QCOMPARE(lottery_window()->focusWidget(), lottery_window());
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("연금복권 추첨기"));
    QCOMPARE(window->text(QAccessible::Description), QStringLiteral("추첨 중"));
    QCOMPARE(interface_of(QStringLiteral("reset_button"))->text(QAccessible::Description),
             QString());

    QTRY_VERIFY_WITH_TIMEOUT(reset->isEnabled(), 20000);
    const ExpectedDraw result = expected_draw(ever_changing_seed);
    QCOMPARE(lottery_window()->focusWidget(), reset);
    QCOMPARE(window->text(QAccessible::Description), QString());
    // Group 3 with the digits 1 to 6 would read "3조 1 2 3 4 5 6".
    QCOMPARE(interface_of(QStringLiteral("reset_button"))->text(QAccessible::Description),
             result.jo + QStringLiteral("조 ") + result.digits.join(QLatin1Char(' ')));

    // The old result must go with the reset, or the button would still be described by it during
    // the next draw.
    reset->click();
    QCOMPARE(interface_of(QStringLiteral("reset_button"))->text(QAccessible::Description),
             QString());
}

// Creates the QApplication that widgets need and runs the tests. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
