// SPDX-License-Identifier: MIT
// The full puzzle: a record converts into it without loss, it travels as
// bytes that a damaged copy cannot get past, and its letters are kept in
// progress lines that a reader of the lines alone still understands.
#include "FullPuzzleFixture.h"
#include "RecordFixture.h"
#include "logic/AnswerCheck.h"
#include "logic/ClueLists.h"
#include "logic/Numbering.h"
#include "logic/WordSquares.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/ProgressStore.h"
#include "TestFiles.h"

#include <QTest>

namespace {
// A full puzzle from its squares ("#" black), its words named "A<n>" and "D<n>".
TFullPuzzle FullFromRows(const std::vector<std::vector<std::string>> &rows)
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromSquares(rows);
    fixture::NameWordClues(puzzle);
    return puzzle;
}

// 4 wide, 2 high; (2,1) is the rebus BAT, (4,2) the Greek letter omega.
TFullPuzzle RebusPuzzle()
{
    // The outer list holds the rows from the top, while columns and rows are counted from 1 with
    // the column first. The omega is one letter of two bytes in UTF-8, and BAT is three letters in
    // one square, so neither fits a format that keeps one byte per square.
    TFullPuzzle puzzle = FullFromRows({{"C", "BAT", "S", "#"}, {"A", "R", "E", "\xCE\xA9"}});
    puzzle.Cells[puzzle.Index(1, 1)].Circled = true;
    puzzle.Cells[puzzle.Index(3, 2)].Shade = 0xC0C0C0;
    puzzle.Title = "Title";
    puzzle.Notes = "The circled squares spell a word.";
    // At 269 characters the clue is longer than the 255 a single byte can count, so a length kept
    // too narrow would show up when the puzzle is read back.
    puzzle.Across[0].Text = std::string(269, 'x');
    return puzzle;
}

// 3 by 3: a void corner, bars given on either side of an edge, a given
// letter, and a cryptic clue in italics and bold with its enumeration.
TFullPuzzle BarredPuzzle()
{
    // In the drawing "/" ends a row, "~" is the void square, "|" puts a bar to the right of the A
    // at (2,1) and "_" one below the D at (2,2).
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing("~A|B/CD_E/FGH");
    // This bar is stored on the lower square of its edge, (3,3), and must also be found when
    // asking for the bar below (3,2).
    puzzle.Cells[puzzle.Index(3, 3)].Bars |= BAR_TOP;
    puzzle.Cells[puzzle.Index(3, 2)].Given = true;
    fixture::NameWordClues(puzzle);
    // This replaces the whole clue, so it has to follow the naming of the clues. Clue 4 is FGH in
    // the bottom row, which gives the enumeration 3. Style positions count bytes: "Café" takes
    // five because its last letter takes two, so the first stretch covers bytes 0 to 4, and the
    // second starts at 6, after the space, and covers "owner".
    puzzle.Across[1] = {4, "Caf\xC3\xA9 owner, at first", {{0, 5, STYLE_ITALIC}, {6, 5, STYLE_BOLD | STYLE_ITALIC}}, "3"};
    return puzzle;
}

// BarredPuzzle with a square of two further right answers, a hint on a
// clue without styles and one on a clue with them, and a stretch in every
// style at once.
TFullPuzzle AlternativesPuzzle()
{
    // Starting from BarredPuzzle lets a test take the additions off again and compare the bytes
    // with those of the plain puzzle.
    TFullPuzzle puzzle = BarredPuzzle();
    puzzle.Cells[puzzle.Index(2, 1)].OtherAnswers = {"O", "\xC3\x84"};
    puzzle.Across[0].Hint = "HINTZ";
    puzzle.Across[1].Hint = "A drink's seller";
    // The clue is 21 bytes long, so a stretch of five from byte 12 ends at 17, inside the text and
    // clear of the stretch that ends at byte 11.
    puzzle.Across[1].Styles.push_back({12, 5, STYLE_ALL});
    // This clue's text is its name, "D1", so two stretches of one byte each cover it exactly and
    // meet without overlapping.
    puzzle.Down[0].Styles = {{0, 1, STYLE_UNDERLINE}, {1, 1, STYLE_STRIKE | STYLE_SUBSCRIPT}};
    puzzle.Down[1].Styles = {{0, 2, STYLE_SUPERSCRIPT | STYLE_SMALL_CAPS}};
    return puzzle;
}

