// SPDX-License-Identifier: MIT
// The entries of the ACROSS and DOWN lists, and the way from an entry's
// position back to its word.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/ClueLists.h"

#include <QTest>

#include <climits>

namespace {
// 17 x 17 with 20 numbered squares and 22 words: nine lone across words down
// the left, nine lone down words on the right, and two squares, 17 and 18,
// that start an across and a down word each.
const std::vector<std::string> Big = {
    "ABC#######D#E#F#G", //  1 across;  2,  3,  4,  5 down
    "##########D#E#F#G",
    "ABC#######D#E#F#G", //  6 across
    "#################",
    "ABC#######D#E#F#G", //  7 across;  8,  9, 10, 11 down
    "##########D#E#F#G",
    "ABC#######D#E#F#G", // 12 across
    "#################",
    "ABC#######D######", // 13 across; 14 down
    "##########D######",
    "ABC#######D######", // 15 across
    "#################",
    "ABC######XYZ#XYZ#", // 16 across; 17 and 18 across and down
    "#########X###X###",
    "ABC######X###X###", // 19 across
    "#################",
    "ABC##############", // 20 across
};

// Numbers 1, 3, 5 and 7 start across words, and 1, 2, 4 and 6 down words: eight words on seven
// numbered squares.
const std::vector<std::string> Example = {
    "...#",
    ".#..",
    "....",
    "#...",
};

using Strings = std::vector<std::string>;
} // namespace

// Two counts run through these tests. The printed number belongs to a square and is shared by the
// across and down word starting there; the word order counts the words themselves and names the
// clue slot. In the example grid the first square holds words 1 and 2, both printed as 1, so 3
// across is word 4.
class ClueListsTest : public QObject {
    Q_OBJECT

private slots:
    void numberFieldIsThreeWideUpTo99_data();
    void numberFieldIsThreeWideUpTo99();
    void eachListHasOneEntryPerWordInReadingOrder();
    void exampleGridListsHaveGapsWhereTheOtherDirectionTookANumber();
    void entryTextIsTheClueThatClueRefNames_data();
    void entryTextIsTheClueThatClueRefNames();
    void noGridGivesEmptyLists();
    void wordOrderOfTheNthAcrossAndDownWord();
    void clueRefSearchFindsEachWordsFirstSquare();
    void enumerationFollowsTheClueUnlessItEndsWithIt_data();
    void enumerationFollowsTheClueUnlessItEndsWithIt();
};

void ClueListsTest::numberFieldIsThreeWideUpTo99_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("1") << 1 << QByteArray("  1");
    QTest::newRow("5") << 5 << QByteArray("  5");
    QTest::newRow("9") << 9 << QByteArray("  9");
    QTest::newRow("10") << 10 << QByteArray(" 10");
    QTest::newRow("12") << 12 << QByteArray(" 12");
    QTest::newRow("99") << 99 << QByteArray(" 99");
    // Three digits fill the field, so from here on nothing is padded.
    QTest::newRow("100") << 100 << QByteArray("100");
    QTest::newRow("180") << 180 << QByteArray("180");
    QTest::newRow("12345") << 12345 << QByteArray("12345");
    // Zero and negative numbers get no padding, unlike 1 to 99.
    QTest::newRow("0") << 0 << QByteArray("0");
    QTest::newRow("-3") << -3 << QByteArray("-3");
    QTest::newRow("-10") << -10 << QByteArray("-10");
    // The negative of INT_MIN does not fit an int, so code that drops the sign first would
    // overflow here.
    QTest::newRow("INT_MIN") << INT_MIN << QByteArray("-2147483648");
}

void ClueListsTest::numberFieldIsThreeWideUpTo99()
{
    QFETCH(int, n);
    QFETCH(QByteArray, field);
    QCOMPARE(FormatClueNumber(n), Bytes(field));
}

// Eleven entries each, numbers 1 to 20, 17 and 18 in both lists; the down
// entries follow the reading order of their squares, not their columns.
void ClueListsTest::eachListHasOneEntryPerWordInReadingOrder()
{
    TPuzzleRecord record = fixture::RecordFromGrid(Big);
    // Names each clue after its word order, so an entry shows both counts: its number in front and
    // its word behind.
    fixture::NameClues(record, Big);
    // Checks the drawing itself first: eleven across and eleven down words.
    QCOMPARE(int(fixture::WordsOf(Big).size()), 22);

    const TClueEntries entries = BuildClueEntries(record);
    // Number and word part at square 17, which starts words 17 and 18. Square 18 then holds words
    // 19 and 20, so 18 across reads "word 19" and 19 across "word 21".
    QCOMPARE(entries.Across, Strings({
        "  1 word 1", "  6 word 6", "  7 word 7", " 12 word 12", " 13 word 13", " 15 word 15",
        " 16 word 16", " 17 word 17", " 18 word 19", " 19 word 21", " 20 word 22",
    }));
    QCOMPARE(entries.Down, Strings({
        "  2 word 2", "  3 word 3", "  4 word 4", "  5 word 5", "  8 word 8", "  9 word 9",
        " 10 word 10", " 11 word 11", " 14 word 14", " 17 word 18", " 18 word 20",
    }));
}

