// SPDX-License-Identifier: MIT
// The full puzzle each reader makes of files that carry more than a record:
// rebus squares, circles, shading, notes, long and UTF-8 texts, large and
// rectangular grids, scrambled files and files without a solution; the
// record copy made of it; and the text form, which says all of it.
#include "FullFixtures.h"
#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "PackFixtures.h"
#include "PuzFile.h"
#include "PuzWriter.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/Cp1252.h"
#include "puzzle/Utf8Text.h"

#include <QFile>
#include <QTest>

namespace {
std::string Fixture(const QString &name)
{
    QFile file(QStringLiteral(FULL_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll().toStdString();
}

QString JoinedNumbered(const std::vector<TPuzzleError> &messages)
{
    QStringList lines;
    for (const TPuzzleError &message : messages)
        lines << QString::number(message.Line) + QStringLiteral(": ") + QString::fromStdString(message.Message);
    return lines.join('\n');
}

// Any source, read as runkelvo-pack reads it.
TImportResult Read(const std::string &bytes, const TImportOptions &options = {})
{
    switch (DetectSourceKind(bytes, std::string())) {
    case TSourceKind::Puz:
        return ReadPuz(bytes, options);
    case TSourceKind::Ipuz:
        return ReadIpuz(bytes, options);
    default:
        return ReadTextPuzzle(bytes, options);
    }
}

std::vector<std::string> Answers(const TFullPuzzle &puzzle)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= puzzle.Height; ++row) {
        std::string line;
        for (int col = 1; col <= puzzle.Width; ++col)
            line += puzzle.IsBlack(col, row) ? std::string("#") : puzzle.Answer(col, row);
        rows.push_back(line);
    }
    return rows;
}

const char *const FIXTURES[] = {"rebus.puz",  "circles.puz",   "notes.puz",     "longclue.puz",      "wide.puz",
                                "utf8.puz",   "nosolution.puz", "scrambled.puz", "big_scrambled.puz", "full.ipuz"};
} // namespace

class FullImportTest : public QObject {
    Q_OBJECT

private slots:
    void eachFixtureReadsIntoItsFullPuzzle_data();
    void eachFixtureReadsIntoItsFullPuzzle();
    void scrambledFilesOpenWithTheirRealLettersWithoutAKey_data();
    void scrambledFilesOpenWithTheirRealLettersWithoutAKey();
    void aGivenKeyWinsOverTheSearch();
    void theMostPlausibleKeyWinsWhenSeveralPass_data();
    void theMostPlausibleKeyWinsWhenSeveralPass();
    void gridsLargerThan64AreRefused();
    void recordCopyIsTheNearestRecord_data();
    void recordCopyIsTheNearestRecord();
    void aPuzzleTheRecordHoldsWholeProjectsToTheSameRecordAsBefore();
    void gridsBeyond23CarryAMessageRecord();
    void dumpReadsBackIntoTheSameFullPuzzle_data();
    void dumpReadsBackIntoTheSameFullPuzzle();
    void textFormSaysEverything();
    void textFormMistakesNameTheirLine_data();
    void textFormMistakesNameTheirLine();
};

