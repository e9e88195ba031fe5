// SPDX-License-Identifier: MIT
// Undo and redo of the solver's letters: commands as the window makes them,
// each followed by the grid it leaves and, for Undo and Redo, the square
// they hand back for selection.
#include "FullPuzzleFixture.h"
#include "TestPrinting.h"
#include "logic/MoveHistory.h"
#include "logic/WordOrder.h"
#include "logic/WordSquares.h"

#include <QTest>

namespace {
// Across: CAT at (1,1), RE at (3,2), [TH]ROW at (1,3).
// Down: CO[TH] at (1,1), TRO at (3,1), EW at (4,2).
const char *const HistoryAnswers = "CAT#/O#RE/[TH]ROW";

// The commands that a step can carry out on the board. TypeAndTakeBack changes a square and
// restores it within one step, to show that a step without effect is not kept.
enum class TCommand {
    Type, Pencil, Delete, FillWord, ClearWord, ClearPuzzle, ClearIncorrect, RevealPuzzle, TypeAndTakeBack, Undo, Redo
};

// One command with what must be true after it. For the word commands Col and Row give the word's
// first square, and for the commands on the whole grid they stay 0.
struct TStepCase {
    TCommand Command;
    int Col = 0;
    int Row = 0;
    std::string Text; // the letter or rebus typed; "down" names a down word
    std::string Grid; // the letters after the command
    TCell Selected{}; // for Undo and Redo; {0, 0} when they do nothing
};

// Opening is the drawing of the letters in place before the first step. They are not part of the
// history, so Undo cannot take them away.
struct TScenario {
    const char *Name;
    const char *Opening;
    std::vector<TStepCase> Steps;
};

// The three things a command works on together. Puzzle is declared before the constructor runs its
// body, so its size is known when the pencil marks are fitted to it.
struct TBoard {
    TFullPuzzle Puzzle = fixture::FullPuzzleFromDrawing(HistoryAnswers);
    TPencilMarks Pencil;
    TMoveHistory History;
    TBoard() { Pencil.Resize(Puzzle.Width, Puzzle.Height); }

    // Empties a word as one step. It opens its own brackets even when called from within others,
    // in which case the outer pair decides where the step ends.
    void ClearWord(const TWord &word)
    {
        History.Begin();
        for (const TCell &square : SquaresOfWord(Puzzle, word))
            History.Store(Puzzle, Pencil, square.Col, square.Row, "", false);
        History.End();
    }

