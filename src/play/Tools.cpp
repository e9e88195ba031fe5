// SPDX-License-Identifier: MIT
// The solver's tools beyond the tool bar: undo and redo, checking and
// revealing a square, a word or the puzzle, clearing, and walking the words.
// Each command is one step of the history, whatever it changes.
#include "view/RunKelvoUnit1.h"

#include "logic/AnswerCheck.h"
#include "logic/Numbering.h"
#include "logic/WordOrder.h"
#include "logic/WordSquares.h"
#include "puzzle/FullPuzzle.h"
#include "view/Accessibility.h"
#include "view/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

// Turns each command into a square, a word or a list of squares and passes it to a shared worker:
// FillSquares stores entries, MarkWrong flags letters, SelectSquare moves the selection. The
// selection is kept as a pixel position, from which columns and rows counted from 1 are worked
// out. Without a selection the word commands fall back on LastWord, while CurrentSquare gives
// nothing. Commands that store entries or move the selection call FinishRebus first, so a rebus
// still being typed is stored before they act.
std::optional<TWord> TRunKelvoForm1::CurrentWord() const
{
    if (Direction != DIR_NONE && CellSize >= 1)
        return WordThrough(FullPuzzle, CurrentX() / CellSize + 1, CurrentY() / CellSize + 1,
                           Direction == DIR_ACROSS);
    return LastWord;
}

std::optional<TCell> TRunKelvoForm1::CurrentSquare() const
{
    if (Direction == DIR_NONE || CellSize < 1)
        return std::nullopt;
    // With cells of 32 pixels, an x of 70 gives 70 / 32 + 1 = column 3.
    return TCell{CurrentX() / CellSize + 1, CurrentY() / CellSize + 1};
}

// Goes through the mouse handler, so the old highlight, the clue lists and the clue bar follow as
// they do for a click. The button carries the direction, and the point is the square's top left
// corner. A black square or one outside the grid leaves the selection as it was.
void TRunKelvoForm1::SelectSquare(int col, int row, bool across)
{
    if (CellSize < 1 || !FullPuzzle.IsWhiteInGrid(col, row))
        return;
    GridBoxMouseDown(across ? Qt::LeftButton : Qt::RightButton, (col - 1) * CellSize, (row - 1) * CellSize);
}

void TRunKelvoForm1::UndoClick()
{
    // The rebus is stored through the history, so it has to be in there before the step back is
    // taken.
    FinishRebus();
    ShowHistoryStep(History.Undo(FullPuzzle, Pencil));
}

void TRunKelvoForm1::RedoClick()
{
    FinishRebus();
    ShowHistoryStep(History.Redo(FullPuzzle, Pencil));
}

// Brings the marks, the drawing and the selection in line with entries the history has already
// changed. An empty value means no step was taken, and nothing is touched.
void TRunKelvoForm1::ShowHistoryStep(const std::optional<TCell> &changed)
{
    if (!changed)
        return;
    // Drops the marks of asked-for checks too, since the letters under them may have changed;
    // AutoMarkAll then sets marks again only while AutoCheck is on.
    std::fill(MarkedWrong.begin(), MarkedWrong.end(), false);
    // A revealed letter is the answer: an undone or redone step that left
    // another letter leaves no reveal behind.
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col)
            if (const size_t at = FullPuzzle.Index(col, row); at < LetterMarks.size() && !EntryIsAnswer(FullPuzzle, col, row))
                LetterMarks[at] &= uint8_t(~SOLVE_REVEALED);
    AutoMarkAll();
    MirrorEntries();
    EntriesChanged();
    // Read before EndSelection, which resets Direction. With nothing selected the changed square
    // is selected across.
    const bool across = Direction != DIR_DOWN;
    if (Direction != DIR_NONE)
        EndSelection();
    GridBox->Repaint();
    SelectSquare(changed->Col, changed->Row, across);
    AnnounceCell(changed->Col, changed->Row);
}

void TRunKelvoForm1::CheckSquareClick()
{
    if (SolutionMissing())
        return;
    if (const auto square = CurrentSquare()) {
        NoteHelp(HELP_CHECK);
        MarkWrong({*square});
    }
}

void TRunKelvoForm1::CheckWordClick()
{
    if (SolutionMissing())
        return;
    if (const auto word = CurrentWord()) {
        NoteHelp(HELP_CHECK);
        MarkWrong(SquaresOfWord(FullPuzzle, *word));
    }
}

// Only adds marks: squares that are not wrong are passed over, and marks set earlier stay.
// AutoMarked is left alone, which keeps these marks apart from the automatic ones.
void TRunKelvoForm1::MarkWrong(const std::vector<TCell> &squares)
{
    for (const TCell &square : squares) {
        if (!IsWrongLetter(FullPuzzle, square.Col, square.Row))
            continue;
        MarkedWrong[FullPuzzle.Index(square.Col, square.Row)] = true;
        RepaintSquare(square.Col, square.Row);
        NotifyCellChanged(GridBox, square.Col, square.Row);
    }
}