void FullImportTest::eachFixtureReadsIntoItsFullPuzzle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("hasSolution");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("circled");
    QTest::addColumn<uint>("shade");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("firstAcross");
    QTest::addColumn<QString>("firstDown");

    const QString u = QString();
    QTest::newRow("rebus") << "rebus.puz" << 5 << 5 << true << REBUS_ROW << REBUS_COL << REBUS_ANSWER << false
                           << uint(NO_SHADE) << "Small" << u << "A1" << "D1";
    QTest::newRow("circles") << "circles.puz" << 5 << 5 << true << 3 << 3 << "M" << true << uint(NO_SHADE) << "Small"
                             << u << "A1" << "D1";
    QTest::newRow("notes, title and copyright")
        << "notes.puz" << 5 << 5 << true << 5 << 5 << "Y" << true << uint(NO_SHADE) << NOTES_TITLE << NOTES_TEXT
        << "A1" << "D1";
    QTest::newRow("a 269-byte clue") << "longclue.puz" << 5 << 5 << true << 1 << 1 << "A" << false << uint(NO_SHADE)
                                     << "Small" << u << LONG_CLUE << "D1";
    QTest::newRow("31 x 17") << "wide.puz" << WIDE_WIDTH << WIDE_HEIGHT << true << 17 << 31
                             << QString(QChar('A' + (16 * 31 + 30) % 26)) << false << uint(NO_SHADE) << "Small" << u
                             << "A1" << "D1";
    QTest::newRow("version 2.0 UTF-8") << "utf8.puz" << 5 << 5 << true << UTF8_ROW << UTF8_COL << UTF8_ANSWER
                                       << false << uint(NO_SHADE) << UTF8_TITLE << u << UTF8_CLUE_EMOJI
                                       << UTF8_CLUE_GREEK;
    QTest::newRow("no solution") << "nosolution.puz" << 5 << 5 << false << 1 << 1 << "" << false << uint(NO_SHADE)
                                 << "Small" << u << "A1" << "D1";
    QTest::newRow("ipuz rebus") << "full.ipuz" << 7 << 5 << true << FULL_IPUZ_REBUS_ROW << FULL_IPUZ_REBUS_COL
                                << REBUS_ANSWER << false << uint(NO_SHADE) << "Full ipuz" << FULL_IPUZ_NOTES
                                << "Across 1" << "Down 1";
    QTest::newRow("ipuz circle") << "full.ipuz" << 7 << 5 << true << 2 << 7 << "L" << true << uint(NO_SHADE)
                                 << "Full ipuz" << FULL_IPUZ_NOTES << "Across 1" << "Down 1";
    QTest::newRow("ipuz highlight") << "full.ipuz" << 7 << 5 << true << FULL_IPUZ_GREY.first << FULL_IPUZ_GREY.second
                                    << "T" << false << uint(GREY_SHADE) << "Full ipuz" << FULL_IPUZ_NOTES
                                    << "Across 1" << "Down 1";
    QTest::newRow("ipuz colour") << "full.ipuz" << 7 << 5 << true << FULL_IPUZ_COLOURED.first
                                 << FULL_IPUZ_COLOURED.second << "C" << false << uint(FULL_IPUZ_COLOUR) << "Full ipuz"
                                 << FULL_IPUZ_NOTES << "Across 1" << "Down 1";
}

void FullImportTest::eachFixtureReadsIntoItsFullPuzzle()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, hasSolution);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, answer);
    QFETCH(bool, circled);
    QFETCH(uint, shade);
    QFETCH(QString, title);
    QFETCH(QString, notes);
    QFETCH(QString, firstAcross);
    QFETCH(QString, firstDown);

    const TImportResult read = Read(Fixture(file));
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    // Nothing is lost, so nothing is warned about.
    QVERIFY2(read.Warnings.empty(), qPrintable(JoinedNumbered(read.Warnings)));
    const TFullPuzzle &full = read.Full;
    QCOMPARE(full.Width, width);
    QCOMPARE(full.Height, height);
    QCOMPARE(full.HasSolution, hasSolution);
    QCOMPARE(QString::fromStdString(full.Answer(col, row)), answer);
    QCOMPARE(full.Cell(col, row).Circled, circled);
    QCOMPARE(uint(full.Cell(col, row).Shade), shade);
    QCOMPARE(QString::fromStdString(full.Title), title);
    QCOMPARE(QString::fromStdString(full.Notes), notes);
    QCOMPARE(QString::fromStdString(full.Across.front().Text), firstAcross);
    QCOMPARE(QString::fromStdString(full.Down.front().Text), firstDown);
    QCOMPARE(full.Author, std::string("RunKelvo tests"));
    // Entry accepts every character of the answers, the rebus ones included.
    for (int r = 1; r <= full.Height; ++r) {
        for (int c = 1; c <= full.Width; ++c) {
            const auto characters = SplitUtf8(full.Answer(c, r));
            for (const std::string &character : characters.value_or(std::vector<std::string>{}))
                QVERIFY2(std::find(full.Alphabet.begin(), full.Alphabet.end(), character) != full.Alphabet.end(),
                         character.c_str());
        }
    }
    if (file == QLatin1String("notes.puz"))
        QCOMPARE(full.Copyright, std::string(NOTES_COPYRIGHT));
    if (!hasSolution)
        QVERIFY(full.Alphabet.empty());
}

void FullImportTest::scrambledFilesOpenWithTheirRealLettersWithoutAKey_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("grid");
    QStringList small, big;
    for (const std::string &row : SCRAMBLED_GRID)
        small << QString::fromStdString(row);
    for (int row = 1; row <= 31; ++row) {
        QString line;
        for (int col = 1; col <= 31; ++col)
            line += QChar(BigScrambledLetter(row, col));
        big << line;
    }
    QTest::newRow("5 x 5") << "scrambled.puz" << small;
    QTest::newRow("31 x 31") << "big_scrambled.puz" << big;
}