// Number 2 goes to a down word, so the across list jumps from 1 to 3.
void ClueListsTest::exampleGridListsHaveGapsWhereTheOtherDirectionTookANumber()
{
    TPuzzleRecord record = fixture::RecordFromGrid(Example);
    fixture::NameClues(record, Example);
    const TClueEntries entries = BuildClueEntries(record);
    QCOMPARE(entries.Across, Strings({"  1 word 1", "  3 word 4", "  5 word 6", "  7 word 8"}));
    QCOMPARE(entries.Down, Strings({"  1 word 2", "  2 word 3", "  4 word 5", "  6 word 7"}));
}

void ClueListsTest::entryTextIsTheClueThatClueRefNames_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<QByteArray>("entry");

    // The number and its blank stay even when there is no text behind them.
    QTest::newRow("empty clue text") << 3 << 0 << QByteArray("  1 ");
    QTest::newRow("length byte cuts the text") << 3 << 5 << QByteArray("  1 Fluff");
    // Twelve times seven bytes is 84, cut to the 80 a clue holds; the length byte of 200 must not
    // read beyond that.
    QTest::newRow("length byte above 80 reads 80")
        << 3 << 200 << QByteArray("  1 " + QByteArray("Fluffy ").repeated(12).left(80));
    QTest::newRow("slot 180") << 180 << 6 << QByteArray("  1 Fluffy");
    // Slots run from 1 to 180. The indexes 0, 181 and 65535, the largest a uint16_t holds, name no
    // slot, so the entry keeps its number and has no text.
    QTest::newRow("index 0") << 0 << 6 << QByteArray("  1 ");
    QTest::newRow("index 181") << 181 << 6 << QByteArray("  1 ");
    QTest::newRow("index 65535") << 65535 << 6 << QByteArray("  1 ");
}

void ClueListsTest::entryTextIsTheClueThatClueRefNames()
{
    QFETCH(int, slot);
    QFETCH(int, lengthByte);
    QFETCH(QByteArray, entry);

    // CAT is the only word: the squares below it are black, so no down word starts and the down
    // list must stay empty.
    TPuzzleRecord record = fixture::RecordFromGrid({"CAT", "###", "###"});
    // All slots get the same text and length, so the entry depends only on the length byte and on
    // whether the reference names a slot. The length is set after the text to override it.
    for (int k = 1; k <= MAX_CLUES; ++k) {
        fixture::SetClueText(record, k, QByteArray("Fluffy ").repeated(12).left(80).toStdString());
        record.ClueTexts[k - 1].Len = uint8_t(lengthByte);
    }
    record.ClueRef[0][0].Across = uint16_t(slot);

    const TClueEntries entries = BuildClueEntries(record);
    QCOMPARE(entries.Across, std::vector<std::string>{Bytes(entry)});
    QCOMPARE(entries.Down, std::vector<std::string>{});
}

void ClueListsTest::noGridGivesEmptyLists()
{
    TPuzzleRecord record = fixture::RecordFromGrid(Example);
    for (int16_t size : {int16_t(0), int16_t(-5)}) {
        // The squares and clue references of the example stay in the record; the size alone must
        // empty both lists.
        record.GridSize = size;
        const TClueEntries entries = BuildClueEntries(record);
        QVERIFY(entries.Across.empty());
        QVERIFY(entries.Down.empty());
    }
}

// Word order counts the across word of a square before its down word.
void ClueListsTest::wordOrderOfTheNthAcrossAndDownWord()
{
    const TPuzzleRecord big = fixture::RecordFromGrid(Big);
    // Together the two lists hold the numbers 1 to 22 once each. The ninth across entry is printed
    // 18 but is word 19, because 17 down was counted before it.
    const std::vector<int> across = {1, 6, 7, 12, 13, 15, 16, 17, 19, 21, 22};
    const std::vector<int> down = {2, 3, 4, 5, 8, 9, 10, 11, 14, 18, 20};
    for (int t = 1; t <= 11; ++t) {
        QCOMPARE(WordOrderOfAcross(big, t), across[size_t(t - 1)]);
        QCOMPARE(WordOrderOfDown(big, t), down[size_t(t - 1)]);
    }

    const TPuzzleRecord example = fixture::RecordFromGrid(Example);
    const std::vector<int> exampleAcross = {1, 4, 6, 8};
    const std::vector<int> exampleDown = {2, 3, 5, 7};
    for (int t = 1; t <= 4; ++t) {
        QCOMPARE(WordOrderOfAcross(example, t), exampleAcross[size_t(t - 1)]);
        QCOMPARE(WordOrderOfDown(example, t), exampleDown[size_t(t - 1)]);
    }
}

