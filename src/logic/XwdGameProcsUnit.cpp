// SPDX-License-Identifier: MIT
#include "XwdGameProcsUnit.h"

#include "Numbering.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

// Answers numbering and caption questions about the global puzzle record, and runs the timer that
// waits are built on. TTimer restarts a single-shot clock after each tick; the tick handler of
// TXwdProcs disarms it, and Delay handles events until it finds it disarmed. Nested waits share
// that one enabled flag, so clearing it ends them together.
TXwdProcs *XwdProcs = nullptr;

TTimer::TTimer(QObject *parent) : QObject(parent)
{
    Clock.setSingleShot(true);
    Clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Clock, &QTimer::timeout, this, [this] { Fire(); });
}

void TTimer::SetInterval(unsigned ms)
{
    if (ms == IntervalMs)
        return;
    IntervalMs = ms;
    if (Armed)
        Start();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == Armed)
        return;
    Armed = enabled;
    if (Armed)
        Start();
    else
        Clock.stop();
}

void TTimer::Start()
{
    if (IntervalMs == 0) {
        Clock.stop(); // an interval of 0 never ticks
        return;
    }
    SinceArmed.start();
    Clock.start(static_cast<int>(std::max<unsigned>(IntervalMs, MINIMUM_PERIOD_MS)));
}

void TTimer::Fire()
{
    if (!Armed)
        return;
    // A tick that comes early is put off by the remainder: with 500 wanted and 498 elapsed, the
    // clock runs 2 ms more.
    const qint64 wanted = std::max<qint64>(IntervalMs, MINIMUM_PERIOD_MS);
    const qint64 elapsed = SinceArmed.elapsed();
    if (elapsed < wanted) {
        Clock.start(static_cast<int>(wanted - elapsed));
        return;
    }
    // A periodic timer: the next period starts now.
    SinceArmed.start();
    // Restarted before OnTimer runs, so that a handler which disables the timer also stops this
    // new period.
    Clock.start(static_cast<int>(wanted));
    if (OnTimer)
        OnTimer(this);
}

TXwdProcs::TXwdProcs(QObject *parent) : QObject(parent)
{
    XwdTimer.OnTimer = [this](TTimer *sender) { XwdTimerTimer(sender); };
    XwdTimer.SetInterval(1000);
    XwdTimer.SetEnabled(true);
}

bool TXwdProcs::IsAcrossStart(int col, int row) const
{
    return ::IsAcrossStart(PuzzleRecord, col, row);
}

bool TXwdProcs::IsDownStart(int col, int row) const
{
    return ::IsDownStart(PuzzleRecord, col, row);
}

int TXwdProcs::ClueNumberAt(int col, int row) const
{
    return ::ClueNumberAt(PuzzleRecord, col, row);
}

std::string AuthorLineOf(const TPuzzleRecord &record)
{
    const std::string author = record.AuthorText();
    if (author == "--")
        return {};
    if (author.empty())
        return "by Tavrindle";
    // The cut counts bytes and includes the three of "by ", which leaves 60 for the name.
    return ("by " + author).substr(0, 63);
}

std::string AuthorLineOf(const TFullPuzzle &puzzle)
{
    if (puzzle.Author == "--")
        return {};
    if (puzzle.Author.empty())
        return "by Tavrindle";
    return "by " + puzzle.Author;
}

std::string TXwdProcs::AuthorLine() const
{
    return AuthorLineOf(PuzzleRecord);
}

void TXwdProcs::Delay(unsigned ms)
{
    // Inside another wait the timer is already armed: a different ms restarts the period for both,
    // the same ms joins the one running.
    XwdTimer.SetInterval(ms);
    XwdTimer.SetEnabled(true);
    while (XwdTimer.Enabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TXwdProcs::CancelWaits()
{
    XwdTimer.SetEnabled(false);
}

void TXwdProcs::XwdTimerTimer(TTimer *)
{
    XwdTimer.SetEnabled(false);
}
