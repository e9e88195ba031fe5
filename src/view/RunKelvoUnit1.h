// SPDX-License-Identifier: MIT
// The main window: grid, clue lists, clue bar, headings and tool bar.
#pragma once

#include "Controls.h"
#include "ProgressKeeper.h"
#include "logic/ClueWrap.h"
#include "puzzle/ProgressStore.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class QKeyEvent;
class THelpForm;
struct TPuzzleRecord;

// The text of the selected clue-list entry, or empty; the clue bar shows it.
extern std::string ClueBarText;
// Side of a grid square in pixels, fixed at the first show.
extern int CellSize;

constexpr int FORM_BORDER_WIDTH = 8;
constexpr int DIR_NONE = 0;
constexpr int DIR_ACROSS = 1;
constexpr int DIR_DOWN = 2;

class TRunKelvoForm1 : public QWidget {
public:
    // programPath is the program file the puzzle is read from.
    explicit TRunKelvoForm1(const QString &programPath, QWidget *parent = nullptr);
    // The same, with the path as the bytes the system gave for it.
    explicit TRunKelvoForm1(const std::string &programFile, QWidget *parent = nullptr);
    ~TRunKelvoForm1() override;

    // Controls
    TGridBox *GridBox;
    TToolBar *ToolBar;
    TToolButton *ScoreBtn;
    TToolButton *LetterBtn;
    TToolButton *WordBtn;
    TToolButton *RevealBtn;
    TDivider *SpcBtn;
    TToolButton *CloseBtn;
    QLabel *Label1;
    TClueListBox *AcrList;
    TClueListBox *DwnList;
    TPaintBox *ClueBar;
    TPaintBox *AcrLbl;
    TPaintBox *DwnLbl;
    TToolButton *HelpBtn;

    // State
    QColor LineColour;
    QColor CellColour;
    uint32_t CurrentCell = 0;
    int32_t Direction = DIR_NONE;
    bool SaveOnClose = false;
    bool ShowingSolution = false;
    // The folder of the progress folders (the state folder, or the private
    // temporary folder when that cannot be used); empty when neither can.
    std::string TempFolder;
    std::string PuzzleTitle; // bytes of the file name
    QString ProgramPath;
    std::string ProgramFile; // the program's path as bytes
    // Why the letters cannot be kept, when they cannot.
    std::string ProgressProblem;
    // Why the state folder was passed over for TempFolder, when it was.
    std::string ProgressFallback;
    TProgressKeeper Keeper;
    TProgressLock ProgressLock;
    // Why the run ended before play began (no puzzle, damaged record): the
    // program's exit status and whether the window should show at all.
    bool PuzzleMissing = false;
    bool LoadFailed = false; // damaged record or unreadable program file
    QString LoadMessage;
    bool Closing = false;

    // Start-up. FormShow runs once: called before the first show, or by it.
    void FormCreate();
    // Plays `record`, opened from a puzzle file, under `title` instead of the
    // puzzle at the tail of the program file. Called before FormShow.
    void PlayOpenedPuzzle(const TPuzzleRecord &record, const std::string &title);
    void FormShow();
    bool LoadPuzzle();
    void BuildClueLists();
    // Last step of BuildClueLists: claims the puzzle's progress file, reads it
    // back and starts keeping it.
    void RestoreProgressFile();
    // EntryGrid changed.
    void EntriesChanged();
    void FormClose(QCloseEvent *event);
    // Saves before the window closes; false when the solver chose to keep
    // playing after being told the letters could not be saved.
    bool SaveBeforeClose();

    // Grid painting
    void ComputeCellSize();
    void InitGridColours();
    void GridBoxPaint();
    void PaintCell(int x, int y, int number, const QColor &colour);
    // PaintCell without showing the result; batches end with ShowDrawing.
    void DrawCell(int x, int y, int number, const QColor &colour);
    void PaintWord(int x, int y, const QColor &colour);

    // Selection
    void GridBoxMouseDown(Qt::MouseButton button, int x, int y);
    void SelectCell(int x, int y, Qt::MouseButton button);
    void AcrListClick();
    void DwnListClick();

    // Keyboard
    // key is a Qt key code; returns true when the key was consumed.
    bool FormKeyDown(int key);
    void FormKeyPress(char &key);
    void EnterChar(uint8_t ch);
    void LetterBtnClick();
    void WordBtnClick();

    // Checking and effects
    bool IsComplete() const;
    void ScoreBtnClick();
    void ShowSolution();
    void RevealBtnMouseDown();
    void RevealBtnMouseUp();
    void MarkErrors();
    void Celebrate();

    // Window pieces
    void ClueBarPaint(QPainter &painter);
    void AcrLblPaint(TPaintBox *sender, QPainter &painter);
    void ToolBarCustomDraw(TToolBar *sender, QPainter &painter);
    void HelpBtnClick();
    void CloseBtnClick();
    void ClueListMeasureItem(TClueListBox *control, int index, int &height);
    void ClueListDrawItem(TClueListBox *control, int index, const QRect &rect, TListCanvas &canvas);

    THelpForm *HelpWindow() const;
    void RepaintClueBar();
    // The clue bar's text as it shows it: the entry without its number.
    QString ClueBarShown() const;

    // Keys that work the tool bar: F1 Help, Ctrl+Return Check Answers,
    // Ctrl+L Fill Letter, Ctrl+Shift+L Fill Word, Ctrl+R held Show Solution,
    // Ctrl+Q or Ctrl+W Close; Space or Return on the focused tool bar presses its
    // current button. Returns true when the key was one of them.
    bool ToolKeyDown(const QKeyEvent &event, QWidget *target);
    bool ToolKeyUp(const QKeyEvent &event);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The puzzle's title: the application title, the caption and the Close hint.
    void SetPuzzleTitle(const std::string &title);
    void BuildControls();
    void ClearBothLists();
    // What a click on an entry of `list` does; `other` is the other list.
    void SelectListWord(TClueListBox *list, TClueListBox *other, int direction);
    void EndSelection();
    // Tells screen readers which square takes the next letter, and that
    // (col, row) has changed when col is not 0.
    void AnnounceCell(int col = 0, int row = 0);
    void EndKeyReveal();
    void SetCurrentCell(int x, int y);
    int CurrentX() const { return static_cast<int>(CurrentCell & 0xFFFF); }
    int CurrentY() const { return static_cast<int>(CurrentCell >> 16); }

    QPointer<THelpForm> HelpForm;
    // The puzzle PlayOpenedPuzzle was given; null for the program file's own.
    std::unique_ptr<TPuzzleRecord> OpenedRecord;
    // Where each clue-list entry is cut into lines: the same for every
    // painting of the entry at the same width, so worked out once.
    std::unordered_map<std::string, TClueLines> SplitLines;
    bool Shown = false;
    // The key that holds the solution view open, or 0.
    int RevealKey = 0;
};

extern TRunKelvoForm1 *RunKelvoForm1;
