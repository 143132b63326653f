#include "support.h"
#include "window/lottery_simulator.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QLabel *label(const char *name)
{
    return lottery_widget<QLabel>(QLatin1String(name));
}

enum class Where
{
    link,
    off_the_link,
    tagline
};

// Counts the events of one type that reach `object`.
struct EventCounter : QObject
{
    EventCounter(QObject *object, QEvent::Type type) : type(type)
    {
        object->installEventFilter(this);
    }

    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }

    QEvent::Type type;
    int count = 0;
};

struct MouseStep
{
    QTest::MouseAction action;
    Qt::MouseButton button;
    Where where;
};

} // namespace

Q_DECLARE_METATYPE(MouseStep)

class TestWebsite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void a_click_opens_once_in_every_state();
    void the_link_opens_once_per_click_data();
    void the_link_opens_once_per_click();
    void a_double_click_opens_once_data();
    void a_double_click_opens_once();
    void other_presses_open_nothing_data();
    void other_presses_open_nothing();
    void link_press_during_a_draw_leaves_the_draw_alone();
    void each_finished_draw_opens_once_a_second_later();
    void an_abandoned_draw_opens_nothing();

private:
    void draw_to_the_end();

    OpenRecorder recorder;
    std::unique_ptr<LotterySimulator> simulator;
};

void TestWebsite::init()
{
    recorder = OpenRecorder();
}

void TestWebsite::cleanup()
{
    simulator.reset();
}

void TestWebsite::draw_to_the_end()
{
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
}

void TestWebsite::a_click_opens_once_in_every_state()
{
    make_simulator(simulator, quick_pauses(5ms, 10ms, 60s), recorder.opener());
    QLabel *link = label("website_label");

    // A click leaves the focus where it was, as links do.
    QTest::mouseClick(link, Qt::LeftButton); // idle
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(lottery_window()->focusWidget(), button("start_button"));
    button("start_button")->click();
    QTest::mouseClick(link, Qt::LeftButton); // drawing
    QCOMPARE(recorder.count(), 2);
    QCOMPARE(lottery_window()->focusWidget(), lottery_window());
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QTest::mouseClick(link, Qt::LeftButton); // finished; its own timer waits a minute
    QCOMPARE(recorder.count(), 3);
}

void TestWebsite::the_link_opens_once_per_click_data()
{
    // What the mouse does, step by step, in the order Qt delivers it; where: on the link, on
    // the tagline above it, or off the link, which a press on the link still hears.
    QTest::addColumn<QList<MouseStep>>("steps");
    QTest::addColumn<int>("openings");
    const MouseStep press{QTest::MousePress, Qt::LeftButton, Where::link};
    const MouseStep release{QTest::MouseRelease, Qt::LeftButton, Where::link};
    const MouseStep release_off{QTest::MouseRelease, Qt::LeftButton, Where::off_the_link};
    QTest::newRow("click") << QList{press, release} << 1;
    QTest::newRow("two clicks") << QList{press, release, press, release} << 2;
    // A double-click's second press arrives as a double-click event.
    QTest::newRow("double-click") << QList{press, release,
                                           MouseStep{QTest::MouseDClick, Qt::LeftButton,
                                                     Where::link},
                                           release}
                                  << 1;
    QTest::newRow("press not yet released") << QList{press} << 0;
    QTest::newRow("press inside, release outside") << QList{press, release_off} << 0;
    QTest::newRow("press outside, release inside")
        << QList{MouseStep{QTest::MousePress, Qt::LeftButton, Where::tagline}, release} << 0;
    QTest::newRow("dragged off and back, released inside")
        << QList{press, MouseStep{QTest::MouseMove, Qt::LeftButton, Where::off_the_link},
                 MouseStep{QTest::MouseMove, Qt::LeftButton, Where::link}, release}
        << 1;
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton})
        QTest::newRow(other == Qt::RightButton ? "right button" : "middle button")
            << QList{MouseStep{QTest::MousePress, other, Where::link},
                     MouseStep{QTest::MouseRelease, other, Where::link},
                     MouseStep{QTest::MouseDClick, other, Where::link},
                     MouseStep{QTest::MouseRelease, other, Where::link}}
            << 0;
}

void TestWebsite::the_link_opens_once_per_click()
{
    QFETCH(QList<MouseStep>, steps);
    QFETCH(int, openings);
    make_simulator(simulator, {}, recorder.opener());
    QLabel *link = label("website_label");
    for (const MouseStep &step : steps) {
        QWidget *target = step.where == Where::tagline ? label("tagline_label") : link;
        const QPoint point = step.where == Where::off_the_link
                                 ? QPoint(link->width() / 2, link->height() + 20)
                                 : target->rect().center();
        // A move changes no button: the buttons held come with it.
        const bool move = step.action == QTest::MouseMove;
        QTest::mouseEvent(step.action, target, move ? Qt::NoButton : step.button, Qt::NoModifier,
                          point);
    }
    QCOMPARE(recorder.count(), openings);
}

