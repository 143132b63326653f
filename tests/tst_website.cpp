#include "lottery_simulator.h"
#include "support.h"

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

} // namespace

class TestWebsite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void link_press_opens_once_in_every_state();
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

void TestWebsite::link_press_opens_once_in_every_state()
{
    make_simulator(simulator, quick_pauses(5ms, 10ms, 60s), recorder.opener());
    QLabel *link = label("website_label");

    QTest::mouseClick(link, Qt::LeftButton); // idle
    QCOMPARE(recorder.count(), 1);
    button("start_button")->click();
    QTest::mouseClick(link, Qt::LeftButton); // drawing
    QCOMPARE(recorder.count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QTest::mouseClick(link, Qt::LeftButton); // finished; its own timer waits a minute
    QCOMPARE(recorder.count(), 3);
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mousePress(link, Qt::LeftButton);
    QCOMPARE(recorder.count(), 5);
}

void TestWebsite::other_presses_open_nothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::MouseButton>("mouse_button");
    QTest::newRow("right button on the link") << "website_label" << Qt::RightButton;
    QTest::newRow("middle button on the link") << "website_label" << Qt::MiddleButton;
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
