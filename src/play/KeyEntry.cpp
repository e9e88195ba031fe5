// SPDX-License-Identifier: MIT
// Keyboard entry: arrows, letters and the commands that fill the selected word.
#include "view/RunKelvoUnit1.h"

#include "logic/ArrowMove.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/PuzzleRecord.h"

namespace {
const QColor Yellow(255, 255, 0);
} // namespace

bool TRunKelvoForm1::FormKeyDown(int key)
{
    if (Direction == DIR_NONE)
        return false;
    const TGridPoint start{CurrentX(), CurrentY()};
    auto move = [&](TArrow arrow, Qt::MouseButton button) {
        const TGridPoint to = ArrowTarget(PuzzleRecord, CellSize, start, arrow);
        GridBoxMouseDown(button, to.X, to.Y);
    };
    switch (key) {
    case Qt::Key_Left: move(TArrow::Left, Qt::LeftButton); break;
    case Qt::Key_Up: move(TArrow::Up, Qt::RightButton); break;
    case Qt::Key_Right: move(TArrow::Right, Qt::LeftButton); break;
    case Qt::Key_Down: move(TArrow::Down, Qt::RightButton); break;
    case Qt::Key_Delete: EnterChar(' '); break;
    default: break;
    }
    return true;
}

void TRunKelvoForm1::FormKeyPress(char &key)
{
    if (Direction != DIR_NONE) {
        auto c = static_cast<uint8_t>(key);
        if (c >= 'a' && c <= 'z')
            c = static_cast<uint8_t>(c - 32);
        if (PermittedKeys.Contains(c))
            EnterChar(c);
    }
    key = 0;
}

void TRunKelvoForm1::EndSelection()
{
    Direction = DIR_NONE;
    AcrList->SetItemIndex(-1);
    AcrList->ClearCaret();
    DwnList->SetItemIndex(-1);
    DwnList->ClearCaret();
    ClueBarText.clear();
    RepaintClueBar();
}

void TRunKelvoForm1::EnterChar(uint8_t ch)
{
    if (CellSize < 1)
        return;
    // The working cell; CurrentCell's halves wrap at 16 bits like the cell
    // point they came from.
    struct TEntryWork {
        TRunKelvoForm1 &Form;
        int Col, Row, Px, Py;
        uint8_t Ch;
        QColor Colour;

        void MoveCurrent(int dx, int dy)
        {
            Form.SetCurrentCell(Form.CurrentX() + dx, Form.CurrentY() + dy);
        }

        uint8_t OwnContent() const
        {
            const uint8_t entry = PuzzleRecord.Entry(Col, Row);
            return entry ? entry : ' ';
        }

        void StepBack()
        {
            const bool across = Form.Direction == DIR_ACROSS;
            if (across && Col > 1 && !PuzzleRecord.IsBlack(Col - 1, Row)) {
                Px -= CellSize;
                --Col;
                MoveCurrent(-CellSize, 0);
            } else if (!across && Row > 1 && !PuzzleRecord.IsBlack(Col, Row - 1)) {
                Py -= CellSize;
                --Row;
                MoveCurrent(0, -CellSize);
            }
            Ch = OwnContent();
            // One cell before the working cell: moving on brings it back.
            if (across)
                MoveCurrent(-CellSize, 0);
            else
                MoveCurrent(0, -CellSize);
        }
    };

    const int x = CurrentX();
    const int y = CurrentY();
    TEntryWork work{*this, x / CellSize + 1, y / CellSize + 1, (x / CellSize) * CellSize,
                    (y / CellSize) * CellSize, ch, CellColour};
    switch (work.Ch) {
    case 8:
        work.StepBack();
        work.Colour = Yellow;
        break;
    case 13: work.Ch = work.OwnContent(); break;
    case '+': work.Ch = PuzzleRecord.Solution(work.Col, work.Row); break;
    default: break;
    }
    PuzzleRecord.SetEntry(work.Col, work.Row, work.Ch == ' ' ? 0 : work.Ch);
    EntriesChanged();
    PaintCell(work.Px, work.Py, XwdProcs->ClueNumberAt(work.Col, work.Row), work.Colour);
    if (Direction == DIR_ACROSS) {
        if (work.Col < PuzzleRecord.GridSize && !PuzzleRecord.IsBlack(work.Col + 1, work.Row))
            work.MoveCurrent(CellSize, 0);
        else
            EndSelection();
    } else {
        if (work.Row < PuzzleRecord.GridSize && !PuzzleRecord.IsBlack(work.Col, work.Row + 1))
            work.MoveCurrent(0, CellSize);
        else
            EndSelection();
    }
    AnnounceCell(work.Col, work.Row);
}

void TRunKelvoForm1::LetterBtnClick()
{
    char key = '+';
    FormKeyPress(key);
}

void TRunKelvoForm1::WordBtnClick()
{
    // Ends even when the puzzle's keys leave out '+': a run has at most
    // GridSize cells, and a fill that moves nothing will never end the word.
    for (int i = 0; i < PuzzleRecord.GridSize; ++i) {
        const uint32_t before = CurrentCell;
        char key = '+';
        FormKeyPress(key);
        if (Direction == DIR_NONE || CurrentCell == before)
            break;
    }
}
