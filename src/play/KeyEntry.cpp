// SPDX-License-Identifier: MIT
// Keyboard entry: arrows, letters and the commands that fill the selected word.
#include "view/RunKelvoUnit1.h"

#include "logic/ArrowMove.h"
#include "logic/Numbering.h"
#include "logic/WordOrder.h"
#include "logic/WordSquares.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/Utf8Text.h"
#include "view/MessageBox.h"

#include <algorithm>

namespace {
// Shift, Caps Lock, Ctrl, Alt, AltGr, the logo keys, Compose and the dead
// accents only change what the next key types.
bool OnlyChangesNextKey(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_Super_L || key == Qt::Key_Super_R
        || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R || key == Qt::Key_AltGr || key == Qt::Key_Multi_key
        || key == Qt::Key_Mode_switch || (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay);
}
} // namespace

bool TRunKelvoForm1::FormKeyDown(int key)
{
    if (Direction == DIR_NONE)
        return false;
    const TGridPoint start{CurrentX(), CurrentY()};
    auto move = [&](TArrow arrow, Qt::MouseButton button) {
        // ArrowKeys=turn: an arrow across the word turns to its way first.
        if (Preferences.ArrowsTurn && (button == Qt::LeftButton) != (Direction == DIR_ACROSS))
            return GridBoxMouseDown(button, start.X, start.Y);
        const TGridPoint to = ArrowTarget(FullPuzzle, CellSize, start, arrow);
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
        // SpaceBar=turn switches between the words through the square;
        // Backspace=erase empties as it steps back.
        if (c == ' ' && Preferences.SpaceTurns)
            SelectCell(CurrentX(), CurrentY(), Direction == DIR_ACROSS ? Qt::RightButton : Qt::LeftButton);
        else if (c == 8 && Preferences.BackspaceErases)
            EraseBack();
        // A full puzzle also takes every letter its solution uses.
        else if (PermittedKeys.Contains(c) || (PuzzleTextIsUtf8 && c > ' ' && AcceptsLetter(RecordByteText(c))))
            EnterChar(c);
    }
    key = 0;
}