void FullImportTest::scrambledFilesOpenWithTheirRealLettersWithoutAKey()
{
    QFETCH(QString, file);
    QFETCH(QStringList, grid);
    const TImportResult read = ReadPuz(Fixture(file), {});
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    QStringList answers;
    for (const std::string &row : Answers(read.Full))
        answers << QString::fromStdString(row);
    QCOMPARE(answers, grid);
}

// The key search finds the key of any scrambling, and a key given by the
// user is used as it is, even when it is wrong.
void FullImportTest::aGivenKeyWinsOverTheSearch()
{
    const std::string letters = "THEQUICKBROWNFOXJUMPSOVERTHELAZYDOGANDRUNSAWAY";
    for (const std::string key : {"0000", "1234", "9999", "5082"}) {
        const auto found = FindPuzKey(ScrambleLetters(letters, key), PuzChecksum(letters));
        QVERIFY(found);
        QCOMPARE(UnscramblePuzLetters(ScrambleLetters(letters, key), *found), letters);
    }
    TImportOptions wrong;
    wrong.Key = "1111";
    const TImportResult read = ReadPuz(Fixture(QStringLiteral("scrambled.puz")), wrong);
    QVERIFY(!read.Ok());
    QVERIFY2(JoinedNumbered(read.Errors).contains(QStringLiteral("the key 1111 does not unscramble")),
             qPrintable(JoinedNumbered(read.Errors)));
    wrong.Key = SCRAMBLED_KEY;
    QVERIFY(ReadPuz(Fixture(QStringLiteral("scrambled.puz")), wrong).Ok());
}

void FullImportTest::theMostPlausibleKeyWinsWhenSeveralPass_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("key");
    QTest::newRow("rare letters") << "JAZZQUIZ" << "1234";
    QTest::newRow("common letters") << "TEAROSE" << "8080";
    QTest::newRow("six letters") << "STRAND" << "0417";
}

// Short texts pass the checksum with several keys: the one whose letters
// hold the fewest J, Q, X and Z wins, the lowest key on a tie. The slow
// unscrambling of every key is the reference.
void FullImportTest::theMostPlausibleKeyWinsWhenSeveralPass()
{
    QFETCH(QString, letters);
    QFETCH(QString, key);
    const std::string plain = letters.toStdString();
    const std::string scrambled = ScrambleLetters(plain, key.toStdString());
    const uint16_t checksum = PuzChecksum(plain);
    int passing = 0;
    int bestRare = 0;
    std::array<int, 4> best{};
    for (int number = 0; number < 10000; ++number) {
        const std::array<int, 4> candidate{number / 1000, number / 100 % 10, number / 10 % 10, number % 10};
        const std::string text = UnscramblePuzLetters(scrambled, candidate);
        if (PuzChecksum(text) != checksum)
            continue;
        const int rare = int(std::count_if(text.begin(), text.end(),
                                           [](char c) { return c == 'J' || c == 'Q' || c == 'X' || c == 'Z'; }));
        if (passing++ == 0 || rare < bestRare) {
            best = candidate;
            bestRare = rare;
        }
    }
    QVERIFY2(passing > 1, "the case needs several keys that pass");
    const auto found = FindPuzKey(scrambled, checksum);
    QVERIFY(found);
    QCOMPARE(*found, best);
}

void FullImportTest::gridsLargerThan64AreRefused()
{
    TPuzSource source;
    source.Grid.assign(3, std::string(65, 'A'));
    const TImportResult read = ReadPuz(WritePuz(source), {});
    QVERIFY(!read.Ok());
    QCOMPARE(JoinedNumbered(read.Errors), QStringLiteral("0: the grid is 65 x 3 squares; the player plays grids of at most"
                                                 " 64 x 64"));
}

void FullImportTest::recordCopyIsTheNearestRecord_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("letter"); // the record's letter there
    QTest::addColumn<QString>("firstAcross");

    QTest::newRow("a rebus keeps its first letter") << "rebus.puz" << REBUS_ROW << REBUS_COL << "B" << "A1";
    QTest::newRow("circles are left out") << "circles.puz" << 3 << 3 << "M" << "A1";
    QTest::newRow("a long clue is shortened") << "longclue.puz" << 1 << 1 << "A"
                                              << "A clue far longer than any record holds, as some newspapers"
                                                 " print them on\u2026";
    QTest::newRow("a letter outside Windows-1252 becomes X") << "utf8.puz" << UTF8_ROW << UTF8_COL << "X"
                                                             << "Purring pet ?";
    QTest::newRow("no solution is X everywhere") << "nosolution.puz" << 2 << 2 << "X" << "A1";
    QTest::newRow("a rectangle is padded with black squares") << "full.ipuz" << 7 << 7 << "\u00DB" << "Across 1";
    QTest::newRow("an ipuz rebus keeps its first letter") << "full.ipuz" << FULL_IPUZ_REBUS_ROW << FULL_IPUZ_REBUS_COL
                                                          << "B" << "Across 1";
}

