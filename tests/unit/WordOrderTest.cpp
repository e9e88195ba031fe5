// SPDX-License-Identifier: MIT
// The words Tab walks, the squares of a word, and which of them are wrong.
#include "FullPuzzleFixture.h"
#include "TestPrinting.h"
#include "logic/WordOrder.h"

#include <QTest>

namespace {
// Across: CAT at (1,1), RE at (3,2), [TH]ROW at (1,3).
// Down: CO[TH] at (1,1), TRO at (3,1), EW at (4,2).
// (2,1) and (2,3) lie in no down word; (4,1) and (2,2) are black.
const char *const Answers = "CAT#/O#RE/[TH]ROW";

// Turns a word into short text such as "(3,2)A", so expected words can be written as plain strings
// in the tables and a failed comparison shows both sides. An absent word reads "none", a value the
// tables use as a result of its own.
std::string Named(const std::optional<TWord> &word)
{
    if (!word)
        return "none";
    return "(" + std::to_string(word->Col) + "," + std::to_string(word->Row) + ")" + (word->Across ? "A" : "D");
}

// The same for a square, without a direction letter. Which overload a test gets follows from the
// type returned by the function it calls.
std::string Named(const std::optional<TCell> &cell)
{
    return cell ? "(" + std::to_string(cell->Col) + "," + std::to_string(cell->Row) + ")" : "none";
}

// Joins the squares with nothing between them, so one comparison checks which squares there are,
// how many and in what order. An empty list gives an empty string, not "none".
std::string Named(const std::vector<TCell> &cells)
{
    std::string text;
    for (const TCell &cell : cells)
        text += Named(std::optional<TCell>(cell));
    return text;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without that ending. Rename such a pair together, or the test
// loses its rows.
class WordOrderTest : public QObject {
    Q_OBJECT

private slots:
    void tabWalksEveryAcrossWordThenEveryDownWordAndWraps();
    void nextAndPreviousWordFromAnySquare_data();
    void nextAndPreviousWordFromAnySquare();
    void aGridWithoutWordsHasNoNextWord();
    void nextEmptySquareComesLaterInTheSameWord_data();
    void nextEmptySquareComesLaterInTheSameWord();
    void squaresOfAWordRunFromItsStart_data();
    void squaresOfAWordRunFromItsStart();
    void wrongSquaresAreFilledSquaresThatDifferFromTheAnswer();
    void wordEndGoesOnToTheNextClue_data();
    void wordEndGoesOnToTheNextClue();
};

// The list names the full circle with its first word again at the end, so the wrap is checked in
// both directions.
void WordOrderTest::tabWalksEveryAcrossWordThenEveryDownWordAndWraps()
{
    const TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    const std::vector<std::string> walk = {"(1,1)A", "(3,2)A", "(1,3)A", "(1,1)D", "(3,1)D", "(4,2)D", "(1,1)A"};
    std::optional<TWord> word = TWord{1, 1, true};
    for (std::size_t i = 1; i < walk.size(); ++i) {
        // The dereference relies on the comparison below: no entry of walk is "none", so an absent
        // word fails there and leaves the test before the next round.
        word = NextWord(puzzle, *word);
        QCOMPARE(Named(word), walk[i]);
    }
    // Goes back from the repeated first word at index 6. The loop stops above 0 because the index
    // is unsigned, which leaves walk[0] to the check after it.
    for (std::size_t i = walk.size() - 1; i > 0; --i) {
        QCOMPARE(Named(word), walk[i]);
        word = PreviousWord(puzzle, *word);
    }
    QCOMPARE(Named(word), walk[0]);
}

// The expected strings are wrapped in std::string because Qt Test stores a bare literal as a
// QString, which would not match the column's type.
void WordOrderTest::nextAndPreviousWordFromAnySquare_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<std::string>("next");
    QTest::addColumn<std::string>("previous");

    // (3,3) lies in both [TH]ROW and TRO, so the direction alone decides between this row and the
    // next one. Neither starts at the word's first square, which shows that any square may stand
    // for its word.
    QTest::newRow("middle of an across word") << 3 << 3 << true << std::string("(1,1)D") << std::string("(3,2)A");
    QTest::newRow("end of a down word") << 3 << 3 << false << std::string("(4,2)D") << std::string("(1,1)D");
    QTest::newRow("last down word wraps to the first across") << 4 << 3 << false << std::string("(1,1)A")
                                                               << std::string("(3,1)D");
    // A square in no word of its direction starts the walk over at either end.
    QTest::newRow("square in no down word") << 2 << 1 << false << std::string("(1,1)A") << std::string("(4,2)D");
    QTest::newRow("black square") << 4 << 1 << true << std::string("(1,1)A") << std::string("(4,2)D");
    QTest::newRow("outside the grid") << 9 << -2 << true << std::string("(1,1)A") << std::string("(4,2)D");
}

void WordOrderTest::nextAndPreviousWordFromAnySquare()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(std::string, next);
    QFETCH(std::string, previous);
    const TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    QCOMPARE(Named(NextWord(puzzle, {col, row, across})), next);
    QCOMPARE(Named(PreviousWord(puzzle, {col, row, across})), previous);
}

