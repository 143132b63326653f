#include "support.h"
#include "window/lottery_simulator.h"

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
    // The group's 20 spins of 0.1 s and its final 0.5 s, then six positions of 15 spins of
    // 0.08 s and a final 0.3 s: 2.5 s + 9.0 s.
    const double ideal = 20 * 0.1 + 0.5 + 6 * (15 * 0.08 + 0.3);
    qInfo("start to reset enabled: %.3f s (ideal %.1f s)", elapsed, ideal);
    // Plain pauses can only add to the ideal; the upper margin allows a loaded machine.
    QVERIFY2(elapsed >= ideal, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed <= ideal + 2, qPrintable(QString::number(elapsed)));
}

QTEST_MAIN(TestDrawTiming)
#include "tst_draw_timing.moc"
