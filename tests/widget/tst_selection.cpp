// SPDX-License-Identifier: MIT
// Selecting a word with the mouse on the grid or on a clue-list entry.
#include "PlayerFixture.h"

#include <QTest>

using namespace Fixture;

namespace {
// What p.Colours() gives for Grid5() with nothing selected, one string a row: '.' is a white
// square, '#' a black one, and a 'Y' in the other expectations a highlighted one. Comparing all
// five rows also catches a highlight left behind elsewhere.
const QStringList NoHighlight{"..#..", ".#...", ".....", ".#.##", "....."};

// Packs a pixel position the way form.CurrentCell is compared below: y in the high 16 bits, x in
// the low 16. Both must lie in 0..65535, since a larger or negative x would spill into y's half.
// For x 188 and y 94 the result is 94 * 65536 + 188 = 6160572.
uint32_t PointOf(int x, int y)
{
    return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
}
} // namespace

// Drives a fresh player on Grid5() in each test and checks that one selection shows alike
// everywhere it is kept: the direction, the current cell, the highlighted squares, the row in the
// across or down list, and the clue bar. A click on the grid highlights from the clicked square
// onward, a click on a clue the whole word, and selecting in one list clears the other. Qt Test
// runs a slot once for each row of its _data partner, whose column types must match the QFETCH
// types.
class SelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Registers the compiled-in resources before the first window is made. Qt needs this explicit
    // call when resources are linked from a static library, and the macro must not be used inside
    // a namespace.
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after each data row too, so a message box that no test announced fails the very case
    // that raised it.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void leftClickInsideAWordHighlightsFromTheClickedSquare();
    void squareStartingTwoWordsIsSelectedByButton_data();
    void squareStartingTwoWordsIsSelectedByButton();
    void oneSquareRunIsSelectedWithoutAClue_data();
    void oneSquareRunIsSelectedWithoutAClue();
    void clickOffTheWhiteSquaresEndsTheSelection_data();
    void clickOffTheWhiteSquaresEndsTheSelection();
    void clickingASquareTwiceIsLikeClickingItOnce();
    void clueEntryClickHighlightsItsWholeWord_data();
    void clueEntryClickHighlightsItsWholeWord();
    void gridListGridEachRemoveThePreviousHighlight();
    void selectionMadeFromCodeRunsNoClickHandler();
    void otherMouseActionsInAListKeepItInStepWithTheGrid_data();
    void otherMouseActionsInAListKeepItInStepWithTheGrid();
};

void SelectionTest::leftClickInsideAWordHighlightsFromTheClickedSquare()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 3); // K, the third square of IJKLM

    QCOMPARE(p.Colours(), (QStringList{"..#..", ".#...", "..YYY", ".#.##", "....."}));
    QCOMPARE(form.Direction, DIR_ACROSS);
    // After a click on the grid the current cell is the clicked pixel, here the square's centre,
    // not its corner as after a click on a clue.
    QCOMPARE(form.CurrentCell, PointOf(p.Centre(3, 3).x(), p.Centre(3, 3).y()));
    QCOMPARE(form.AcrList->ItemIndex(), 3);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string("  5 Clue 8"));
    // ClueBarText is only the stored text, so the painted bar is compared as well; its expected
    // picture is made from the clue without the number 5.
    QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QStringLiteral("Clue 8")));

    // A lower-case letter is entered as a capital, and it lands in the clicked third square rather
    // than at the start of the word.
    p.Type(QStringLiteral("x"));
    QCOMPARE(p.Entries(3), QStringLiteral("..X.."));
}

void SelectionTest::squareStartingTwoWordsIsSelectedByButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("acrossEntry");
    QTest::addColumn<int>("downEntry");
    QTest::addColumn<QStringList>("colours");
    // The clicked F is the first square of both words, so these highlights cover whole words: F G
    // H along row 2, and F K O R down column 3 from row 2 to row 5.
    const QStringList across{"..#..", ".#YYY", ".....", ".#.##", "....."};
    const QStringList down{"..#..", ".#Y..", "..Y..", ".#Y##", "..Y.."};
    QTest::newRow("left selects across") << Qt::LeftButton << DIR_ACROSS << 2 << -1 << across;
    QTest::newRow("right selects down") << Qt::RightButton << DIR_DOWN << -1 << 3 << down;
    QTest::newRow("middle selects down") << Qt::MiddleButton << DIR_DOWN << -1 << 3 << down;
}