// In "A#/#A" both white squares have only black squares or the edge beside them, and a run of one
// square is no word. The drawing is passed as the message, to tell which round failed.
void WordOrderTest::aGridWithoutWordsHasNoNextWord()
{
    for (const char *drawing : {"", "A", "A#/#A"}) {
        const TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(drawing);
        QVERIFY2(!NextWord(puzzle, {1, 1, true}), drawing);
        QVERIFY2(!PreviousWord(puzzle, {1, 1, true}), drawing);
    }
}

// Each row gives the letters already filled in, drawn like the answers with a dot for an empty
// square. The search starts after the given square: in the rebus row (1,1) is itself empty and the
// result is still "none".
void WordOrderTest::nextEmptySquareComesLaterInTheSameWord_data()
{
    QTest::addColumn<std::string>("entries");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<std::string>("empty");

    // In the third row, ".R.W", the square (2,3) after the start is filled, so the search goes on
    // to (3,3).
    QTest::newRow("skips filled squares") << std::string("...#/.#../.R.W") << 1 << 3 << true << std::string("(3,3)");
    QTest::newRow("from a filled square") << std::string("...#/.#../.R.W") << 2 << 3 << true << std::string("(3,3)");
    // Earlier empty squares of the word are not gone back to.
    QTest::newRow("none after it") << std::string("...#/.#../.R.W") << 3 << 3 << true << std::string("none");
    QTest::newRow("last square") << std::string("...#/.#../....") << 4 << 3 << true << std::string("none");
    QTest::newRow("down word") << std::string("C..#/.#../....") << 1 << 1 << false << std::string("(1,2)");
    QTest::newRow("rebus counts as filled") << std::string("...#/O#../[TH]...") << 1 << 1 << false
                                            << std::string("none");
    QTest::newRow("square in no word that way") << std::string("...#/.#../....") << 2 << 1 << false << std::string("none");
    QTest::newRow("black square") << std::string("...#/.#../....") << 2 << 2 << true << std::string("none");
}

void WordOrderTest::nextEmptySquareComesLaterInTheSameWord()
{
    QFETCH(std::string, entries);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(std::string, empty);
    // The grid comes from the answers and the entries are laid over it, so the entries must be
    // drawn with the same shape.
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    TPencilMarks pencil;
    pencil.Resize(puzzle.Width, puzzle.Height);
    fixture::SetDrawnEntries(puzzle, pencil, entries);
    QCOMPARE(Named(NextEmptyInWord(puzzle, col, row, across)), empty);
}

void WordOrderTest::squaresOfAWordRunFromItsStart_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<std::string>("squares");

    QTest::newRow("from its start") << 1 << 3 << true << std::string("(1,3)(2,3)(3,3)(4,3)");
    QTest::newRow("from its middle") << 3 << 3 << true << std::string("(1,3)(2,3)(3,3)(4,3)");
    QTest::newRow("down to the edge") << 4 << 3 << false << std::string("(4,2)(4,3)");
    // A run of one square gives an empty list, not a list of that one square.
    QTest::newRow("lone square") << 2 << 3 << false << std::string();
    QTest::newRow("black") << 2 << 2 << true << std::string();
    QTest::newRow("outside") << 0 << 1 << true << std::string();
}

void WordOrderTest::squaresOfAWordRunFromItsStart()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(std::string, squares);
    const TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    QCOMPARE(Named(SquaresOfWord(puzzle, {col, row, across})), squares);
}

