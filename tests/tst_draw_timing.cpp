#include "lottery_simulator.h"
#include "support.h"

#include <QPushButton>
#include <QtTest>

class TestDrawTiming : public QObject
{
    Q_OBJECT

private slots:
    void a_draw_takes_eleven_and_a_half_seconds();
};

void TestDrawTiming::a_draw_takes_eleven_and_a_half_seconds()
{
    LotterySimulator simulator(LotterySeams{.open_website = [] {}});
    lottery_window()->show();
    auto *finished = new EnabledClock(button("reset_button"));

    const auto started = std::chrono::steady_clock::now();
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    const double elapsed = seconds_between(started, finished->times.at(0));
    qInfo("start to reset enabled: %.3f s (ideal 11.5 s)", elapsed);
    // 117 plain pauses can only add to the ideal; the upper margin allows a loaded machine.
    QVERIFY2(elapsed >= 11.5, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed <= 13.5, qPrintable(QString::number(elapsed)));
}

QTEST_MAIN(TestDrawTiming)
#include "tst_draw_timing.moc"
