// SPDX-License-Identifier: MIT
// The puzzle record's byte layout, its text slots and the letter sets chosen
// by its language code.
#include "RecordFixture.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/PuzzleRecord.h"

#include "TestPrinting.h"

#include <QTest>

#include <cstring>
#include <set>

namespace {
// A record with every byte zero. Tests write single bytes into it, so a field that reads nonzero
// can only come from a byte the test put there.
TPuzzleRecord ZeroRecord()
{
    TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// The record's storage as bytes, so that a test can write at a fixed offset without using the
// fields it checks. The pointer lasts only as long as the caller's record.
uint8_t *Raw(TPuzzleRecord &record)
{
    return reinterpret_cast<uint8_t *>(&record);
}

// The 30 keys that language codes 0 to 8 have in common: four control and sign codes plus 26
// capitals. languageCodeChoosesItsLetterSet adds a row's extra letters to get the exact membership
// it expects.
std::set<int> BaseKeys()
{
    std::set<int> keys{8, 13, 32, 43};
    for (int c = 'A'; c <= 'Z'; ++c)
        keys.insert(c);
    return keys;
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills a
// table, and its namesake then runs once per row, picking up the values with QFETCH. Column names
// and types must agree between the two, since a mismatch fails at run time, not when compiling.
// The layout tests write raw bytes and read through the fields or accessors, which pins the
// offsets themselves.
class RecordTest : public QObject {
    Q_OBJECT

private slots:
    void cellFieldsSitAtTheirRecordOffsets_data();
    void cellFieldsSitAtTheirRecordOffsets();
    void gridSizeIsTheFirstTwoBytesAndLanguageCodeTheLast();
    void blackCellByteIsBlackEvenThoughItIsALetterOfSetEight();
    void clueTextIsExactlyItsLengthByteOfCharacters_data();
    void clueTextIsExactlyItsLengthByteOfCharacters();
    void authorIsExactlyItsLengthByteOfCharacters_data();
    void authorIsExactlyItsLengthByteOfCharacters();
    void gridSizeOutsideOneToTwentyThreeIsDamaged_data();
    void gridSizeOutsideOneToTwentyThreeIsDamaged();

    void languageCodeChoosesItsLetterSet_data();
    void languageCodeChoosesItsLetterSet();
    void languageCodeSevenGivesTheSameSetAsSix();
    void languageCodeWithoutASetLeavesTheKeysAsTheyWere_data();
    void languageCodeWithoutASetLeavesTheKeysAsTheyWere();
    void setEightHasNoZCaronMultiplicationSignOrThorn();
    void codesOutsideEightTo223AreNeverMembers();
};

// Columns are stored one after the other, 23 bytes (or ClueRef cells) each.
void RecordTest::cellFieldsSitAtTheirRecordOffsets_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset");

    // Solution bytes begin at 2, after the 16-bit grid size, so a square lies at 2 + 23 * (col -
    // 1) + (row - 1). (3,1) gives 2 + 46 + 0 = 48 and (1,3) gives 2 + 0 + 2 = 4; storage row by
    // row would swap the two.
    QTest::newRow("solution (3,1)") << "solution" << 3 << 1 << 48;
    QTest::newRow("solution (1,3)") << "solution" << 1 << 3 << 4;
    QTest::newRow("solution (1,1)") << "solution" << 1 << 1 << 2;
    QTest::newRow("solution (23,23)") << "solution" << 23 << 23 << 530;
    // Entries follow the 23 * 23 = 529 solution bytes, at 2 + 529 = 531, in the same column order.
    QTest::newRow("entry (1,1)") << "entry" << 1 << 1 << 531;
    QTest::newRow("entry (3,1)") << "entry" << 3 << 1 << 577;
    QTest::newRow("entry (23,23)") << "entry" << 23 << 23 << 1059;
    // A ClueRef cell takes four bytes, Across before Down. One row down adds 4, one column to the
    // right adds 23 * 4 = 92, hence 1060 + 92 = 1152 for (2,1). The last Down index is at 1060 + 4
    // * 528 + 2 = 3174.
    QTest::newRow("across (1,1)") << "across" << 1 << 1 << 1060;
    QTest::newRow("down (1,1)") << "down" << 1 << 1 << 1062;
    QTest::newRow("across (1,2)") << "across" << 1 << 2 << 1064;
    QTest::newRow("across (2,1)") << "across" << 2 << 1 << 1152;
    QTest::newRow("down (23,23)") << "down" << 23 << 23 << 3174;
}

void RecordTest::cellFieldsSitAtTheirRecordOffsets()
{
    QFETCH(QString, field);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, offset);

    TPuzzleRecord record = ZeroRecord();
    if (field == "solution" || field == "entry") {
        Raw(record)[offset] = 'Q';
        const uint8_t solution = field == "solution" ? 'Q' : 0;
        const uint8_t entry = field == "entry" ? 'Q' : 0;
        // Both grids are read, and the one not named has to stay 0. That catches an accessor
        // reaching into the neighbouring grid.
        QCOMPARE(record.Solution(col, row), solution);
        QCOMPARE(record.Entry(col, row), entry);
    } else {
        // Little-endian 16-bit index.
        Raw(record)[offset] = 0x34;
        Raw(record)[offset + 1] = 0x12;
        const uint16_t across = field == "across" ? 0x1234 : 0;
        const uint16_t down = field == "down" ? 0x1234 : 0;
        QCOMPARE(record.Ref(col, row).Across, across);
        QCOMPARE(record.Ref(col, row).Down, down);
    }

    // Writing through the accessor lands on the same byte.
    if (field == "entry") {
        // A fresh record, because the first one already holds 'Q' at this offset. Here the byte
        // can only come from SetEntry.
        TPuzzleRecord written = ZeroRecord();
        written.SetEntry(col, row, 'Z');
        QCOMPARE(Raw(written)[offset], uint8_t('Z'));
    }
}

void RecordTest::gridSizeIsTheFirstTwoBytesAndLanguageCodeTheLast()
{
    TPuzzleRecord record = ZeroRecord();
    Raw(record)[0] = 17;
    Raw(record)[1] = 0;
    Raw(record)[RECORD_SIZE - 1] = 8;
    QCOMPARE(record.GridSize, int16_t(17));
    QCOMPARE(record.LanguageCode, uint8_t(8));

    Raw(record)[0] = 0xFF;
    Raw(record)[1] = 0xFF;
    QCOMPARE(record.GridSize, int16_t(-1)); // signed
}

// 0xDB is the black square although it is also the letter Û of set 8.
void RecordTest::blackCellByteIsBlackEvenThoughItIsALetterOfSetEight()
{
    // Squares are named column first, so the '#' is (2,1). Square (3,1) holds 0, which is not the
    // black byte, so only the grid size can rule it out below.
    TPuzzleRecord record = fixture::RecordFromGrid({"A#", "BC"});
    QVERIFY(record.IsBlack(2, 1));
    QVERIFY(!record.IsBlack(1, 1));
    QVERIFY(!record.IsBlack(2, 2));
    QVERIFY(!record.IsWhiteInGrid(2, 1));
    QVERIFY(record.IsWhiteInGrid(2, 2));
    QVERIFY(!record.IsWhiteInGrid(3, 1)); // outside the 2 x 2 grid
}

void RecordTest::clueTextIsExactlyItsLengthByteOfCharacters_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("length 5 of a slot full of leftovers") << 7 << 5 << 7 << 5;
    QTest::newRow("length 0") << 7 << 0 << 7 << 0;
    QTest::newRow("length 80, the capacity") << 1 << 80 << 1 << 80;
    QTest::newRow("length 81 is read as 80") << 1 << 81 << 1 << 80;
    QTest::newRow("length 255 is read as 80") << 180 << 255 << 180 << 80;
    QTest::newRow("slot 180 is the last") << 180 << 12 << 180 << 12;
    QTest::newRow("slot 0 does not exist") << 1 << 12 << 0 << 0;
    QTest::newRow("slot 181 does not exist") << 180 << 12 << 181 << 0;
}

