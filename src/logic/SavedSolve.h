// SPDX-License-Identifier: MIT
// The solve as Save As hands it to the packer with the letters: the window's
// marks on the letters it holds now, and the solving time.
#pragma once

#include "PencilMarks.h"
#include "puzzle/FullPuzzle.h"

#include <cstdint>
#include <vector>

// Per square of `puzzle` (indexed as Entries): SOLVE_WRONG where `wrong`
// holds, SOLVE_PENCILLED where `pencil` does, the SOLVE_REVEALED and
// SOLVE_CHECKED bits of `letterMarks`, each only on a white square that
// holds a letter; no marks at all when no square has one. The time is
// `seconds`, clamped to 0 and above.
TFileSolve SolveOfPlay(const TFullPuzzle &puzzle, const std::vector<bool> &wrong, const TPencilMarks &pencil,
                       const std::vector<uint8_t> &letterMarks, int64_t seconds, bool timerStopped);