void FullImportTest::recordCopyIsTheNearestRecord()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, letter);
    QFETCH(QString, firstAcross);
    const TImportResult read = Read(Fixture(file));
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    QVERIFY(!RecordHoldsWhole(read.Full));
    std::vector<TPuzzleError> losses;
    const TPuzzleRecord record = ProjectRecord(read.Full, &losses);
    QVERIFY(!losses.empty());
    QCOMPARE(ValidateRecord(record), std::string());
    QCOMPARE(int(record.GridSize), std::max(read.Full.Width, read.Full.Height));
    QCOMPARE(QString::fromStdString(Cp1252ToUtf8(std::string(1, char(record.Solution(col, row))))), letter);
    QCOMPARE(QString::fromStdString(Cp1252ToUtf8(record.ClueText(record.Ref(1, 1).Across))), firstAcross);
    QVERIFY(record.ClueText(record.Ref(1, 1).Across).size() <= size_t(MAX_CLUE_LEN));
}

void FullImportTest::aPuzzleTheRecordHoldsWholeProjectsToTheSameRecordAsBefore()
{
    const TImportResult text = ReadTextPuzzle(ExampleText(), {});
    QVERIFY2(text.Ok(), qPrintable(JoinedNumbered(text.Errors)));
    QVERIFY(RecordHoldsWhole(text.Full));
    std::vector<TPuzzleError> losses;
    QCOMPARE(RecordAsBytes(ProjectRecord(text.Full, &losses)), RecordAsBytes(BuildText(ExampleText()).Record));
    QVERIFY(losses.empty());
    // The same puzzle from a .puz file: its title and copyright were never the record's.
    const TImportResult puz = ReadPuz(WritePuz(ExamplePuz()), {});
    QVERIFY(RecordHoldsWhole(puz.Full));
    QCOMPARE(RecordAsBytes(ProjectRecord(puz.Full)), RecordAsBytes(BuildText(ExampleText()).Record));
}

void FullImportTest::gridsBeyond23CarryAMessageRecord()
{
    const TImportResult read = ReadPuz(Fixture(QStringLiteral("wide.puz")), {});
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    const TPuzzleRecord record = ProjectRecord(read.Full);
    QCOMPARE(ValidateRecord(record), std::string());
    const std::string clue = record.ClueText(record.Ref(1, 1).Across);
    QCOMPARE(QString::fromStdString(Cp1252ToUtf8(clue)),
             QStringLiteral("This puzzle is 31 \u00D7 17 squares: open it with RunKelvo 1.2 or later"));
    QVERIFY(clue.size() <= size_t(MAX_CLUE_LEN));
    QCOMPARE(record.AuthorText(), std::string("RunKelvo 1.2 or later plays this puzzle"));
    // The player of records shows a real grid: one word, numbered 1.
    QCOMPARE(int(record.GridSize), 4);
    QCOMPARE(record.Ref(1, 1).Down, uint16_t(0));
}

void FullImportTest::dumpReadsBackIntoTheSameFullPuzzle_data()
{
    QTest::addColumn<QByteArray>("source");
    for (const char *name : FIXTURES)
        QTest::newRow(name) << QByteArray::fromStdString(Fixture(QString::fromLatin1(name)));
    QTest::newRow("a text") << Q(ExampleText());
    // Answers that the grid's own syntax uses: ':' would make a row a key line.
    QTest::newRow("answers of ':', '[', '#' and ']'")
        << Q(Lines({"grid:", "B[:][[]", "[#]x[A]]]", "across:", "1 a", "4 b", "down:", "1 c", "2 d", "3 e"}));
}

void FullImportTest::dumpReadsBackIntoTheSameFullPuzzle()
{
    QFETCH(QByteArray, source);
    const TImportResult read = Read(source.toStdString());
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    const std::string text = DumpFullPuzzle(read.Full);
    const TImportResult again = ReadTextPuzzle(text, {});
    QVERIFY2(again.Ok(), qPrintable(JoinedNumbered(again.Errors) + "\n" + QString::fromStdString(text)));
    QVERIFY2(again.Full == read.Full, text.c_str());
    QCOMPARE(DumpFullPuzzle(again.Full), text);
}

