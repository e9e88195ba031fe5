// SPDX-License-Identifier: MIT
#include "SavedSolve.h"

#include <algorithm>
#include <climits>

// Gathers the marks kept in three separate places into one byte of bits per square, and adds the
// solving time.
TFileSolve SolveOfPlay(const TFullPuzzle &puzzle, const std::vector<bool> &wrong, const TPencilMarks &pencil,
                       const std::vector<uint8_t> &letterMarks, int64_t seconds, bool timerStopped)
{
    TFileSolve solve;
    // Clamped while still 64 bits wide, so a count above INT_MAX becomes INT_MAX before the
    // narrowing to int.
    solve.Seconds = int(std::clamp<int64_t>(seconds, 0, INT_MAX));
    solve.TimerStopped = timerStopped;
    std::vector<uint8_t> marks(puzzle.Cells.size(), 0);
    bool any = false;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            const size_t i = size_t(puzzle.Index(col, row));
            if (i >= puzzle.Entries.size() || puzzle.Cells[i].Black || puzzle.Cells[i].Void
                || puzzle.Entries[i].empty())
                continue;
            // A mark belongs to the letter it was made on.
            if (i < wrong.size() && wrong[i])
                marks[i] |= SOLVE_WRONG;
            if (pencil.IsPencilled(col, row))
                marks[i] |= SOLVE_PENCILLED;
            // Only these two bits are taken over; a wrong or pencilled bit in letterMarks would
            // otherwise override what `wrong` and `pencil` say.
            if (i < letterMarks.size())
                marks[i] |= letterMarks[i] & (SOLVE_REVEALED | SOLVE_CHECKED);
            any = any || marks[i] != 0;
        }
    // With no mark set, solve.Marks keeps its initial state instead of a vector of zeros.
    if (any)
        solve.Marks = std::move(marks);
    return solve;
}
