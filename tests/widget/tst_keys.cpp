// SPDX-License-Identifier: MIT
// Keyboard entry into the selected word: letters, Backspace, Enter, Space,
// Delete, plus, the arrows, and the Fill Letter and Fill Word buttons.
#include "PlayerFixture.h"

#include <QApplication>
#include <QTest>

using namespace Fixture;

namespace {
// The form returned by Entries: '#' is a black square, '.' an empty white one, and a letter a
// filled one.
const QStringList Empty{"..#..", ".#...", ".....", ".#.##", "....."};
// Colours uses the same layout with 'Y' for a yellow square, so a grid without highlighting looks
// just like an empty one.
const QStringList Unhighlighted = Empty;

// The window on Grid5 with row 3 holding `row3` from the progress file.
std::unique_ptr<TPlayer> WithRow3(const QString &row3)
{
    auto p = std::make_unique<TPlayer>(MakeRecord(Grid5()));
    // The file has to exist before Start, which reads it. The player is returned unstarted, so
    // each caller starts it.
    p->WriteProgress(ProgressOf({"     ", "     ", row3, "     ", "     "}));
    return p;
}
} // namespace

// Each test selects a word by clicking a square or a clue, sends keys or button clicks, and then
// checks the state that has to change together: the stored letters, the current square, the
// direction, the two clue lists, the clue bar and the painted colours.
class KeyEntryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after each test and each data row, so a message box nobody expected fails the row that
    // raised it.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void typingToTheEndOfAWordEndsTheSelection();
    void onlyPermittedLettersAreStored_data();
    void onlyPermittedLettersAreStored();
    void backspaceStepsBackWithoutErasing();
    void backspaceOnAOneSquareRunEndsTheSelection();
    void enterMovesOnAndKeepsTheSquare();
    void spaceAndDeleteEmptyTheSquare_data();
    void spaceAndDeleteEmptyTheSquare();
    void plusStoresTheSolutionLetterOverAWrongOne();
    void arrowsSelectTheNextWhiteSquare_data();
    void arrowsSelectTheNextWhiteSquare();
    void fillWordFillsFromTheCurrentSquareToTheEnd();
    void fillWordAfterAClueClickFillsTheWholeWord();
    void fillWordWithoutASelectionDoesNothing();
    void fillLetterOnTheLastSquareEndsTheWord();
    void puzzleWithoutPermittedKeysTypesNothingAndFillWordEnds();
};

void KeyEntryTest::typingToTheEndOfAWordEndsTheSelection()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 5);
    // Four letters for a word of five: the current square is now the last one and the word is
    // still selected.
    p.Type(QStringLiteral("pqrs"));
    QCOMPARE(form.Direction, DIR_ACROSS);
    QCOMPARE(p.CurrentCol(), 5);
    // Only the squares from the current one to the end of the word are yellow, so the four filled
    // squares have lost the highlight.
    QCOMPARE(p.Colours(5), QStringLiteral("....Y"));

    // A letter on the last square is stored first and then ends the selection, which clears the
    // direction, both lists, the clue bar and the highlight.
    p.Type(QStringLiteral("t"));
    QCOMPARE(p.Entries(5), QStringLiteral("PQRST"));
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string());
    QCOMPARE(p.Colours(), Unhighlighted);
    for (int col = 1; col <= 5; ++col)
        QVERIFY(p.Count(col, 5, Navy) > 0);

    // With nothing selected a key must change neither the letters nor a single pixel.
    const QImage before = p.Image();
    p.Type(QStringLiteral("x"));
    QCOMPARE(p.Entries(), (QStringList{"..#..", ".#...", ".....", ".#.##", "PQRST"}));
    QCOMPARE(p.Image(), before);
}

