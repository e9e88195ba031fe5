// SPDX-License-Identifier: MIT
// The window's own pieces: clue bar, headings, help window and the heights of
// the clue-list entries.
#include "PlayerFixture.h"

#include "view/HelpUnit.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace Fixture;

namespace {
// Must stay long enough to wrap in both clue lists; the tests on line heights and indents expect
// at least two lines.
const std::string LongClue =
    "A clue long enough to need more than one line in the narrow list at the side";
} // namespace

class WindowPiecesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Checked after every test and data row, so a box that opens unannounced is a failure even
    // where a test looks at something else.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void startsWithCaptionHintsAndTheFocusOnTheToolBar_data();
    void startsWithCaptionHintsAndTheFocusOnTheToolBar();
    void clueBarShowsTheEntryWithoutItsNumber_data();
    void clueBarShowsTheEntryWithoutItsNumber();
    void headingsReadAcrossAndDown();
    void helpButtonOpensAndClosesTheHelpWindow();
    void helpWindowClosedByItselfIsReplacedByANewOne();
    void closingTheMainWindowClosesTheHelpWindowAndSaves();
    void clueEntriesGetTheirListsLineHeight();
    void longEntryContinuesIndentedAndIsHighlightedWhole();
    void clueWithoutBlanksIsMeasuredAndDrawn();
};

// An empty author falls back to the built-in name. The author "--" drops the "by" part but keeps
// the blank after CROSSWORD, so the expected caption ends in a space.
void WindowPiecesTest::startsWithCaptionHintsAndTheFocusOnTheToolBar_data()
{
    QTest::addColumn<QByteArray>("author");
    QTest::addColumn<QString>("caption");
    QTest::newRow("no author") << QByteArray() << QStringLiteral("CROSSWORD by Tavrindle");
    QTest::newRow("an author") << QByteArray("Jo Bloggs") << QStringLiteral("CROSSWORD by Jo Bloggs");
    QTest::newRow("author line switched off") << QByteArray("--") << QStringLiteral("CROSSWORD ");
}

void WindowPiecesTest::startsWithCaptionHintsAndTheFocusOnTheToolBar()
{
    QFETCH(QByteArray, author);
    QFETCH(QString, caption);
    TPuzzleRecord record = MakeRecord(Grid5());
    // The author is a counted string: Len says how many characters of Text are valid, and no
    // terminating zero is written. The length must fit one byte and the record must be filled in
    // before the player is built from it.
    record.Author.Len = static_cast<uint8_t>(author.size());
    std::copy(author.begin(), author.end(), record.Author.Text);
    TPlayer p(record);
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    QCOMPARE(form.ScoreBtn->toolTip(), QStringLiteral("Check Answers"));
    QCOMPARE(form.LetterBtn->toolTip(), QStringLiteral("Fill Letter"));
    QCOMPARE(form.WordBtn->toolTip(), QStringLiteral("Fill Word"));
    QCOMPARE(form.RevealBtn->toolTip(), QStringLiteral("Show Solution"));
    QCOMPARE(form.CloseBtn->toolTip(), QStringLiteral("Close CROSSWORD"));

    // Nothing is selected at the start: no direction, and -1 in both lists. A first click has to
    // give the window its current word.
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    // The cast gives both sides the same type, which QCOMPARE needs to compare them.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.ToolBar));
    p.Click(3, 3);
    p.Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.AcrList));
    p.Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.DwnList));
    // Tab moved the focus through both lists, but the word chosen by the click is still the across
    // one. In a puzzle program Tab does not change words.
    QCOMPARE(form.Direction, DIR_ACROSS);
}

void WindowPiecesTest::clueBarShowsTheEntryWithoutItsNumber_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numbered entry") << QByteArray("  5 Some clue") << QStringLiteral("Some clue");
    QTest::newRow("two-digit number") << QByteArray(" 12 Over the moon") << QStringLiteral("Over the moon");
    // When nothing follows the number, the number itself is shown instead of an empty bar.
    QTest::newRow("entry without text shows its number") << QByteArray("  5 ") << QStringLiteral("5");
    QTest::newRow("empty is a bare strip") << QByteArray() << QString();
    QTest::newRow("control characters trimmed")
        << QByteArray("\t  7 Tabs and breaks\r\n") << QStringLiteral("Tabs and breaks");
    // The bytes are read as Windows-1252: E9 is é and 80 is the euro sign, which Latin-1 would
    // have turned into a control character.
    QTest::newRow("Windows-1252 text") << QByteArray("  8 Caf\xe9 \x80") << QStringLiteral("Caf\u00e9 \u20ac");
    // After the number come 79 x, a blank and "yz", 82 characters in all. Cutting at 80 leaves the
    // x and the blank, and that blank stays, so the cut comes after the trimming.
    QTest::newRow("at most 80 characters")
        << QByteArray("  9 ") + QByteArray(79, 'x') + QByteArray(" yz")
        << QString(79, QLatin1Char('x')) + QLatin1Char(' ');
}

