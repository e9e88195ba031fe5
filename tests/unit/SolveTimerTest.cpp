// SPDX-License-Identifier: MIT
// The solving time: a table of window and solver events with the count each
// leaves, its minutes:seconds text, and the line it is kept in.
#include "TestPrinting.h"
#include "logic/SolveTimer.h"

#include <QTest>

namespace {
// Drives a solve timer with made-up clock readings instead of the real clock, so the expected
// counts are exact to the millisecond. A scenario is a list of timed events: Apply turns an event
// into at most one timer call, and the test reads the count at that same moment before going on.
// One timer lives through a whole scenario, so an expectation rests on the events before it as
// well. The remaining tests cover the shown text, the wait until the shown second changes, and the
// saved line, which is checked both as written and as parsed.
enum class TEvent { Look, Activate, Deactivate, Pause, Resume, Solved, Reset, Restore, RestoreSolved };

// Times are absolute readings and counts are running totals, not steps from the row before. The
// tables fill the members by position, so their order matters: {E::Restore, 0, 125000, 125}
// restores 125 seconds at time 0 and expects 125000 ms. Seconds comes last with a default so that
// events without a saved count can leave it out.
struct TEventCase {
    TEvent Event;
    int64_t AtMs;
    int64_t ElapsedMs; // the count right after the event
    int64_t Seconds = 0; // for Restore
};

struct TTimerScenario {
    const char *Name;
    std::vector<TEventCase> Events;
};

// Counts from the default time point, so test times are small plain numbers and the difference
// between two of them is the time passed.
TSolveTimer::TTime At(int64_t ms)
{
    return TSolveTimer::TTime{} + std::chrono::milliseconds(ms);
}

void Apply(TSolveTimer &timer, const TEventCase &e)
{
    const TSolveTimer::TTime now = At(e.AtMs);
    switch (e.Event) {
    // Makes no call, so the row checks that merely reading the timer at a later moment gives the
    // right count.
    case TEvent::Look: break;
    case TEvent::Activate: timer.Activate(now); break;
    case TEvent::Deactivate: timer.Deactivate(now); break;
    case TEvent::Pause: timer.Pause(now); break;
    case TEvent::Resume: timer.Resume(now); break;
    case TEvent::Solved: timer.Solved(now); break;
    case TEvent::Reset: timer.Reset(now); break;
    // The second value of the record is the solved flag, the one difference between the two
    // restore events.
    case TEvent::Restore: timer.Restore({e.Seconds, false}, now); break;
    case TEvent::RestoreSolved: timer.Restore({e.Seconds, true}, now); break;
    }
}

using E = TEvent;
// In the second scenario 0 to 7000 counts, the inactive gap up to 61000 does not, and 62500 adds
// 1500 to give 8500. Its repeated Activate at 63000 must neither drop nor double time: 7000 + 2000
// = 9000. After Reset the window is still active, so counting goes on without a new Activate, from
// 0 at 4000 to 1000 at 5000. In the clamping scenario -40 becomes 0 and one second above the
// maximum becomes the maximum.
const std::vector<TTimerScenario> TimerScenarios = {
    {"a new timer waits for the window to be active",
     {{E::Look, 0, 0}, {E::Look, 5000, 0}, {E::Activate, 6000, 0}, {E::Look, 7250, 1250}}},
    // Losing the focus and being minimised are both Deactivate.
    {"counts only while the window is active",
     {{E::Activate, 0, 0},
      {E::Look, 5000, 5000},
      {E::Deactivate, 7000, 7000},
      {E::Look, 60000, 7000},
      {E::Activate, 61000, 7000},
      {E::Look, 62500, 8500},
      {E::Activate, 63000, 9000},
      {E::Look, 64000, 10000}}},
    {"pause holds the count whatever the window does until resumed",
     {{E::Activate, 0, 0},
      {E::Pause, 2000, 2000},
      {E::Look, 9000, 2000},
      {E::Deactivate, 10000, 2000},
      {E::Activate, 11000, 2000},
      {E::Look, 15000, 2000},
      {E::Resume, 16000, 2000},
      {E::Look, 17000, 3000}}},
    {"resuming while the window is inactive still counts nothing",
     {{E::Activate, 0, 0},
      {E::Pause, 1000, 1000},
      {E::Deactivate, 2000, 1000},
      {E::Resume, 3000, 1000},
      {E::Look, 8000, 1000},
      {E::Activate, 9000, 1000},
      {E::Look, 10000, 2000}}},
    {"the celebration stops the count for good",
     {{E::Activate, 0, 0},
      {E::Solved, 4000, 4000},
      {E::Deactivate, 5000, 4000},
      {E::Activate, 6000, 4000},
      {E::Pause, 6500, 4000},
      {E::Resume, 7000, 4000},
      {E::Look, 100000, 4000}}},
    {"a restored count goes on from the saved seconds",
     {{E::Restore, 0, 125000, 125}, {E::Look, 900, 125000}, {E::Activate, 1000, 125000}, {E::Look, 3000, 127000}}},
    {"a restored solved count stays stopped",
     {{E::RestoreSolved, 0, 300000, 300}, {E::Activate, 0, 300000}, {E::Look, 10000, 300000}}},
    {"restoring while counting replaces the count and goes on from it",
     {{E::Activate, 0, 0}, {E::Restore, 5000, 60000, 60}, {E::Look, 6000, 61000}}},
    {"a restored count out of range is clamped",
     {{E::Restore, 0, 0, -40}, {E::Restore, 0, MAX_TIMER_SECONDS * 1000, MAX_TIMER_SECONDS + 1}}},
    {"reset starts again from zero and unsolved",
     {{E::Activate, 0, 0}, {E::Solved, 3000, 3000}, {E::Reset, 4000, 0}, {E::Look, 5000, 1000}}},
    // A clock read out of order never takes time off the count.
    {"time before the last event counts as none",
     {{E::Activate, 5000, 0}, {E::Look, 1000, 0}, {E::Deactivate, 1000, 0}, {E::Activate, 2000, 0},
      {E::Look, 3000, 1000}}},
};
} // namespace