// A puzzle whose clue carries one styled stretch.
TFullPuzzle StyledAt(uint32_t start, uint32_t length, uint8_t style)
{
    // The bounds are passed on unchecked, so a caller can ask for a stretch that no reader should
    // accept. The clue they apply to is the 21-byte one with the two-byte letter at bytes 3 and 4.
    TFullPuzzle puzzle = BarredPuzzle();
    puzzle.Across[1].Styles = {{start, length, style}};
    return puzzle;
}
} // namespace

// The slots keep no state between them: each builds its puzzles afresh from the helpers above, so
// their order does not matter. A slot ending in _data fills a table, and QtTest runs the slot of
// the same name once per row. A failed check returns from the slot at once, so the later checks in
// a test may rely on the earlier ones.
class FullPuzzleTest : public QObject {
    Q_OBJECT

private slots:
    void recordBecomesTheSamePuzzleInFull();
    void everyRecordByteSurvivesAsText();
    void encodedPuzzleDecodesToItself();
    void barsVoidGivenLettersAndClueStylesTravelInTheEncoding();
    void furtherAnswersHintsAndEveryStyleTravelInTheEncoding();
    void encodingsOfShippedProgramsReadAndWriteByteForByte();
    void fileSolveTravelsInTheEncoding_data();
    void fileSolveTravelsInTheEncoding();
    void damagedEncodingsAreRefusedWithAReason_data();
    void damagedEncodingsAreRefusedWithAReason();
    void tailOfAProgramGivesRecordAndFullPuzzle();
    void rebusSquareHoldingOnlyItsFirstLetterIsWrong();
    void squareWithTwoRightAnswersTakesEither_data();
    void squareWithTwoRightAnswersTakesEither();
    void rectangularGridNumbersOnlyRealWords();
    void progressOfARecordPuzzleIsTheRecordsBytes();
    void rebusAndOtherLettersFollowTheProgressLines();
    void damagedExtraLinesRestoreNothingWrong();
    void recordLikePuzzleKeepsItsRecordsKey();
};

// Builds a record with clues, an author and entries, converts it, and then asks both forms the
// same questions, so the logic functions must agree whichever form they are given.
void FullPuzzleTest::recordBecomesTheSamePuzzleInFull()
{
    TPuzzleRecord record = fixture::RecordFromGrid({"CAT#", "A#..", "....", "#..."});
    fixture::NameClues(record, {"CAT#", "A#..", "....", "#..."});
    fixture::SetAuthor(record, "Jane Doe");
    // The small x at (4,3) shows that an entry comes across as it was typed, without being turned
    // into a capital.
    fixture::SetEntries(record, {"C   ", "    ", "   x", "    "});
    const TFullPuzzle full = FullPuzzleFromRecord(record);
    QCOMPARE(full.Width, 4);
    QCOMPARE(full.Height, 4);
    QVERIFY(full.FromRecord);
    QCOMPARE(full.Author, std::string("Jane Doe"));
    QCOMPARE(full.Entry(1, 1), std::string("C"));
    QCOMPARE(full.Entry(4, 3), std::string("x"));
    QCOMPARE(full.Answer(2, 1), std::string("A"));
    // The loops run to 6 on a grid of 4 by 4, so squares beyond the right and bottom edges are
    // compared as well. Both forms have to give the same answers there, since the numbering looks
    // at neighbours past the edge.
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col) {
            QCOMPARE(full.IsBlack(col, row), record.IsBlack(col, row));
            QCOMPARE(IsAcrossStart(full, col, row), IsAcrossStart(record, col, row));
            QCOMPARE(IsDownStart(full, col, row), IsDownStart(record, col, row));
            QCOMPARE(ClueNumberAt(full, col, row), ClueNumberAt(record, col, row));
        }
    // The clue lists are built separately from each form and then compared whole, which covers
    // numbers, texts and order together.
    const TClueEntries fromRecord = BuildClueEntries(record);
    const TClueEntries fromFull = BuildClueEntries(full);
    QCOMPARE(fromFull.Across, fromRecord.Across);
    QCOMPARE(fromFull.Down, fromRecord.Down);
}

