#include "platform/pending_work.h"
#include "support.h"
#include "window/lottery_simulator.h"
#include "window/thread_starter.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QStringList all_zeros(7, QStringLiteral("0"));

// Starts threads as the program does, but refuses one of them, counted from the first, the way
// the system refuses a thread when it has none to spare.
class RefusingStarter
{
public:
    explicit RefusingStarter(int refused) : counts(std::make_shared<Counts>(refused)) {}

    ThreadStarter starter() const
    {
        return [counts = counts](std::function<void()> work) {
            if (++counts->calls == counts->refused)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            ++counts->started;
            start_detached_thread(std::move(work));
        };
    }
    int started() const { return counts->started; }

private:
    struct Counts
    {
        explicit Counts(int refused) : refused(refused) {}
        const int refused;
        std::atomic<int> calls{0};
        std::atomic<int> started{0};
    };
    std::shared_ptr<Counts> counts;
};

// Whether the end of the process, which waits for every pending website timer, comes within
// `limit`. A waiter that never returns stays behind, blocked, and the test fails.
bool website_timers_end_within(std::chrono::milliseconds limit)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread([ended] {
        work_before_end().wait_until_done();
        *ended = true;
    }).detach();
    const QDeadlineTimer deadline(limit);
    while (!*ended && !deadline.hasExpired())
        QTest::qWait(5);
    return *ended;
}

} // namespace

class TestRefusedThreads : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void a_refused_thread_loses_nothing_data();
    void a_refused_thread_loses_nothing();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestRefusedThreads::cleanup()
{
    simulator.reset();
}

void TestRefusedThreads::a_refused_thread_loses_nothing_data()
{
    // Threads are asked for in this order: the group worker, then the digit worker, then the
    // website timer.
    QTest::addColumn<int>("refused");
    QTest::addColumn<bool>("press_refused"); // the press of start leaves the window idle
    QTest::addColumn<int>("threads");        // threads the completed draw ran on
    QTest::addColumn<int>("openings");       // its opening of the website
    QTest::newRow("group worker") << 1 << true << 3 << 1;
    QTest::newRow("digit worker, the phase runs on the group worker") << 2 << false << 2 << 1;
    QTest::newRow("website timer, opens nothing") << 3 << false << 2 << 0;
}

void TestRefusedThreads::a_refused_thread_loses_nothing()
{
    QFETCH(int, refused);
    QFETCH(bool, press_refused);
    QFETCH(int, threads);
    QFETCH(int, openings);
    const unsigned seed = 7;
    const RefusingStarter starter(refused);
    OpenRecorder recorder;
    simulator = std::make_unique<LotterySimulator>(
        LotterySeams{.pauses = quick_pauses(2ms, 4ms, 50ms),
                     // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
                     .random = LotteryRandom(std::mt19937(seed)),
                     .open_website = recorder.opener(),
                     .start_thread = starter.starter()});
    lottery_window()->show();
    QueuedCallRecorder calls(lottery_window());

    button("start_button")->click();
    if (press_refused) {
        // No draw began: the window is as it was, and the next press starts one.
        QCOMPARE(starter.started(), 0);
        QVERIFY(button("start_button")->isEnabled());
        QVERIFY(!button("reset_button")->isEnabled());
        QCOMPARE(lottery_window()->focusWidget(), button("start_button"));
        QCOMPARE(box_texts(), all_zeros);
        button("start_button")->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    // Every update of both phases arrived, and the result is the one the generator drew.
    QCOMPARE(calls.calls(), queued_calls_per_draw);
    const ExpectedDraw result = expected_draw(seed);
    QCOMPARE(box_texts(), QStringList{result.jo} + result.digits);
    QVERIFY2(website_timers_end_within(5s), "the end of the process would wait forever");
    QCOMPARE(recorder.count(), openings);
    QCOMPARE(starter.started(), threads);

    // Nothing stays behind: the next draw gets all its threads and opens the website.
    button("reset_button")->click();
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QVERIFY2(website_timers_end_within(5s), "the end of the process would wait forever");
    QCOMPARE(recorder.count(), openings + 1);
    QCOMPARE(starter.started(), threads + 3);
}

QTEST_MAIN(TestRefusedThreads)
#include "tst_refused_threads.moc"