// Qt Test runs a test once for each row that the function of the same name ending in _data adds,
// so the two names of a pair must stay in step.
class SolveTimerTest : public QObject {
    Q_OBJECT

private slots:
    void eventsCountOnlyWhileActiveUnpausedAndUnsolved_data();
    void eventsCountOnlyWhileActiveUnpausedAndUnsolved();
    void textShowsMinutesAndTwoDigitSeconds_data();
    void textShowsMinutesAndTwoDigitSeconds();
    void anIdleWindowWakesOnlyWhenTheShownSecondChanges();
    void timerLineKeepsSecondsAndSolved_data();
    void timerLineKeepsSecondsAndSolved();
    void timerLineRejectsAnyOtherText_data();
    void timerLineRejectsAnyOtherText();
};

void SolveTimerTest::eventsCountOnlyWhileActiveUnpausedAndUnsolved_data()
{
    // Rows carry an index into the table, and the test looks the scenario up again. The scenario's
    // name becomes the row name, which is what a failure is reported under.
    QTest::addColumn<int>("scenario");
    for (std::size_t i = 0; i < TimerScenarios.size(); ++i)
        QTest::newRow(TimerScenarios[i].Name) << int(i);
}

void SolveTimerTest::eventsCountOnlyWhileActiveUnpausedAndUnsolved()
{
    QFETCH(int, scenario);
    // The function runs once per row, so a scenario starts with a new timer and inherits nothing
    // from the one before.
    TSolveTimer timer;
    const std::vector<TEventCase> &events = TimerScenarios[std::size_t(scenario)].Events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        Apply(timer, events[i]);
        // Reading at the event's own time shows the event's direct effect: a Restore must replace
        // the count at once, while a Pause must leave it as it was.
        const int64_t elapsed = timer.Elapsed(At(events[i].AtMs)).count();
        // The number in the message starts at 1, so "event 3" is the third entry of the scenario.
        // A failure ends the row, as later counts build on this one.
        QVERIFY2(elapsed == events[i].ElapsedMs, QByteArray("event ") + QByteArray::number(qulonglong(i + 1))
                                                     + ": " + QByteArray::number(qlonglong(elapsed)) + " ms");
    }
}

void SolveTimerTest::textShowsMinutesAndTwoDigitSeconds_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<std::string>("text");

    QTest::newRow("zero") << 0 << std::string("0:00");
    QTest::newRow("part of a second is not shown") << 999 << std::string("0:00");
    QTest::newRow("seven seconds") << 7400 << std::string("0:07");
    QTest::newRow("last second of a minute") << 59999 << std::string("0:59");
    QTest::newRow("a minute") << 60000 << std::string("1:00");
    // 754000 ms is 754 seconds, which is 12 * 60 + 34.
    QTest::newRow("12:34") << 754000 << std::string("12:34");
    // There is no hours field: 4500 seconds are 75 minutes and 0 seconds.
    QTest::newRow("minutes beyond an hour") << 4500000 << std::string("75:00");
}

void SolveTimerTest::textShowsMinutesAndTwoDigitSeconds()
{
    QFETCH(int, ms);
    QFETCH(std::string, text);
    TSolveTimer timer;
    // Activating at 0 makes the clock reading equal to the time counted, so ms can serve as both.
    timer.Activate(At(0));
    QCOMPARE(timer.Text(At(ms)), text);
    // The text must be the same when formatted from the timer's whole seconds, so both ways have
    // to drop the fraction alike.
    QCOMPARE(FormatSolveTime(timer.Seconds(At(ms))), text);
}