void FullPuzzleTest::everyRecordByteSurvivesAsText()
{
    // Takes each byte from 1 to 255 to text and back. The bytes from 128 up are the hard ones,
    // because they are not valid UTF-8 on their own and need a text form that leads back to the
    // same byte.
    for (int b = 1; b < 256; ++b) {
        const std::string text = RecordByteText(uint8_t(b));
        QVERIFY2(RecordByteOf(text) == uint8_t(b), QByteArray::number(b));
    }
    // Text that is no single record byte must give no byte at all, rather than its first letter or
    // the first byte of its encoding.
    QVERIFY(!RecordByteOf("BAT"));
    QVERIFY(!RecordByteOf("\xCE\xA9"));
}

// Sends a puzzle through the encoder and the decoder and compares the whole puzzle, so a field the
// encoding dropped would make the two differ.
void FullPuzzleTest::encodedPuzzleDecodesToItself()
{
    TFullPuzzle puzzle = RebusPuzzle();
    puzzle.SetEntry(2, 1, "BAT");
    // The flag is cleared while the squares keep their answers, so the encoding has to carry the
    // two independently of each other.
    puzzle.HasSolution = false;
    TFullPuzzle back;
    std::string error;
    QVERIFY2(DecodeFullPuzzle(EncodeFullPuzzle(puzzle), back, error), error.c_str());
    QVERIFY(back == puzzle);
}

void FullPuzzleTest::barsVoidGivenLettersAndClueStylesTravelInTheEncoding()
{
    const TFullPuzzle puzzle = BarredPuzzle();
    TFullPuzzle back;
    std::string error;
    QVERIFY2(DecodeFullPuzzle(EncodeFullPuzzle(puzzle), back, error), error.c_str());
    QVERIFY(back == puzzle);
    // A void square counts as black too, so code that only asks about black squares leaves it out
    // of the words.
    QVERIFY(back.IsVoid(1, 1) && back.IsBlack(1, 1));
    // The first two bars come from the drawing. The third was given as the top of (3,3) and is
    // asked for here from the square above it.
    QVERIFY(back.BarRightOf(2, 1) && back.BarBelow(2, 2) && back.BarBelow(3, 2));
    QCOMPARE(back.Across[1].Enumeration, std::string("3"));
}

void FullPuzzleTest::furtherAnswersHintsAndEveryStyleTravelInTheEncoding()
{
    const TFullPuzzle puzzle = AlternativesPuzzle();
    TFullPuzzle back;
    std::string error;
    QVERIFY2(DecodeFullPuzzle(EncodeFullPuzzle(puzzle), back, error), error.c_str());
    QVERIFY(back == puzzle);
    // The extra brackets keep the commas of the list from being read as further arguments of the
    // macro.
    QCOMPARE(back.Cell(2, 1).OtherAnswers, (std::vector<std::string>{"O", "\xC3\x84"}));
    QCOMPARE(back.Across[0].Hint, std::string("HINTZ"));
    // This clue was given a hint and nothing else, so the hint must not bring styles or an
    // enumeration with it when it is read back.
    QVERIFY(back.Across[0].Styles.empty() && back.Across[0].Enumeration.empty());
    QCOMPARE(back.Across[1].Styles.back().Style, STYLE_ALL);

    // Taking them away again gives the bytes of the puzzle without them.
    TFullPuzzle plain = back;
    plain.Cells[plain.Index(2, 1)].OtherAnswers.clear();
    for (TFullClue &clue : plain.Across)
        clue.Hint.clear();
    // Only the third stretch goes, because the first two belong to BarredPuzzle and have to stay
    // for the bytes to match.
    plain.Across[1].Styles.pop_back();
    plain.Down[0].Styles.clear();
    plain.Down[1].Styles.clear();
    QCOMPARE(EncodeFullPuzzle(plain), EncodeFullPuzzle(BarredPuzzle()));
}