void FullImportTest::textFormSaysEverything()
{
    const std::string text = Lines({
        "title: Bats",
        "author: Jane Doe",
        "copyright: \u00A9 2026 Jane Doe",
        "notes: First line",
        "|   indented second line",
        "|",
        "| after an empty line",
        "grid:",
        "[BAT]S#",
        "[\u03A9]XE",
        "circles:",
        "O.#",
        "..O",
        "shading:",
        "*.#",
        ".[00ff80].",
        "across:",
        "1 A clue longer than the record holds, because the full puzzle keeps a clue of any length at all",
        "3 \u03A9 with an emoji \U0001F987",
        "down:",
        "1 Down one",
        "2 Down two",
    });
    const TImportResult read = ReadTextPuzzle(text, {});
    QVERIFY2(read.Ok(), qPrintable(JoinedNumbered(read.Errors)));
    const TFullPuzzle &full = read.Full;
    QCOMPARE(full.Title, std::string("Bats"));
    QCOMPARE(full.Copyright, std::string("\u00A9 2026 Jane Doe"));
    QCOMPARE(full.Notes, std::string("First line\n  indented second line\n\nafter an empty line"));
    QCOMPARE(full.Width, 3);
    QCOMPARE(full.Height, 2);
    QCOMPARE(Answers(full), (std::vector<std::string>{"BATS#", "\u03A9XE"}));
    QVERIFY(full.Cell(1, 1).Circled && full.Cell(3, 2).Circled && !full.Cell(2, 1).Circled);
    QCOMPARE(full.Cell(1, 1).Shade, GREY_SHADE);
    QCOMPARE(full.Cell(2, 2).Shade, uint32_t(0x00FF80));
    QCOMPARE(full.Cell(2, 1).Shade, NO_SHADE);
    QCOMPARE(full.Across.size(), size_t(2));
    QCOMPARE(full.Down.size(), size_t(2));
    QCOMPARE(full.Alphabet, (std::vector<std::string>{"B", "A", "T", "S", "\u03A9", "X", "E"}));

    const TImportResult shapeOnly = ReadTextPuzzle(Lines({"solution: none", "grid:", "..", "..", "across:", "1 A",
                                                          "3 B", "down:", "1 C", "2 D"}), {});
    QVERIFY2(shapeOnly.Ok(), qPrintable(JoinedNumbered(shapeOnly.Errors)));
    QVERIFY(!shapeOnly.Full.HasSolution);
    QCOMPARE(shapeOnly.Full.Answer(1, 1), std::string());
}

void FullImportTest::textFormMistakesNameTheirLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // the first one, with its line
    const std::string clues = "across:\n1 A\n3 B\ndown:\n1 C\n2 D\n";
    QTest::newRow("an unclosed rebus") << Q("grid:\n[BA\nAB\n" + clues)
                                       << "2: a '[' opens a square of several characters that no ']' closes";
    QTest::newRow("circles of another width") << Q("grid:\nAB\nCD\ncircles:\nO..\n" + clues)
                                              << "5: row 1 of the circles map has 3 squares but the grid row has 2";
    QTest::newRow("a shading mark that is none") << Q("grid:\nAB\nCD\nshading:\n.x\n" + clues)
                                                 << "5: column 2 of the shading map holds 'x'; '*' marks grey,"
                                                    " [RRGGBB] a colour, '.' no shading";
    QTest::newRow("circles before the grid") << Q("circles:\nO.\ngrid:\nAB\nCD\n" + clues)
                                             << "1: 'circles:' must come after the grid";
    QTest::newRow("a solution that is not none") << Q("solution: yes\ngrid:\nAB\nCD\n" + clues)
                                                 << "1: 'solution:' takes only 'none', for a puzzle without answers";
    QTest::newRow("a blank in a rebus") << Q("grid:\n[B T]B\nCD\n" + clues)
                                        << "2: column 1: the answer holds a blank, which cannot be typed"
                                           " into a square";
    // Characters of no width show nothing and no keyboard types them.
    QTest::newRow("a byte order mark as an answer") << Q("grid:\nA\xEF\xBB\xBF\nCD\n" + clues)
                                                    << "2: column 2: the answer holds U+FEFF, which cannot be typed"
                                                       " into a square";
    QTest::newRow("a zero-width space in a rebus") << Q("grid:\n[B\xE2\x80\x8BT]B\nCD\n" + clues)
                                                   << "2: column 1: the answer holds U+200B, which cannot be typed"
                                                      " into a square";
}

void FullImportTest::textFormMistakesNameTheirLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const TImportResult read = ReadTextPuzzle(text.toStdString(), {});
    QVERIFY(!read.Ok());
    QCOMPARE(JoinedNumbered({read.Errors.front()}), error);
}

QTEST_APPLESS_MAIN(FullImportTest)
#include "FullImportTest.moc"
