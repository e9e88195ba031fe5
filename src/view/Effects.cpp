// SPDX-License-Identifier: MIT
// Check Answers and the effects drawn over the grid: the solution view, the
// red crosses on wrong squares and the celebration.
#include "RunKelvoUnit1.h"

#include "MessageBox.h"
#include "logic/AnswerCheck.h"
#include "logic/XwdGameProcsUnit.h"
#include "logic/Numbering.h"
#include "puzzle/FullPuzzle.h"

#include <chrono>
#include <random>

namespace {
// Draws straight into the grid view's off-screen image through GridBox's canvas and calls
// ShowDrawing to make it visible, so solution letters and celebration letters last only until
// GridBox->Repaint draws the entries again. ScoreBtnClick leads into one of three ends: a message
// about an unfinished grid, Celebrate for a correct one, or a message followed by MarkErrors. The
// canvas is shared with the normal painting, so font colour and brush are noted before an effect
// and put back when it has run through. Closing is looked at again after messages and delays,
// before more is drawn.
const QColor Silver(192, 192, 192);

// Celebrate picks an index from 0 to 7, so its distribution has to change together with the length
// of this array.
const QColor CelebrationColours[8] = {
    QColor(128, 0, 0),   QColor(128, 0, 128), QColor(0, 128, 128), QColor(255, 0, 0),
    QColor(0, 255, 0),   QColor(0, 0, 255),   QColor(255, 0, 255), QColor(0, 255, 255),
};

QColor SavedFontColour(0, 0, 0);
} // namespace

bool TRunKelvoForm1::IsComplete() const
{
    return IsGridComplete(FullPuzzle);
}

void TRunKelvoForm1::ScoreBtnClick()
{
    if (SolutionMissing())
        return;
    // Completeness is asked before correctness, so a grid with gaps gets a message only and no
    // help is noted.
    if (!IsComplete()) {
        ShowMessage(QStringLiteral("Puzzle has not been completed !"));
        return;
    }
    if (IsGridCorrect(FullPuzzle)) {
        Celebrate();
        return;
    }
    // Help counts only here, where the solver learns that a full grid holds errors.
    NoteHelp(HELP_CHECK);
    ShowMessage(QStringLiteral("There are errors in the solution !"));
    if (!Closing)
        MarkErrors();
}

// While ShowingSolution is set, LetterShown reads the answers instead of the entries and DrawCell
// leaves out the pencil grey. The puzzle itself is not changed. DrawCell takes its letter colour
// from the canvas, which is why the silver is set before the loop.
void TRunKelvoForm1::ShowSolution()
{
    TCanvas &canvas = GridBox->Canvas();
    const QColor noted = canvas.FontColorValue();
    canvas.SetFontColor(Silver);
    ShowingSolution = true;
    int counter = 0;
    for (int row = 1; row <= FullPuzzle.Height; ++row) {
        for (int col = 1; col <= FullPuzzle.Width; ++col) {
            // Squares are visited row by row, as in GridBoxPaint, so the numbers come out the
            // same. If the first two squares start words and the third does not, the counter runs
            // 1, 2, 2, and DrawCell prints no number in the third.
            if (StartsWord(FullPuzzle, GridHasBars, col, row))
                ++counter;
            DrawCell((col - 1) * CellSize, (row - 1) * CellSize, counter, CellColour);
        }
    }
    GridBox->ShowDrawing();
    ShowingSolution = false;
    canvas.SetFontColor(noted);
    canvas.SetBrushStyle(TBrushStyle::Solid);
}

void TRunKelvoForm1::RevealBtnMouseDown()
{
    if (FullPuzzle.Width >= 1 && !SolutionMissing()) {
        NoteHelp(HELP_SOLUTION);
        ShowSolution();
    }
}

void TRunKelvoForm1::RevealBtnMouseUp()
{
    // Nothing was stored for the solution view, so a full repaint is enough to bring the entries
    // back.
    GridBox->Repaint();
}

void TRunKelvoForm1::MarkErrors()
{
    // These crosses are not entered in MarkedWrong, so the next full repaint removes them.
    XwdProcs->Delay(5);
    if (Closing)
        return;
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col)
            if (IsWrongSquare(FullPuzzle, col, row))
                DrawErrorCross(col, row);
    GridBox->ShowDrawing();
}

std::string TRunKelvoForm1::CelebrationLetter(int col, int row) const
{
    // A record's white square without a letter draws its zero byte, as it
    // always has. A square with more than one right answer shows the one
    // the solver chose.
    const std::string letter = PuzzleLetter(FullPuzzle.AnswerHeld(col, row));
    return letter.empty() && !PuzzleTextIsUtf8 ? std::string(1, '\0') : letter;
}

void TRunKelvoForm1::Celebrate()
{
    if (FullPuzzle.Width < 1)
        return;
    // Only the celebration that ends the solve is recorded, not a Check
    // Answers of the grid already solved.
    const bool ending = !Timer.IsSolved();
    // Sent only after IsSolved has been read, so that `ending` tells the state before this event.
    TimerEvent(TTimerEvent::Solved);
    if (ending)
        RecordSolve();
    TCanvas &canvas = GridBox->Canvas();
    SavedFontColour = canvas.FontColorValue();
    canvas.SetBrushStyle(TBrushStyle::Clear);
    std::mt19937 random(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> column(1, FullPuzzle.Width);
    std::uniform_int_distribution<int> line(1, FullPuzzle.Height);
    std::uniform_int_distribution<int> colour(0, 7);
    // Makes 6000 draws in all, 50 between two showings; those that hit a black square draw
    // nothing.
    for (int pass = 0; pass < 120; ++pass) {
        for (int i = 0; i < 50; ++i) {
            const int col = column(random);
            const int row = line(random);
            canvas.SetFontColor(CelebrationColours[colour(random)]);
            if (FullPuzzle.IsBlack(col, row))
                continue;
            const std::string text = CelebrationLetter(col, row);
            const int w = canvas.TextWidth(text);
            const int h = canvas.TextHeight(text);
            // Centres the letter and shifts it by 2 pixels: with 30-pixel squares, column 3 and a
            // letter 12 wide, x is 60 + 9 + 2 = 71.
            canvas.TextOut((col - 1) * CellSize + (CellSize - w) / 2 + 2,
                           (row - 1) * CellSize + (CellSize - h) / 2 + 2, text);
        }
        GridBox->ShowDrawing();
        XwdProcs->Delay(2);
        if (Closing)
            return;
    }
    canvas.SetFontColor(SavedFontColour);
    canvas.SetBrushStyle(TBrushStyle::Solid);
    GridBox->Repaint();
}