    // Carries out one step as the window would and returns the square to select, which commands
    // other than Undo and Redo do not have.
    std::optional<TCell> Run(const TStepCase &step)
    {
        // A word runs across unless the text is "down". For typed letters the text is the entry
        // itself, and this word is not used.
        const TWord word{step.Col, step.Row, step.Text != "down"};
        switch (step.Command) {
        case TCommand::Type:
        case TCommand::Pencil:
            History.Store(Puzzle, Pencil, step.Col, step.Row, step.Text, step.Command == TCommand::Pencil);
            break;
        case TCommand::Delete:
            History.Store(Puzzle, Pencil, step.Col, step.Row, "", false);
            break;
        case TCommand::FillWord:
            History.Begin();
            for (const TCell &square : SquaresOfWord(Puzzle, word))
                History.Store(Puzzle, Pencil, square.Col, square.Row, Puzzle.Answer(square.Col, square.Row), false);
            History.End();
            break;
        case TCommand::ClearWord:
            ClearWord(word);
            break;
        case TCommand::ClearPuzzle:
            // Word by word, so each square is met twice and the brackets nest.
            History.Begin();
            for (const TWord &each : WordsInTabOrder(Puzzle))
                ClearWord(each);
            History.End();
            break;
        case TCommand::ClearIncorrect:
            History.Begin();
            // The list of wrong squares is made once, before the first is emptied, so clearing
            // them does not change what the loop walks over.
            for (const TCell &square : WrongSquares(Puzzle))
                History.Store(Puzzle, Pencil, square.Col, square.Row, "", false);
            History.End();
            break;
        case TCommand::RevealPuzzle:
            // Squares that already hold their answer in ink are stored too. They do not change, so
            // they must not count as the first square of the step.
            History.Begin();
            for (int row = 1; row <= Puzzle.Height; ++row)
                for (int col = 1; col <= Puzzle.Width; ++col)
                    if (!Puzzle.IsBlack(col, row))
                        History.Store(Puzzle, Pencil, col, row, Puzzle.Answer(col, row), false);
            History.End();
            break;
        case TCommand::TypeAndTakeBack: {
            // The old text and its pencil mark are read before the first Store overwrites them,
            // since both are needed to put the square back.
            const std::string before = Puzzle.Entry(step.Col, step.Row);
            const bool pencilled = Pencil.IsPencilled(step.Col, step.Row);
            History.Begin();
            History.Store(Puzzle, Pencil, step.Col, step.Row, step.Text, false);
            History.Store(Puzzle, Pencil, step.Col, step.Row, before, pencilled);
            History.End();
            break;
        }
        case TCommand::Undo:
            return History.Undo(Puzzle, Pencil);
        case TCommand::Redo:
            return History.Redo(Puzzle, Pencil);
        }
        return std::nullopt;
    }
};

TStepCase Type(int col, int row, const std::string &text, const std::string &grid)
{
    return {TCommand::Type, col, row, text, grid};
}
TStepCase Pencil(int col, int row, const std::string &text, const std::string &grid)
{
    return {TCommand::Pencil, col, row, text, grid};
}
TStepCase Delete(int col, int row, const std::string &grid)
{
    return {TCommand::Delete, col, row, "", grid};
}
TStepCase OnWord(TCommand command, int col, int row, const std::string &direction, const std::string &grid)
{
    return {command, col, row, direction, grid};
}
TStepCase Whole(TCommand command, const std::string &grid)
{
    return {command, 0, 0, "", grid};
}
// An empty cell for the selection means that there is nothing to undo and that no square may be
// handed back.
TStepCase Undo(const std::string &grid, TCell selected)
{
    return {TCommand::Undo, 0, 0, "", grid, selected};
}
TStepCase Redo(const std::string &grid, TCell selected)
{
    return {TCommand::Redo, 0, 0, "", grid, selected};
}

const char *const Empty = "...#/.#../....";

// In the drawings "." is an empty square, "#" a black one, a small letter a pencilled one, and
// brackets hold several letters in one square. For example, filling CAT over "C.." changes only
// the A and the T, so Undo gives back "C.." and selects (2,1), not (1,1). Each scenario starts on
// a new board, and each step builds on the grid the one before it left.
const std::vector<TScenario> Scenarios = {
    {"typed letters undo one at a time, newest first, and redo in order", Empty,
     {Type(1, 1, "C", "C..#/.#../...."),
      Type(2, 1, "X", "CX.#/.#../...."),
      Undo("C..#/.#../....", {2, 1}),
      Undo(Empty, {1, 1}),
      Undo(Empty, {}),
      Redo("C..#/.#../....", {1, 1}),
      Redo("CX.#/.#../....", {2, 1}),
      Redo("CX.#/.#../....", {})}},
    // The selection goes to the first square the step changed, not the
    // word's first square when that already held its answer.
    {"fill word is one step and undo selects the first square it changed", "C..#/.#../Q...",
     {OnWord(TCommand::FillWord, 1, 1, "across", "CAT#/.#../Q..."),
      OnWord(TCommand::FillWord, 1, 2, "down", "CAT#/O#../[TH]..."),
      Undo("CAT#/.#../Q...", {1, 2}),
      Undo("C..#/.#../Q...", {2, 1}),
      Redo("CAT#/.#../Q...", {2, 1})}},
    {"a step after an undo drops the steps that could have been redone", Empty,
     {Type(1, 1, "C", "C..#/.#../...."),
      Type(2, 1, "A", "CA.#/.#../...."),
      Undo("C..#/.#../....", {2, 1}),
      Type(3, 1, "Z", "C.Z#/.#../...."),
      Redo("C.Z#/.#../....", {}),
      Undo("C..#/.#../....", {3, 1})}},
    {"commands that change nothing leave no step", "C..#/.#../....",
     {Type(1, 1, "C", "C..#/.#../...."),
      Delete(2, 1, "C..#/.#../...."),
      OnWord(TCommand::ClearWord, 4, 2, "down", "C..#/.#../...."),
      OnWord(TCommand::TypeAndTakeBack, 1, 1, "X", "C..#/.#../...."),
      Undo("C..#/.#../....", {})}},
    {"delete and clear word undo to the letters they removed", "CAT#/O#RE/[TH]ROW",
     {Delete(2, 1, "C.T#/O#RE/[TH]ROW"),
      OnWord(TCommand::ClearWord, 2, 3, "across", "C.T#/O#RE/...."),
      Undo("C.T#/O#RE/[TH]ROW", {1, 3}),
      Undo("CAT#/O#RE/[TH]ROW", {2, 1})}},
    // Clear Puzzle meets every crossing square twice, once per word.
    {"clear puzzle and reveal puzzle are one step each", "cAT#/o#R./[TH]...",
     {Whole(TCommand::ClearPuzzle, Empty),
      Whole(TCommand::RevealPuzzle, "CAT#/O#RE/[TH]ROW"),
      Undo(Empty, {1, 1}),
      Undo("cAT#/o#R./[TH]...", {1, 1}),
      Redo(Empty, {1, 1}),
      Redo("CAT#/O#RE/[TH]ROW", {1, 1})}},
    // Wrong: X, Z, the rebus square holding only T and a pencilled X; the
    // pencilled o is right.
    {"clear incorrect empties only the wrong squares, as one step", "CXT#/o#RZ/TR.x",
     {Whole(TCommand::ClearIncorrect, "C.T#/o#R./.R.."),
      Whole(TCommand::ClearIncorrect, "C.T#/o#R./.R.."),
      Undo("CXT#/o#RZ/TR.x", {2, 1}),
      Redo("C.T#/o#R./.R..", {2, 1})}},
    {"a rebus entry replaces and restores the whole square", "T..#/.#../....",
     {Type(1, 3, "TH", "T..#/.#../[TH]..."),
      Type(1, 3, "T", "T..#/.#../T..."),
      Undo("T..#/.#../[TH]...", {1, 3}),
      Undo("T..#/.#../....", {1, 3})}},
    // Pencil is part of the move: inking a pencilled letter is a change.
    {"pencilled letters and inking them over undo back to pencil", Empty,
     {Pencil(3, 2, "R", "...#/.#r./...."),
      Type(3, 2, "R", "...#/.#R./...."),
      Pencil(3, 2, "R", "...#/.#r./...."),
      Delete(3, 2, "...#/.#../...."),
      Undo("...#/.#r./....", {3, 2}),
      Undo("...#/.#R./....", {3, 2}),
      Undo("...#/.#r./....", {3, 2}),
      Undo(Empty, {3, 2})}},
    {"moves outside the grid are ignored", Empty,
     {Type(0, 1, "C", Empty),
      Type(5, 1, "C", Empty),
      Type(1, 4, "C", Empty),
      Undo(Empty, {})}},
};

// Gives text for a cell or for none, so that two results can be compared and a failure can show
// which square was selected.
std::string CellText(const std::optional<TCell> &cell)
{
    return cell ? "(" + std::to_string(cell->Col) + "," + std::to_string(cell->Row) + ")" : "none";
}
} // namespace