void KeyEntryTest::onlyPermittedLettersAreStored_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row3");
    QTest::addColumn<int>("current");
    QTest::newRow("lower case is stored as capitals") << 0 << QStringLiteral("ij") << QStringLiteral("IJ...") << 3;
    // The small umlaut is refused without moving on, so the capital one after it lands in square 2
    // and the current square becomes 3.
    QTest::newRow("German: lower-case umlaut refused, capital accepted")
        << 4 << QStringLiteral("i\u00e4\u00c4") << QStringLiteral("I\u00c4...") << 3;
    // The refused umlaut leaves square 2 current, so K goes there, giving "IK..." and not "I.K..".
    QTest::newRow("base set: capital umlaut refused") << 0 << QStringLiteral("i\u00c4k") << QStringLiteral("IK...") << 3;
    // No character is accepted, so the current square stays at 1 and the word stays selected.
    QTest::newRow("digits and punctuation refused") << 0 << QStringLiteral("1-*") << QStringLiteral(".....") << 1;
}

void KeyEntryTest::onlyPermittedLettersAreStored()
{
    QFETCH(int, language);
    QFETCH(QString, typed);
    QFETCH(QString, row3);
    QFETCH(int, current);
    // The umlaut is the single byte C4. A hex escape takes in all hex digits that follow it, so
    // the next letter in this string must not be one of A to F; K ends the escape.
    TPlayer p(MakeRecord({"AB#CD", "E#FGH", "I\xC4KLM", "N#O##", "PQRST"}, {}, language));
    QVERIFY(p.Start());
    p.Click(1, 3);
    p.Type(typed);
    QCOMPARE(p.Entries(3), row3);
    QCOMPARE(p.CurrentCol(), current);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
}

void KeyEntryTest::backspaceStepsBackWithoutErasing()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();

    // At the first square nothing moves.
    p.Click(1, 3);
    // CurrentCell holds a point and not only a square, so comparing it shows that not even the
    // place inside the square has moved.
    const uint32_t first = form.CurrentCell;
    p.Key(Qt::Key_Backspace);
    QCOMPARE(form.CurrentCell, first);
    QCOMPARE(form.Direction, DIR_ACROSS);
    QCOMPARE(p.Colours(3), QStringLiteral("YYYYY"));
    QCOMPARE(p.Entries(3), QStringLiteral("....."));

    // In the middle it goes back one square, which turns yellow and keeps its letter.
    p.Type(QStringLiteral("ij"));
    // Typing two letters from column 1 leads to column 3; the Backspace below returns to column 2,
    // where J must still stand.
    QCOMPARE(p.CurrentCol(), 3);
    p.Key(Qt::Key_Backspace);
    QCOMPARE(p.CurrentCol(), 2);
    QCOMPARE(p.CurrentRow(), 3);
    QCOMPARE(p.Entries(3), QStringLiteral("IJ..."));
    QCOMPARE(p.Colours(3), QStringLiteral(".YYYY"));
    QVERIFY(p.Count(2, 3, Navy) > 0);
    // The lists count from 0 and leave out runs of one square. The across entries are AB, CD, FGH,
    // IJKLM and PQRST, so IJKLM has index 3.
    QCOMPARE(form.AcrList->ItemIndex(), 3);

    // The next letter replaces the J that Backspace left in place.
    p.Type(QStringLiteral("x"));
    QCOMPARE(p.Entries(3), QStringLiteral("IX..."));
    QCOMPARE(p.CurrentCol(), 3);

    // The same down a column.
    p.Click(5, 1, Qt::RightButton); // DHM
    // The right button selected the word down, so D and H fill rows 1 and 2 of column 5, and
    // Backspace leads from row 3 back to row 2.
    p.Type(QStringLiteral("dh"));
    p.Key(Qt::Key_Backspace);
    QCOMPARE(QPoint(p.CurrentCol(), p.CurrentRow()), QPoint(5, 2));
    QCOMPARE(p.Background(5, 2), Yellow);
    QCOMPARE(p.Entries(2), QStringLiteral(".#..H"));
    QCOMPARE(form.Direction, DIR_DOWN);
}

