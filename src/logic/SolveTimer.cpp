// SPDX-License-Identifier: MIT
#include "SolveTimer.h"

#include <algorithm>

namespace {
// Counts time as a settled total, FCounted, plus the stretch running since FSince. Each change of
// the active, paused or solved flag first settles that stretch under the old flags, while queries
// add it without storing it. The count is saved and restored as a one-line text of whole seconds
// and a state.
const std::string TimerLinePrefix = "#RunKelvo timer ";
} // namespace

void TSolveTimer::Settle(TTime now)
{
    // Time since FSince counts only if the flags allowed it. A `now` earlier than FSince adds
    // nothing rather than taking time away.
    if (IsCounting())
        FCounted += std::max(std::chrono::milliseconds(0),
                             std::chrono::duration_cast<std::chrono::milliseconds>(now - FSince));
    FSince = now;
}

void TSolveTimer::Change(TTime now, bool &flag, bool value)
{
    // Must come before the flag changes: settling after a Pause would lose the stretch just
    // played, and after a Resume would count the pause.
    Settle(now);
    flag = value;
}

void TSolveTimer::Activate(TTime now) { Change(now, FActive, true); }
void TSolveTimer::Deactivate(TTime now) { Change(now, FActive, false); }
void TSolveTimer::Pause(TTime now) { Change(now, FPaused, true); }
void TSolveTimer::Resume(TTime now) { Change(now, FPaused, false); }
void TSolveTimer::Solved(TTime now) { Change(now, FSolved, true); }

void TSolveTimer::Reset(TTime now)
{
    FCounted = std::chrono::milliseconds(0);
    FSolved = false;
    // The running stretch is dropped, not settled, so an active timer counts on from zero at this
    // moment.
    FSince = now;
}

void TSolveTimer::Restore(const TTimerRecord &saved, TTime now)
{
    FCounted = std::chrono::seconds(std::clamp<int64_t>(saved.Seconds, 0, MAX_TIMER_SECONDS));
    FSolved = saved.Solved;
    FSince = now;
}

std::chrono::milliseconds TSolveTimer::Elapsed(TTime now) const
{
    std::chrono::milliseconds total = FCounted;
    if (IsCounting() && now > FSince)
        total += std::chrono::duration_cast<std::chrono::milliseconds>(now - FSince);
    return total;
}

int64_t TSolveTimer::Seconds(TTime now) const
{
    return std::min<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(Elapsed(now)).count(),
                             MAX_TIMER_SECONDS);
}

std::string TSolveTimer::Text(TTime now) const
{
    return FormatSolveTime(Seconds(now));
}

std::optional<std::chrono::milliseconds> TSolveTimer::UntilNextSecond(TTime now) const
{
    if (!IsCounting())
        return std::nullopt;
    // At 2300 ms elapsed this gives 700; at exactly 3000 it gives 1000, so the wait is never zero.
    return std::chrono::milliseconds(1000 - Elapsed(now).count() % 1000);
}

std::string FormatSolveTime(int64_t seconds)
{
    seconds = std::max<int64_t>(0, seconds);
    const int64_t rest = seconds % 60;
    // 75 seconds give "1:15" and 67 give "1:07"; minutes have no upper limit and do not turn into
    // hours.
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string FormatTimerLine(const TTimerRecord &record)
{
    // ParseTimerLine refuses counts outside this range, so clamping keeps each written line
    // readable.
    const int64_t seconds = std::clamp<int64_t>(record.Seconds, 0, MAX_TIMER_SECONDS);
    return TimerLinePrefix + std::to_string(seconds) + (record.Solved ? " solved" : " running");
}

std::optional<TTimerRecord> ParseTimerLine(const std::string &line)
{
    std::string text = line;
    // The line feed goes first, so that "\r\n" loses both characters.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.compare(0, TimerLinePrefix.size(), TimerLinePrefix) != 0)
        return std::nullopt;
    std::size_t at = TimerLinePrefix.size();
    const std::size_t digitsStart = at;
    int64_t seconds = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        seconds = seconds * 10 + (text[at] - '0');
        // Tested at each digit, which stops a long run of digits before it could overflow.
        if (seconds > MAX_TIMER_SECONDS)
            return std::nullopt;
        ++at;
    }
    if (at == digitsStart)
        return std::nullopt;
    // The state must match to the last character, leading space included, so trailing text is
    // refused.
    const std::string state = text.substr(at);
    if (state == " solved")
        return TTimerRecord{seconds, true};
    if (state == " running")
        return TTimerRecord{seconds, false};
    return std::nullopt;
}