// The scenarios drive the history through TBoard as the window's commands would, while the other
// three tests call it more directly for its depth, an unfinished step and the list of moves.
class MoveHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void commandsUndoAndRedoAsWholeSteps_data();
    void commandsUndoAndRedoAsWholeSteps();
    void historyReachesBackToTheOpeningOfThePuzzle();
    void undoClosesAStepLeftOpen();
    void lastStepListsTheSquaresToRepaint();
};

void MoveHistoryTest::commandsUndoAndRedoAsWholeSteps_data()
{
    QTest::addColumn<int>("scenario");
    // The table passes just the scenario's index, because an int is a type QtTest can carry
    // without further declarations. The name becomes the row's label.
    for (std::size_t i = 0; i < Scenarios.size(); ++i)
        QTest::newRow(Scenarios[i].Name) << int(i);
}

void MoveHistoryTest::commandsUndoAndRedoAsWholeSteps()
{
    QFETCH(int, scenario);
    const TScenario &run = Scenarios[std::size_t(scenario)];
    TBoard board;
    // The opening letters go straight into the puzzle and the pencil marks, past the history,
    // which therefore starts empty.
    fixture::SetDrawnEntries(board.Puzzle, board.Pencil, run.Opening);
    for (std::size_t i = 0; i < run.Steps.size(); ++i) {
        const TStepCase &step = run.Steps[i];
        const std::optional<TCell> selected = board.Run(step);
        const QByteArray where = QByteArray("after step ") + QByteArray::number(qulonglong(i + 1));
        // The grid is checked after each step and not just at the end, so a failure names the
        // first step that went wrong.
        QVERIFY2(fixture::DrawnEntries(board.Puzzle, board.Pencil) == step.Grid,
                 where + ": " + QByteArray::fromStdString(fixture::DrawnEntries(board.Puzzle, board.Pencil))
                     + " instead of " + QByteArray::fromStdString(step.Grid));
        if (step.Command == TCommand::Undo || step.Command == TCommand::Redo) {
            // Columns count from 1, so a column of 0 marks the case in which no square is to be
            // selected.
            const std::optional<TCell> expected =
                step.Selected.Col == 0 ? std::nullopt : std::optional<TCell>(step.Selected);
            QVERIFY2(CellText(selected) == CellText(expected),
                     where + ": selects " + QByteArray::fromStdString(CellText(selected)));
        }
    }
}