void TestWebsite::a_double_click_opens_once_data()
{
    // Where the first click of the pair is, in pixels right of the link's left edge.
    QTest::addColumn<int>("first_click");
    QTest::newRow("both on the link") << 1;
    QTest::newRow("the first 3 px left of the link") << -3;
}

// Through the window, where Qt itself makes the second press of two close ones a double-click.
void TestWebsite::a_double_click_opens_once()
{
    QFETCH(int, first_click);
    make_simulator(simulator, {}, recorder.opener());
    QWidget *root = lottery_window();
    QVERIFY(QTest::qWaitForWindowExposed(root));
    QLabel *link = label("website_label");
    EventCounter double_clicks(link, QEvent::MouseButtonDblClick);
    const QPoint edge = link->mapTo(root, QPoint(0, link->height() / 2));
    const QPoint first = edge + QPoint(first_click, 0);
    const QPoint second = edge + QPoint(1, 0);

    QWindow *window = root->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, first);
    QTest::mouseRelease(window, Qt::LeftButton, {}, first);
    // QTest keeps its clicks a double-click interval apart; these are 150 ms apart.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mousePress(window, Qt::LeftButton, {}, second, 150);
    QTest::mouseRelease(window, Qt::LeftButton, {}, second);
    QCOMPARE(double_clicks.count, 1);
    QCOMPARE(recorder.count(), 1);
}

void TestWebsite::other_presses_open_nothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("mouse_button");
    QTest::newRow("tagline") << "tagline_label" << Qt::LeftButton;
    QTest::newRow("freeware notice") << "freeware_label" << Qt::LeftButton;
    QTest::newRow("title") << "title_label" << Qt::LeftButton;
    QTest::newRow("group box") << "jo_label" << Qt::LeftButton;
}

void TestWebsite::other_presses_open_nothing()
{
    QFETCH(QString, name);
    QFETCH(Qt::MouseButton, mouse_button);
    make_simulator(simulator, {}, recorder.opener());
    QTest::mouseClick(lottery_widget<QWidget>(name), mouse_button);
    QCOMPARE(recorder.count(), 0);
}

void TestWebsite::link_press_during_a_draw_leaves_the_draw_alone()
{
    make_simulator(simulator, quick_pauses(20ms, 30ms, 60s), recorder.opener());
    QueuedCallRecorder calls(lottery_window());
    button("start_button")->click();
    for (int press = 0; press < 5; ++press) {
        QTest::mouseClick(label("website_label"), Qt::LeftButton);
        QTest::qWait(150);
    }
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QCOMPARE(recorder.count(), 5);
    QCOMPARE(calls.calls(), queued_calls_per_draw);
    QVERIFY(box_texts()[0] != QLatin1String("0"));
}

void TestWebsite::each_finished_draw_opens_once_a_second_later()
{
    const WorkerWatch workers;
    make_simulator(simulator, LotterySeams{.pauses = quick_pauses(1ms, 2ms),
                                           .open_website = recorder.opener(),
                                           .start_thread = workers.starter()});
    auto *finish_clock = new EnabledClock(button("reset_button"));

    draw_to_the_end();
    QCOMPARE(recorder.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 1, 5000);
    button("reset_button")->click();
    draw_to_the_end();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 2, 5000);

    // Nothing more follows: each draw has exactly one timer, and every one has ended.
    QVERIFY2(workers.wait_until_all_ended(), "a worker or a timer never ended");
    QCOMPARE(workers.started(), 6); // per draw its group and digit workers and one timer
    QCOMPARE(recorder.count(), 2);
    const auto opened = recorder.times();
    QCOMPARE(finish_clock->times.size(), std::size_t(2));
    for (std::size_t draw = 0; draw < 2; ++draw) {
        const double delay = seconds_between(finish_clock->times[draw], opened[draw]);
        qInfo("draw %zu: website opened %.3f s after the finish", draw + 1, delay);
        QVERIFY2(delay >= 0.99 && delay < 1.5, qPrintable(QString::number(delay)));
    }
}

void TestWebsite::an_abandoned_draw_opens_nothing()
{
    const WorkerWatch workers;
    make_simulator(simulator, LotterySeams{.pauses = quick_pauses(1ms, 2ms, 10ms),
                                           .open_website = recorder.opener(),
                                           .start_thread = workers.starter()});
    button("start_button")->click();
    simulator.reset();
    // The abandoned draw's workers have all returned, and a timer of its own would be one more.
    QVERIFY2(workers.wait_until_all_ended(), "a worker of the abandoned draw never ended");
    QVERIFY(workers.started() >= 1);
    QCOMPARE(recorder.count(), 0);
}

QTEST_MAIN(TestWebsite)
#include "tst_website.moc"