void RecordTest::clueTextIsExactlyItsLengthByteOfCharacters()
{
    QFETCH(int, slot);
    QFETCH(int, lengthByte);
    QFETCH(int, asked);
    QFETCH(int, expectedLength);

    TPuzzleRecord record = ZeroRecord();
    // What lies before slot 1 and after slot 180 must never be read as a slot.
    std::memset(Raw(record) + 1060, 7, 3176 - 1060);
    // These fills make a missing bounds check visible. Slot 0 would start at 3176 - 81 = 3095,
    // among the bytes of 7, and read as 7 characters; slot 181 would start at the author's length
    // byte and read as 30.
    std::memset(Raw(record) + 17756, 30, 61);
    // A slot is a length byte and 80 characters. Slot 7 starts at 3176 + 486 = 3662, and slot 180
    // at 17675, so its text ends at 17755, just before the author.
    const int offset = 3176 + 81 * (slot - 1);
    Raw(record)[offset] = static_cast<uint8_t>(lengthByte);
    for (int i = 0; i < 80; ++i)
        Raw(record)[offset + 1 + i] = static_cast<uint8_t>('a' + i % 26);
    // The next slot's length byte and text must never be read into this one.
    if (slot < 180) {
        Raw(record)[offset + 81] = 80;
        std::memset(Raw(record) + offset + 82, '!', 80);
    }

    const std::string text = record.ClueText(asked);
    // The length is checked first: a failed QCOMPARE leaves the test, so the loop never indexes
    // past a shorter text.
    QCOMPARE(int(text.size()), expectedLength);
    for (int i = 0; i < expectedLength; ++i)
        QCOMPARE(text[size_t(i)], char('a' + i % 26));
}