void WindowPiecesTest::clueBarShowsTheEntryWithoutItsNumber()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, shown);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Before any word is chosen the bar is a bare strip, the same picture as for an empty entry.
    QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QString()));

    // The text lives outside the form, so assigning it draws nothing by itself; RepaintClueBar has
    // to follow.
    ClueBarText = entry.toStdString();
    form.RepaintClueBar();
    const QImage expected = ClueBarShowing(form, shown);
    QCOMPARE(Grab(form.ClueBar), expected);
    // Painting again shows the same: the text itself is left as it was.
    QCOMPARE(ClueBarText, entry.toStdString());
    QCOMPARE(Grab(form.ClueBar), expected);
}

void WindowPiecesTest::headingsReadAcrossAndDown()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // The colour is taken from the active palette group, so the expected picture follows the
    // system's theme instead of a fixed value.
    const QColor caption = form.palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(Grab(form.AcrLbl), Drawn(form.AcrLbl, caption, White, {1, 0}, QStringLiteral("ACROSS")));
    QCOMPARE(Grab(form.DwnLbl), Drawn(form.DwnLbl, caption, White, {1, 0}, QStringLiteral("DOWN")));
}

void WindowPiecesTest::helpButtonOpensAndClosesTheHelpWindow()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    QVERIFY(!form.HelpWindow());

    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    // A QPointer turns null when its widget is destroyed, so the test can watch the window go
    // without holding a dangling pointer.
    QPointer<THelpForm> help = form.HelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Tavrindle Player Help"));
    QCOMPARE(help->size(), QSize(333, 314));
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Close Help"));

    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    // The form lets go of the window at once, while the object itself may be deleted later from
    // the event loop. That is why the next check is retried.
    QVERIFY(!form.HelpWindow());
    QTRY_VERIFY(help.isNull());
}

void WindowPiecesTest::helpWindowClosedByItselfIsReplacedByANewOne()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QPointer<THelpForm> first = form.HelpWindow();
    QVERIFY(first);

    // Closed from its own side, not by the button. The form has to notice, or the tooltip would
    // still say "Close Help" and the next click would act on a window that is gone.
    QVERIFY(first->close());
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    QVERIFY(!form.HelpWindow());
    QTRY_VERIFY(first.isNull());

    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QPointer<THelpForm> second = form.HelpWindow();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Close Help"));

    // The Help button still closes the new one.
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    QTRY_VERIFY(second.isNull());
}

void WindowPiecesTest::closingTheMainWindowClosesTheHelpWindowAndSaves()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QPointer<THelpForm> help = form.HelpWindow();
    QVERIFY(help && help->isVisible());

    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // The help window may already be deleted here or merely hidden; both are right at this point,
    // and the retried check below waits for the deletion.
    QVERIFY(!help || !help->isVisible());
    QTRY_VERIFY(help.isNull());
    // Nothing was typed, yet the progress file exists: closing saves regardless.
    QVERIFY(QFile::exists(p.ProgressPath()));
}

void WindowPiecesTest::clueEntriesGetTheirListsLineHeight()
{
    // Word 6 is the across word FGH, word 7 the down word FKOR.
    std::vector<std::string> clues{"Clue 1", "Clue 2", "Clue 3", "Clue 4", "Clue 5", LongClue, LongClue};
    TPlayer p(MakeRecord(Grid5(), clues));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Measures the row as the list lays it out, which is the height the user sees.
    auto height = [](TClueListBox *list, int i) { return list->visualItemRect(list->item(i)).height(); };
    QCOMPARE(form.AcrList->count(), 5);
    QCOMPARE(form.DwnList->count(), 4);
    // One line is 14 high in the across list and 13 in the down list, with 2 added for each entry:
    // 14 + 2 = 16 here and 13 + 2 = 15 below.
    for (int i : {0, 1, 3, 4})
        QCOMPARE(height(form.AcrList, i), 16);
    for (int i : {0, 1, 2})
        QCOMPARE(height(form.DwnList, i), 15);

    const int across = height(form.AcrList, 2);
    // Works the number of lines back from the height: 44 gives (44 - 2) / 14 = 3. Integer division
    // hides a remainder, so the product is compared again below. The down entry with the same clue
    // must then be 13 * 3 + 2 = 41.
    const int lines = (across - 2) / 14;
    QVERIFY2(lines >= 2, qPrintable(QString::number(across)));
    QCOMPARE(across, 14 * lines + 2);
    QCOMPARE(height(form.DwnList, 3), 13 * lines + 2);
    // Entries follow each other without gaps.
    QCOMPARE(form.AcrList->visualItemRect(form.AcrList->item(3)).top(),
             form.AcrList->visualItemRect(form.AcrList->item(2)).bottom() + 1);
}