// Empty squares are not wrong; a rebus square holding only its first letter is.
void WordOrderTest::wrongSquaresAreFilledSquaresThatDifferFromTheAnswer()
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    TPencilMarks pencil;
    pencil.Resize(puzzle.Width, puzzle.Height);
    // The third row holds T for [TH], an empty square, a lower-case o for O and an x for W. Only
    // the first and last are wrong, so the case of a letter does not matter.
    fixture::SetDrawnEntries(puzzle, pencil, "CXT#/o#RE/T.ox");
    QCOMPARE(Named(WrongSquaresOfWord(puzzle, {2, 3, true})), std::string("(1,3)(4,3)"));
    QCOMPARE(Named(WrongSquaresOfWord(puzzle, {1, 1, true})), std::string("(2,1)"));
    QCOMPARE(Named(WrongSquaresOfWord(puzzle, {1, 1, false})), std::string("(1,3)"));
    // The single-square check agrees with the list: neither an empty square nor a black one is
    // wrong.
    QVERIFY(!IsWrongLetter(puzzle, 2, 3));
    QVERIFY(!IsWrongLetter(puzzle, 4, 1));
    // With the whole rebus entered, the down word CO[TH] has no wrong square left. The X at (2,1)
    // stays for the next check.
    fixture::SetDrawnEntries(puzzle, pencil, "CXT#/o#RE/[TH]...");
    QCOMPARE(Named(WrongSquaresOfWord(puzzle, {1, 1, false})), std::string());
    // Without a solution there is nothing to compare with, so even the X that was reported above
    // is no longer wrong.
    puzzle.HasSolution = false;
    QCOMPARE(Named(WrongSquaresOfWord(puzzle, {1, 1, true})), std::string());
}

// The target is a square with a direction, not always a word's start. With skipFilled, full words
// are passed over and the target is the first empty square of the next word that has one.
void WordOrderTest::wordEndGoesOnToTheNextClue_data()
{
    QTest::addColumn<std::string>("entries");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("skipFilled");
    QTest::addColumn<std::string>("target");

    QTest::newRow("the next word's start") << std::string("...#/.#../....") << 3 << 1 << true << false
                                           << std::string("(3,2)A");
    QTest::newRow("a full next word without skipping") << std::string("...#/.#RE/....") << 3 << 1 << true << false
                                                       << std::string("(3,2)A");
    QTest::newRow("a full next word skipped") << std::string("...#/.#RE/....") << 3 << 1 << true << true
                                              << std::string("(1,3)A");
    // RE holds its R already, so the target is (4,2) and not the word's start at (3,2).
    QTest::newRow("the next word's first empty square") << std::string("CAT#/.#R./....") << 3 << 1 << true << true
                                                        << std::string("(4,2)A");
    QTest::newRow("across runs on into down") << std::string("...#/.#../....") << 4 << 3 << true << false
                                              << std::string("(1,1)D");
    QTest::newRow("the last down word wraps") << std::string("...#/.#../....") << 4 << 3 << false << false
                                              << std::string("(1,1)A");
    QTest::newRow("wrapping past full across words") << std::string("CAT#/O#RE/....") << 4 << 3 << false << true
                                                     << std::string("(1,3)A");
    // The only empty square is (2,1), in the word being left. The search passes the other five
    // words and comes round to it.
    QTest::newRow("back to the word's own empty square") << std::string("C.T#/O#RE/[TH]ROW") << 3 << 1 << true
                                                         << true << std::string("(2,1)A");
    // With no empty square anywhere, skipping finds nothing and the result is the same as without
    // it.
    QTest::newRow("a full grid goes to the next word") << std::string("CAT#/O#RE/[TH]ROW") << 3 << 1 << true << true
                                                       << std::string("(3,2)A");
    // Unlike NextWord, which starts the walk over from such a square, this gives no target.
    QTest::newRow("a square in no word that way") << std::string("...#/.#../....") << 2 << 1 << false << true
                                                  << std::string("none");
}

// From the last square of a word (any square of it names the word).
void WordOrderTest::wordEndGoesOnToTheNextClue()
{
    QFETCH(std::string, entries);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(bool, skipFilled);
    QFETCH(std::string, target);
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(Answers);
    TPencilMarks pencil;
    pencil.Resize(puzzle.Width, puzzle.Height);
    fixture::SetDrawnEntries(puzzle, pencil, entries);
    QCOMPARE(Named(WordEndTarget(puzzle, {col, row, across}, skipFilled)), target);
}

// The tests use only puzzle data and no widgets, so no application object is created.
QTEST_APPLESS_MAIN(WordOrderTest)
#include "WordOrderTest.moc"