// The seeds were written by the programs already shipped: a puzzle without
// the later features has the same bytes now.
void FullPuzzleTest::encodingsOfShippedProgramsReadAndWriteByteForByte()
{
    // A seed is either a bare encoding or a longer file that ends in a carried puzzle and a
    // record. The bare form is tried first, and its failure leads to the second reading.
    for (const char *name : {"full-ipuz-puzzle.bin", "open-full.bin", "open-notes.bin", "open-rebus.bin"}) {
        const QByteArray read = ReadFile(QStringLiteral(RUNKELVO_FULL_SEEDS "/") + QLatin1String(name));
        QVERIFY2(read != "<unreadable>", name);
        const std::string bytes = read.toStdString();
        TFullPuzzle puzzle;
        std::string error;
        if (DecodeFullPuzzle(bytes, puzzle, error)) {
            // Decoding alone could hide a changed layout that the reader still puts up with, so
            // the puzzle is written again and compared with the bytes it came from.
            QVERIFY2(EncodeFullPuzzle(puzzle) == bytes, name);
            continue;
        }
        TPuzzleTail tail;
        QVERIFY2(SplitPuzzleTail(bytes, tail, error) && tail.HasFull, name);
        // The carried part is written anew from the puzzle just read, and its length then tells
        // where in the file it must begin.
        const std::string carried = FullPuzzleWithTrailer(tail.Full);
        // The sizes are unsigned, so this check has to come before the subtraction below, which
        // would otherwise wrap round to a huge position.
        QVERIFY2(bytes.size() >= carried.size() + RECORD_SIZE, name);
        // From the end backwards the file holds the record and then the full puzzle with its
        // trailer. Just that middle part is compared, since what stands in front of it is not the
        // puzzle's own.
        QVERIFY2(bytes.compare(bytes.size() - RECORD_SIZE - carried.size(), carried.size(), carried) == 0, name);
    }
}

// A file's solve: marks, time or both. Without it the bytes stay those of the
// puzzle alone.
void FullPuzzleTest::fileSolveTravelsInTheEncoding_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("marks");
    // A time of -1 means that no time is kept, which sets this row apart from the timer that
    // stopped at 0.
    QTest::newRow("marks only") << -1 << false << true;
    QTest::newRow("time only") << 754 << false << false;
    QTest::newRow("stopped timer at zero") << 0 << true << false;
    // 2147483647 is the largest value of a signed 32-bit number, one below the time that the
    // damaged encodings use as out of range.
    QTest::newRow("marks and the longest time") << 2147483647 << true << true;
}

void FullPuzzleTest::fileSolveTravelsInTheEncoding()
{
    QFETCH(int, seconds);
    QFETCH(bool, stopped);
    QFETCH(bool, marks);
    TFullPuzzle puzzle = RebusPuzzle();
    puzzle.SetEntry(1, 1, "C");
    puzzle.Solve.Seconds = seconds;
    puzzle.Solve.TimerStopped = stopped;
    if (marks) {
        // The marks hold one byte per square in the order of Cells. Setting the first and the last
        // and leaving the others at zero would show a list that is shifted or cut short.
        puzzle.Solve.Marks.assign(puzzle.Cells.size(), 0);
        puzzle.Solve.Marks[0] = SOLVE_PENCILLED | SOLVE_WRONG;
        puzzle.Solve.Marks.back() = SOLVE_REVEALED | SOLVE_CHECKED;
    }
    TFullPuzzle back;
    std::string error;
    const std::string bytes = EncodeFullPuzzle(puzzle);
    QVERIFY2(DecodeFullPuzzle(bytes, back, error), error.c_str());
    QVERIFY(back == puzzle);
    TFullPuzzle alone = puzzle;
    alone.Solve = TFileSolve{};
    const std::string without = EncodeFullPuzzle(alone);
    QVERIFY(bytes != without);
    // The variable still holds the solve from the decode before, so this also asks that reading a
    // puzzle without one clears it. The cuts that follow start at the length of this shorter
    // encoding, where a piece could most easily pass for a whole puzzle.
    QVERIFY(DecodeFullPuzzle(without, back, error) && back == alone);
    // Every shorter piece is refused.
    for (size_t cut = without.size(); cut < bytes.size(); ++cut)
        QVERIFY(!DecodeFullPuzzle(bytes.substr(0, cut), back, error));
}