// Hundreds of steps, every one undone: nothing is forgotten along the way.
void MoveHistoryTest::historyReachesBackToTheOpeningOfThePuzzle()
{
    TBoard board;
    const std::string opening = fixture::DrawnEntries(board.Puzzle, board.Pencil);
    const char *letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int steps = 0;
    // This makes 100 rounds of three squares, 300 steps in all. A square gets the next letter of
    // the alphabet each round and switches between pencil and ink, so no Store leaves it as it was
    // and each one counts as a step.
    for (int round = 0; round < 100; ++round)
        for (int col = 1; col <= 3; ++col, ++steps)
            board.History.Store(board.Puzzle, board.Pencil, col, 1, std::string(1, letters[(round + col) % 26]),
                                round % 2 == 0);
    int undone = 0;
    // Undo returns no cell once nothing is left, which ends the loop. The count then shows that no
    // step was lost or joined to another.
    while (board.History.Undo(board.Puzzle, board.Pencil))
        ++undone;
    QCOMPARE(undone, steps);
    QCOMPARE(fixture::DrawnEntries(board.Puzzle, board.Pencil), opening);
}

// Undo pressed while a command's brackets are still open (a command cut
// short) takes the open moves as one step rather than losing them.
void MoveHistoryTest::undoClosesAStepLeftOpen()
{
    TBoard board;
    board.History.Begin();
    board.History.Store(board.Puzzle, board.Pencil, 1, 1, "C", false);
    board.History.Store(board.Puzzle, board.Pencil, 2, 1, "A", false);
    // Both letters go in this one call, and the selection is the first square of the unfinished
    // step.
    const std::optional<TCell> selected = board.History.Undo(board.Puzzle, board.Pencil);
    QCOMPARE(CellText(selected), std::string("(1,1)"));
    QCOMPARE(fixture::DrawnEntries(board.Puzzle, board.Pencil), std::string(Empty));
    // The step has already been closed by Undo, so this late End must find nothing to do. The
    // letter stored after it has to form a step of its own, which the last check proves by undoing
    // it.
    board.History.End();
    board.History.Store(board.Puzzle, board.Pencil, 3, 1, "T", false);
    QCOMPARE(CellText(board.History.Undo(board.Puzzle, board.Pencil)), std::string("(3,1)"));
}

void MoveHistoryTest::lastStepListsTheSquaresToRepaint()
{
    TBoard board;
    // The empty grid text is of no account here, because Run does not compare it. Only the loop
    // over the scenarios does.
    board.Run(OnWord(TCommand::FillWord, 1, 1, "down", ""));
    // The moves are listed in the order of the word's squares, each with the column, the row and
    // the text before and after. The last one holds the two letters TH as a single entry.
    const std::vector<TMove> expected = {
        {1, 1, "", "C", false, false},
        {1, 2, "", "O", false, false},
        {1, 3, "", "TH", false, false},
    };
    QVERIFY(board.History.LastStep() == expected);
    board.History.Undo(board.Puzzle, board.Pencil);
    // Once undone, the step no longer counts as the last one, and as there was none before it the
    // list is empty.
    QVERIFY(board.History.LastStep().empty());
}

QTEST_APPLESS_MAIN(MoveHistoryTest)
#include "MoveHistoryTest.moc"
