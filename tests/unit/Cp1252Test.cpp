// SPDX-License-Identifier: MIT
// Windows-1252: the byte table, conversion to and from UTF-8, upper-casing.
#include "TestPrinting.h"
#include "puzzle/Cp1252.h"

#include <QTest>

namespace {
// Checks the conversions between Windows-1252 bytes, Unicode code points and UTF-8 strings, partly
// from tables and partly by running through all 256 byte values. The five bytes listed here are
// the test's own expectation: IsUndefined looks them up, Cp1252IsDefined is compared with it, and
// the round trip leaves them out. Two further tables cover UTF-8 that cannot be converted,
// together with the index reported for it, and the last covers upper-casing. The slots do not
// depend on each other.
const uint8_t Undefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool IsUndefined(int byte)
{
    // Each entry is promoted to int for the comparison, so 0x81 matches 129.
    for (uint8_t u : Undefined)
        if (u == byte)
            return true;
    return false;
}
} // namespace

class Cp1252Test : public QObject {
    Q_OBJECT

private slots:
    void byteMapsToItsCharacter_data();
    void byteMapsToItsCharacter();
    void fiveBytesHaveNoCharacter();
    void everyDefinedByteRoundTripsThroughUtf8();
    void utf8OfHighBytesIsTheCharacterNotTheLatin1Code();
    void characterWithoutAByteFails_data();
    void characterWithoutAByteFails();
    void malformedUtf8Fails_data();
    void malformedUtf8Fails();
    void upperLetterChangesOnlySmallLettersWithACapital_data();
    void upperLetterChangesOnlySmallLettersWithACapital();
};

// Below 0x80 and from 0xA0 up, code and byte are equal; between them they differ, as with 0x80 and
// U+20AC. The rows sit on both sides of these borders.
void Cp1252Test::byteMapsToItsCharacter_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint>("code");

    QTest::newRow("0x00") << 0x00 << 0x0000u;
    QTest::newRow("A") << 0x41 << 0x0041u;
    QTest::newRow("0x7F") << 0x7F << 0x007Fu;
    QTest::newRow("0x80 euro") << 0x80 << 0x20ACu;
    QTest::newRow("0x82 low quote") << 0x82 << 0x201Au;
    // 138 is 0x8A, one of the capitals that the upper-casing table expects as a result.
    QTest::newRow("138 S caron") << 138 << 0x0160u;
    QTest::newRow("140 OE") << 140 << 0x0152u;
    QTest::newRow("142 Z caron") << 142 << 0x017Du;
    QTest::newRow("150 en dash") << 150 << 0x2013u;
    QTest::newRow("153 trade mark") << 153 << 0x2122u;
    QTest::newRow("154 s caron") << 154 << 0x0161u;
    QTest::newRow("159 Y diaeresis") << 159 << 0x0178u;
    QTest::newRow("0xA0") << 0xA0 << 0x00A0u;
    QTest::newRow("0xDB U circumflex") << 0xDB << 0x00DBu;
    QTest::newRow("0xFF y diaeresis") << 0xFF << 0x00FFu;
}

void Cp1252Test::byteMapsToItsCharacter()
{
    QFETCH(int, byte);
    QFETCH(uint, code);

    QCOMPARE(uint(Cp1252ToUnicode(uint8_t(byte))), code);
    QVERIFY(Cp1252IsDefined(uint8_t(byte)));
    const auto back = UnicodeToCp1252(char32_t(code));
    // Leaves the test before the next line would read an empty optional.
    QVERIFY(back.has_value());
    QCOMPARE(int(*back), byte);
}

void Cp1252Test::fiveBytesHaveNoCharacter()
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        QCOMPARE(Cp1252IsDefined(uint8_t(b)), !IsUndefined(b));
        if (IsUndefined(b))
            QCOMPARE(uint(Cp1252ToUnicode(uint8_t(b))), 0xFFFDu);
    }
    // Nor does the replacement character, or the C1 controls, have a byte.
    QVERIFY(!UnicodeToCp1252(0xFFFD).has_value());
    // A code in this range must not be passed through as the byte of the same number: U+0080 is
    // not byte 0x80, which is the euro.
    for (char32_t c1 = 0x80; c1 <= 0x9F; ++c1)
        QVERIFY2(!UnicodeToCp1252(c1).has_value(), qPrintable(QString::number(uint(c1), 16)));
}