void KeyEntryTest::backspaceOnAOneSquareRunEndsTheSelection()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    // The square to the right is black, so the run across is this square alone. Here Backspace
    // ends the selection, whereas on the first square of a longer word it leaves the selection as
    // it is.
    p.Click(1, 4); // N
    p.Key(Qt::Key_Backspace);
    QCOMPARE(p.Form().Direction, DIR_NONE);
    QCOMPARE(p.Entries(), Empty);
}

void KeyEntryTest::enterMovesOnAndKeepsTheSquare()
{
    auto p = WithRow3(QStringLiteral("Q    "));
    QVERIFY(p->Start());
    p->Click(1, 3);
    // Return and the keypad's Enter are different keys in Qt, so both are tried: the first on a
    // filled square, the second on an empty one.
    p->Key(Qt::Key_Return);
    QCOMPARE(p->Entries(3), QStringLiteral("Q...."));
    QCOMPARE(p->CurrentCol(), 2);
    QCOMPARE(p->Colours(3), QStringLiteral(".YYYY"));
    QVERIFY(p->Count(1, 3, Navy) > 0);

    p->Key(Qt::Key_Enter);
    QCOMPARE(p->Entries(3), QStringLiteral("Q...."));
    QCOMPARE(p->CurrentCol(), 3);
    // No navy pixels means that no letter was drawn in the square Enter passed over.
    QCOMPARE(p->Count(2, 3, Navy), 0);
}

void KeyEntryTest::spaceAndDeleteEmptyTheSquare_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("col");
    QTest::newRow("space in the middle") << Qt::Key_Space << 4;
    QTest::newRow("delete in the middle") << Qt::Key_Delete << 4;
    QTest::newRow("space on the last square") << Qt::Key_Space << 5;
    QTest::newRow("delete on the last square") << Qt::Key_Delete << 5;
}

// Both keys empty the current square and move on as a letter would. In column 4, IJKLM becomes
// IJK.M and column 5 becomes current; in column 5 it becomes IJKL. and the selection ends.
void KeyEntryTest::spaceAndDeleteEmptyTheSquare()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, col);
    auto p = WithRow3(QStringLiteral("IJKLM"));
    QVERIFY(p->Start());
    TRunKelvoForm1 &form = p->Form();
    p->Click(col, 3);
    p->Key(key);

    QString row = QStringLiteral("IJKLM");
    // Columns count from 1 and string positions from 0.
    row[col - 1] = QLatin1Char('.');
    QCOMPARE(p->Entries(3), row);
    QCOMPARE(p->Count(col, 3, Navy), 0);
    if (col < 5) {
        QCOMPARE(form.Direction, DIR_ACROSS);
        QCOMPARE(p->CurrentCol(), col + 1);
    } else {
        QCOMPARE(form.Direction, DIR_NONE);
        QCOMPARE(form.AcrList->ItemIndex(), -1);
        QCOMPARE(ClueBarText, std::string());
        QCOMPARE(p->Colours(3), QStringLiteral("....."));
    }
}

void KeyEntryTest::plusStoresTheSolutionLetterOverAWrongOne()
{
    // The file puts a wrong Z in square 2, where the solution has J. Plus must overwrite it and
    // move on to square 3.
    auto p = WithRow3(QStringLiteral(" Z   "));
    QVERIFY(p->Start());
    p->Click(2, 3);
    p->Type(QStringLiteral("+"));
    QCOMPARE(p->Entries(3), QStringLiteral(".J..."));
    QCOMPARE(p->CurrentCol(), 3);
}

