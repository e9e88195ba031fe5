// SPDX-License-Identifier: MIT
// The record that the packer builds from a puzzle text: numbers, clue slots,
// byte positions, letters, and the bytes that must stay zero.
#include "PackFixtures.h"
#include "PuzzleBuilder.h"
#include "TextPuzzle.h"
#include "logic/ClueLists.h"
#include "logic/Numbering.h"

#include <QTest>
#include <cstddef>

namespace {
// Builds puzzles from short texts or from a parsed model and compares the result with expected
// values, both through the record's accessors and as raw bytes at fixed offsets. Qt Test runs each
// private slot as a test, and a slot ending in _data supplies the rows for the slot of the same
// name. Some tests parse a valid text first and then alter the model, to reach the builder with
// input of their own making. FirstError words the first build error for the failure messages and
// gives an empty string when there is none, because the message may be evaluated even if the check
// holds.
QString FirstError(const TBuildResult &built)
{
    return built.Errors.empty() ? QString()
                                : QString::fromStdString(FormatPuzzleError("puzzle", built.Errors.front()));
}
} // namespace

class PuzzleBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void examplePuzzleGetsThePlayersNumbersAndSlotsInWordOrder()
    {
        const TBuildResult built = BuildText(ExampleText());
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        const TPuzzleRecord &record = built.Record;
        struct TExpected {
            int Col, Row, Number;
            uint16_t Across, Down;
        };
        // Each entry is column, row, clue number, across slot, down slot, counted from 1, with
        // slot 0 for no word. Slots count words, not numbers: cell (1, 1) starts two words and
        // takes slots 1 and 2, so number 2 at (3, 1) already has slot 3.
        const TExpected numbered[] = {{1, 1, 1, 1, 2}, {3, 1, 2, 0, 3}, {3, 2, 3, 4, 0}, {4, 2, 4, 0, 5},
                                      {1, 3, 5, 6, 0}, {2, 3, 6, 0, 7}, {2, 4, 7, 8, 0}};
        for (int col = 1; col <= MAX_GRID; ++col) {
            for (int row = 1; row <= MAX_GRID; ++row) {
                // Cells not listed above keep zeros, so the loop also proves that no other cell,
                // inside the 4 x 4 grid or beyond it, refers to a clue.
                TExpected want{col, row, 0, 0, 0};
                for (const TExpected &cell : numbered)
                    if (cell.Col == col && cell.Row == row)
                        want = cell;
                const QString where = QString("cell (%1, %2)").arg(col).arg(row);
                QVERIFY2(record.Ref(col, row).Across == want.Across, qPrintable(where));
                QVERIFY2(record.Ref(col, row).Down == want.Down, qPrintable(where));
                if (want.Number > 0)
                    QVERIFY2(ClueNumberAt(record, col, row) == want.Number, qPrintable(where));
            }
        }
        // Slot order mixes the directions: reading order of the cells, and across before down
        // within a cell.
        const char *slotTexts[] = {"Feline", "Taxi", "Steer", "Cattle", "Question", "Bruin", "Nothing", "Finishes"};
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(Q(record.ClueText(k)), QByteArray(slotTexts[k - 1]));

        // The clue lists split the slots by direction again: across takes slots 1, 4, 6 and 8,
        // down takes 2, 3, 5 and 7.
        const TClueEntries entries = BuildClueEntries(record);
        QCOMPARE(entries.Across, (std::vector<std::string>{"  1 Feline", "  3 Cattle", "  5 Bruin", "  7 Finishes"}));
        QCOMPARE(entries.Down, (std::vector<std::string>{"  1 Taxi", "  2 Steer", "  4 Question", "  6 Nothing"}));
    }

    void recordBytesSitAtTheirFixedOffsets()
    {
        // A language other than 0 is needed here, or the check of the last byte could not tell a
        // stored language from an untouched zero.
        const TBuildResult built = BuildText("language: 5\n" + ExampleText());
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        const QByteArray bytes = RecordAsBytes(built.Record);
        // The parts add up to this size: 2 bytes of grid size, 529 of solution, 529 of entries,
        // 529 * 4 of ClueRefs, 180 * 81 of clues, 61 of author and 1 of language. They start at 0,
        // 2, 531, 1060, 3176, 17756 and 17817.
        QCOMPARE(bytes.size(), 17818);
        QCOMPARE(bytes.mid(0, 2), QByteArray("\x04\x00", 2));
        // Cells are stored column by column with 23 rows to a column, whatever the puzzle's size,
        // so (3, 1) lies at 2 + 23 * 2 + 0 = 48 and (1, 3) at 2 + 0 + 2 = 4.
        QCOMPARE(bytes.at(48), 'T'); // cell (3, 1)
        QCOMPARE(bytes.at(4), 'B');  // cell (1, 3)
        QCOMPARE(uint8_t(bytes.at(2 + 23 * 3)), BLACK_CELL); // cell (4, 1)
        QCOMPARE(uint8_t(bytes.at(2 + 3)), BLACK_CELL);      // cell (1, 4)
        // ClueRef of (3, 2): across slot 4, little-endian, then no down slot.
        QCOMPARE(bytes.mid(1060 + 92 * 2 + 4 * 1, 4), QByteArray("\x04\x00\x00\x00", 4));
        // ClueRef of (1, 1): across slot 1, down slot 2.
        QCOMPARE(bytes.mid(1060, 4), QByteArray("\x01\x00\x02\x00", 4));
        // A text is a length byte followed by its characters. The literal is split because F and e
        // are hex digits and would otherwise be read as part of the \x06 escape.
        QCOMPARE(bytes.mid(3176, 7), QByteArray("\x06" "Feline"));
        // Each clue slot takes 81 bytes, the length and room for 80 characters, so slot 8 starts 7
        // * 81 bytes after slot 1.
        QCOMPARE(bytes.mid(3176 + 81 * 7, 9), QByteArray("\x08" "Finishes"));
        QCOMPARE(bytes.mid(17756, 9), QByteArray("\x08" "Jane Doe"));
        QCOMPARE(int(bytes.at(17817)), 5);
    }

    void everyByteOutsideTheGridAndTheTextsIsZero()
    {
        const TBuildResult built = BuildText(ExampleText());
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        const QByteArray bytes = RecordAsBytes(built.Record);
        for (int col = 1; col <= MAX_GRID; ++col) {
            for (int row = 1; row <= MAX_GRID; ++row) {
                // Position of the cell counted from 0 in column order; it serves the one-byte
                // solution and entry arrays directly and the ClueRefs times 4.
                const int cell = 23 * (col - 1) + (row - 1);
                const QString where = QString("cell (%1, %2)").arg(col).arg(row);
                // The entries are checked for the puzzle's own cells too, since a newly built
                // puzzle has nothing filled in.
                QVERIFY2(bytes.at(531 + cell) == 0, qPrintable("entry of " + where));
                // Inside the 4 x 4 grid the solution and the ClueRefs hold real data, so only
                // cells beyond it must be zero there.
                if (col <= 4 && row <= 4)
                    continue;
                QVERIFY2(bytes.at(2 + cell) == 0, qPrintable("solution of " + where));
                QVERIFY2(bytes.mid(1060 + 4 * cell, 4) == QByteArray(4, '\0'), qPrintable("ClueRef of " + where));
            }
        }
        for (int slot = 1; slot <= MAX_CLUES; ++slot) {
            const int start = 3176 + 81 * (slot - 1);
            const int length = uint8_t(bytes.at(start));
            QVERIFY2(slot <= 8 ? length > 0 : length == 0, qPrintable(QString("slot %1").arg(slot)));
            // For the unused slots 9 and up the length is 0, so this covers all 80 text bytes.
            QVERIFY2(bytes.mid(start + 1 + length, 80 - length) == QByteArray(80 - length, '\0'),
                     qPrintable(QString("bytes after the text of slot %1").arg(slot)));
        }
        // "Jane Doe" fills 8 of the 60 author bytes; the other 52 must be zero.
        QCOMPARE(bytes.mid(17756 + 1 + 8, 60 - 8), QByteArray(60 - 8, '\0'));
    }

    void lettersAreUpperCasedAndCheckedAgainstTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("stored");     // the solution byte, or -1 when refused
        QTest::addColumn<QString>("refusal"); // part of the message when refused

        QTest::newRow("a to A") << 0 << "a" << int('A') << "";
        QTest::newRow("German ä to Ä") << 4 << "ä" << 0xC4 << "";
        // Windows-1252 has no capital ß, so the letter is kept as it is rather than refused.
        QTest::newRow("German ß has no capital") << 4 << "ß" << 0xDF << "";
        // ÿ is 0xFF but its capital is 0x9F, so the usual step of 0x20 between small and capital
        // letters would give 0xDF, which is ß.
        QTest::newRow("ÿ to Ÿ under language 8") << 8 << "ÿ" << 0x9F << "";
        QTest::newRow("ø to Ø under language 7") << 7 << "ø" << 0xD8 << "";
        QTest::newRow("Ñ under language 2") << 2 << "Ñ" << 0xD1 << "";
        QTest::newRow("é is not a letter of language 0") << 0 << "é" << -1 << "not a letter of language 0";
        QTest::newRow("Ä is not a letter of language 2") << 2 << "Ä" << -1 << "not a letter of language 2";
        // û is 0xFB and its capital 0xDB, the value that stands for a black cell, so storing it
        // would turn a white cell black.
        QTest::newRow("û upper-cases to the black-cell byte") << 8 << "û" << -1 << "marks a black cell";
        QTest::newRow("+ is a command key") << 0 << "+" << -1 << "not a letter";
        QTest::newRow("a digit") << 0 << "7" << -1 << "not a letter";
        // The euro sign does have a Windows-1252 code, so it is refused for not being a letter,
        // unlike the next row, where no code exists.
        QTest::newRow("€ under language 8") << 8 << "€" << -1 << "not a letter of language 8";
        QTest::newRow("a character outside Windows-1252") << 0 << "Ж" << -1 << "no Windows-1252";
    }

    void lettersAreUpperCasedAndCheckedAgainstTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, letter);
        QFETCH(int, stored);
        QFETCH(QString, refusal);
        // A white 1 x 1 grid starts an across and a down word in its one cell.
        const TBuildResult built = BuildText(Lines({"language: " + std::to_string(language), "grid:",
                                                    letter.toStdString(), "across:", "1", "down:", "1"}));
        if (stored >= 0) {
            QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
            QCOMPARE(int(built.Record.Solution(1, 1)), stored);
        } else {
            // Exactly one error is expected: a refused letter must not bring follow-up errors
            // about its words or clues.
            QCOMPARE(built.Errors.size(), size_t(1));
            QCOMPARE(built.Errors.front().Line, 3);
            QVERIFY2(QString::fromStdString(built.Errors.front().Message).contains(refusal),
                     qPrintable(FirstError(built)));
        }
    }

    void slotsNumberEveryWordOnceInWordOrder_data()
    {
        QTest::addColumn<std::vector<std::string>>("rows");
        QTest::newRow("example") << std::vector<std::string>{"CAT#", "A#OX", "BEAR", "#ENS"};
        // The smallest grid; its single cell starts two words, so even words of one letter count
        // here.
        QTest::newRow("1 x 1") << std::vector<std::string>{"A"};
        // The largest grid without blacks has 23 across and 23 down words; cell (1, 1) starts one
        // of each.
        QTest::newRow("23 x 23 white") << std::vector<std::string>(MAX_GRID, std::string(MAX_GRID, 'E'));
        QTest::newRow("180 words, the most a puzzle holds") << BlockGrid(45, false);
        std::vector<std::string> scattered;
        // A fixed seed gives the same grid on every run, so a failure can be repeated. The
        // unsigned arithmetic wraps at 32 bits by definition.
        uint32_t seed = 12345;
        for (int r = 0; r < 17; ++r) {
            std::string row;
            for (int c = 0; c < 17; ++c) {
                seed = seed * 1103515245u + 12345u;
                // Uses higher bits because the low bits of such a generator repeat after a few
                // steps; about one square in four turns black.
                row += (seed >> 16) % 4 == 0 ? '#' : 'R';
            }
            scattered.push_back(row);
        }
        QTest::newRow("17 x 17 scattered blacks") << scattered;
    }

    void slotsNumberEveryWordOnceInWordOrder()
    {
        QFETCH(std::vector<std::string>, rows);
        const TBuildResult built = BuildText(TextForGrid(rows));
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        const TPuzzleRecord &record = built.Record;
        int slot = 0;
        const int n = record.GridSize;
        // Rows must be the outer loop: slots follow reading order, although the record stores its
        // cells by columns.
        for (int row = 1; row <= n; ++row) {
            for (int col = 1; col <= n; ++col) {
                const QString where = QString("cell (%1, %2)").arg(col).arg(row);
                const TClueRef ref = record.Ref(col, row);
                const std::string number = std::to_string(ClueNumberAt(record, col, row));
                // Checked in both directions: a word start must have a slot, and a cell that
                // starts no word must have none.
                QVERIFY2(IsAcrossStart(record, col, row) == (ref.Across != 0), qPrintable(where));
                if (ref.Across != 0) {
                    // The running count rises only here and for down words below, so a skipped,
                    // repeated or swapped slot fails at the first cell where it shows.
                    QVERIFY2(ref.Across == ++slot, qPrintable(where));
                    QCOMPARE(Q(record.ClueText(ref.Across)), Q("A" + number));
                }
                QVERIFY2(IsDownStart(record, col, row) == (ref.Down != 0), qPrintable(where));
                if (ref.Down != 0) {
                    QVERIFY2(ref.Down == ++slot, qPrintable(where));
                    QCOMPARE(Q(record.ClueText(ref.Down)), Q("D" + number));
                }
            }
        }
        // Guards against a pass without any word having been compared.
        QVERIFY(slot > 0);
        // The slot after the last word must read as empty. For the grid of 180 words this asks for
        // slot 181, one past the last.
        QCOMPARE(Q(record.ClueText(slot + 1)), QByteArray());
    }

    void rejectsAGridOfMoreThan180Words()
    {
        // The same grid as in the 180-word row above except for the second argument, which brings
        // it to 181 words, one over the limit.
        const TBuildResult built = BuildText(TextForGrid(BlockGrid(45, true)));
        QCOMPARE(built.Errors.size(), size_t(1));
        QCOMPARE(built.Errors.front().Line, 1);
        QVERIFY2(built.Errors.front().Message.find("181 words") != std::string::npos, qPrintable(FirstError(built)));
    }

    void textsAreTrimmedAndMayBeEmpty()
    {
        // The one-cell grid has across slot 1 and down slot 2. Blanks and tabs around a text go,
        // the space within it stays, and a number with nothing after it gives an empty clue
        // instead of an error.
        const TBuildResult built = BuildText(Lines({"author: \t Ann Other  ", "grid:", "Z", "across:",
                                                    "1   padded text \t", "down:", "1 "}));
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        QCOMPARE(Q(built.Record.AuthorText()), QByteArray("Ann Other"));
        QCOMPARE(Q(built.Record.ClueText(1)), QByteArray("padded text"));
        QCOMPARE(Q(built.Record.ClueText(2)), QByteArray());
    }

    void textsAreStoredInWindows1252()
    {
        const TBuildResult built = BuildText(Lines({"author: Zoë “Z” Smith", "grid:", "Z", "across:",
                                                    "1 Café – 5 €", "down:", "1 Œuvre"}));
        QVERIFY2(built.Ok(), qPrintable(FirstError(built)));
        // The quotes, the dash, the euro sign and Œ have codes from 0x80 to 0x9F, where Latin-1
        // has no printable characters, so a plain Latin-1 conversion would fail here.
        QCOMPARE(Q(built.Record.AuthorText()), QByteArray("Zo\xEB \x93Z\x94 Smith"));
        QCOMPARE(Q(built.Record.ClueText(1)), QByteArray("Caf\xE9 \x96 5 \x80"));
        QCOMPARE(Q(built.Record.ClueText(2)), QByteArray("\x8Cuvre"));
    }

    // A clue the record cannot store, or the full puzzle cannot show, is
    // refused with what is wrong in it named.
    void unstorableTextsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("clue");
        QTest::addColumn<QString>("record"); // how the record's refusal ends
        QTest::addColumn<QString>("full");   // the same for the full puzzle; empty when it takes the clue

        // 0xE9 is é in Windows-1252, but in UTF-8 it opens a three-byte sequence, which the
        // following space breaks.
        QTest::newRow("not UTF-8") << QByteArray("Caf\xE9 au lait") << "is not valid UTF-8" << "is not valid UTF-8";
        // The full puzzle takes this clue because it keeps its texts in UTF-8 and is not bound to
        // Windows-1252.
        QTest::newRow("a character outside Windows-1252")
            << QByteArray("Old \xD0\x96 word") << "holds '\xD0\x96' (U+0416), which has no Windows-1252 character" << "";
        // The two-byte é before it shows that the control character is still found after a longer
        // sequence.
        QTest::newRow("a control character after an accent")
            << QByteArray("Caf\xC3\xA9\x01") << "holds the control character U+0001"
            << "holds the control character U+0001";
        QTest::newRow("DEL") << QByteArray("A\x7F") << "holds the control character U+007F"
                             << "holds the control character U+007F";
    }

    void unstorableTextsAreNamed()
    {
        QFETCH(QByteArray, clue);
        QFETCH(QString, record);
        QFETCH(QString, full);
        TPuzzleModel model;
        QVERIFY(ParseTextPuzzle(Lines({"grid:", "AB", "CD", "across:", "1 x", "3 y", "down:", "1 z", "2 w"}), model)
                    .empty());
        // The bad text is put in after parsing, so the refusal must come from the builders and not
        // from the text parser.
        model.Across[0].Text = clue.toStdString();
        const TBuildResult built = BuildPuzzleRecord(model);
        QVERIFY(!built.Ok());
        QVERIFY2(FirstError(built).endsWith(record), qPrintable(FirstError(built)));
        const TFullBuildResult fully = BuildFullPuzzle(model, false);
        if (full.isEmpty()) {
            QVERIFY(fully.Ok());
            // The accepted text must come back byte for byte.
            QCOMPARE(QByteArray::fromStdString(fully.Full.Across[0].Text), clue);
        } else {
            QVERIFY(!fully.Ok());
            const QString message = QString::fromStdString(fully.Errors.front().Message);
            QVERIFY2(message.endsWith(full), qPrintable(message));
        }
    }

    // Importers of formats without clue numbers leave Number at 0.
    void unnumberedCluesTakeTheWordsInOrder()
    {
        TPuzzleModel model;
        QVERIFY(ParseTextPuzzle(ExampleText(), model).empty());
        const TBuildResult numbered = BuildPuzzleRecord(model);
        QVERIFY2(numbered.Ok(), qPrintable(FirstError(numbered)));
        for (TModelClue &clue : model.Across)
            clue.Number = 0;
        for (TModelClue &clue : model.Down)
            clue.Number = 0;
        const TBuildResult unnumbered = BuildPuzzleRecord(model);
        QVERIFY2(unnumbered.Ok(), qPrintable(FirstError(unnumbered)));
        // Comparing all bytes shows that handing out clues by position gives the same slots as
        // matching them by number.
        QCOMPARE(RecordAsBytes(unnumbered.Record), RecordAsBytes(numbered.Record));

        model.Down.push_back({0, "one too many", 40, {}, {}});
        const TBuildResult extra = BuildPuzzleRecord(model);
        QCOMPARE(extra.Errors.size(), size_t(1));
        QCOMPARE(extra.Errors.front().Line, 40);
        QVERIFY2(extra.Errors.front().Message.find("extra down clue") != std::string::npos,
                 qPrintable(FirstError(extra)));
    }

    // Every clue style the player shows reaches the full puzzle; bits beyond
    // them do not.
    void everyClueStyleReachesTheFullPuzzle()
    {
        TPuzzleModel model;
        QVERIFY(ParseTextPuzzle(Lines({"grid:", "AB", "CD", "across:", "1 x", "3 y", "down:", "1 z", "2 w"}), model)
                    .empty());
        // The leading space is trimmed by the build, so each run must move one place left with its
        // text: "Underline" from 1 to 0, "struck" from 11 to 10, the "2" from 19 to 18.
        model.Across[0].Text = " Underline struck H2O";
        // The added 128 belongs to no style the player shows; the expected runs below lack it
        // while the subscript beside it stays.
        model.Across[0].Styles = {{1, 9, STYLE_UNDERLINE}, {11, 6, STYLE_STRIKE | STYLE_SMALL_CAPS},
                                  {19, 1, STYLE_SUBSCRIPT | 128}, {20, 1, STYLE_SUPERSCRIPT}};
        const TFullBuildResult fully = BuildFullPuzzle(model, false);
        QVERIFY(fully.Ok());
        const std::vector<TTextRun> kept{{0, 9, STYLE_UNDERLINE}, {10, 6, STYLE_STRIKE | STYLE_SMALL_CAPS},
                                         {18, 1, STYLE_SUBSCRIPT}, {19, 1, STYLE_SUPERSCRIPT}};
        QVERIFY(fully.Full.Across[0].Styles == kept);
    }

    void failedBuildLeavesTheRecordZero()
    {
        // The 2 x 2 grid also has a word 2 down, for which no clue is given, so the build must
        // fail.
        const TBuildResult built = BuildText(Lines({"grid:", "AB", "CD", "across:", "1 x", "3 y", "down:", "1 x"}));
        QVERIFY(!built.Ok());
        // All bytes are compared, so a record filled in part before the error was found would fail
        // here.
        QCOMPARE(RecordAsBytes(built.Record), QByteArray(RECORD_SIZE, '\0'));
    }
};

QTEST_APPLESS_MAIN(PuzzleBuilderTest)
#include "PuzzleBuilderTest.moc"
