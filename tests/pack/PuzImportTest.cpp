// SPDX-License-Identifier: MIT
// .puz files read into records: grids of any shape, the strings in both
// encodings, checksums, scrambling, rebus squares, extra sections, damaged
// and cut-off files, and the language the letters choose.
#include "ImportedPuzzle.h"
#include "PackFixtures.h"
#include "PuzFile.h"
#include "PuzWriter.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/Cp1252.h"
#include "logic/Numbering.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Reading and building, as the packer does; the reader's errors come back in Errors.
TBuildResult PackPuz(const std::string &bytes, const TImportOptions &options = {})
{
    // Errors from reading end the packing here, so BuildPuzzleRecord never sees the model of a
    // failed import. Warnings are not passed on; a test that checks them calls ReadPuz itself.
    const TImportResult imported = ReadPuz(bytes, options);
    if (!imported.Ok()) {
        TBuildResult failed;
        failed.Errors = imported.Errors;
        return failed;
    }
    return BuildPuzzleRecord(imported.Model);
}

// An empty key counts as no key given: the scramble test passes one to have the reader find the
// key by itself.
TImportOptions KeyOption(const std::string &key)
{
    TImportOptions options;
    options.Key = key;
    return options;
}

// The grid as a text puzzle's rows: black squares '#', black squares added
// to the right and below to make it square.
std::vector<std::string> SquareRows(const std::vector<std::string> &grid)
{
    // The side starts at the height and grows to the widest row, so n is at least as large as
    // both. For the single row "ABC.DE" it is 6.
    size_t n = grid.size();
    for (const std::string &row : grid)
        n = std::max(n, row.size());
    std::vector<std::string> rows;
    for (const std::string &row : grid) {
        // The subtraction is unsigned and cannot wrap, because n is no smaller than the longest
        // row. Both black-square characters of a .puz grid, '.' and the diagramless ':', become
        // '#' afterwards, and the padding is '#' already.
        std::string padded = row + std::string(n - row.size(), '#');
        for (char &c : padded)
            if (c == '.' || c == ':')
                c = '#';
        rows.push_back(padded);
    }
    // Since n is at least the number of rows, this appends black rows and never drops one:
    // "ABC.DE" gains five rows of "######".
    rows.resize(n, std::string(n, '#'));
    return rows;
}

// The solver's entries as "ROW COL ENTRY" and the marks as "ROW COL MARKS",
// in reading order, joined by "; ".
QString SolveText(const TFullPuzzle &full)
{
    // A square with both an entry and a mark gives two parts, the entry first, as in "1 1 C; 1 1
    // m2". A square with neither gives none, so an untouched puzzle yields an empty string.
    QStringList parts;
    for (int row = 1; row <= full.Height; ++row)
        for (int col = 1; col <= full.Width; ++col) {
            // Rows and columns count from 1, and Index takes the column before the row, the
            // reverse of the printed order.
            const size_t at = full.Index(col, row);
            if (!full.Entries[at].empty())
                parts << QStringLiteral("%1 %2 %3").arg(row).arg(col).arg(QString::fromStdString(full.Entries[at]));
            // Marks is empty when no square is marked, so the index is checked against its size
            // before use. Entries gets no such check and must have an element for each square.
            if (at < full.Solve.Marks.size() && full.Solve.Marks[at] != 0)
                parts << QStringLiteral("%1 %2 m%3").arg(row).arg(col).arg(full.Solve.Marks[at]);
        }
    return parts.join(QStringLiteral("; "));
}

