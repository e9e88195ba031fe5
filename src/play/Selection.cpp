// SPDX-License-Identifier: MIT
// Selecting a word: a click on the grid or on a clue-list entry.
#include "view/RunKelvoUnit1.h"

#include "logic/ClueLists.h"
#include "logic/Numbering.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

#include <QScrollArea>

namespace {
const QColor White(255, 255, 255);
} // namespace

void TRunKelvoForm1::SetCurrentCell(int x, int y)
{
    CurrentCell = (static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu);
    if (GridScroll && CellSize > 0)
        GridScroll->ensureVisible(x + CellSize / 2, y + CellSize / 2, CellSize / 2 + 1, CellSize / 2 + 1);
}

void TRunKelvoForm1::ClearBothLists()
{
    if (AcrList->ItemIndex() >= 0)
        AcrList->SetItemIndex(-1);
    if (DwnList->ItemIndex() >= 0)
        DwnList->SetItemIndex(-1);
    AcrList->ClearCaret();
    DwnList->ClearCaret();
}

void TRunKelvoForm1::GridBoxMouseDown(Qt::MouseButton button, int x, int y)
{
    SelectCell(x, y, button);
}

void TRunKelvoForm1::SelectCell(int x, int y, Qt::MouseButton button)
{
    if (CellSize < 1)
        return;
    // Integer division truncating toward zero, so a point just left of or
    // above the grid still counts as outside it.
    int col = x / CellSize + 1;
    int row = y / CellSize + 1;
    if (x < 0 || y < 0)
        col = row = 0;
    FinishRebus();
    if (Direction != DIR_NONE)
        PaintWord(CurrentX(), CurrentY(), White);
    ClueBarText.clear();
    RepaintClueBar();
    if (!FullPuzzle.IsWhiteInGrid(col, row)) {
        ClearBothLists();
        Direction = DIR_NONE;
        return;
    }
    SetCurrentCell(x, y);
    Direction = button == Qt::LeftButton ? DIR_ACROSS : DIR_DOWN;
    // From here on, col and row name the first square of the word.
    if (const auto word = WordThrough(FullPuzzle, col, row, Direction == DIR_ACROSS)) {
        LastWord = word;
        col = word->Col;
        row = word->Row;
    }
    PaintWord(x, y, Yellow);
    // A record names each word's clue at its first square; a full puzzle
    // has a clue for every word.
    bool hasClue = false;
    if (FullPuzzle.FromRecord) {
        const TClueRef &ref = PuzzleRecord.Ref(col, row);
        hasClue = (Direction == DIR_ACROSS ? ref.Across : ref.Down) != 0;
    } else {
        hasClue = Direction == DIR_ACROSS ? IsAcrossStart(FullPuzzle, col, row) : IsDownStart(FullPuzzle, col, row);
    }
    if (!hasClue) {
        ClearBothLists();
        AnnounceCell();
        return;
    }
    const TStartCounts counts = CountStartsUpTo(FullPuzzle, col, row);
    if (Direction == DIR_ACROSS) {
        AcrList->SetItemIndex(counts.Across - 1);
        DwnList->SetItemIndex(-1);
        DwnList->ClearCaret();
        ClueBarText = AcrList->Entry(AcrList->ItemIndex());
    } else {
        DwnList->SetItemIndex(counts.Down - 1);
        AcrList->SetItemIndex(-1);
        AcrList->ClearCaret();
        ClueBarText = DwnList->Entry(DwnList->ItemIndex());
    }
    RepaintClueBar();
    AnnounceCell();
}

void TRunKelvoForm1::AcrListClick()
{
    SelectListWord(AcrList, DwnList, DIR_ACROSS);
}

void TRunKelvoForm1::DwnListClick()
{
    SelectListWord(DwnList, AcrList, DIR_DOWN);
}

void TRunKelvoForm1::SelectListWord(TClueListBox *list, TClueListBox *other, int direction)
{
    FinishRebus();
    if (Direction != DIR_NONE)
        PaintWord(CurrentX(), CurrentY(), White);
    if (other->ItemIndex() >= 0)
        other->SetItemIndex(-1);
    // The t-th entry names the t-th word of its direction in reading order.
    const int t = list->ItemIndex() + 1;
    TCell start;
    if (t >= 1 && FullPuzzle.FromRecord) {
        start = direction == DIR_ACROSS ? FindAcrossRef(PuzzleRecord, WordOrderOfAcross(PuzzleRecord, t))
                                        : FindDownRef(PuzzleRecord, WordOrderOfDown(PuzzleRecord, t));
    } else if (t >= 1) {
        start = WordStart(FullPuzzle, direction == DIR_ACROSS, t);
    }
    if (start.Col > 0) {
        const int x = (start.Col - 1) * CellSize;
        const int y = (start.Row - 1) * CellSize;
        Direction = direction;
        PaintWord(x, y, Yellow);
        SetCurrentCell(x, y);
        LastWord = WordThrough(FullPuzzle, start.Col, start.Row, direction == DIR_ACROSS);
    } else {
        // A record out of word order names no cell: select nothing.
        Direction = DIR_NONE;
        SetCurrentCell(0, 0);
    }
    ClueBarText = list->Entry(list->ItemIndex());
    RepaintClueBar();
    AnnounceCell();
}