void SelectionTest::squareStartingTwoWordsIsSelectedByButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, direction);
    QFETCH(int, acrossEntry);
    QFETCH(int, downEntry);
    QFETCH(QStringList, colours);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 2, button); // F starts FGH and FKOR

    QCOMPARE(form.Direction, direction);
    QCOMPARE(p.Colours(), colours);
    QCOMPARE(form.AcrList->ItemIndex(), acrossEntry);
    QCOMPARE(form.DwnList->ItemIndex(), downEntry);
    const std::string expected = direction == DIR_ACROSS ? "  4 Clue 6" : "  4 Clue 7";
    QCOMPARE(ClueBarText, expected);
}

void SelectionTest::oneSquareRunIsSelectedWithoutAClue_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("colours");
    // N has a black square to its right and the grid's edge to its left, so its across run is one
    // square long. J below is closed in the same way by black squares above and under it. Neither
    // run has a clue, yet the square can still be selected and highlighted.
    QTest::newRow("across run of N") << 1 << 4 << Qt::LeftButton << DIR_ACROSS
                                     << QStringList{"..#..", ".#...", ".....", "Y#.##", "....."};
    QTest::newRow("down run of J") << 2 << 3 << Qt::RightButton << DIR_DOWN
                                   << QStringList{"..#..", ".#...", ".Y...", ".#.##", "....."};
}

void SelectionTest::oneSquareRunIsSelectedWithoutAClue()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, direction);
    QFETCH(QStringList, colours);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Starting from a selected down word makes the checks for -1 and for an empty clue bar mean
    // something; in a new window they could pass without the click clearing anything.
    p.Click(4, 1, Qt::RightButton); // CGL: both a list entry and a clue to lose
    QCOMPARE(form.DwnList->ItemIndex(), 1);

    p.Click(col, row, button);
    QCOMPARE(form.Direction, direction);
    QCOMPARE(p.Colours(), colours);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string());
    QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QString()));
}

void SelectionTest::clickOffTheWhiteSquaresEndsTheSelection_data()
{
    QTest::addColumn<QPoint>("at");
    // The squares are 94 pixels wide, so five of them end at 470 and that pixel is already off the
    // last column. 2 * 94 + 40 = 228 falls inside the third row or column, and 3 * 94 + 40 = 322
    // inside the fourth, where row 4 is black.
    const int edge = 5 * 94;
    QTest::newRow("strip right of the last column") << QPoint(edge + 2, 2 * 94 + 40);
    QTest::newRow("strip below the last row") << QPoint(2 * 94 + 40, edge + 2);
    QTest::newRow("on the grid's right border line") << QPoint(edge, 2 * 94 + 40);
    QTest::newRow("black square") << QPoint(3 * 94 + 40, 3 * 94 + 40);
}

void SelectionTest::clickOffTheWhiteSquaresEndsTheSelection()
{
    QFETCH(QPoint, at);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // The points in the data rows are worked out for squares of 94 pixels. With another size they
    // could fall on other squares, so the size is checked before they are used.
    QCOMPARE(CellSize, 94);
    p.Click(3, 3);
    QCOMPARE(form.AcrList->ItemIndex(), 3);

    QTest::mouseClick(form.GridBox, Qt::LeftButton, {}, at);
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(p.Colours(), NoHighlight);
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    QCOMPARE(ClueBarText, std::string());
    QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QString()));

    // Typing does nothing without a selection.
    p.Type(QStringLiteral("A"));
    QCOMPARE(p.Entries(3), QStringLiteral("....."));
}

