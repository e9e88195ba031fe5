// SPDX-License-Identifier: MIT
// Undo and redo of the solver's letters. Every change to a square is a move;
// the moves one command makes (a typed letter, Delete, Fill Word, Clear Word,
// Clear Puzzle, Reveal Puzzle, a rebus entry) form one step, undone and
// redone as a whole. The history reaches back to the opening of the puzzle.
// Selection and the timer are not part of it.
#pragma once

#include "logic/ClueLists.h"
#include "logic/PencilMarks.h"
#include "puzzle/FullPuzzle.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One square's change. col and row are 1-based. An empty square is never
// pencilled: Record clears the pencil flag of an empty Before or After.
struct TMove {
    int Col = 0;
    int Row = 0;
    std::string Before; // UTF-8; "" is empty
    std::string After;
    bool PencilBefore = false;
    bool PencilAfter = false;
    bool operator==(const TMove &other) const
    {
        return Col == other.Col && Row == other.Row && Before == other.Before && After == other.After
            && PencilBefore == other.PencilBefore && PencilAfter == other.PencilAfter;
    }
};

class TMoveHistory {
public:
    // A command brackets its moves with Begin and End. Brackets nest, so a
    // command may call a routine that brackets its own moves: the step closes
    // at the outermost End. End without Begin does nothing.
    void Begin();
    void End();
    // Adds a move to the open step; with no step open, the move is a step of
    // its own.
    void Record(const TMove &move);
    // Sets the square's letter and pencil flag and records the change: the one
    // routine every change to the letters can go through. Does nothing outside
    // the grid or on a given square.
    void Store(TFullPuzzle &puzzle, TPencilMarks &pencil, int col, int row, const std::string &entry,
               bool pencilled);

    // Reverses the last step on the letters and pencil flags and returns the
    // square it changed first, for the window to select; nothing when there
    // is nothing to undo. A step open at the time is closed first.
    std::optional<TCell> Undo(TFullPuzzle &puzzle, TPencilMarks &pencil);
    // Applies the last undone step again; the square it changed first.
    std::optional<TCell> Redo(TFullPuzzle &puzzle, TPencilMarks &pencil);
    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }
    // Forgets everything, as on opening another puzzle.
    void Clear();

    // The moves of the last step done (empty when none), for repainting.
    std::vector<TMove> LastStep() const;

private:
    using TStep = std::vector<TMove>;
    void CloseStep();
    static void Apply(const TStep &step, bool forward, TFullPuzzle &puzzle, TPencilMarks &pencil);

    std::vector<TStep> FSteps; // done steps, then undone steps
    std::size_t FDone = 0;
    TStep FOpen;
    int FDepth = 0;
};