bool TRunKelvoForm1::AcceptsLetter(const std::string &letter) const
{
    if (const auto byte = RecordByteOf(letter); byte && PermittedKeys.Contains(*byte))
        return true;
    return std::find(FullPuzzle.Alphabet.begin(), FullPuzzle.Alphabet.end(), letter)
        != FullPuzzle.Alphabet.end();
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

void TRunKelvoForm1::EndWord(int col, int row, bool typed)
{
    // Only a typed letter runs on: Fill Word and Space stop at the word's end.
    const auto next = typed && Preferences.WordEndGoesOn
        ? WordEndTarget(FullPuzzle, {col, row, Direction == DIR_ACROSS}, SkipFilled)
        : std::nullopt;
    if (next)
        SelectSquare(next->Col, next->Row, next->Across);
    else
        EndSelection();
}

void TRunKelvoForm1::EraseBack()
{
    // Empties the selected square, when it holds a letter.
    auto erase = [this] {
        const int col = CurrentX() / CellSize + 1;
        const int row = CurrentY() / CellSize + 1;
        if (Direction == DIR_NONE || FullPuzzle.Entry(col, row).empty())
            return false;
        StoreEntry(col, row, {});
        PaintCell((col - 1) * CellSize, (row - 1) * CellSize, ClueNumberAt(FullPuzzle, GridHasBars, col, row), Yellow);
        AnnounceCell(col, row);
        return true;
    };
    // Backspace's own step back does the moving, and ends a one-square word
    // as it always has.
    History.Begin();
    const bool erased = erase();
    EnterChar(8);
    if (!erased)
        erase();
    History.End();
}

void TRunKelvoForm1::StoreEntry(int col, int row, const std::string &entry, bool pencilled, bool revealed)
{
    const bool changed = FullPuzzle.InGrid(col, row) && FullPuzzle.Entry(col, row) != entry;
    History.Store(FullPuzzle, Pencil, col, row, entry, pencilled && !entry.empty());
    if (FullPuzzle.InGrid(col, row) && FullPuzzle.Index(col, row) < MarkedWrong.size()) {
        const size_t at = FullPuzzle.Index(col, row);
        if (changed && at < LetterMarks.size()) {
            // A letter typed over one found wrong keeps that a check was
            // there, as other players' files say; a revealed one says so.
            const bool checked = MarkedWrong[at] || (LetterMarks[at] & SOLVE_CHECKED);
            LetterMarks[at] = uint8_t((checked ? SOLVE_CHECKED : 0) | (revealed ? SOLVE_REVEALED : 0));
        }
        const bool wrong = AutoCheck && IsWrongLetter(FullPuzzle, col, row);
        MarkedWrong[at] = wrong;
        AutoMarked[at] = wrong;
    }
    if (FullPuzzle.FromRecord) {
        const auto byte = RecordByteOf(entry);
        PuzzleRecord.SetEntry(col, row, byte ? *byte : 0);
    }
    EntriesChanged();
}

bool TRunKelvoForm1::SolutionMissing()
{
    if (FullPuzzle.HasSolution)
        return false;
    ShowMessage(QStringLiteral("This puzzle came without its solution, so its answers cannot be "
                               "checked, filled in or shown."));
    return true;
}

void TRunKelvoForm1::EnterChar(uint8_t ch)
{
    EnterText(ch == 8 || ch == 13 || ch == ' ' || ch == '+' ? std::string(1, char(ch)) : RecordByteText(ch));
}

void TRunKelvoForm1::EnterText(const std::string &text, bool literal)
{
    if (CellSize < 1)
        return;
    if (!literal && text == "+" && SolutionMissing())
        return;
    // The working cell; CurrentCell's halves wrap at 16 bits like the cell
    // point they came from.
    struct TEntryWork {
        TRunKelvoForm1 &Form;
        int Col, Row, Px, Py;
        std::string Ch;
        QColor Colour;

        void MoveCurrent(int dx, int dy)
        {
            Form.SetCurrentCell(Form.CurrentX() + dx, Form.CurrentY() + dy);
        }

        std::string OwnContent() const
        {
            const std::string &entry = FullPuzzle.Entry(Col, Row);
            return entry.empty() ? std::string(" ") : entry;
        }

        void StepBack()
        {
            const bool across = Form.Direction == DIR_ACROSS;
            if (across && Col > 1 && !FullPuzzle.IsBlack(Col - 1, Row) && !FullPuzzle.BarRightOf(Col - 1, Row)) {
                Px -= CellSize;
                --Col;
                MoveCurrent(-CellSize, 0);
            } else if (!across && Row > 1 && !FullPuzzle.IsBlack(Col, Row - 1)
                       && !FullPuzzle.BarBelow(Col, Row - 1)) {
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
                    (y / CellSize) * CellSize, text, CellColour};
    if (!literal && work.Ch == "\b") {
        work.StepBack();
        work.Colour = Yellow;
    } else if (!literal && work.Ch == "\r") {
        work.Ch = work.OwnContent();
    } else if (!literal && work.Ch == "+") {
        NoteHelp(HELP_REVEAL);
        work.Ch = FullPuzzle.Answer(work.Col, work.Row);
    }
    // A typed letter takes the pencil's colour; one that stays (Backspace,
    // Enter) keeps its own; a revealed one is in pen.
    const bool stays = !literal && (text == "\b" || text == "\r");
    const bool typed = literal || (text != "\b" && text != "\r" && text != " " && text != "+");
    const bool pencilled = stays ? Pencil.IsPencilled(work.Col, work.Row) : typed && PencilOn;
    StoreEntry(work.Col, work.Row, work.Ch == " " && !literal ? std::string() : work.Ch, pencilled,
               !literal && text == "+");
    PaintCell(work.Px, work.Py, ClueNumberAt(FullPuzzle, GridHasBars, work.Col, work.Row), work.Colour);
    if (Direction == DIR_ACROSS) {
        if (work.Col < FullPuzzle.Width && !FullPuzzle.IsBlack(work.Col + 1, work.Row)
            && !FullPuzzle.BarRightOf(work.Col, work.Row))
            work.MoveCurrent(CellSize, 0);
        else
            EndWord(work.Col, work.Row, typed);
    } else {
        if (work.Row < FullPuzzle.Height && !FullPuzzle.IsBlack(work.Col, work.Row + 1)
            && !FullPuzzle.BarBelow(work.Col, work.Row))
            work.MoveCurrent(0, CellSize);
        else
            EndWord(work.Col, work.Row, typed);
    }
    // Skip Filled Squares: a typed letter moves on to the word's next empty
    // square, when it has one after this.
    if (SkipFilled && typed && Direction != DIR_NONE) {
        const int col = CurrentX() / CellSize + 1;
        const int row = CurrentY() / CellSize + 1;
        if (!FullPuzzle.Entry(col, row).empty()) {
            if (const auto empty = NextEmptyInWord(FullPuzzle, col, row, Direction == DIR_ACROSS)) {
                // The filled squares passed over leave the highlight.
                for (int c = col, r = row; c != empty->Col || r != empty->Row;
                     Direction == DIR_ACROSS ? ++c : ++r)
                    DrawCell((c - 1) * CellSize, (r - 1) * CellSize, ClueNumberAt(FullPuzzle, GridHasBars, c, r), CellColour);
                GridBox->ShowDrawing();
                SetCurrentCell((empty->Col - 1) * CellSize + CurrentX() % CellSize,
                               (empty->Row - 1) * CellSize + CurrentY() % CellSize);
            }
        }
    }
    AnnounceCell(work.Col, work.Row);
}

void TRunKelvoForm1::LetterBtnClick()
{
    if (SolutionMissing())
        return;
    char key = '+';
    FormKeyPress(key);
}

void TRunKelvoForm1::WordBtnClick()
{
    if (SolutionMissing())
        return;
    // Ends even when the puzzle's keys leave out '+': a run has at most
    // as many cells as the grid is long, and a fill that moves nothing will
    // never end the word.
    const int longest = std::max(FullPuzzle.Width, FullPuzzle.Height);
    History.Begin();
    for (int i = 0; i < longest; ++i) {
        const uint32_t before = CurrentCell;
        char key = '+';
        FormKeyPress(key);
        if (Direction == DIR_NONE || CurrentCell == before)
            break;
    }
    History.End();
}

void TRunKelvoForm1::StartRebus()
{
    // A given square takes no letters, a rebus neither.
    if (Direction == DIR_NONE || FullPuzzle.FromRecord || RebusEntry
        || FullPuzzle.Cell(CurrentX() / CellSize + 1, CurrentY() / CellSize + 1).Given)
        return;
    RebusEntry = true;
    RebusText.clear();
    PaintRebusSquare();
}

void TRunKelvoForm1::PaintRebusSquare()
{
    if (CellSize < 1)
        return;
    const int col = CurrentX() / CellSize + 1;
    const int row = CurrentY() / CellSize + 1;
    PaintCell((col - 1) * CellSize, (row - 1) * CellSize, ClueNumberAt(FullPuzzle, GridHasBars, col, row), Yellow);
}

bool TRunKelvoForm1::RebusKey(int key, const QString &text)
{
    if (!RebusEntry)
        return false;
    if (key == Qt::Key_Escape) {
        RebusEntry = false;
        RebusText.clear();
        PaintRebusSquare();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FinishRebus();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        if (auto chars = SplitUtf8(RebusText); chars && !chars->empty()) {
            chars->pop_back();
            RebusText.clear();
            for (const std::string &c : *chars)
                RebusText += c;
        }
        PaintRebusSquare();
        return true;
    }
    if (key == Qt::Key_Insert || OnlyChangesNextKey(key))
        return true;
    const std::string letter = text.toUpper().toStdString();
    const auto chars = SplitUtf8(letter);
    if (chars && chars->size() == 1 && (*chars)[0] > " " && SplitUtf8(RebusText)->size() < 12) {
        RebusText += letter;
        PaintRebusSquare();
        return true;
    }
    // Anything else ends the entry, keeping what was typed, and goes on.
    FinishRebus();
    return false;
}

void TRunKelvoForm1::FinishRebus()
{
    if (!RebusEntry)
        return;
    RebusEntry = false;
    const std::string typed = RebusText;
    RebusText.clear();
    if (Direction == DIR_NONE)
        return;
    if (typed.empty()) {
        PaintRebusSquare();
        return;
    }
    EnterText(typed, true);
}