void KeyEntryTest::arrowsSelectTheNextWhiteSquare_data()
{
    // Each row gives the first click, the key, and which clue list has the focus, if one has. Then
    // come the expected square, direction, index in each list (-1 for none) and highlight.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("acrossEntry");
    QTest::addColumn<int>("downEntry");
    QTest::addColumn<QStringList>("colours");

    // These pictures are named after the letters highlighted. A word entered in its middle is
    // yellow only from that square on, so jklm leaves out the I.
    const QStringList fgh{"..#..", ".#YYY", ".....", ".#.##", "....."};
    const QStringList o{"..#..", ".#...", ".....", ".#Y##", "....."};
    const QStringList cgl{"..#Y.", ".#.Y.", "...Y.", ".#.##", "....."};
    const QStringList jklm{"..#..", ".#...", ".YYYY", ".#.##", "....."};
    const QStringList j{"..#..", ".#...", ".Y...", ".#.##", "....."};
    const QStringList ijklm{"..#..", ".#...", "YYYYY", ".#.##", "....."};
    // Square 2 of row 2 is black, so the move from column 1 ends at column 3, the start of FGH.
    QTest::newRow("right jumps over a black square")
        << QPoint(1, 2) << Qt::LeftButton << Qt::Key_Right << "" << QPoint(3, 2) << DIR_ACROSS << 2 << -1 << fgh;
    // Columns 4 and 5 of row 4 are black, so there is nowhere to go. O is alone in its run across
    // and has no entry in the list.
    QTest::newRow("right with only black squares to the edge stays")
        << QPoint(3, 4) << Qt::LeftButton << Qt::Key_Right << "" << QPoint(3, 4) << DIR_ACROSS << -1 << -1 << o;
    // A key that cannot move still turns the selection to its own direction: from CD across to CGL
    // down, which is index 1 after AEINP.
    QTest::newRow("up in the first row stays and selects down")
        << QPoint(4, 1) << Qt::LeftButton << Qt::Key_Up << "" << QPoint(4, 1) << DIR_DOWN << -1 << 1 << cgl;
    // The right click selects FKOR down. Left both moves to column 2 and turns the selection
    // across.
    QTest::newRow("left while down is selected selects across")
        << QPoint(3, 3) << Qt::RightButton << Qt::Key_Left << "" << QPoint(2, 3) << DIR_ACROSS << 3 << -1 << jklm;
    // J has black squares above and below it, so the direction becomes down although neither list
    // has an entry to show.
    QTest::newRow("down jumps over a black square")
        << QPoint(2, 1) << Qt::LeftButton << Qt::Key_Down << "" << QPoint(2, 3) << DIR_DOWN << -1 << -1 << j;
    QTest::newRow("left in the first column stays")
        << QPoint(1, 3) << Qt::LeftButton << Qt::Key_Left << "" << QPoint(1, 3) << DIR_ACROSS << 3 << -1 << ijklm;
    // From here on a clue list has the focus. A list normally uses the arrow keys to move its own
    // selection, so these rows show that the key reaches the grid instead.
    QTest::newRow("down with the focus in the across list")
        << QPoint(2, 1) << Qt::LeftButton << Qt::Key_Down << "across" << QPoint(2, 3) << DIR_DOWN << -1 << -1 << j;
    QTest::newRow("up with the focus in the down list")
        << QPoint(4, 1) << Qt::LeftButton << Qt::Key_Up << "down" << QPoint(4, 1) << DIR_DOWN << -1 << 1 << cgl;
    QTest::newRow("right with the focus in the down list")
        << QPoint(1, 2) << Qt::LeftButton << Qt::Key_Right << "down" << QPoint(3, 2) << DIR_ACROSS << 2 << -1 << fgh;
    QTest::newRow("left with the focus in the across list")
        << QPoint(3, 3) << Qt::RightButton << Qt::Key_Left << "across" << QPoint(2, 3) << DIR_ACROSS << 3 << -1 << jklm;
}

