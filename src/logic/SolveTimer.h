// SPDX-License-Identifier: MIT
// The solving time. It counts while the window is active, the solver has not
// paused it and the puzzle is not solved; it stops for good at the
// celebration. Every event takes the time it happens at, so the caller owns
// the clock. The count starts inactive, unpaused and at zero.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What is kept with the letters: whole seconds, and whether the puzzle was solved.
struct TTimerRecord {
    int64_t Seconds = 0;
    bool Solved = false;
    bool operator==(const TTimerRecord &other) const
    {
        return Seconds == other.Seconds && Solved == other.Solved;
    }
};

// The largest count kept: 99,999,999 seconds, over three years.
constexpr int64_t MAX_TIMER_SECONDS = 99999999;

class TSolveTimer {
public:
    using TClock = std::chrono::steady_clock;
    using TTime = TClock::time_point;

    // The window gains or loses the focus (losing it includes being minimised).
    void Activate(TTime now);
    void Deactivate(TTime now);
    // The solver's Pause and its undoing.
    void Pause(TTime now);
    void Resume(TTime now);
    // The celebration: the count stops and stays stopped until Reset or Restore.
    void Solved(TTime now);
    // Back to zero and unsolved, as for a cleared puzzle; active and paused stay.
    void Reset(TTime now);
    // The count kept from an earlier session (clamped to 0..MAX_TIMER_SECONDS);
    // from now on it goes on from there when counting.
    void Restore(const TTimerRecord &saved, TTime now);

    std::chrono::milliseconds Elapsed(TTime now) const;
    int64_t Seconds(TTime now) const;
    // The count as minutes:seconds: "0:07", "12:34", "75:00".
    std::string Text(TTime now) const;
    TTimerRecord Record(TTime now) const { return {Seconds(now), FSolved}; }

    bool IsCounting() const { return FActive && !FPaused && !FSolved; }
    bool IsActive() const { return FActive; }
    bool IsPaused() const { return FPaused; }
    bool IsSolved() const { return FSolved; }
    // How long until the shown seconds change: the one wake-up an idle window
    // needs; nothing while the count stands still.
    std::optional<std::chrono::milliseconds> UntilNextSecond(TTime now) const;

private:
    // Adds the running stretch to the count before a state change.
    void Settle(TTime now);
    void Change(TTime now, bool &flag, bool value);

    std::chrono::milliseconds FCounted{0};
    TTime FSince{};
    bool FActive = false;
    bool FPaused = false;
    bool FSolved = false;
};

// minutes:seconds with two-digit seconds; negative counts show as "0:00".
std::string FormatSolveTime(int64_t seconds);

// The line the count is kept in: "#RunKelvo timer SECONDS solved" or
// "... running".
std::string FormatTimerLine(const TTimerRecord &record);
// Nothing for any other text; a line ending ("\n" or "\r\n") is allowed.
std::optional<TTimerRecord> ParseTimerLine(const std::string &line);
