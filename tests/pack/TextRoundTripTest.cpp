// SPDX-License-Identifier: MIT
// The text form that --dump prints: its exact shape, that it packs back to
// the same record, and that a record it cannot keep is reported.
#include "PackFixtures.h"
#include "TextPuzzle.h"

#include <QTest>
#include <cstddef>
#include <cstring>

namespace {
// Ends the run through qFatal when a fixture has errors, so the tests can use the record without
// checking it.
TPuzzleRecord Pack(const std::string &text)
{
    const TBuildResult built = BuildText(text);
    if (!built.Ok())
        qFatal("fixture does not pack: line %d: %s", built.Errors.front().Line,
               built.Errors.front().Message.c_str());
    return built.Record;
}

// Counts bytes, not characters, so the cut must not fall inside a UTF-8 letter: "ab “é” " is 12
// bytes, and 80 = 6 * 12 + 8 ends just after the é. The unit must not be empty, or the loop would
// never end.
std::string LongText(size_t length, const std::string &unit)
{
    std::string text;
    while (text.size() < length)
        text += unit;
    return text.substr(0, length);
}
} // namespace

class TextRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    // Number 1 stands in both lists because the first square starts CAT and CAB; the other numbers
    // belong to one direction, so the lists have gaps.
    void dumpWritesTheTextFormWithThePlayersNumbers()
    {
        QCOMPARE(Q(DumpTextPuzzle(Pack(ExampleText()))),
                 Q(Lines({"author: Jane Doe", "language: 0", "grid:", "CAT#", "A#OX", "BEAR", "#ENS", "",
                          "across:", "1 Feline", "3 Cattle", "5 Bruin", "7 Finishes", "",
                          "down:", "1 Taxi", "2 Steer", "4 Question", "6 Nothing"})));
    }

    void dumpPacksBackToTheSameRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << QString::fromStdString(ExampleText());
        QTest::newRow("German letters, lower-case in the grid")
            << QString::fromStdString(Lines({"author: Jürgen Öller", "language: 4", "grid:", "äöü#", "Ö#AÜ", "ßUÄS", "#ÜßÖ",
                                             "across:", "1 Bär", "3 Größe", "5 Übel", "7 Maß",
                                             "down:", "1 Ödnis", "2 „Zitat“", "4 Soße", "6 10 €"}));
        QTest::newRow("no author line") << QString::fromStdString(TextForGrid({"AB", "CD"}));
        QTest::newRow("the author --") << QString::fromStdString(TextForGrid({"AB", "C#"}, "author: --\n"));
        QTest::newRow("empty clue texts") << QString::fromStdString(Lines({"grid:", "Z", "across:", "1", "down:", "1"}));
        QTest::newRow("language 8 letters")
            << QString::fromStdString(TextForGrid({"ŠŒŸ", "ÀÆÝ", "ØÐÑ"}, "language: 8\n"));
        // The largest grid, with no black squares. Its first row uses up the numbers 1 to 23, one
        // for each down word, so the across word of row 2 is 23 + 2 - 1 = 24 and that of row 23 is
        // 45.
        std::string full = "author: " + LongText(60, "Anna Ö ") + "\ngrid:\n";
        for (int row = 0; row < MAX_GRID; ++row)
            full += std::string(MAX_GRID, 'W') + "\n";
        full += "across:\n";
        for (int row = 1; row <= MAX_GRID; ++row)
            full += std::to_string(row == 1 ? 1 : MAX_GRID + row - 1) + " " + LongText(80, "ab “é” ") + "\n";
        full += "down:\n";
        // The down texts shrink from 79 to 57 bytes, so no two are alike and a clue put in the
        // wrong slot would show.
        for (int col = 1; col <= MAX_GRID; ++col)
            full += std::to_string(col) + " " + LongText(80 - col, "x") + "\n";
        QTest::newRow("23 x 23 with texts of 80 and an author of 60") << QString::fromStdString(full);
    }

    // Goes from text to record to text to record. Equal record bytes show that nothing was lost,
    // and equal dumps that the text has settled after one pass. CheckDumpRoundTrip must then agree
    // by returning an empty message.
    void dumpPacksBackToTheSameRecord()
    {
        QFETCH(QString, text);
        const TPuzzleRecord first = Pack(text.toStdString());
        const std::string dumped = DumpTextPuzzle(first);
        const TPuzzleRecord again = Pack(dumped);
        QCOMPARE(RecordAsBytes(again), RecordAsBytes(first));
        QCOMPARE(Q(DumpTextPuzzle(again)), Q(dumped));
        QCOMPARE(Q(CheckDumpRoundTrip(first)), QByteArray());
    }

    // Records made elsewhere may hold what the text form drops; the dump
    // still prints them, and the check names the first byte that would change.
    void dumpReportsWhatTheTextFormCannotKeep_data()
    {
        // The number picks a case of the switch in the test; the field is the part of the message
        // that must appear.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("field");
        QTest::newRow("leftover byte after a clue text") << 0 << "the text of clue slot 1";
        QTest::newRow("a clue text ending in a blank") << 1 << "the length of clue slot 1";
        QTest::newRow("a player's letter in the entry grid") << 2 << "the player's letter in cell (2, 3)";
        QTest::newRow("slots in another order") << 3 << "the across clue reference of cell (1, 1)";
        QTest::newRow("the author '-- '") << 4 << "the length of the author";
        QTest::newRow("a line break in a clue text") << 5 << "the text of clue slot 1";
        QTest::newRow("a letter outside the language") << 6 << "cannot be packed again";
    }

    void dumpReportsWhatTheTextFormCannotKeep()
    {
        QFETCH(int, change);
        QFETCH(QString, field);
        TPuzzleRecord record = Pack(ExampleText());
        switch (change) {
        // Index 70 lies behind the end of the short clue, so the length byte hides it, yet it is
        // still part of the record's bytes.
        case 0: record.ClueTexts[0].Text[70] = 'x'; break;
        // Writes the blank just behind the text and then counts it, so only the length byte tells
        // that the blank belongs to the clue.
        case 1: record.ClueTexts[0].Text[record.ClueTexts[0].Len++] = ' '; break;
        // Grids are indexed from 0 with the column first: [1][2] is the cell the message calls (2,
        // 3).
        case 2: record.EntryGrid[1][2] = 'E'; break;
        case 3: std::swap(record.ClueRef[0][0].Across, record.ClueRef[0][0].Down); break;
        // The length is 3 with the blank, so this author differs from the plain "--".
        case 4: record.Author.Len = 3; std::memcpy(record.Author.Text, "-- ", 3); break;
        case 5: record.ClueTexts[0].Text[2] = '\n'; break;
        case 6: record.SolutionGrid[0][0] = 0xC9; break;
        }
        // The message may say more than the field, so the test looks for a part of it.
        const QString loss = QString::fromStdString(CheckDumpRoundTrip(record));
        QVERIFY2(loss.contains(field), qPrintable(loss));
        // The dump keeps its line structure whatever the record holds.
        TPuzzleModel model;
        const std::string dumped = DumpTextPuzzle(record);
        // An empty error list means the dump still parses. The four rows and four across clues
        // checked next show that even the line break of case 5 neither added nor split a line.
        QVERIFY2(ParseTextPuzzle(dumped, model).empty(), dumped.c_str());
        QCOMPARE(model.Rows.size(), size_t(4));
        QCOMPARE(model.Across.size(), size_t(4));
    }
};

// The .moc file is included because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TextRoundTripTest)
#include "TextRoundTripTest.moc"