void KeyEntryTest::arrowsSelectTheNextWhiteSquare()
{
    QFETCH(QPoint, start);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::Key, key);
    QFETCH(QString, focus);
    QFETCH(QPoint, end);
    QFETCH(int, direction);
    QFETCH(int, acrossEntry);
    QFETCH(int, downEntry);
    QFETCH(QStringList, colours);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(start.x(), start.y(), button);
    QWidget *target = nullptr;
    if (!focus.isEmpty()) {
        target = focus == QLatin1String("across") ? form.AcrList : form.DwnList;
        // The focus moves after the click, so that the click cannot take it away again. The check
        // below makes sure that the list really has it before the key is sent.
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
    }

    p.Key(key, target);
    QCOMPARE(QPoint(p.CurrentCol(), p.CurrentRow()), end);
    QCOMPARE(form.Direction, direction);
    QCOMPARE(form.AcrList->ItemIndex(), acrossEntry);
    QCOMPARE(form.DwnList->ItemIndex(), downEntry);
    QCOMPARE(p.Colours(), colours);
    // The point keeps its place inside the square.
    QCOMPARE(static_cast<int>(form.CurrentCell & 0xFFFF) % CellSize, CellSize / 2);
    // The upper 16 bits hold y and the lower 16 bits x. The click hit the middle of a square, so
    // after any number of whole-square moves the remainder is still half a square.
    QCOMPARE(static_cast<int>(form.CurrentCell >> 16) % CellSize, CellSize / 2);
}

void KeyEntryTest::fillWordFillsFromTheCurrentSquareToTheEnd()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 3);
    QTest::mouseClick(form.WordBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(), (QStringList{"..#..", ".#...", "..KLM", ".#.##", "....."}));
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string());
    QCOMPARE(p.Colours(), Unhighlighted);
}

void KeyEntryTest::fillWordAfterAClueClickFillsTheWholeWord()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    // Choosing a clue starts at the word's first square, so all four letters are filled, from row
    // 2 down to row 5.
    p.ClickEntry(p.Form().DwnList, 3); // FKOR
    QTest::mouseClick(p.Form().WordBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(), (QStringList{"..#..", ".#F..", "..K..", ".#O##", "..R.."}));
    QCOMPARE(p.Form().Direction, DIR_NONE);
}

void KeyEntryTest::fillWordWithoutASelectionDoesNothing()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    const QImage before = p.Image();
    // Both buttons are tried, and the whole picture is compared so that a stray highlight would
    // show as well.
    QTest::mouseClick(p.Form().WordBtn, Qt::LeftButton);
    QTest::mouseClick(p.Form().LetterBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(), Empty);
    QCOMPARE(p.Image(), before);
}

void KeyEntryTest::fillLetterOnTheLastSquareEndsTheWord()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 3);
    // Before the end of the word the button acts like typing the right letter: K is stored and
    // column 4 becomes current.
    QTest::mouseClick(form.LetterBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(3), QStringLiteral("..K.."));
    QCOMPARE(p.CurrentCol(), 4);
    QCOMPARE(form.Direction, DIR_ACROSS);

    // Clicking straight on the last square leaves L empty, so the end of the selection depends on
    // the position and not on the word being full.
    p.Click(5, 3);
    QTest::mouseClick(form.LetterBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(3), QStringLiteral("..K.M"));
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string());
}

void KeyEntryTest::puzzleWithoutPermittedKeysTypesNothingAndFillWordEnds()
{
    // The last argument picks the set of permitted letters; this one permits none.
    TPlayer p(MakeRecord(Grid5(), {}, 9));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 3);
    const uint32_t first = form.CurrentCell;
    // Plus and space are refused too, although neither enters a letter of the solver's choosing.
    p.Type(QStringLiteral("aA+ "));
    p.Key(Qt::Key_Return);
    p.Key(Qt::Key_Backspace);
    QTest::mouseClick(form.LetterBtn, Qt::LeftButton);
    // The call has to return although no square can be filled and the current one does not move
    // on. What ends is the filling; the checks below show that the selection stays.
    QTest::mouseClick(form.WordBtn, Qt::LeftButton);
    QCOMPARE(p.Entries(), Empty);
    QCOMPARE(form.CurrentCell, first);
    QCOMPARE(form.Direction, DIR_ACROSS);

    // The arrows still move.
    p.Key(Qt::Key_Right);
    // Moving by arrows does not depend on the permitted letters, and it also proves that the
    // window still responds after the refused keys.
    QCOMPARE(p.CurrentCol(), 2);
}

QTEST_MAIN(KeyEntryTest)
#include "tst_keys.moc"