void ClueListsTest::clueRefSearchFindsEachWordsFirstSquare()
{
    for (const auto *grid : {&Big, &Example}) {
        const TPuzzleRecord record = fixture::RecordFromGrid(*grid);
        for (const fixture::TWord &word : fixture::WordsOf(*grid)) {
            // Word.Slot is the word order, not the printed number, so it leads to a single square
            // in a single direction.
            const TCell found = word.Across ? FindAcrossRef(record, word.Slot)
                                            : FindDownRef(record, word.Slot);
            QCOMPARE(found.Col, word.Col);
            QCOMPARE(found.Row, word.Row);
            // Asking in the other direction must find nothing, which is reported as column 0, row
            // 0.
            const TCell other = word.Across ? FindDownRef(record, word.Slot)
                                            : FindAcrossRef(record, word.Slot);
            QCOMPARE(other.Col, 0); // each number is used in one direction only
            QCOMPARE(other.Row, 0);
        }
    }

    // Through the list position: the t-th down entry of the big grid.
    const TPuzzleRecord big = fixture::RecordFromGrid(Big);
    // The tenth down entry is word 18, printed as 17, and starts at column 10 of row 13.
    const TCell tenth = FindDownRef(big, WordOrderOfDown(big, 10));
    QCOMPARE(tenth.Col, 10);
    QCOMPARE(tenth.Row, 13);

    // A number held twice: the first square in reading order wins, (3,2)
    // before (1,3), though column 1 comes before column 3.
    TPuzzleRecord twice = fixture::RecordFromGrid({"AB#", "##C", "DEF"});
    // Makes sure that DEF is word 3: AB is word 1, and the down word from C to F is word 2.
    QCOMPARE(twice.Ref(1, 3).Across, uint16_t(3));
    // ClueRef counts from 0, column first, so this is the square (3, 2).
    twice.ClueRef[2][1].Across = 3;
    QCOMPARE(FindAcrossRef(twice, 3).Col, 3);
    QCOMPARE(FindAcrossRef(twice, 3).Row, 2);

    // Word orders here run from 1 to 22: 0 and -1 lie below them and 23 is one past the end.
    for (int p : {0, 23, -1}) {
        const TCell none = FindAcrossRef(big, p);
        QCOMPARE(none.Col, 0);
        QCOMPARE(none.Row, 0);
    }
}

void ClueListsTest::enumerationFollowsTheClueUnlessItEndsWithIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("enumeration");
    QTest::addColumn<QString>("shown");
    QTest::newRow("added") << "Fish" << "4" << "Fish (4)";
    QTest::newRow("several words") << "Big fish" << "3,4" << "Big fish (3,4)";
    QTest::newRow("already there") << "Big fish (3,4)" << "3,4" << "Big fish (3,4)";
    // Blanks do not matter when the two enumerations are compared, but the text is shown as it
    // was, with its blank at the end.
    QTest::newRow("already there with blanks") << "Big fish (3, 4) " << "3,4" << "Big fish (3, 4) ";
    QTest::newRow("other brackets at the end") << "Fish (tin)" << "4" << "Fish (tin) (4)";
    // The whole bracket must match: (4) is not taken for (3,4), though both end in 4.
    QTest::newRow("another enumeration at the end") << "Big fish (4)" << "3,4" << "Big fish (4) (3,4)";
    QTest::newRow("brackets earlier only") << "(3,4) big fish" << "3,4" << "(3,4) big fish (3,4)";
    QTest::newRow("hyphen") << "Salt water" << "4-5" << "Salt water (4-5)";
    QTest::newRow("no enumeration") << "Fish (4)" << "" << "Fish (4)";
    // Without a text there is no blank before the bracket.
    QTest::newRow("no text") << "" << "5" << "(5)";
    // A closing bracket with no opening one is plain text, so the enumeration still follows.
    QTest::newRow("only a bracket") << ")" << "5" << ") (5)";
}

// Only the text and the enumeration of the clue are filled in; the other fields keep their
// defaults.
void ClueListsTest::enumerationFollowsTheClueUnlessItEndsWithIt()
{
    QFETCH(QString, text);
    QFETCH(QString, enumeration);
    QFETCH(QString, shown);
    TFullClue clue;
    clue.Text = text.toStdString();
    clue.Enumeration = enumeration.toStdString();
    QCOMPARE(QString::fromStdString(ClueShown(clue)), shown);
}

// Runs the slots without an application object, since they call plain functions and open no
// window.
QTEST_APPLESS_MAIN(ClueListsTest)
#include "ClueListsTest.moc"
