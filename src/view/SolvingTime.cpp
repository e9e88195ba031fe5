// SPDX-License-Identifier: MIT
// The solving time: counted while the window is active and the puzzle not
// solved, kept beside the letters (TITLE.ANTXS.time) so that the letters'
// own file stays as it always was, and shown at the right of the desktop
// application's menu bar. The desktop application keeps what the solver used
// during the solve beside it too (TITLE.ANTXS.help).
#include "RunKelvoUnit1.h"

#include "puzzle/ProgressFile.h"

#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {
TSolveTimer::TTime Now()
{
    return TSolveTimer::TClock::now();
}

// The first line of a small file, or nothing.
std::optional<std::string> FirstLine(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    char buffer[128];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    std::string text(buffer, size_t(got));
    return text.substr(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
}
} // namespace

void TRunKelvoForm1::RestoreSolvingTime(const std::string &progressPath)
{
    TimePath = progressPath.empty() ? std::string() : progressPath + ".time";
    if (TimePath.empty())
        return;
    // What the solver used so far in the solve, kept the same way
    // (desktop application only).
    HelpPath = MenuBar ? progressPath + ".help" : std::string();
    if (!HelpPath.empty())
        if (const auto line = FirstLine(HelpPath))
            HelpUsed |= ParseHelpLine(*line);
    if (const auto line = FirstLine(TimePath))
        if (const auto saved = ParseTimerLine(*line))
            Timer.Restore(*saved, Now());
    ShowSolvingTime();
}

void TRunKelvoForm1::StartSolvingTimeAt(int seconds)
{
    Timer.Restore({seconds, false}, Now());
    ShowSolvingTime();
}

void TRunKelvoForm1::SaveSolvingTime()
{
    if (!TimePath.empty())
        SaveProgressText(FormatTimerLine(Timer.Record(Now())) + "\n", TimePath);
}

void TRunKelvoForm1::TimerEvent(TTimerEvent what)
{
    const TSolveTimer::TTime now = Now();
    const bool wasCounting = Timer.IsCounting();
    switch (what) {
    case TTimerEvent::Activate: Timer.Activate(now); break;
    case TTimerEvent::Deactivate: Timer.Deactivate(now); break;
    case TTimerEvent::Pause: Timer.Pause(now); break;
    case TTimerEvent::Resume: Timer.Resume(now); break;
    case TTimerEvent::Solved: Timer.Solved(now); break;
    }
    // The time is kept whenever it stops.
    if (wasCounting && !Timer.IsCounting())
        SaveSolvingTime();
    ShowSolvingTime();
    UpdatePauseCover();
}

void TRunKelvoForm1::PauseClick()
{
    TimerEvent(Timer.IsPaused() ? TTimerEvent::Resume : TTimerEvent::Pause);
    if (PauseAction)
        PauseAction->setChecked(Timer.IsPaused());
}

void TRunKelvoForm1::ShowSolvingTime()
{
    if (!TimeLabel)
        return;
    const TSolveTimer::TTime now = Now();
    QString text = QString::fromStdString(Timer.Text(now));
    if (Timer.IsPaused())
        text += QStringLiteral(" (paused)");
    TimeLabel->setText(text);
    PlaceTimeLabel();
    TimeLabel->setAccessibleName(QStringLiteral("Solving time ") + text);
    // One wake-up when the shown seconds change; none while the count stands.
    if (const auto wait = Timer.UntilNextSecond(now))
        TimeTick->start(int(wait->count()) + 1);
    else
        TimeTick->stop();
}

void TRunKelvoForm1::PlaceTimeLabel()
{
    if (TimeLabel && MenuBar) {
        const int labelWidth = TimeLabel->sizeHint().width() + FORM_BORDER_WIDTH;
        TimeLabel->setGeometry(width() - labelWidth, 0, labelWidth, MenuBar->height());
        TimeLabel->raise();
    }
    PlaceNoticeLabel();
}

void TRunKelvoForm1::AddTimeLabel()
{
    // A label of the window's own, over the menu bar's right end, so that
    // screen readers find it among the window's parts.
    TimeLabel = new QLabel(this);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TimeLabel->setContentsMargins(0, 0, FORM_BORDER_WIDTH, 0);
    TimeTick = new QTimer(this);
    TimeTick->setSingleShot(true);
    // A coarse timer may fire before the second turns, which would cost a
    // second wake-up for the same second.
    TimeTick->setTimerType(Qt::PreciseTimer);
    QObject::connect(TimeTick, &QTimer::timeout, this, [this] { ShowSolvingTime(); });
    ShowSolvingTime();
}