void TRunKelvoForm1::AutoMarkAll()
{
    AutoMarked.assign(MarkedWrong.size(), false);
    if (!AutoCheck)
        return;
    for (const TCell &square : WrongSquares(FullPuzzle)) {
        const size_t at = FullPuzzle.Index(square.Col, square.Row);
        // A square already marked by an asked-for check keeps AutoMarked false, so AutoMarked
        // names just the marks set here.
        if (!MarkedWrong[at])
            MarkedWrong[at] = AutoMarked[at] = true;
    }
}

void TRunKelvoForm1::RepaintSquare(int col, int row)
{
    const bool highlighted = IsInSelectedWord(col, row);
    PaintCell((col - 1) * CellSize, (row - 1) * CellSize, ClueNumberAt(FullPuzzle, GridHasBars, col, row),
              highlighted ? Yellow : CellColour);
}

// Tells whether a square lies in the selected word at or after the selected square. Squares of the
// word before it give false, as do all squares when nothing is selected.
bool TRunKelvoForm1::IsInSelectedWord(int col, int row) const
{
    const auto square = CurrentSquare();
    if (!square)
        return false;
    const bool across = Direction == DIR_ACROSS;
    if (across ? row != square->Row || col < square->Col : col != square->Col || row < square->Row)
        return false;
    // Walks from the selected square to the asked one. From column 3 to column 5 across, none of
    // 3, 4 and 5 may be black and no bar may follow 3 or 4; a bar after 5 does not matter.
    for (int c = square->Col, r = square->Row; c <= col && r <= row; across ? ++c : ++r)
        if (FullPuzzle.IsBlack(c, r) || ((c < col || r < row) && BarAfter(FullPuzzle, c, r, across)))
            return false;
    return true;
}

// Stores the answer in each square, or empties it when reveal is false. Begin and End bracket the
// loop so that one undo takes back the whole fill. The entries are never pencilled.
void TRunKelvoForm1::FillSquares(const std::vector<TCell> &squares, bool reveal)
{
    if (reveal)
        NoteHelp(HELP_REVEAL);
    History.Begin();
    for (const TCell &square : squares)
        StoreEntry(square.Col, square.Row, reveal ? FullPuzzle.Answer(square.Col, square.Row) : std::string(), false,
                   reveal);
    History.End();
    const std::optional<TCell> current = CurrentSquare();
    const int direction = Direction;
    GridBox->Repaint();
    if (current && direction != DIR_NONE)
        AnnounceCell(current->Col, current->Row);
}

void TRunKelvoForm1::ClearWordClick()
{
    FinishRebus();
    if (const auto word = CurrentWord())
        FillSquares(SquaresOfWord(FullPuzzle, *word), false);
}

namespace {
std::vector<TCell> WhiteSquares()
{
    std::vector<TCell> squares;
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col)
            if (!FullPuzzle.IsBlack(col, row))
                squares.push_back({col, row});
    return squares;
}
} // namespace

// True only when the action's own button was clicked. Cancel is the default, so pressing Enter
// straight away changes nothing.
bool TRunKelvoForm1::Confirm(const QString &question, const QString &action)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle, question, QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(action, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == yes;
}

void TRunKelvoForm1::ClearPuzzleClick()
{
    FinishRebus();
    if (Confirm(QStringLiteral("Clear every letter of the puzzle? Undo brings them back."),
                QStringLiteral("Clear Puzzle")))
        FillSquares(WhiteSquares(), false);
}

void TRunKelvoForm1::ClearIncorrectClick()
{
    FinishRebus();
    if (SolutionMissing())
        return;
    NoteHelp(HELP_CHECK);
    // Looks at the letters as they stand now, whether or not a check has marked them.
    const std::vector<TCell> wrong = WrongSquares(FullPuzzle);
    if (wrong.empty())
        Notify(QStringLiteral("No letter is wrong: nothing to clear."));
    else
        FillSquares(wrong, false);
}

void TRunKelvoForm1::RevealPuzzleClick()
{
    FinishRebus();
    if (SolutionMissing())
        return;
    if (Confirm(QStringLiteral("Show the answer in every square? Undo takes them back."),
                QStringLiteral("Reveal Puzzle")))
        FillSquares(WhiteSquares(), true);
}

// Steps from the selected word, or from the last one if the selection has ended. With neither,
// forward starts at the first word in tab order and backward at the last; a puzzle without words
// selects nothing.
void TRunKelvoForm1::NextWordClick(bool forward)
{
    FinishRebus();
    const auto word = CurrentWord();
    const auto next = word ? (forward ? NextWord(FullPuzzle, *word) : PreviousWord(FullPuzzle, *word))
                           : [&]() -> std::optional<TWord> {
                                 const auto words = WordsInTabOrder(FullPuzzle);
                                 if (words.empty())
                                     return std::nullopt;
                                 return forward ? words.front() : words.back();
                             }();
    if (next)
        SelectSquare(next->Col, next->Row, next->Across);
}
