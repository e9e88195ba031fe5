// SPDX-License-Identifier: MIT
#include "MoveHistory.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {
// Gathers moves in FOpen, folds them into one move per square when the step closes, and replays
// whole steps for undo and redo. FDone splits FSteps: the steps before it are done, those from it
// on are undone. A step closes at the outermost End, or at once for a move recorded outside
// brackets. Undo and Redo close an open step before they move FDone and write the letters and
// pencil flags back.
bool ChangesNothing(const TMove &move)
{
    return move.Before == move.After && move.PencilBefore == move.PencilAfter;
}

// One move per square, in the order the squares were first changed: the
// letter before the first move and after the last. A square that ends as it
// began drops out.
std::vector<TMove> Coalesced(const std::vector<TMove> &moves)
{
    std::vector<TMove> merged;
    std::map<std::pair<int, int>, std::size_t> slotOfSquare;
    for (const TMove &move : moves) {
        const auto [slot, isNew] = slotOfSquare.emplace(std::make_pair(move.Col, move.Row), merged.size());
        if (isNew) {
            merged.push_back(move);
        } else {
            // Only the After side is replaced, so A to B followed by B to C is kept as A to C.
            merged[slot->second].After = move.After;
            merged[slot->second].PencilAfter = move.PencilAfter;
        }
    }
    // Erased only once the merging is done, as an earlier erase would shift the indexes held in
    // slotOfSquare.
    merged.erase(std::remove_if(merged.begin(), merged.end(), ChangesNothing), merged.end());
    return merged;
}
} // namespace

void TMoveHistory::Begin()
{
    ++FDepth;
}

void TMoveHistory::End()
{
    if (FDepth == 0)
        return;
    if (--FDepth == 0)
        CloseStep();
}

void TMoveHistory::Record(const TMove &move)
{
    TMove kept = move;
    // With the flag cleared, a move from empty to empty compares equal on both sides and drops out
    // of the step.
    kept.PencilBefore = kept.PencilBefore && !kept.Before.empty();
    kept.PencilAfter = kept.PencilAfter && !kept.After.empty();
    FOpen.push_back(kept);
    if (FDepth == 0)
        CloseStep();
}

void TMoveHistory::Store(TFullPuzzle &puzzle, TPencilMarks &pencil, int col, int row, const std::string &entry,
                         bool pencilled)
{
    if (!puzzle.InGrid(col, row) || puzzle.Cell(col, row).Given)
        return;
    // The old letter and flag must be read before SetEntry and Set overwrite them.
    TMove move{col, row, puzzle.Entry(col, row), entry, pencil.IsPencilled(col, row), pencilled};
    puzzle.SetEntry(col, row, entry);
    pencil.Set(col, row, pencilled && !entry.empty());
    Record(move);
}

void TMoveHistory::CloseStep()
{
    TStep step = Coalesced(FOpen);
    FOpen.clear();
    if (step.empty())
        return;
    // A new step discards the undone ones: with three steps and two undone, FDone is 1 and the new
    // step becomes the second. A step without net change returns above and leaves redo possible.
    FSteps.resize(FDone);
    FSteps.push_back(std::move(step));
    FDone = FSteps.size();
}

void TMoveHistory::Apply(const TStep &step, bool forward, TFullPuzzle &puzzle, TPencilMarks &pencil)
{
    // Backwards on undo, so that a square met twice ends as it began.
    for (std::size_t i = 0; i < step.size(); ++i) {
        const TMove &move = forward ? step[i] : step[step.size() - 1 - i];
        puzzle.SetEntry(move.Col, move.Row, forward ? move.After : move.Before);
        pencil.Set(move.Col, move.Row, forward ? move.PencilAfter : move.PencilBefore);
    }
}

std::optional<TCell> TMoveHistory::Undo(TFullPuzzle &puzzle, TPencilMarks &pencil)
{
    FDepth = 0;
    CloseStep();
    if (!CanUndo())
        return std::nullopt;
    const TStep &step = FSteps[--FDone];
    Apply(step, false, puzzle, pencil);
    return TCell{step.front().Col, step.front().Row};
}

std::optional<TCell> TMoveHistory::Redo(TFullPuzzle &puzzle, TPencilMarks &pencil)
{
    FDepth = 0;
    // If the open step changed something, closing it drops the undone steps, and there is nothing
    // to redo.
    CloseStep();
    if (!CanRedo())
        return std::nullopt;
    const TStep &step = FSteps[FDone++];
    Apply(step, true, puzzle, pencil);
    return TCell{step.front().Col, step.front().Row};
}

void TMoveHistory::Clear()
{
    FSteps.clear();
    FDone = 0;
    FOpen.clear();
    FDepth = 0;
}

std::vector<TMove> TMoveHistory::LastStep() const
{
    return FDone > 0 ? FSteps[FDone - 1] : std::vector<TMove>{};
}