void RecordTest::authorIsExactlyItsLengthByteOfCharacters_data()
{
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("0") << 0 << 0;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("60, the capacity") << 60 << 60;
    QTest::newRow("61 is read as 60") << 61 << 60;
    QTest::newRow("200 is read as 60") << 200 << 60;
}

void RecordTest::authorIsExactlyItsLengthByteOfCharacters()
{
    QFETCH(int, lengthByte);
    QFETCH(int, expectedLength);

    TPuzzleRecord record = ZeroRecord();
    // The 60 characters after this byte fill 17757 to 17816. If the length were not held to 60,
    // the '!' at 17817 would turn up as a 61st character.
    Raw(record)[17756] = static_cast<uint8_t>(lengthByte);
    for (int i = 0; i < 60; ++i)
        Raw(record)[17757 + i] = static_cast<uint8_t>('A' + i % 26);
    Raw(record)[17817] = '!'; // the language code, right after the author

    const std::string author = record.AuthorText();
    QCOMPARE(int(author.size()), expectedLength);
    for (int i = 0; i < expectedLength; ++i)
        QCOMPARE(author[size_t(i)], char('A' + i % 26));
}

void RecordTest::gridSizeOutsideOneToTwentyThreeIsDamaged_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<bool>("damaged");

    QTest::newRow("-32768") << -32768 << true;
    QTest::newRow("-1") << -1 << true;
    QTest::newRow("0") << 0 << true;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("17") << 17 << false;
    QTest::newRow("23") << 23 << false;
    QTest::newRow("24") << 24 << true;
    QTest::newRow("32767") << 32767 << true;
}

void RecordTest::gridSizeOutsideOneToTwentyThreeIsDamaged()
{
    QFETCH(int, gridSize);
    QFETCH(bool, damaged);

    TPuzzleRecord record = ZeroRecord();
    // The rows stay within int16_t, both ends included, so the cast keeps each value and the
    // message can be built from the same number.
    record.GridSize = static_cast<int16_t>(gridSize);
    // An empty message means the record passed. All else in the record is zero, so the result
    // rests on the grid size alone.
    const std::string message = ValidateRecord(record);
    if (damaged)
        QCOMPARE(message, "This puzzle is damaged: its grid size " + std::to_string(gridSize)
                              + " is outside 1 to 23.");
    else
        QCOMPARE(message, std::string());
}