void FullPuzzleTest::damagedEncodingsAreRefusedWithAReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The rows start from an encoding the decoder accepts and spoil one thing in it, so a refusal
    // comes from that one change.
    const std::string good = EncodeFullPuzzle(RebusPuzzle());
    QTest::newRow("empty") << QByteArray();
    // The first four bytes are the signature. They are replaced one for one, so the rest keeps its
    // place.
    QTest::newRow("no signature") << QByteArray::fromStdString("XXXX" + good.substr(4));
    QTest::newRow("cut short") << QByteArray::fromStdString(good.substr(0, good.size() / 2));
    QTest::newRow("one byte too many") << QByteArray::fromStdString(good + "x");
    std::string wide = good;
    // The byte right after the signature is the width, and 65 is one more than the widest grid.
    wide[4] = char(65);
    QTest::newRow("wider than 64") << QByteArray::fromStdString(wide);
    std::string bad = good;
    // The byte 0xFF does not occur anywhere in UTF-8, so putting it in place of the T makes the
    // title unreadable without changing its length.
    bad[bad.find("Title")] = char(0xFF);
    QTest::newRow("text not UTF-8") << QByteArray::fromStdString(bad);
    // The stretch would end at byte 29 of a clue that has 21.
    QTest::newRow("style past the clue's end") << QByteArray::fromStdString(EncodeFullPuzzle(StyledAt(20, 9, STYLE_BOLD)));
    // Four bytes from the start end between the two bytes of the accented letter.
    QTest::newRow("style inside a character") << QByteArray::fromStdString(EncodeFullPuzzle(StyledAt(0, 4, STYLE_BOLD)));
    QTest::newRow("style of no kind") << QByteArray::fromStdString(EncodeFullPuzzle(StyledAt(0, 3, 128)));
    QTest::newRow("empty style") << QByteArray::fromStdString(EncodeFullPuzzle(StyledAt(1, 0, STYLE_ITALIC)));
    TFullPuzzle emptyAnswer = AlternativesPuzzle();
    // The square is given a list of one further answer which has no letters, unlike a square with
    // no list at all.
    emptyAnswer.Cells[emptyAnswer.Index(3, 1)].OtherAnswers = {""};
    QTest::newRow("empty further answer") << QByteArray::fromStdString(EncodeFullPuzzle(emptyAnswer));
    const std::string alternatives = EncodeFullPuzzle(AlternativesPuzzle());
    // These are the bytes of the list at (2,1): the count 2 in two bytes, the length 1 in four,
    // each with the low byte first, and then the O. The length of 7 must be given, because the
    // text would otherwise end at its first zero byte.
    const std::string answers("\x02\x00\x01\x00\x00\x00O", 7);
    std::string countless = alternatives;
    // The count becomes 65535 while the two answers behind it stay as they are, so a reader that
    // trusted it would run far past the list.
    countless.replace(countless.find(answers), 2, "\xFF\xFF");
    QTest::newRow("more further answers than bytes") << QByteArray::fromStdString(countless);
    std::string noAnswers = alternatives;
    // The count becomes 0 while the answers stay behind it. A square without further answers has
    // to be written without a list, which keeps to one form for one puzzle.
    noAnswers.replace(noAnswers.find(answers), 2, std::string(2, '\0'));
    QTest::newRow("no further answers") << QByteArray::fromStdString(noAnswers);
    std::string emptyHint = alternatives;
    emptyHint.replace(emptyHint.find("\x05\x00\x00\x00HINTZ"), 9, std::string(4, '\0'));
    QTest::newRow("empty hint") << QByteArray::fromStdString(emptyHint);
    std::string longHint = alternatives;
    longHint[longHint.find("\x05\x00\x00\x00HINTZ")] = '\x7F';
    QTest::newRow("hint past the end") << QByteArray::fromStdString(longHint);
    TFullPuzzle solved = RebusPuzzle();
    solved.Solve.Marks.assign(solved.Cells.size(), SOLVE_WRONG);
    const std::string withSolve = EncodeFullPuzzle(solved);
    // The solve stands at the end: one byte of flags, four of time and then a mark for each
    // square. With 8 squares it starts 13 bytes before the end.
    const size_t solveAt = withSolve.size() - solved.Cells.size() - 5;
    std::string unknownMark = withSolve;
    // The last byte is the mark of the last square, and 16 is none of the marks the program knows.
    unknownMark.back() = char(16);
    QTest::newRow("file solve with an unknown mark") << QByteArray::fromStdString(unknownMark);
    std::string unknownFlag = withSolve;
    unknownFlag[solveAt] = char(4 | 2);
    QTest::newRow("file solve with an unknown flag") << QByteArray::fromStdString(unknownFlag);
    std::string tooLong = withSolve;
    // With the low byte first these four bytes are 2147483648, one more than the longest time. The
    // length is given because the text begins with zero bytes.
    tooLong.replace(solveAt + 1, 4, std::string("\x00\x00\x00\x80", 4));
    QTest::newRow("file solve's time out of range") << QByteArray::fromStdString(tooLong);
    // No flags, no marks and a time of -1 say nothing at all. Such a solve is refused, so a puzzle
    // without a solve has a single encoding.
    std::string empty = withSolve.substr(0, solveAt) + std::string("\x00\xFF\xFF\xFF\xFF", 5);
    QTest::newRow("empty file solve") << QByteArray::fromStdString(empty);
    std::string flagOnly = good;
    // This bit in byte 8 announces a solve. It is set here on an encoding that ends without one,
    // so the reader finds no bytes where the solve should be.
    flagOnly[8] = char(flagOnly[8] | 4);
    QTest::newRow("file solve flag without a solve") << QByteArray::fromStdString(flagOnly);
}

