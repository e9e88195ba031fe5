// SPDX-License-Identifier: MIT
// EscapeControls: what a message shows of text taken from a file.
#include "puzzle/Utf8Text.h"

#include <QTest>

class EscapeControlsTest : public QObject {
    Q_OBJECT

private slots:
    void showsControlsAndStrayBytesEscapedAndKeepsTheRest_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("printable text, a backslash and accents") << QByteArray("a\\x1b é € ☃") << QByteArray("a\\x1b é € ☃");
        QTest::newRow("line breaks and tab") << QByteArray("a\nb\r\tc") << QByteArray("a\\nb\\r\\tc");
        QTest::newRow("escape sequence that retitles") << QByteArray("\x1b]0;t\x07") << QByteArray("\\x1b]0;t\\x07");
        QTest::newRow("NUL and DEL") << QByteArray("a\0b\x7f", 4) << QByteArray("a\\x00b\\x7f");
        QTest::newRow("C1 control in UTF-8") << QByteArray("a\xc2\x9b" "2J") << QByteArray("a\\u009b2J");
        QTest::newRow("a Latin-1 CSI byte") << QByteArray("a\x9b" "2J") << QByteArray("a\\x9b2J");
        QTest::newRow("a sequence cut short") << QByteArray("caf\xc3") << QByteArray("caf\\xc3");
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
    }

    void showsControlsAndStrayBytesEscapedAndKeepsTheRest()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        const std::string once = EscapeControls(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(once), shown);
        QCOMPARE(EscapeControls(once), once); // escaping again changes nothing
    }
};

QTEST_GUILESS_MAIN(EscapeControlsTest)
#include "EscapeControlsTest.moc"