// Expects nine bytes, one for each square. Accented letters must therefore be single Windows-1252
// bytes; a two-byte UTF-8 letter would push the rest out of place.
TPuzSource Full3x3(const std::string &letters)
{
    TPuzSource source;
    source.Grid = {letters.substr(0, 3), letters.substr(3, 3), letters.substr(6, 3)};
    return source;
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row, fetching columns by name and type. QVERIFY
// and QCOMPARE return from the slot when they fail, which ends that row but not the others.
class PuzImportTest : public QObject {
    Q_OBJECT

private slots:
    void checksumGivesTheKnownAnswer()
    {
        // For each byte the sum is rotated right by one bit within 16 bits and the byte is added.
        // From 0, 'a' gives 97; 97 is odd, so it turns into 48 + 32768 = 32816, and 'b' makes
        // 32914; half of that is 16457, and 'c' makes 16556.
        QCOMPARE(PuzChecksum("abc"), uint16_t(16556));
        // Long input and a start value, the answer worked out by an
        // independent implementation of the format's checksum.
        std::string bytes;
        // The product is cut to one byte. As 37 is odd, the first 256 steps go through all byte
        // values, those from 0x80 up included, where a signed char would add a wrong amount.
        for (int i = 0; i < 1000; ++i)
            bytes += char(i * 37);
        // A start value other than 0 matters because the format chains checksums, passing the
        // result for one part in as the start for the next.
        QCOMPARE(PuzChecksum(bytes, 0xBEEF), uint16_t(0x7CB2));
    }

    void examplePuzGivesTheRecordOfTheExampleText()
    {
        const TBuildResult fromText = BuildText(ExampleText());
        const TImportResult imported = ReadPuz(WritePuz(ExamplePuz()), {});
        // Asking for no warnings as well means that the checksums the writer puts in are the ones
        // the reader works out.
        QVERIFY2(imported.Ok() && imported.Warnings.empty(), qPrintable(JoinedMessages(imported.Errors) + JoinedMessages(imported.Warnings)));
        QCOMPARE(imported.Full.Title, std::string("Test puzzle"));
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        // Comparing the records as bytes covers grid, numbering, clues and author together, so the
        // two import paths must agree on all of them.
        QCOMPARE(RecordAsBytes(built.Record), RecordAsBytes(fromText.Record));
    }

    void rectangularGridsArePaddedWithBlackSquares_data()
    {
        // The rows need padding on one side or the other. The last two reach side 23, the largest
        // that still packs here; larger grids are tested through ReadPuz alone.
        QTest::addColumn<QStringList>("grid");
        QTest::newRow("wider than high") << QStringList{"ABCDE", "F.G.H", "IJKLM"};
        QTest::newRow("higher than wide") << QStringList{"AB.", "CDE", ".FG", "HI.", "JKL"};
        QTest::newRow("one row") << QStringList{"ABC.DE"};
        // Both rows are 23 wide, the second as 10 + 1 + 12, so 21 black rows are added below.
        QTest::newRow("23 wide, 2 high") << QStringList{QString(23, 'Q'), QString(10, 'Q') + "." + QString(12, 'Q')};
        QTest::newRow("2 wide, 23 high") << QStringList(23, "QQ");
    }

    void rectangularGridsArePaddedWithBlackSquares()
    {
        QFETCH(QStringList, grid);
        TPuzSource source;
        for (const QString &row : grid)
            source.Grid.push_back(row.toStdString());
        const TBuildResult built = PackPuz(WritePuz(source));
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        // Whole records are compared, so the author line given here has to be the author a
        // TPuzSource carries when the test sets none. The clues of TextForGrid must match its
        // default clues in the same way.
        const TBuildResult expected = BuildText(TextForGrid(SquareRows(source.Grid), "author: Jane Doe\n"));
        QVERIFY2(expected.Ok(), qPrintable(JoinedMessages(expected.Errors)));
        QCOMPARE(RecordAsBytes(built.Record), RecordAsBytes(expected.Record));
    }

    void gridsBeyond23AreReadWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The rows go past 23 in width alone, in height alone and in both, so a limit on either
        // side would show.
        QTest::newRow("25 wide") << 25 << 3;
        QTest::newRow("24 high") << 2 << 24;
        QTest::newRow("64 x 64") << 64 << 64;
    }

    void gridsBeyond23AreReadWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        TPuzSource source;
        source.Grid.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'A'));
        // This stops at the full puzzle and builds no record, since what is tested is that reading
        // itself does not cut the grid down.
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(imported.Full.Width, width);
        QCOMPARE(imported.Full.Height, height);
        // PuzClueOrder lists the words of the grid as written. An equal count shows that the
        // reader found the same number of words and gave each its clue.
        QCOMPARE(int(imported.Full.Across.size() + imported.Full.Down.size()), int(PuzClueOrder(source.Grid).size()));
    }

    // The record's 180 clue slots do not limit the full puzzle.
    void moreThan180WordsAreRead()
    {
        TPuzSource source;
        // The row is taken by value because it is changed: BlockGrid draws black squares as '#',
        // while a .puz grid has '.' for them.
        for (std::string row : BlockGrid(45, true)) {
            for (char &c : row)
                c = c == '#' ? '.' : c;
            source.Grid.push_back(row);
        }
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        // 181 is one more than the record's slots, the smallest count that would reveal the limit.
        QCOMPARE(int(imported.Full.Across.size() + imported.Full.Down.size()), 181);
    }

    void scrambleAndUnscrambleAreInverse_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("key");
        // The lengths run from a single letter, where there is nothing to shuffle, to 529 = 23 x
        // 23, with odd and even ones between. One of the keys holds a 0, a digit that shifts no
        // letter.
        for (int length : {1, 2, 3, 8, 9, 12, 25, 100, 529})
            for (const char *key : {"1234", "9999", "7051"})
                QTest::newRow(qPrintable(QString("%1 letters, key %2").arg(length).arg(key))) << length << key;
    }

    void scrambleAndUnscrambleAreInverse()
    {
        QFETCH(int, length);
        QFETCH(QString, key);
        // The length seeds the generator, so a row gets the same letters on each run and a failure
        // can be repeated.
        QRandomGenerator random(static_cast<quint32>(length));
        std::string letters;
        for (int i = 0; i < length; ++i)
            letters += char('A' + random.bounded(26));
        const std::string digits = key.toStdString();
        const std::string scrambled = ScrambleLetters(letters, digits);
        QCOMPARE(int(scrambled.size()), length);
        // Very short strings are exempt, as a scramble may leave them as they were. The way back
        // must still hold for them.
        if (length >= 8)
            QVERIFY(scrambled != letters);
        // UnscramblePuzLetters takes the digits as numbers while ScrambleLetters takes them as
        // text, so "7051" becomes 7, 0, 5, 1. The key must have four characters for these indexes
        // to be valid.
        const std::array<int, 4> keyDigits{digits[0] - '0', digits[1] - '0', digits[2] - '0', digits[3] - '0'};
        QCOMPARE(UnscramblePuzLetters(scrambled, keyDigits), letters);
    }

    void scrambledPuzzleTakesItsKeyOrFindsIt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refusal"); // empty when it packs
        QTest::newRow("the right key") << "2897" << "";
        QTest::newRow("no key: it is found") << "" << "";
        // The wrong key differs from 2897 by one in its last digit, so a near miss must be refused
        // as well.
        QTest::newRow("a wrong key") << "2898" << "the key 2898 does not unscramble the solution";
        // These are the digits of 2897 backwards. A check that looked at their sum or at the set
        // of digits would let them through.
        QTest::newRow("digits in another order") << "7982" << "the key 7982 does not unscramble";
        // The length is right and one character is a letter, so counting characters is not enough
        // to accept a key.
        QTest::newRow("not four digits") << "28a7" << "four digits";
    }

    void scrambledPuzzleTakesItsKeyOrFindsIt()
    {
        QFETCH(QString, key);
        QFETCH(QString, refusal);
        TPuzSource source;
        source.Grid = {"BLAST.", "RO.CAT", "ASHORE", "NEEDS.", ".STEAM"};
        // The two sources differ in the key alone, so the plain one supplies the record that the
        // unscrambled one must give.
        TPuzSource scrambled = source;
        scrambled.Key = "2897";
        const std::string bytes = WritePuz(scrambled);
        QVERIFY(bytes.find("BLAST") == std::string::npos); // the writer did scramble

        const TBuildResult built = PackPuz(bytes, KeyOption(key.toStdString()));
        if (refusal.isEmpty()) {
            QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
            // Equal bytes show that the letters came back to their own squares, around the black
            // squares and in a grid that is not square.
            QCOMPARE(RecordAsBytes(built.Record), RecordAsBytes(PackPuz(WritePuz(source)).Record));
        } else {
            QVERIFY(!built.Ok());
            QVERIFY2(JoinedMessages(built.Errors).contains(refusal), qPrintable(JoinedMessages(built.Errors)));
        }
    }

    void keyForAnUnscrambledPuzzleOnlyWarns()
    {
        // The key is left unused, not treated as an error: the solution of this file is already
        // readable, so the import goes on.
        const TImportResult imported = ReadPuz(WritePuz(ExamplePuz()), KeyOption("1234"));
        QVERIFY(imported.Ok());
        QVERIFY2(JoinedMessages(imported.Warnings).contains("--key has no use"), qPrintable(JoinedMessages(imported.Warnings)));
    }

    void checksumsAreVerified_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("damagedByte"); // -1: none
        QTest::addColumn<QString>("warning"); // empty: none expected
        // The three undamaged rows pin the version rule from both sides. A reader that counted the
        // notes for 1.2, or left them out for 1.3, would report a mismatch in a file that is
        // whole.
        QTest::newRow("version 1.3 counts the notes") << "1.3" << -1 << "";
        QTest::newRow("version 1.2 leaves the notes out") << "1.2" << -1 << "";
        QTest::newRow("version 1.2c leaves the notes out") << "1.2c" << -1 << "";
        QTest::newRow("damaged file checksum") << "1.3" << 0x00 << "the file checksum";
        QTest::newRow("damaged header checksum") << "1.3" << 0x0E << "the header checksum";
        QTest::newRow("damaged masked checksum") << "1.3" << 0x13 << "the masked checksums";
        // The solution and player grids of a 4 x 4 puzzle take 32 bytes after the header's 0x34.
        // The title "Test puzzle" and its NUL take 12 more, so 16 bytes into the strings lies the
        // fifth letter of the author.
        QTest::newRow("damaged author") << "1.3" << 0x34 + 32 + 16 << "the file checksum";
    }

    void checksumsAreVerified()
    {
        QFETCH(QString, version);
        QFETCH(int, damagedByte);
        QFETCH(QString, warning);
        TPuzSource source = ExamplePuz();
        source.Version = version.toStdString();
        // The notes must not be empty, or counting them and leaving them out would give the same
        // sums and the version would make no difference.
        source.Notes = "Notes count in the checksums from version 1.3 on.";
        // The damage is done to the finished bytes, after the checksums were written. An XOR with
        // a value other than 0 changes the byte whatever it held.
        std::string bytes = WritePuz(source);
        if (damagedByte >= 0)
            bytes[static_cast<size_t>(damagedByte)] ^= 0x21;
        const TImportResult imported = ReadPuz(bytes, {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors))); // a checksum never stops the packing
        QStringList checksumWarnings;
        // Warnings are picked by the word "checksum", so one about something else would not upset
        // the count.
        for (const TPuzzleError &w : imported.Warnings)
            if (QString::fromStdString(w.Message).contains("checksum"))
                checksumWarnings << QString::fromStdString(w.Message);
        if (warning.isEmpty()) {
            QVERIFY2(checksumWarnings.isEmpty(), qPrintable(checksumWarnings.join('\n')));
        } else {
            // Damage to the author upsets the file checksum and the masked ones alike, yet a
            // single warning is expected, not one for each sum that fails.
            QCOMPARE(checksumWarnings.size(), 1);
            QVERIFY2(checksumWarnings.front().contains(warning), qPrintable(checksumWarnings.front()));
        }
    }

    void strayBytesAroundTheFileAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("warning");
        // "puzzle.puz" is 10 bytes and the line end 2, which makes the 12 in the message.
        QTest::newRow("a name line before") << QByteArray("puzzle.puz\r\n") << QByteArray() << "12 stray bytes before the header";
        QTest::newRow("a line end after") << QByteArray() << QByteArray("\r\n") << "2 stray bytes after the end";
        QTest::newRow("both") << QByteArray("\x01\x02", 2) << QByteArray("\n") << "1 stray bytes after the end";
        // Explicit lengths keep the NUL bytes, at which a QByteArray made from a plain literal
        // would stop. These six bytes are too few for the 8-byte header of a section.
        QTest::newRow("something like a section name") << QByteArray() << QByteArray("ZZZZ\x40\x00", 6) << "6 stray bytes after the end";
        // The header announces 9 bytes of data, low byte first, and two follow. With a name the
        // reader does not know, the 10 bytes count as stray; a known section cut short is an
        // error, as filesCutInsideAnExtraSectionAreErrors shows.
        QTest::newRow("an unknown section cut short") << QByteArray() << QByteArray("ABCD\x09\x00\x00\x00xy", 10) << "10 stray bytes after the end";
    }

    void strayBytesAroundTheFileAreIgnored()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, warning);
        const std::string bytes = before.toStdString() + WritePuz(ExamplePuz()) + after.toStdString();
        const TImportResult imported = ReadPuz(bytes, {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QVERIFY2(JoinedMessages(imported.Warnings).contains(warning), qPrintable(JoinedMessages(imported.Warnings)));
        // Positions and checksums have to be counted from the start of the real file. Measured
        // from the first stray byte, the sums would fail and warn here.
        QVERIFY2(!JoinedMessages(imported.Warnings).contains("checksum"), qPrintable(JoinedMessages(imported.Warnings)));
        QCOMPARE(RecordAsBytes(BuildPuzzleRecord(imported.Model).Record), RecordAsBytes(BuildText(ExampleText()).Record));
    }

    void extraSectionsAreIgnoredWithAWarningEach()
    {
        TPuzSource source = ExamplePuz();
        // GEXT holds one byte for each of the 16 squares, and LTIM holds the seconds and the
        // timer's state, separated by a comma.
        source.Sections = {{"GEXT", std::string(16, '\0')}, {"LTIM", "42,0"}, {"XTRA", "anything"}};
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        // GEXT and LTIM are read (GEXT marks no square here); XTRA is not.
        QCOMPARE(int(imported.Warnings.size()), 1);
        QVERIFY(JoinedMessages(imported.Warnings).contains("XTRA"));
        QCOMPARE(imported.Full.Solve.Seconds, 42);
        // A GEXT section full of zeros leaves Marks empty, not filled with 16 zeros, which is why
        // SolveText checks its size.
        QVERIFY(imported.Full.Solve.Marks.empty());
        QCOMPARE(RecordAsBytes(BuildPuzzleRecord(imported.Model).Record), RecordAsBytes(BuildText(ExampleText()).Record));
    }

    // A file another player saved half solved: the player grid, the rebus
    // entries of RUSR, the marks of GEXT and the time of LTIM. What is
    // damaged is left out with a warning, and the rest still read.
    void playersSolveIsRead_data()
    {
        QTest::addColumn<QStringList>("state"); // empty: an unsolved grid
        QTest::addColumn<QByteArray>("rusr");   // null: no section
        QTest::addColumn<QByteArray>("gext");
        QTest::addColumn<QByteArray>("ltim");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("solve");     // see SolveText
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("warning");   // empty: none
        // In the player grid '-' is a square not filled in and '.' a black one. The small o at row
        // 2, column 3 checks the upper-casing, and the rebus entry "ox" is put on the same square.
        const QStringList half = {"CA-.", "-.o-", "----", ".--S"};
        const QByteArray none;
        const QByteArray rebus = QByteArray::fromStdString(
            SolverRebus({{"", "", "", ""}, {"", "", "ox", ""}, {"", "", "", ""}, {"", "", "", ""}}));
        // In these flags 0x20 is wrong, 0x10 once wrong and 0x40 revealed, which come out as marks
        // 2, 8 and 4. Thus 0x30 in the last square gives 10. The bit 0x80 is the circle and no
        // mark: 0xA0 gives 2, and the 0x80 in row 2 gives no mark at all.
        const QByteArray flags = QByteArray::fromStdString(
            SquareFlags({{0xA0, 0x10, 0x40, 0}, {0, 0, 0x80, 0}, {0, 0, 0, 0}, {0, 0, 0, 0x30}}));
        QTest::newRow("letters of the player grid, upper-cased")
            << half << none << none << none << "" << "1 1 C; 1 2 A; 2 3 O; 4 4 S" << -1 << false << "";
        QTest::newRow("a rebus entry over the grid's letter")
            << half << rebus << none << none << "" << "1 1 C; 1 2 A; 2 3 OX; 4 4 S" << -1 << false << "";
        QTest::newRow("wrong, once wrong and revealed squares")
            << half << none << flags << none << ""
            << "1 1 C; 1 1 m2; 1 2 A; 1 2 m8; 1 3 m4; 2 3 O; 4 4 S; 4 4 m10" << -1 << false << "";
        // The number after the comma is the timer's state, 0 for running and 1 for stopped. A time
        // of -1 in the other rows stands for no time read.
        QTest::newRow("a running timer") << QStringList() << none << none << QByteArray("754,0") << "" << ""
                                         << 754 << false << "";
        // Zero seconds must be told apart from no time at all, so 0 is expected here and not -1.
        QTest::newRow("a stopped timer") << QStringList() << none << none << QByteArray("0,1") << "" << "" << 0
                                         << true << "";
        // The key scrambles the solution alone. The letters the player typed must come out as they
        // stand, not be run through the unscrambling.
        QTest::newRow("a scrambled file's grid of plain letters")
            << half << none << none << none << "1234" << "1 1 C; 1 2 A; 2 3 O; 4 4 S" << -1 << false << "";
        // RUSR has a NUL-ended entry for each square. Losing the last byte spoils the count, so
        // the whole section is dropped and row 2, column 3 falls back from OX to the grid's O.
        QTest::newRow("rebus entries for fewer squares")
            << half << rebus.left(rebus.size() - 1) << none << none << "" << "1 1 C; 1 2 A; 2 3 O; 4 4 S" << -1
            << false << "RUSR";
        QTest::newRow("rebus entries for more squares")
            << half << rebus + QByteArray(1, '\0') << none << none << "" << "1 1 C; 1 2 A; 2 3 O; 4 4 S" << -1
            << false << "RUSR";
        QTest::newRow("marks for fewer squares")
            << half << none << flags.left(15) << none << "" << "1 1 C; 1 2 A; 2 3 O; 4 4 S" << -1 << false << "GEXT";
        QTest::newRow("a timer that is not two numbers")
            << QStringList() << none << none << QByteArray("12:34") << "" << "" << -1 << false << "LTIM";
        QTest::newRow("a timer without its state")
            << QStringList() << none << none << QByteArray("12,") << "" << "" << -1 << false << "LTIM";
        // The number exceeds 2147483647, the most an int holds, so it has to be refused, not
        // wrapped into some other time.
        QTest::newRow("a timer beyond any count")
            << QStringList() << none << none << QByteArray("99999999999,0") << "" << "" << -1 << false << "LTIM";
        // The bad square is left empty and named in the warning, while the C beside it is kept.
        QTest::newRow("a control character in the player grid")
            << QStringList{"C\x01-.", "-.--", "----", ".---"} << none << none << none << "" << "1 1 C" << -1 << false
            << "row 1, column 2";
    }

    void playersSolveIsRead()
    {
        QFETCH(QStringList, state);
        QFETCH(QByteArray, rusr);
        QFETCH(QByteArray, gext);
        QFETCH(QByteArray, ltim);
        QFETCH(QString, key);
        QFETCH(QString, solve);
        QFETCH(int, seconds);
        QFETCH(bool, stopped);
        QFETCH(QString, warning);
        TPuzSource source = ExamplePuz();
        source.Key = key.toStdString();
        for (const QString &row : state)
            source.State.push_back(row.toStdString());
        // A null array, not merely an empty one, means that the section is left out. The
        // default-made none in the data rows is null.
        for (const auto &[name, data] : {std::pair{"RUSR", rusr}, std::pair{"GEXT", gext}, std::pair{"LTIM", ltim}})
            if (!data.isNull())
                source.Sections.push_back({name, data.toStdString()});
        // No key is passed, not even for the scrambled row, so the reader has to find it before
        // the solution check below can hold.
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(SolveText(imported.Full), solve);
        QCOMPARE(imported.Full.Solve.Seconds, seconds);
        QCOMPARE(imported.Full.Solve.TimerStopped, stopped);
        const QString warnings = JoinedMessages(imported.Warnings);
        if (warning.isEmpty())
            QVERIFY2(imported.Warnings.empty(), qPrintable(warnings));
        else
            QVERIFY2(imported.Warnings.size() == 1 && warnings.contains(warning), qPrintable(warnings));
        // The solution and the circles are the file's whatever its solve.
        QCOMPARE(imported.Full.Answer(1, 1), std::string("C"));
        // Index 6 is row 2, column 3 of a grid four wide: 1 x 4 + 2. The size is tested first, so
        // the index stays in range when there is no section. In the row with 15 flags the circle
        // is lost together with the marks.
        QCOMPARE(imported.Full.Cell(3, 2).Circled, gext.size() == 16 && (gext[6] & 0x80) != 0);
    }

    void rebusSquaresKeepTheirWholeAnswer()
    {
        TPuzSource source = ExamplePuz();
        source.Grid[1] = "A.QX"; // the rebus square's own letter is not its answer's
        source.Grid[3] = ".ENZ";
        // A number in GRBS is one higher than its entry in RTBL, as 0 means no rebus. The 2
        // therefore leads to entry 1, OVAL; a reader that added one would get LOVE. The 7 asks for
        // entry 6, which the table lacks.
        source.Sections = {{"GRBS", RebusGrid({{0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 7}})},
                           {"RTBL", RebusTable({{1, "OVAL"}, {3, "LOVE"}})}};
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(imported.Full.Answer(3, 2), std::string("OVAL"));
        QCOMPARE(imported.Full.Answer(4, 4), std::string("Z"));
        // The joined text is compared whole, so a second warning would fail too, for instance one
        // about the unused entry 3.
        QCOMPARE(JoinedMessages(imported.Warnings),
                 QString("rebus squares without an answer in the RTBL table: row 4, column 4 ('Z' is kept)"));
        // The record copy keeps the first letter.
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        // The record has one byte for a square, so OVAL becomes O and not the Q that the file's
        // grid holds there.
        QCOMPARE(built.Record.Solution(3, 2), uint8_t('O'));
        QCOMPARE(built.Record.Solution(4, 4), uint8_t('Z'));
    }

    void stringsAreWindows1252BeforeVersion2AndUtf8From2_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("author");      // as stored in the file
        QTest::addColumn<QByteArray>("recordAuthor"); // Windows-1252
        QTest::addColumn<QString>("warning");
        QTest::newRow("1.3, Windows-1252") << "1.3" << QByteArray("J\xFCrgen \x80") << QByteArray("J\xFCrgen \x80") << "";
        // The UTF-8 bytes C3 BC and E2 82 AC become the single bytes FC and 80, so the record
        // holds the same text as in the row above.
        QTest::newRow("2.0, UTF-8") << "2.0" << QByteArray("J\xC3\xBCrgen \xE2\x82\xAC") << QByteArray("J\xFCrgen \x80") << "";
        // The version decides, not the look of the bytes: C3 BC stays two characters even though
        // it would be valid UTF-8.
        QTest::newRow("1.3 reads UTF-8 bytes as Windows-1252") << "1.3" << QByteArray("J\xC3\xBCrgen") << QByteArray("J\xC3\xBCrgen") << "";
        // FC cannot occur in UTF-8. The text is not refused or filled with replacement characters;
        // it is read in the older encoding and a warning says so.
        QTest::newRow("2.0 with text that is not UTF-8") << "2.0" << QByteArray("J\xFCrgen") << QByteArray("J\xFCrgen") << "is read as Windows-1252";
    }

    void stringsAreWindows1252BeforeVersion2AndUtf8From2()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, author);
        QFETCH(QByteArray, recordAuthor);
        QFETCH(QString, warning);
        TPuzSource source = ExamplePuz();
        source.Version = version.toStdString();
        source.Author = author.toStdString();
        // The same bytes go into a clue, so that the encoding is tested beyond the author line.
        source.Clues[0] = author.toStdString();
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        if (warning.isEmpty())
            QVERIFY2(imported.Warnings.empty(), qPrintable(JoinedMessages(imported.Warnings)));
        else
            QVERIFY2(JoinedMessages(imported.Warnings).contains(warning), qPrintable(JoinedMessages(imported.Warnings)));
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        QCOMPARE(Q(built.Record.AuthorText()), recordAuthor);
        QCOMPARE(Q(built.Record.ClueText(1)), recordAuthor);
    }

    void diagramlessSquaresBecomeBlack()
    {
        TPuzSource source = ExamplePuz();
        // This is the grid of the example with ':' for each black square, which allows the
        // comparison with the example's record at the end.
        source.Grid = {"CAT:", "A:OX", "BEAR", ":ENS"};
        source.PuzzleType = 0x0401;
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        // One warning covers both the puzzle type and the ':' squares, so the two texts below must
        // be in the same message.
        QCOMPARE(int(imported.Warnings.size()), 1);
        QVERIFY(JoinedMessages(imported.Warnings).contains("diagramless"));
        QVERIFY(JoinedMessages(imported.Warnings).contains("':'"));
        QCOMPARE(RecordAsBytes(BuildPuzzleRecord(imported.Model).Record), RecordAsBytes(BuildText(ExampleText()).Record));
    }

    // Any character that can be typed is an answer; the record copy, which
    // holds only the letters of its language, has X there.
    void squaresOfAnyVisibleCharacterArePlayed_data()
    {
        QTest::addColumn<QByteArray>("square");
        QTest::addColumn<QString>("answer"); // empty: refused with `message`
        QTest::addColumn<QString>("message");
        QTest::newRow("digit") << QByteArray("7") << "7" << "";
        QTest::newRow("symbol") << QByteArray("&") << "&" << "";
        QTest::newRow("dash") << QByteArray("-") << "-" << "";
        QTest::newRow("the black-cell byte of the record") << QByteArray("\xDB") << "\u00DB" << "";
        QTest::newRow("a letter no language types") << QByteArray("\xDE") << "\u00DE" << "";
        QTest::newRow("Z caron, which no language types") << QByteArray("\x8E") << "\u017D" << "";
        QTest::newRow("blank") << QByteArray(" ") << ""
                               << "row 2, column 3: the answer holds a blank, which cannot be typed into a square";
        // The length is given because the literal would otherwise make an empty array, and
        // square.at(0) would have nothing to read.
        QTest::newRow("NUL byte") << QByteArray("\0", 1) << "" << "row 2, column 3: the answer holds U+0000";
        // Windows-1252 has no character at 0x81. Decoding turns it into the replacement character
        // U+FFFD, which is the one the message names.
        QTest::newRow("undefined Windows-1252 byte") << QByteArray("\x81") << "" << "row 2, column 3: the answer holds U+FFFD";
    }

    void squaresOfAnyVisibleCharacterArePlayed()
    {
        QFETCH(QByteArray, square);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        TPuzSource source = ExamplePuz();
        // Indexes from 0 here are row 2, column 3 in the messages and (3, 2), column first, in
        // Answer and Solution.
        source.Grid[1][2] = square.at(0);
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        if (answer.isEmpty()) {
            QVERIFY(!imported.Ok());
            QCOMPARE(int(imported.Errors.size()), 1);
            QVERIFY2(JoinedMessages(imported.Errors).startsWith(message), qPrintable(JoinedMessages(imported.Errors)));
            return;
        }
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        QCOMPARE(QString::fromStdString(imported.Full.Answer(3, 2)), answer);
        QCOMPARE(BuildPuzzleRecord(imported.Model).Record.Solution(3, 2), uint8_t('X'));
    }

    void lettersChooseTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("letters"); // Windows-1252, put into a 3 x 3 grid
        QTest::addColumn<int>("forced");         // --language, or -1
        QTest::addColumn<int>("language");       // -1: refused
        QTest::addColumn<QString>("refusal");
        // Without --language the choice falls on the language with the fewest letters beyond A to
        // Z that still holds all letters of the grid, and on the lower code when two are equal. À
        // fits both 1 and 3 and gives 1; Ä fits both 4 and 5 and gives 5, which has fewer extras.
        QTest::newRow("A to Z only: 0") << QByteArray("ABC") << -1 << 0 << "";
        QTest::newRow("À: 1 before 3") << QByteArray("\xC0") << -1 << 1 << "";
        QTest::newRow("Ç: 1") << QByteArray("\xC7") << -1 << 1 << "";
        QTest::newRow("small ç: 1") << QByteArray("\xE7") << -1 << 1 << "";
        QTest::newRow("É: 2, the fewest extras") << QByteArray("\xC9") << -1 << 2 << "";
        QTest::newRow("Ñ: 2") << QByteArray("\xD1") << -1 << 2 << "";
        QTest::newRow("Ò: 3") << QByteArray("\xD2") << -1 << 3 << "";
        QTest::newRow("È and Ò: 3") << QByteArray("\xC8\xD2") << -1 << 3 << "";
        QTest::newRow("Ü: 4") << QByteArray("\xDC") << -1 << 4 << "";
        QTest::newRow("ß: 4") << QByteArray("\xDF") << -1 << 4 << "";
        QTest::newRow("Ä alone: 5 has fewer extras than 4") << QByteArray("\xC4") << -1 << 5 << "";
        QTest::newRow("Ä and Ü: 4") << QByteArray("\xC4\xDC") << -1 << 4 << "";
        QTest::newRow("Å: 5 before 6 and 7") << QByteArray("\xC5") << -1 << 5 << "";
        QTest::newRow("Æ: 6 before 7") << QByteArray("\xC6") << -1 << 6 << "";
        QTest::newRow("Ø: 6") << QByteArray("\xD8") << -1 << 6 << "";
        QTest::newRow("Ø with --language 7") << QByteArray("\xD8") << 7 << 7 << "";
        QTest::newRow("Š: 8") << QByteArray("\x8A") << -1 << 8 << "";
        QTest::newRow("small ÿ: 8") << QByteArray("\xFF") << -1 << 8 << "";
        // No smaller language has both letters, so the choice ends at 8, though 5 would do for Ä
        // and 6 for Æ.
        QTest::newRow("Ä and Æ: 8") << QByteArray("\xC4\xC6") << -1 << 8 << "";
        QTest::newRow("É and Ñ and Ç: 8") << QByteArray("\xC9\xD1\xC7") << -1 << 8 << "";
        QTest::newRow("A to Z with --language 8") << QByteArray("ABC") << 8 << 8 << "";
        // A forced language is not widened to suit the grid. A letter outside it is an error that
        // names the letter.
        QTest::newRow("É with --language 0") << QByteArray("\xC9") << 0 << -1 << "'É' is not a letter of language 0 (A to Z)";
    }

    void lettersChooseTheLanguage()
    {
        QFETCH(QByteArray, letters);
        QFETCH(int, forced);
        QFETCH(int, language);
        QFETCH(QString, refusal);
        // The rest of the grid is plain A to Z and fits any language, so the letters put in front
        // decide alone.
        std::string grid = "QRSTUVWXY";
        grid.replace(0, static_cast<size_t>(letters.size()), letters.toStdString());
        TImportOptions options;
        // The option stays unset for -1, which leaves the choice to the importer. Setting it to 0
        // would not do the same, since 0 is itself a language.
        if (forced >= 0)
            options.Language = forced;
        const TBuildResult built = PackPuz(WritePuz(Full3x3(grid)), options);
        if (language < 0) {
            QVERIFY(!built.Ok());
            QVERIFY2(JoinedMessages(built.Errors).contains(refusal), qPrintable(JoinedMessages(built.Errors)));
            return;
        }
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        QCOMPARE(int(built.Record.LanguageCode), language);
        // Small letters are stored as capitals.
        QCOMPARE(built.Record.Solution(1, 1), Cp1252UpperLetter(uint8_t(letters.at(0))));
    }

    void overlongTextsAreKeptWholeAndShortenedInTheRecordCopy()
    {
        TPuzSource source = ExamplePuz();
        // The author and the first of the two clues are one byte past the record's limits of 60
        // and 80, the shortest texts that must be cut.
        source.Author = std::string(61, 'J');
        source.Clues[1] = std::string(81, 'x');   // 1 down
        source.Clues[5] = std::string(120, 'y'); // 5 across
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY2(imported.Ok(), qPrintable(JoinedMessages(imported.Errors)));
        // Reading loses nothing and so has nothing to warn about. The losses are reported by
        // ProjectRecord below, where the cutting happens.
        QVERIFY2(imported.Warnings.empty(), qPrintable(JoinedMessages(imported.Warnings)));
        QCOMPARE(imported.Full.Author, std::string(61, 'J'));
        QCOMPARE(imported.Full.Down.front().Text, std::string(81, 'x'));

        std::vector<TPuzzleError> losses;
        ProjectRecord(imported.Full, &losses);
        // One loss for the author and one for each of the two long clues.
        QCOMPARE(int(losses.size()), 3);
        QVERIFY2(JoinedMessages(losses).contains("in the record copy, down 1: the clue is 81 characters long; shortened to 80"),
                 qPrintable(JoinedMessages(losses)));
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        // With no blank to cut at, 59 letters are kept and the ellipsis, the single byte 0x85,
        // fills the 60th place.
        QCOMPARE(Q(built.Record.AuthorText()), QByteArray(59, 'J') + "\x85");
    }

    void shortenCutsAtTheLastBlankThatLeavesRoomForTheEllipsis_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");
        const QByteArray x79(79, 'x');
        QTest::newRow("80 bytes stay") << QByteArray(80, 'a') << QByteArray(80, 'a');
        // The x's fill indexes 0 to 78 and the a is at 79, so the blank is at 80. Cutting there
        // would leave 80 bytes and no room for the ellipsis, so the text is cut hard after 79.
        QTest::newRow("the only blank past the limit: cut inside the word") << x79 + "a b" << x79 + "\x85";
        // The blank is at 70 + 1 + 8 = 79. The 79 bytes before it and the ellipsis make exactly
        // 80, so this is the last place where a blank can be used.
        QTest::newRow("a blank at index 79 still fits") << QByteArray(70, 'x') + " " + QByteArray(8, 'y') + " " + QByteArray(10, 'z')
                                                      << QByteArray(70, 'x') + " " + QByteArray(8, 'y') + "\x85";
        // The text is 83 bytes long with blanks at 3, 7, 13 and 74. The cut is at 74, which keeps
        // the most text.
        QTest::newRow("last of several blanks") << QByteArray("one two three ") + QByteArray(60, 'w') + " fourteen"
                                                << QByteArray("one two three ") + QByteArray(60, 'w') + "\x85";
        QTest::newRow("no blank: cut inside the word") << QByteArray(100, 'z') << QByteArray(79, 'z') + "\x85";
        // The cut falls at the last of three blanks, and the two before it go as well, so the
        // ellipsis stands directly after "ab".
        QTest::newRow("blanks before the cut are dropped") << QByteArray("ab   ") + QByteArray(90, 'q') << QByteArray("ab\x85");
        // 70 letters, a blank and 20 more are 91 bytes in the record's encoding. Counted as UTF-8
        // the first word alone would be 140 bytes and would be cut in the middle.
        QTest::newRow("accented letters are one byte each") << QByteArray(70, '\xE9') + " " + QByteArray(20, '\xE9')
                                                            << QByteArray(70, '\xE9') + "\x85";
    }

    void shortenCutsAtTheLastBlankThatLeavesRoomForTheEllipsis()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        TPuzSource source = ExamplePuz();
        source.Clues[0] = text.toStdString(); // 1 across
        TImportOptions shorten;
        shorten.Shorten = true;
        const TBuildResult built = PackPuz(WritePuz(source), shorten);
        QVERIFY2(built.Ok(), qPrintable(JoinedMessages(built.Errors)));
        QCOMPARE(Q(built.Record.ClueText(1)), stored);
    }

    void clueCountMustMatchTheWords_data()
    {
        QTest::addColumn<QStringList>("clues");
        QTest::addColumn<QString>("message");
        // Clues belong to words by position: in number order, across before down where both start
        // on a square. The example's order is 1 across, 1 down, 2 down, 3 across, 4 down, 5
        // across, 6 down, 7 across, so with seven clues it is 7 across that goes without.
        QTest::newRow("one clue short") << QStringList{"Feline", "Taxi", "Steer", "Cattle", "Question", "Bruin", "Nothing"}
                                        << "the file holds 7 clues but its grid has 8 words; across 7 (row 4, column 2) is the first word without a clue";
        QTest::newRow("one clue too many") << QStringList{"Feline", "Taxi", "Steer", "Cattle", "Question", "Bruin", "Nothing", "Finishes", "Spare"}
                                           << "the file holds 9 clues but its grid has 8 words; the first clue without a word is \"Spare\"";
    }

    void clueCountMustMatchTheWords()
    {
        QFETCH(QStringList, clues);
        QFETCH(QString, message);
        TPuzSource source = ExamplePuz();
        source.Clues.clear();
        for (const QString &clue : clues)
            source.Clues.push_back(clue.toStdString());
        const TImportResult imported = ReadPuz(WritePuz(source), {});
        QVERIFY(!imported.Ok());
        // The joined text is compared whole, so a wrong count must give this one error and no
        // others that follow from it.
        QCOMPARE(JoinedMessages(imported.Errors), message);
    }

    void everyPrefixOfAPuzFileIsAnError()
    {
        const std::string bytes = WritePuz(ExamplePuz());
        // The full file has to be readable first; otherwise the failures in the loop would say
        // nothing about the cut.
        QVERIFY(ReadPuz(bytes, {}).Ok());
        // Length 0 is included, so an empty file is an error too. The puzzle has no extra
        // sections, whose cut-off forms the next test covers.
        for (size_t length = 0; length < bytes.size(); ++length) {
            const TImportResult imported = ReadPuz(bytes.substr(0, length), {});
            QVERIFY2(!imported.Ok(), qPrintable(QString("prefix of %1 bytes").arg(length)));
            QVERIFY(!imported.Errors.front().Message.empty());
        }
    }

    void filesCutInsideAnExtraSectionAreErrors()
    {
        TPuzSource source = ExamplePuz();
        source.Sections = {{"GRBS", std::string(16, '\0')}, {"RTBL", " 0:HEART;"}, {"GEXT", std::string(16, '\0')}};
        const std::string bytes = WritePuz(source);
        // The sections follow the main part and do not change its size, so the first begins where
        // the same file without sections ends.
        const size_t sectionsStart = WritePuz(ExamplePuz()).size();
        std::vector<size_t> starts;
        for (size_t at = sectionsStart; at < bytes.size();) {
            starts.push_back(at);
            // A section is a 4-byte name, a 2-byte length, a 2-byte checksum, the data and a NUL.
            // GRBS with 16 bytes thus takes 8 + 16 + 1 = 25. Just the low byte of the length is
            // read, so the sections of this test must stay under 256 bytes.
            at += 8 + static_cast<size_t>(static_cast<uint8_t>(bytes[at + 4])) + 1;
        }
        // The end of the file closes the list, so the last section has an upper bound like the
        // others.
        starts.push_back(bytes.size());
        for (size_t s = 0; s + 1 < starts.size(); ++s) {
            // The loop begins one byte into the section, because a file cut exactly at its start
            // is whole and merely has fewer sections.
            for (size_t length = starts[s] + 1; length < starts[s + 1]; ++length) {
                const TImportResult imported = ReadPuz(bytes.substr(0, length), {});
                const QString where = QString("prefix of %1 bytes, %2 into section %3")
                                          .arg(length).arg(length - starts[s]).arg(s + 1);
                // Less than a name is stray bytes; a name begins a section that must be whole.
                QVERIFY2(imported.Ok() == (length - starts[s] < 4), qPrintable(where));
            }
        }
    }

    void bytesWithoutTheHeaderAreNotAPuzFile()
    {
        // This is the start of a text puzzle, the packer's other input, so the message must name
        // the missing header and not some damage further in.
        const TImportResult imported = ReadPuz("grid:\nAB\nCD\n", {});
        QVERIFY(!imported.Ok());
        QCOMPARE(JoinedMessages(imported.Errors), QString("not a .puz file: it has no ACROSS&DOWN header"));
    }

    void fixtureFileIsTheCatsAndCowsPuzzle()
    {
        QFile file(QStringLiteral(PACK_FIXTURES_DIR "/catscows.puz"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::string bytes = file.readAll().toStdString();
        // The stored file must equal what the writer makes of CatsAndCowsPuz byte for byte. A
        // change to either of them that alters the output needs a new fixture file.
        QCOMPARE(Q(bytes), Q(WritePuz(CatsAndCowsPuz())));
        const TImportResult imported = ReadPuz(bytes, {});
        QVERIFY2(imported.Ok() && imported.Warnings.empty(), qPrintable(JoinedMessages(imported.Errors) + JoinedMessages(imported.Warnings)));
        const TBuildResult built = BuildPuzzleRecord(imported.Model);
        QVERIFY(built.Ok());
        // The grid in the file is four wide and three high, so the dump ends it with a fourth,
        // black row. The clues come out sorted into across and down, with the numbers worked out
        // from the grid, as a .puz file stores none.
        QCOMPARE(Q(DumpTextPuzzle(built.Record)),
                 Q(Lines({"author: RunKelvo tests", "language: 0", "grid:", "CATS", "O#AH", "WINE", "####", "",
                          "across:", "1 Feline pets", "4 Sigh of relief", "5 Red or white drink", "",
                          "down:", "1 Dairy animal", "2 Get some sun", "3 That woman"})));
    }
};

// The main function made here needs no display. The class is declared in a .cpp file, so the moc
// output has to be included after it; without that the code behind Q_OBJECT would be missing when
// linking.
QTEST_GUILESS_MAIN(PuzImportTest)
#include "PuzImportTest.moc"