void FullPuzzleTest::damagedEncodingsAreRefusedWithAReason()
{
    QFETCH(QByteArray, bytes);
    TFullPuzzle puzzle;
    std::string error;
    QVERIFY(!DecodeFullPuzzle(bytes.toStdString(), puzzle, error));
    QVERIFY(!error.empty());
    // A refusal must not leave a half-read puzzle behind: the width stays at the 0 of a new
    // puzzle, even where the damage comes late in the bytes.
    QCOMPARE(puzzle.Width, 0);
}

// Reads the end of a program file, first with a record alone and then with a full puzzle in front
// of it. The text "player" stands in for the program's own bytes.
void FullPuzzleTest::tailOfAProgramGivesRecordAndFullPuzzle()
{
    const TPuzzleRecord record = fixture::RecordFromGrid({"AB", "CD"});
    // The record is appended just as it lies in memory, which makes it the last RECORD_SIZE bytes
    // of the file.
    const std::string recordBytes(reinterpret_cast<const char *>(&record), RECORD_SIZE);
    TPuzzleTail tail;
    std::string error;
    QVERIFY(SplitPuzzleTail("player" + recordBytes, tail, error));
    QVERIFY(!tail.HasFull);
    QCOMPARE(tail.Record.GridSize, int16_t(2));

    const std::string carried = FullPuzzleWithTrailer(RebusPuzzle());
    // The same tail is filled a second time, so HasFull has to follow the new file and not keep
    // its earlier value.
    QVERIFY(SplitPuzzleTail("player" + carried + recordBytes, tail, error));
    QVERIFY(tail.HasFull);
    QVERIFY(tail.Full == RebusPuzzle());

    // A trailer whose length reaches before the file's start, or a damaged
    // full puzzle, is an error, not a reason to read elsewhere.
    std::string lying = carried;
    lying[lying.size() - 2] = char(0x7F);
    QVERIFY(!SplitPuzzleTail(lying + recordBytes, tail, error));
    std::string damaged = carried;
    // The carried part begins with the encoding's signature, so this spoils the puzzle while its
    // trailer still points to the right place.
    damaged[0] = 'X';
    QVERIFY(!SplitPuzzleTail(damaged + recordBytes, tail, error));
    QVERIFY(!SplitPuzzleTail("short", tail, error));
}

void FullPuzzleTest::rebusSquareHoldingOnlyItsFirstLetterIsWrong()
{
    TFullPuzzle puzzle = RebusPuzzle();
    // Copying the answers into the squares makes a solved grid, the starting point from which one
    // square is then changed.
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            puzzle.SetEntry(col, row, puzzle.Answer(col, row));
    QVERIFY(IsGridCorrect(puzzle));
    puzzle.SetEntry(2, 1, "B");
    // A grid is complete once its white squares hold something. Whether it is correct depends on
    // the whole entry, so B in the square of BAT fills it but is wrong.
    QVERIFY(IsGridComplete(puzzle));
    QVERIFY(!IsGridCorrect(puzzle));
    QVERIFY(IsWrongSquare(puzzle, 2, 1));
    puzzle.SetEntry(2, 1, "");
    QVERIFY(!IsGridComplete(puzzle));
}

