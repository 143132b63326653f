#include "support.h"
#include "window/lottery_simulator.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

struct ButtonStates
{
    bool start;
    bool reset;
    bool exit;
    bool operator==(const ButtonStates &) const = default;
};

ButtonStates button_states()
{
    return {button("start_button")->isEnabled(), button("reset_button")->isEnabled(),
            button("exit_button")->isEnabled()};
}

const QStringList all_zeros(7, QStringLiteral("0"));

} // namespace

Q_DECLARE_METATYPE(ButtonStates)

class TestDrawCycle : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void buttons_follow_idle_drawing_finished_idle();
    void every_update_shows_in_order();
    void start_while_drawing_changes_nothing();
    void drawn_values_are_in_range();
    void reset_shows_zeros_and_the_next_start_draws_again();
    void destroying_the_window_mid_draw_is_safe();
    void generators_differ_between_runs();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestDrawCycle::cleanup()
{
    simulator.reset();
}

void TestDrawCycle::buttons_follow_idle_drawing_finished_idle()
{
    // Pauses that make the draw last about 2.4 s, so that it is still under way when its first
    // value has shown, even after a stall of the GUI thread on a loaded machine under a sanitizer.
    make_simulator(simulator, quick_pauses(20ms, 30ms), 1);
    const ButtonStates idle{true, false, true};
    const ButtonStates drawing{false, false, true};
    const ButtonStates finished{false, true, true};
    QCOMPARE(button_states(), idle);

    button("start_button")->click();
    QCOMPARE(button_states(), drawing);
    QTRY_VERIFY(box_texts() != all_zeros);
    QCOMPARE(button_states(), drawing);

    QTRY_VERIFY(is_finished());
    QCOMPARE(button_states(), finished);
    QCOMPARE(lottery_window()->focusWidget(), button("reset_button"));

    button("reset_button")->click();
    QCOMPARE(button_states(), idle);
    QCOMPARE(box_texts(), all_zeros);
    QCOMPARE(lottery_window()->focusWidget(), button("start_button"));
}

void TestDrawCycle::every_update_shows_in_order()
{
    QVERIFY(every_update_changes_a_box(ever_changing_seed));
    make_simulator(simulator, quick_pauses(40ms, 60ms), ever_changing_seed);
    QueuedCallRecorder recorder(lottery_window());

    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QCOMPARE(recorder.calls(), queued_calls_per_draw);

    // Update k is for the box of value k and shows what that box holds as it runs: value k, or a
    // later value of the same box when the GUI thread fell behind, never an earlier one, and it
    // leaves every other box alone. Since the draw's values change on every update, an update
    // that showed a stale value or another box's would not fit.
    const std::vector<int> values = draw_values(ever_changing_seed);
    std::vector<int> box_of(values.size(), 0);
    for (std::size_t value = jo_spins + 1; value < values.size(); ++value)
        box_of[value] = 1 + int(value - jo_spins - 1) / (digit_spins + 1);
    const std::vector<QStringList> states = recorder.states();
    std::vector<std::size_t> shown(7, 0);
    int late = 0;
    for (std::size_t call = 0; call < values.size(); ++call) {
        const int box = box_of[call];
        const QStringList &after = states[call + 1];
        for (int other = 0; other < 7; ++other) {
            if (other != box)
                QCOMPARE(after[other], states[call][other]);
        }
        std::size_t value = std::max(call, shown[box]);
        while (value < values.size() && box_of[value] == box &&
               QString::number(values[value]) != after[box])
            ++value;
        QVERIFY2(value < values.size() && box_of[value] == box,
                 qPrintable(QStringLiteral("update %1 shows %2").arg(call).arg(after.join(' '))));
        late += value != call;
        shown[box] = value;
    }
    QCOMPARE(states.back(), states[values.size()]); // finishing changes no box
    if (late > 0)
        qInfo("%d updates showed a newer value than their own: the GUI thread fell behind", late);

    const ExpectedDraw result = expected_draw(ever_changing_seed);
    QCOMPARE(box_texts(), QStringList{result.jo} + result.digits);
}