void SelectionTest::clickingASquareTwiceIsLikeClickingItOnce()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(4, 3, Qt::RightButton);
    const QImage once = p.Image();
    const uint32_t cell = form.CurrentCell;
    // The second click falls on a square that is already selected. It must neither switch to the
    // across word nor drop the selection, so the picture, the packed position, the direction and
    // the list row all have to stay as they were.
    p.Click(4, 3, Qt::RightButton);
    QCOMPARE(p.Image(), once);
    QCOMPARE(form.CurrentCell, cell);
    QCOMPARE(form.Direction, DIR_DOWN);
    QCOMPARE(form.DwnList->ItemIndex(), 1);
}

void SelectionTest::clueEntryClickHighlightsItsWholeWord_data()
{
    QTest::addColumn<bool>("acrossList");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("firstSquare");
    QTest::addColumn<QStringList>("colours");
    QTest::newRow("across IJKLM") << true << 3 << DIR_ACROSS << QPoint(1, 3)
                                  << QStringList{"..#..", ".#...", "YYYYY", ".#.##", "....."};
    QTest::newRow("across FGH, whose square starts a down word too")
        << true << 2 << DIR_ACROSS << QPoint(3, 2) << QStringList{"..#..", ".#YYY", ".....", ".#.##", "....."};
    QTest::newRow("down FKOR, whose square starts an across word too")
        << false << 3 << DIR_DOWN << QPoint(3, 2) << QStringList{"..#..", ".#Y..", "..Y..", ".#Y##", "..Y.."};
    QTest::newRow("down AEINP") << false << 0 << DIR_DOWN << QPoint(1, 1)
                                << QStringList{"Y.#..", "Y#...", "Y....", "Y#.##", "Y...."};
}

void SelectionTest::clueEntryClickHighlightsItsWholeWord()
{
    QFETCH(bool, acrossList);
    QFETCH(int, entry);
    QFETCH(int, direction);
    QFETCH(QPoint, firstSquare);
    QFETCH(QStringList, colours);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Before: a word through H, selected in the other list.
    p.Click(5, 2, acrossList ? Qt::RightButton : Qt::LeftButton);
    TClueListBox *list = acrossList ? form.AcrList : form.DwnList;
    TClueListBox *other = acrossList ? form.DwnList : form.AcrList;
    QVERIFY(other->ItemIndex() >= 0);

    p.ClickEntry(list, entry);
    QCOMPARE(list->ItemIndex(), entry);
    QCOMPARE(other->ItemIndex(), -1);
    QCOMPARE(form.Direction, direction);
    QCOMPARE(p.Colours(), colours);
    // A click on a clue puts the current cell at the top left corner of the word's first square.
    // For FGH, starting at column 3 and row 2, that is x = 2 * 94 = 188 and y = 1 * 94 = 94.
    QCOMPARE(form.CurrentCell, PointOf((firstSquare.x() - 1) * CellSize, (firstSquare.y() - 1) * CellSize));
    QCOMPARE(ClueBarText, list->Entry(entry));

    p.Type(QStringLiteral("Z"));
    QCOMPARE(PuzzleRecord.Entry(firstSquare.x(), firstSquare.y()), uint8_t('Z'));
}

// Alternates between the grid and the lists without a reset, so each step begins with the
// highlight of the step before. The words differ in place and direction, and a square not cleared
// would show as an extra Y.
void SelectionTest::gridListGridEachRemoveThePreviousHighlight()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 3);
    QCOMPARE(p.Colours(), (QStringList{"..#..", ".#...", "..YYY", ".#.##", "....."}));
    p.ClickEntry(form.DwnList, 0);
    QCOMPARE(p.Colours(), (QStringList{"Y.#..", "Y#...", "Y....", "Y#.##", "Y...."}));
    QCOMPARE(form.AcrList->ItemIndex(), -1);
    p.Click(4, 1, Qt::RightButton);
    QCOMPARE(p.Colours(), (QStringList{"..#Y.", ".#.Y.", "...Y.", ".#.##", "....."}));
    QCOMPARE(form.DwnList->ItemIndex(), 1);
    p.ClickEntry(form.AcrList, 4);
    QCOMPARE(p.Colours(), (QStringList{"..#..", ".#...", ".....", ".#.##", "YYYYY"}));
    QCOMPARE(form.DwnList->ItemIndex(), -1);
}