void Cp1252Test::everyDefinedByteRoundTripsThroughUtf8()
{
    std::string all;
    // Collects 251 bytes, 256 less the five undefined ones. The zero byte is among them, so the
    // length has to come from the string's size.
    for (int b = 0; b < 256; ++b)
        if (!IsUndefined(b))
            all += char(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    // Cross-check with an independent decoder.
    const QString decoded = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Each of these characters takes a single UTF-16 unit, so the decoded size equals the number
    // of bytes.
    QCOMPARE(decoded.size(), qsizetype(all.size()));
    // The skipped bytes all lie above 0x80, so up to here a position equals its byte value;
    // position 0x81 already holds the character of byte 0x82.
    QCOMPARE(decoded.toUcs4().at(0x80), uint(0x20AC));

    size_t badAt = 99;
    const auto back = Utf8ToCp1252(utf8, &badAt);
    QVERIFY(back.has_value());
    QCOMPARE(*back, all);
    QCOMPARE(badAt, size_t(99)); // untouched on success
}

void Cp1252Test::utf8OfHighBytesIsTheCharacterNotTheLatin1Code()
{
    QCOMPARE(Cp1252ToUtf8("\x80"), std::string("\xE2\x82\xAC"));
    QCOMPARE(Cp1252ToUtf8("\x8A\x8C\x9F"), std::string("\xC5\xA0\xC5\x92\xC5\xB8"));
    QCOMPARE(Cp1252ToUtf8("caf\xE9"), std::string("caf\xC3\xA9"));
    // The length is given because a plain literal would end at the zero byte and test only "a".
    QCOMPARE(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The index counts characters, not bytes: the euro takes three bytes, yet the Cyrillic letter
// after it is at 1.
void Cp1252Test::characterWithoutAByteFails_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("index");

    QTest::newRow("A macron") << QByteArray("ab\xC4\x80") << 2;
    QTest::newRow("U+0080 is not the euro") << QByteArray("\xC2\x80") << 0;
    QTest::newRow("Cyrillic after a euro") << QByteArray("\xE2\x82\xAC\xD0\x96") << 1;
    QTest::newRow("emoji") << QByteArray("x\xF0\x9F\x98\x80y") << 1;
    QTest::newRow("replacement character") << QByteArray("\xEF\xBF\xBD") << 0;
}

void Cp1252Test::characterWithoutAByteFails()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, index);

    // 99 is not an expected index in the table, so a call that leaves badAt alone fails the
    // comparison below.
    size_t badAt = 99;
    QVERIFY(!Utf8ToCp1252(utf8.toStdString(), &badAt).has_value());
    QCOMPARE(int(badAt), index);
}

void Cp1252Test::malformedUtf8Fails_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("index");

    QTest::newRow("lone continuation byte") << QByteArray("a\x80") << 1;
    // The index is that of the broken sequence's start, 2, not of the end of the text where the
    // third byte is lacking.
    QTest::newRow("truncated at the end") << QByteArray("ab\xE2\x82") << 2;
    QTest::newRow("bad continuation") << QByteArray("\xC3\x41z") << 0;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 0;
    // These four bytes would decode to 0x20AC, which does have a byte, so the overlong form itself
    // must be refused.
    QTest::newRow("overlong euro") << QByteArray("\xF0\x82\x82\xAC") << 0;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << 0;
    // Would decode to 0x110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
    // The valid C3 A9 is one character, so the bad byte is at 1 although two bytes precede it.
    QTest::newRow("byte 0xFF") << QByteArray("\xC3\xA9\xFF") << 1;
    QTest::newRow("byte 0xF8") << QByteArray("\xF8\x88\x80\x80\x80") << 0;
}

void Cp1252Test::malformedUtf8Fails()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, index);

    size_t badAt = 99;
    QVERIFY(!Utf8ToCp1252(utf8.toStdString(), &badAt).has_value());
    QCOMPARE(int(badAt), index);
    QVERIFY(!Utf8ToCp1252(utf8.toStdString()).has_value()); // badAt is optional
}

void Cp1252Test::upperLetterChangesOnlySmallLettersWithACapital_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("upper");

    QTest::newRow("a") << int('a') << int('A');
    QTest::newRow("z") << int('z') << int('Z');
    QTest::newRow("A unchanged") << int('A') << int('A');
    // Backquote and brace are the direct neighbours of a and z, and catch a range that is one too
    // wide.
    QTest::newRow("backquote unchanged") << int('`') << int('`');
    QTest::newRow("brace unchanged") << int('{') << int('{');
    QTest::newRow("digit unchanged") << int('7') << int('7');
    QTest::newRow("s caron") << 0x9A << 0x8A;
    QTest::newRow("oe") << 0x9C << 0x8C;
    QTest::newRow("z caron") << 0x9E << 0x8E;
    // Subtracting 0x20, as for 0xE0 to 0xC0, would give 0xDF, the sharp s; this capital lies at
    // 0x9F instead.
    QTest::newRow("y diaeresis") << 0xFF << 0x9F;
    QTest::newRow("a grave") << 0xE0 << 0xC0;
    QTest::newRow("e acute") << 0xE9 << 0xC9;
    QTest::newRow("thorn") << 0xFE << 0xDE;
    // Lies among the accented letters, but 0xF7 less 0x20 is 0xD7, the multiplication sign.
    QTest::newRow("division sign unchanged") << 0xF7 << 0xF7;
    QTest::newRow("sharp s unchanged") << 0xDF << 0xDF;
    QTest::newRow("micro sign unchanged") << 0xB5 << 0xB5;
    QTest::newRow("black square byte unchanged") << 0xDB << 0xDB;
}

void Cp1252Test::upperLetterChangesOnlySmallLettersWithACapital()
{
    QFETCH(int, byte);
    QFETCH(int, upper);
    QCOMPARE(int(Cp1252UpperLetter(uint8_t(byte))), upper);
}

QTEST_APPLESS_MAIN(Cp1252Test)
#include "Cp1252Test.moc"