void SolveTimerTest::anIdleWindowWakesOnlyWhenTheShownSecondChanges()
{
    TSolveTimer timer;
    // A timer that is not counting gives no value instead of a long wait, as its shown second
    // cannot change.
    QVERIFY(!timer.UntilNextSecond(At(0)));
    timer.Restore({5, false}, At(0));
    timer.Activate(At(0));
    // On an exact second the wait is the full 1000 ms, not 0, which would wake the window with
    // nothing new to show.
    QCOMPARE(timer.UntilNextSecond(At(0))->count(), 1000);
    QCOMPARE(timer.UntilNextSecond(At(300))->count(), 700);
    // The count is held at 5000 + 1250 = 6250 ms from here.
    timer.Pause(At(1250));
    QVERIFY(!timer.UntilNextSecond(At(2000)));
    timer.Resume(At(5000));
    // The 250 ms already counted of the current second survive the pause, so 1000 - 250 = 750
    // remain. The time between 1250 and 5000 plays no part.
    QCOMPARE(timer.UntilNextSecond(At(5000))->count(), 750);
    timer.Solved(At(6000));
    QVERIFY(!timer.UntilNextSecond(At(6000)));
}

void SolveTimerTest::timerLineKeepsSecondsAndSolved_data()
{
    QTest::addColumn<std::string>("line");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("solved");

    QTest::newRow("running") << std::string("#RunKelvo timer 754 running") << qint64(754) << false;
    QTest::newRow("solved") << std::string("#RunKelvo timer 0 solved") << qint64(0) << true;
    // The digits are written out while the expected value uses the constant, so a change of
    // MAX_TIMER_SECONDS shows up here as a change of the file format.
    QTest::newRow("largest") << std::string("#RunKelvo timer 99999999 solved") << qint64(MAX_TIMER_SECONDS) << true;
}

void SolveTimerTest::timerLineKeepsSecondsAndSolved()
{
    QFETCH(std::string, line);
    QFETCH(qint64, seconds);
    QFETCH(bool, solved);
    const TTimerRecord record{seconds, solved};
    QCOMPARE(FormatTimerLine(record), line);
    // A line may come with no ending or with one LF or CRLF; a second ending is refused in the
    // rejection table.
    for (const char *ending : {"", "\n", "\r\n"}) {
        const std::optional<TTimerRecord> parsed = ParseTimerLine(line + ending);
        QVERIFY2(parsed && *parsed == record, ending);
    }
    TSolveTimer timer;
    // The timer is not activated, so the seconds cannot grow and the same line must come back,
    // solved flag included.
    timer.Restore(*ParseTimerLine(line), At(0));
    QCOMPARE(FormatTimerLine(timer.Record(At(0))), line);
}

void SolveTimerTest::timerLineRejectsAnyOtherText_data()
{
    QTest::addColumn<std::string>("line");

    QTest::newRow("empty") << std::string();
    QTest::newRow("prefix only") << std::string("#RunKelvo timer ");
    QTest::newRow("no state") << std::string("#RunKelvo timer 12");
    QTest::newRow("no seconds") << std::string("#RunKelvo timer running");
    QTest::newRow("two blanks") << std::string("#RunKelvo timer  12 running");
    QTest::newRow("no blank before the state") << std::string("#RunKelvo timer 12running");
    QTest::newRow("negative") << std::string("#RunKelvo timer -5 running");
    QTest::newRow("plus sign") << std::string("#RunKelvo timer +5 running");
    QTest::newRow("exponent") << std::string("#RunKelvo timer 1e3 running");
    // One above the largest value is refused when parsed, although Restore clamps such a number
    // when given it directly.
    QTest::newRow("beyond the largest") << std::string("#RunKelvo timer 100000000 running");
    // Too many digits for int64_t must be refused, not wrapped round into a number that looks
    // valid.
    QTest::newRow("beyond 64 bits") << std::string("#RunKelvo timer 99999999999999999999999999 solved");
    QTest::newRow("unknown state") << std::string("#RunKelvo timer 12 paused");
    QTest::newRow("state in capitals") << std::string("#RunKelvo timer 12 Solved");
    QTest::newRow("trailing text") << std::string("#RunKelvo timer 12 solved yes");
    QTest::newRow("trailing blank") << std::string("#RunKelvo timer 12 solved ");
    QTest::newRow("two line endings") << std::string("#RunKelvo timer 12 solved\n\n");
    // The length is given because a plain C string would end at the NUL: 25 characters of valid
    // line plus the NUL make 26.
    QTest::newRow("embedded NUL") << std::string("#RunKelvo timer 12 solved\0", 26);
    QTest::newRow("other program") << std::string("#Other timer 12 solved");
    QTest::newRow("prefix in lower case") << std::string("#runkelvo timer 12 solved");
    QTest::newRow("letters line") << std::string("CAT#");
    QTest::newRow("binary") << std::string("\xFF\xFE#RunKelvo timer 1 solved");
}

void SolveTimerTest::timerLineRejectsAnyOtherText()
{
    QFETCH(std::string, line);
    QVERIFY(!ParseTimerLine(line));
}

QTEST_APPLESS_MAIN(SolveTimerTest)
#include "SolveTimerTest.moc"
