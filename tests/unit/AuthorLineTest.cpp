// SPDX-License-Identifier: MIT
// The author line of the window caption.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/XwdGameProcsUnit.h"

#include <QTest>

// Compares the text AuthorLineOf makes of a record's author field with the expected bytes. A field
// of exactly two hyphens gives an empty line, an empty field gives the house name, and other
// fields follow "by " unchanged. The table goes through SetAuthor alone, while the last test also
// changes the length byte by hand.
class AuthorLineTest : public QObject {
    Q_OBJECT

private slots:
    void authorLineFollowsTheAuthorField_data();
    void authorLineFollowsTheAuthorField();
    void oversizedLengthByteShowsTheWholeSixtyCharacters();
};

void AuthorLineTest::authorLineFollowsTheAuthorField_data()
{
    QTest::addColumn<QByteArray>("author");
    QTest::addColumn<QByteArray>("line");

    // The name is 21 bytes long, so three copies make 63 and the cut at 60 fills the field.
    const QByteArray sixty = QByteArray("Ann Example-Longname ").repeated(3).left(60);

    QTest::newRow("two hyphens: no line") << QByteArray("--") << QByteArray("");
    QTest::newRow("empty: the house name") << QByteArray("") << QByteArray("by Tavrindle");
    QTest::newRow("ordinary") << QByteArray("Ann") << QByteArray("by Ann");
    QTest::newRow("hyphens and a blank are a name") << QByteArray("-- ") << QByteArray("by -- ");
    QTest::newRow("one hyphen") << QByteArray("-") << QByteArray("by -");
    QTest::newRow("three hyphens") << QByteArray("---") << QByteArray("by ---");
    // Two blanks follow "by": the one of the prefix and the name itself.
    QTest::newRow("blank") << QByteArray(" ") << QByteArray("by  ");
    QTest::newRow("sixty characters, whole") << sixty << "by " + sixty;
    QTest::newRow("windows-1252 bytes unchanged") << QByteArray("Jos\xE9 \x8Avec")
                                                  << QByteArray("by Jos\xE9 \x8Avec");
}

void AuthorLineTest::authorLineFollowsTheAuthorField()
{
    QFETCH(QByteArray, author);
    QFETCH(QByteArray, line);

    TPuzzleRecord record = fixture::RecordFromGrid({"AB", "CD"});
    fixture::SetAuthor(record, author.toStdString());
    QCOMPARE(AuthorLineOf(record), line.toStdString());
}

// Only the length byte says where the name ends: "--" followed by leftovers
// is still no author, and a length byte above 60 is read as 60.
void AuthorLineTest::oversizedLengthByteShowsTheWholeSixtyCharacters()
{
    TPuzzleRecord record = fixture::RecordFromGrid({"AB", "CD"});
    fixture::SetAuthor(record, "--leftovers");
    // Set after SetAuthor, so the leftovers stay in the text but no longer belong to the name.
    record.Author.Len = 2;
    QCOMPARE(AuthorLineOf(record), std::string());

    std::string sixty;
    // The last letter is 'h' (59 % 26 = 7), so a line cut short or running on would differ.
    for (int i = 0; i < 60; ++i)
        sixty += char('a' + i % 26);
    fixture::SetAuthor(record, sixty);
    record.Author.Len = 200;
    // A visible character outside the author field, which must not turn up in the line.
    record.LanguageCode = '!';
    QCOMPARE(AuthorLineOf(record), "by " + sixty);
}

QTEST_APPLESS_MAIN(AuthorLineTest)
#include "AuthorLineTest.moc"