void WindowPiecesTest::longEntryContinuesIndentedAndIsHighlightedWhole()
{
    std::vector<std::string> clues{"Clue 1", "Clue 2", "Clue 3", "Clue 4", "Clue 5", LongClue};
    TPlayer p(MakeRecord(Grid5(), clues));
    QVERIFY(p.Start());
    TClueListBox *list = p.Form().AcrList;
    const QRect entry = list->visualItemRect(list->item(2));
    const QFontMetrics metrics(list->font());
    // The width of three digits and a margin of 2 form the column for the number, where later
    // lines must leave blank space.
    const int indent = 2 + metrics.horizontalAdvance(QStringLiteral("999"));
    const int t = metrics.height();
    // A band one text height tall where the second line is drawn. It starts a pixel higher than a
    // full line down and must still end inside the entry.
    const QRect secondLine(entry.left(), entry.top() + t - 1, entry.width(), t);
    QVERIFY(secondLine.bottom() <= entry.bottom());

    // Counts the pixels that differ from the background. The loops include the last row and
    // column, because QRect's bottom() and right() are still inside the rectangle.
    auto inkIn = [](const QImage &image, const QRect &area, const QColor &ground) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != ground)
                    ++ink;
        return ink;
    };
    const QImage plain = Grab(list->viewport());
    QCOMPARE(plain.pixelColor(entry.right() - 1, entry.bottom() - 1), Cream);
    // The adjustment pulls the right edge in until the band is indent wide: 200 wide with an
    // indent of 25 moves it by -175. That strip must be empty, while the rest of the band holds
    // text.
    QCOMPARE(inkIn(plain, secondLine.adjusted(0, 0, indent - secondLine.width(), 0), Cream), 0);
    QVERIFY(inkIn(plain, secondLine.adjusted(indent, 0, 0, 0), Cream) > 0);

    p.Click(3, 2); // selects the entry
    QCOMPARE(list->ItemIndex(), 2);
    const QImage selected = Grab(list->viewport());
    const QColor highlight = list->palette().color(QPalette::Highlight);
    // Two opposite corners, bottom left and top right, show that the highlight covers every line
    // of the entry and its full width, not the first line alone.
    QCOMPARE(selected.pixelColor(entry.left() + 1, entry.bottom() - 1), highlight);
    QCOMPARE(selected.pixelColor(entry.right() - 1, entry.top() + 1), highlight);
    QCOMPARE(inkIn(selected, secondLine.adjusted(0, 0, indent - secondLine.width(), 0), highlight), 0);
}

void WindowPiecesTest::clueWithoutBlanksIsMeasuredAndDrawn()
{
    // No blank to break at: the lines that cannot be cut stay whole.
    const std::string word(80, 'W');
    TPlayer p(MakeRecord(Grid5(), {word, word}));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const int across = form.AcrList->visualItemRect(form.AcrList->item(0)).height();
    const int down = form.DwnList->visualItemRect(form.DwnList->item(0)).height();
    // No remainder means the height is a whole number of lines. Both lists must also come to the
    // same count, though their lines differ in height.
    QCOMPARE((across - 2) % 14, 0);
    QCOMPARE((down - 2) % 13, 0);
    QCOMPARE((across - 2) / 14, (down - 2) / 13);
    // From two lines, 2 * 14 + 2 = 30, to four, 4 * 14 + 2 = 58. The exact count depends on the
    // font in use.
    QVERIFY(across >= 30 && across <= 58);
    QVERIFY(!Grab(form.AcrList->viewport()).isNull());
    p.ClickEntry(form.DwnList, 0);
    // The number is padded to three characters and followed by a blank. The clue has exactly 80
    // characters, the most the bar shows, so nothing is cut from it.
    QCOMPARE(ClueBarText, "  1 " + word);
    QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QString::fromStdString(word)));
}

QTEST_MAIN(WindowPiecesTest)
#include "tst_window.moc"