void FullPuzzleTest::squareWithTwoRightAnswersTakesEither_data()
{
    // The rows give what is typed at (2,1), whether it counts as right, and what AnswerHeld
    // returns. A right entry is returned as typed, while a wrong one gives way to the square's
    // first answer. Case matters, and "OA" is not a way to enter both answers.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QByteArray>("held"); // what the celebration shows there
    QTest::newRow("the first answer") << QByteArray("O") << true << QByteArray("O");
    QTest::newRow("the further answer") << QByteArray("A") << true << QByteArray("A");
    QTest::newRow("another letter") << QByteArray("X") << false << QByteArray("O");
    QTest::newRow("small further answer") << QByteArray("a") << false << QByteArray("O");
    QTest::newRow("both answers at once") << QByteArray("OA") << false << QByteArray("O");
}

// "C O T / A # A": the middle of the top row takes O or A, the other
// squares their one answer.
void FullPuzzleTest::squareWithTwoRightAnswersTakesEither()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, right);
    QFETCH(QByteArray, held);
    TFullPuzzle puzzle = FullFromRows({{"C", "O", "T"}, {"A", "#", "A"}});
    puzzle.Cells[puzzle.Index(2, 1)].OtherAnswers = {"A"};
    // The other white squares are filled with their answers first, so the verdict on the whole
    // grid depends on the top middle square alone. The black square at (2,2) is left out.
    for (const auto &[col, row] : {std::pair{1, 1}, {3, 1}, {1, 2}, {3, 2}})
        puzzle.SetEntry(col, row, puzzle.Answer(col, row));
    puzzle.SetEntry(2, 1, entry.toStdString());
    QCOMPARE(puzzle.IsRight(2, 1, entry.toStdString()), right);
    QCOMPARE(IsWrongLetter(puzzle, 2, 1), !right);
    QCOMPARE(IsGridCorrect(puzzle), right);
    // A wrong entry must be listed once, and a right further answer must not be listed at all.
    QCOMPARE(WrongSquares(puzzle).size(), size_t(right ? 0 : 1));
    QCOMPARE(puzzle.AnswerHeld(2, 1), held.toStdString());
    // A further answer belongs to its own square only.
    QVERIFY(!puzzle.IsRight(1, 1, "A") && !puzzle.IsRight(3, 1, "O"));
    QCOMPARE(puzzle.AnswerHeld(1, 1), std::string("C"));
}

// A white square at the edge of a full puzzle starts no word in a direction
// where it stands alone, whatever the grid's shape.
void FullPuzzleTest::rectangularGridNumbersOnlyRealWords()
{
    const TFullPuzzle column = FullFromRows({{"A"}, {"B"}, {"C"}});
    QVERIFY(!IsAcrossStart(column, 1, 1));
    QVERIFY(IsDownStart(column, 1, 1));
    QCOMPARE(int(column.Across.size()), 0);
    const TFullPuzzle wide = FullFromRows({{"A", "B", "C", "D", "E"}, {"F", "#", "#", "#", "G"}});
    // Number 1 goes to the corner, which starts both an across and a down word. B, C and D have
    // black squares below them, so the next start is E, whose down word EG gets number 2. F and G
    // stand alone across and start nothing there.
    QCOMPARE(ClueNumberAt(wide, 5, 1), 2);
    QCOMPARE(int(wide.Down.size()), 2);
    QCOMPARE(WordStart(wide, false, 2).Col, 5);
}

void FullPuzzleTest::progressOfARecordPuzzleIsTheRecordsBytes()
{
    TPuzzleRecord record = fixture::RecordFromGrid({"CAT", "A#A", "TAX"});
    // Two of the entries are bytes above 127, which the full puzzle holds as text and has to write
    // back as the same single bytes.
    fixture::SetEntries(record, {"C\x81 ", "   ", "  \xDB"});
    const TFullPuzzle full = FullPuzzleFromRecord(record);
    QCOMPARE(EncodeProgress(full), EncodeProgress(record));
    QCOMPARE(PuzzleKey(full), PuzzleKey(record));
    // This copy starts without entries, so the letters compared at the end can only have come from
    // the progress lines.
    TFullPuzzle restored = FullPuzzleFromRecord(fixture::RecordFromGrid({"CAT", "A#A", "TAX"}));
    DecodeProgress(restored, EncodeProgress(record));
    QVERIFY(restored.Entries == full.Entries);
}