void RecordTest::languageCodeChoosesItsLetterSet_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("extra");

    // Set 8 has four single codes and two runs, split around 215, with 222 left off the end. With
    // the base keys that makes 4 + 23 + 6 + 30 = 63 members.
    QList<int> eight{138, 140, 159, 223};
    for (int c = 192; c <= 214; ++c)
        eight << c;
    for (int c = 216; c <= 221; ++c)
        eight << c;

    QTest::newRow("0: base only") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{192, 199, 200, 201, 217};
    QTest::newRow("2") << 2 << QList<int>{201, 209};
    QTest::newRow("3") << 3 << QList<int>{192, 200, 201, 210, 217};
    QTest::newRow("4") << 4 << QList<int>{196, 214, 220, 223};
    QTest::newRow("5") << 5 << QList<int>{196, 197, 214};
    QTest::newRow("6") << 6 << QList<int>{197, 198, 216};
    QTest::newRow("7") << 7 << QList<int>{197, 198, 216};
    QTest::newRow("8") << 8 << eight;
}

void RecordTest::languageCodeChoosesItsLetterSet()
{
    QFETCH(int, code);
    QFETCH(QList<int>, extra);

    std::set<int> expected = BaseKeys();
    expected.insert(extra.begin(), extra.end());

    TPermittedKeys keys;
    keys.Add('Q'); // whatever was there before is replaced
    // 150 is in the range Add accepts but in none of the expected sets, so it stays as a stray
    // member if the old keys are not cleared. 'Q' alone could not show that, being a base key.
    keys.Add(150);
    ChoosePermittedKeys(keys, code);
    // Checked in both directions, from one below the byte range to one above it, so a surplus
    // member fails just as a missing one does.
    for (int c = -1; c <= 256; ++c)
        QVERIFY2(keys.Contains(c) == (expected.count(c) == 1),
                 qPrintable(QString("character %1 %2 be a member")
                                .arg(c)
                                .arg(expected.count(c) ? "should" : "should not")));
}

void RecordTest::languageCodeSevenGivesTheSameSetAsSix()
{
    TPermittedKeys six;
    TPermittedKeys seven;
    ChoosePermittedKeys(six, 6);
    ChoosePermittedKeys(seven, 7);
    QVERIFY(six == seven);
    // Two empty sets are equal as well, so this makes sure that the codes chose something.
    QVERIFY(!six.Empty());
}

void RecordTest::languageCodeWithoutASetLeavesTheKeysAsTheyWere_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("9") << 9;
    QTest::newRow("255") << 255;
    QTest::newRow("-1") << -1;
}

void RecordTest::languageCodeWithoutASetLeavesTheKeysAsTheyWere()
{
    QFETCH(int, code);

    // From the empty start the keys stay empty: nothing is accepted, not even
    // Backspace, Enter, space or plus.
    TPermittedKeys empty;
    ChoosePermittedKeys(empty, code);
    QVERIFY(empty.Empty());
    for (int c : {8, 13, 32, 43, 65})
        QVERIFY(!empty.Contains(c));

    // A set already chosen has to survive too; the empty start cannot tell keys left alone from
    // keys cleared.
    TPermittedKeys german;
    ChoosePermittedKeys(german, 4);
    const TPermittedKeys before = german;
    ChoosePermittedKeys(german, code);
    QVERIFY(german == before);
}

void RecordTest::setEightHasNoZCaronMultiplicationSignOrThorn()
{
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, 8);
    QVERIFY(!keys.Contains(142)); // Ž
    QVERIFY(!keys.Contains(215)); // ×
    QVERIFY(!keys.Contains(222)); // Þ
    QVERIFY(keys.Contains(219));  // Û, the same byte as the black square
}

void RecordTest::codesOutsideEightTo223AreNeverMembers()
{
    TPermittedKeys keys;
    // Add drops these codes, and Empty shows that nothing was stored. The accepted ends go in
    // afterwards, so that Contains(8 + 256) has a real 8 to find if the code were cut to a byte.
    for (int c : {-1, 0, 7, 224, 255, 256, 1000})
        keys.Add(c);
    QVERIFY(keys.Empty());
    keys.Add(8);
    keys.Add(223);
    QVERIFY(keys.Contains(8));
    QVERIFY(keys.Contains(223));
    QVERIFY(!keys.Contains(7));
    QVERIFY(!keys.Contains(224));
    QVERIFY(!keys.Contains(8 + 256)); // no wrap-around
}

// Runs without an application object. The class has Q_OBJECT in a .cpp file, so moc's output must
// be included below, or the link fails for want of the meta-object.
QTEST_APPLESS_MAIN(RecordTest)
#include "RecordTest.moc"
