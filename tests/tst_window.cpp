#include "lottery_simulator.h"
#include <QtTest>
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void opens() { LotterySimulator s; }
};
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