void SelectionTest::selectionMadeFromCodeRunsNoClickHandler()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Both lists now have a row at once, which a click handler would not allow. That the
    // direction, the cell and the clue bar keep their starting values shows that no handler ran.
    form.AcrList->SetItemIndex(3);
    form.DwnList->setCurrentRow(2);
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(form.CurrentCell, 0u);
    QCOMPARE(ClueBarText, std::string());
    QCOMPARE(p.Colours(), NoHighlight);

    // A change the solver makes with the keyboard inside the list does run it.
    form.AcrList->setFocus();
    // Down moves from row 3, set from code above, to row 4. This time the handler runs, so it also
    // clears row 2 of the down list and highlights PQRST.
    p.Key(Qt::Key_Down, form.AcrList);
    QCOMPARE(form.AcrList->ItemIndex(), 4);
    QCOMPARE(form.DwnList->ItemIndex(), -1);
    QCOMPARE(form.Direction, DIR_ACROSS);
    QCOMPARE(p.Colours(), (QStringList{"..#..", ".#...", ".....", ".#.##", "YYYYY"}));
    QCOMPARE(ClueBarText, form.AcrList->Entry(4));
}

void SelectionTest::otherMouseActionsInAListKeepItInStepWithTheGrid_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("right click on another entry") << QStringLiteral("right");
    QTest::newRow("middle click on another entry") << QStringLiteral("middle");
    QTest::newRow("press on one entry, release on another") << QStringLiteral("drag");
    QTest::newRow("click below the last entry") << QStringLiteral("below");
}

void SelectionTest::otherMouseActionsInAListKeepItInStepWithTheGrid()
{
    QFETCH(QString, action);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    TClueListBox *list = form.AcrList;
    p.Click(3, 3); // IJKLM, entry 3
    QWidget *viewport = list->viewport();
    // visualItemRect gives positions within the viewport, so the mouse events go to the viewport
    // and not to the list itself.
    const QPoint first = list->visualItemRect(list->item(0)).center();
    const QPoint fourth = list->visualItemRect(list->item(3)).center();
    const QPoint last = list->visualItemRect(list->item(4)).center();
    if (action == QLatin1String("right")) {
        QTest::mouseClick(viewport, Qt::RightButton, {}, first);
    } else if (action == QLatin1String("middle")) {
        QTest::mouseClick(viewport, Qt::MiddleButton, {}, first);
    } else if (action == QLatin1String("drag")) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, first);
        QTest::mouseMove(viewport, (first + fourth) / 2);
        QTest::mouseMove(viewport, last);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, last);
    } else {
        // Three pixels above the viewport's bottom edge is below the last entry only while the
        // five entries do not fill the list.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(last.x(), viewport->height() - 3));
    }

    // Whatever the list shows selected is the word the grid has selected and
    // the clue bar names: (row, first column, last column) of each across word.
    const QList<QList<int>> words{{1, 1, 2}, {1, 4, 5}, {2, 3, 5}, {3, 1, 5}, {5, 1, 5}};
    const int entry = list->ItemIndex();
    // Either outcome is accepted, a cleared selection or a selected row, as long as the list, the
    // grid and the clue bar agree. If the row stays at 3, words[3] is {3, 1, 5}: the current row
    // must be 3 and the column from 1 to 5, which the first click's column 3 meets. The column is
    // a range because a selection may begin inside its word.
    if (entry < 0) {
        QCOMPARE(form.Direction, DIR_NONE);
        QCOMPARE(ClueBarText, std::string());
        QCOMPARE(p.Colours(), NoHighlight);
    } else {
        QCOMPARE(ClueBarText, list->Entry(entry));
        QCOMPARE(form.Direction, DIR_ACROSS);
        const QList<int> word = words[entry];
        QCOMPARE(p.CurrentRow(), word[0]);
        QVERIFY(p.CurrentCol() >= word[1] && p.CurrentCol() <= word[2]);
    }
    QCOMPARE(form.DwnList->ItemIndex(), -1);
}

// Supplies main() with an application object for the widgets. The moc output is included after it
// because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(SelectionTest)
#include "tst_selection.moc"