void FullPuzzleTest::rebusAndOtherLettersFollowTheProgressLines()
{
    // The puzzle is 4 wide and 2 high, but its progress begins with four lines of four, the square
    // a record would have.
    TFullPuzzle puzzle = RebusPuzzle();
    puzzle.SetEntry(1, 1, "C");
    puzzle.SetEntry(2, 1, "BAT");
    puzzle.SetEntry(4, 2, "\xCE\xA9");
    const std::string text = EncodeProgress(puzzle);
    // The square of the record's lines first, each rebus as its first letter.
    QVERIFY(text.rfind("CB  \r\n    \r\n    \r\n    \r\n#RunKelvo entries\r\n", 0) == 0);
    // The extra lines give the row before the column, the other way round from the calls: BAT at
    // column 2 of row 1 is written "1 2 BAT".
    QVERIFY(text.find("1 2 BAT\r\n") != std::string::npos);
    QVERIFY(text.find("2 4 \xCE\xA9\r\n") != std::string::npos);
    TFullPuzzle back = RebusPuzzle();
    DecodeProgress(back, text);
    QVERIFY(back.Entries == puzzle.Entries);

    // Pencilled squares follow, and only squares that hold a letter count.
    TPencilMarks pencil;
    pencil.Resize(puzzle.Width, puzzle.Height);
    pencil.Set(2, 1, true);
    // The square at (3,1) is empty, so its pencil mark must be dropped when writing and missing
    // when read back.
    pencil.Set(3, 1, true);
    const std::string pencilled = EncodeProgress(puzzle, &pencil);
    // The pencil part is added behind the text that is written without it, so what stands before
    // does not change when marks are passed.
    QVERIFY(pencilled.size() > text.size() && pencilled.rfind(text, 0) == 0);
    QCOMPARE(pencilled.substr(text.size()), std::string("#RunKelvo pencil\r\n1 2\r\n"));
    TPencilMarks read;
    DecodeProgress(back, pencilled, &read);
    QVERIFY(read.IsPencilled(2, 1));
    QVERIFY(!read.IsPencilled(3, 1));
    QVERIFY(back.Entries == puzzle.Entries);

    // A record reader of the same lines finds the letters the lines hold.
    TPuzzleRecord record = fixture::RecordFromGrid({"CBS#", "ARE.", "....", "...."});
    // The record takes its letters from the four plain lines, and the lines after them must not
    // disturb it. The rebus square therefore gives it B, the first letter of BAT.
    DecodeProgress(record, text);
    QCOMPARE(record.Entry(1, 1), uint8_t('C'));
    QCOMPARE(record.Entry(2, 1), uint8_t('B'));
}

void FullPuzzleTest::damagedExtraLinesRestoreNothingWrong()
{
    // After four blank lines comes one good entry. The lines behind it name a square outside the
    // grid, the black square at (4,1), no column or text, letters for numbers, a byte that is not
    // UTF-8, and 100 letters for one square. Each has to be skipped without stopping the reader or
    // filling a square.
    const std::string text = "    \r\n    \r\n    \r\n    \r\n#RunKelvo entries\r\n1 2 BAT\r\n9 9 FAR\r\n1 4 NO\r\n"
                             "1\r\nx y Z\r\n2 1 \xFF\r\n2 2 " + std::string(100, 'A') + "\r\n";
    TFullPuzzle puzzle = RebusPuzzle();
    DecodeProgress(puzzle, text);
    QCOMPARE(puzzle.Entry(2, 1), std::string("BAT"));
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            if (!(col == 2 && row == 1))
                QVERIFY(puzzle.Entry(col, row).empty());
}

void FullPuzzleTest::recordLikePuzzleKeepsItsRecordsKey()
{
    // A rectangle that a record holds padded with black squares.
    const TFullPuzzle wide = FullFromRows({{"C", "A", "T"}, {"A", "#", "A"}});
    const TPuzzleRecord padded = fixture::RecordFromGrid({"CAT", "A#A", "###"});
    // The added row is all black and holds no words, so the key must come out the same and
    // progress kept for one form is found for the other.
    QCOMPARE(PuzzleKey(wide), PuzzleKey(padded));
    // The second puzzle has the same shape, with single letters where the first has a rebus and an
    // omega. The two must not share a key, or the progress of one could turn up in the other.
    QVERIFY(PuzzleKey(RebusPuzzle()) != PuzzleKey(FullFromRows({{"C", "B", "S", "#"}, {"A", "R", "E", "O"}})));
}

// The tests need no application object, so this main creates none. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_APPLESS_MAIN(FullPuzzleTest)
#include "FullPuzzleTest.moc"