void TestDrawCycle::start_while_drawing_changes_nothing()
{
    // A draw of about 2.4 s, still under way after its first value, as above.
    const WorkerWatch workers;
    make_simulator(simulator, LotterySeams{.pauses = quick_pauses(20ms, 30ms),
                                           .random = seeded_random(2),
                                           .open_website = [] {},
                                           .start_thread = workers.starter()});
    QueuedCallRecorder recorder(lottery_window());
    QPushButton *start = button("start_button");
    start->click();
    QTRY_VERIFY(box_texts() != all_zeros);

    // The button is disabled, so a click does nothing; the handler itself must refuse as well.
    start->click();
    emit start->clicked();
    QCOMPARE(button_states(), (ButtonStates{false, false, true}));

    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    // A second draw would have had workers of its own, with their updates and a second finish.
    QVERIFY2(workers.wait_until_all_ended(), "a worker never ended");
    QCOMPARE(workers.started(), 3); // the group and digit workers, then the website timer
    QCOMPARE(recorder.calls(), queued_calls_per_draw);
}

void TestDrawCycle::drawn_values_are_in_range()
{
    make_simulator(simulator, quick_pauses(1ms, 1ms), 3);
    for (int draw = 0; draw < 5; ++draw) {
        button("start_button")->click();
        QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
        const QStringList texts = box_texts();
        bool ok = false;
        const int jo = texts[0].toInt(&ok);
        QVERIFY(ok && jo >= jo_min && jo <= jo_max);
        for (int position = 1; position <= digit_count; ++position) {
            QCOMPARE(texts[position].size(), 1);
            QVERIFY(texts[position][0].isDigit());
        }
        button("reset_button")->click();
    }
}

void TestDrawCycle::reset_shows_zeros_and_the_next_start_draws_again()
{
    make_simulator(simulator, quick_pauses(25ms, 40ms), ever_changing_seed);
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    button("reset_button")->click();
    QCOMPARE(box_texts(), all_zeros);

    QueuedCallRecorder recorder(lottery_window());
    button("start_button")->click();
    QTRY_VERIFY_WITH_TIMEOUT(is_finished(), 20000);
    QCOMPARE(recorder.calls(), queued_calls_per_draw);
    // Both phases ran again: the group box spun before the first digit box moved.
    const std::vector<QStringList> states = recorder.states();
    QCOMPARE(states.front(), all_zeros);
    QVERIFY(states[1][0] != QLatin1String("0"));
    QCOMPARE(states[1].mid(1), all_zeros.mid(1));
    QVERIFY(states.back()[0] != QLatin1String("0"));
}

void TestDrawCycle::destroying_the_window_mid_draw_is_safe()
{
    // Workers left sleeping must neither touch the destroyed window nor reach a newer one.
    const WorkerWatch workers;
    for (const auto moment : {0ms, 10ms, 60ms}) {
        make_simulator(simulator, LotterySeams{.pauses = quick_pauses(2ms, 4ms),
                                               .random = seeded_random(4),
                                               .open_website = [] {},
                                               .start_thread = workers.starter()});
        button("start_button")->click();
        QTest::qWait(int(moment.count()));
        simulator.reset();
    }
    make_simulator(simulator, quick_pauses(2ms, 4ms), 5);
    // Every abandoned worker has woken, posted what it would and ended.
    QVERIFY2(workers.wait_until_all_ended(), "a worker of an abandoned draw never ended");
    QVERIFY(workers.started() >= 3);
    QCOMPARE(box_texts(), all_zeros);
    QCOMPARE(button_states(), (ButtonStates{true, false, true}));
}

void TestDrawCycle::generators_differ_between_runs()
{
    LotteryRandom first;
    LotteryRandom second;
    std::vector<int> a;
    std::vector<int> b;
    for (int i = 0; i < 32; ++i) {
        a.push_back(first.draw_digit());
        b.push_back(second.draw_digit());
    }
    QVERIFY(a != b);
}

QTEST_MAIN(TestDrawCycle)
#include "tst_draw_cycle.moc"
