// SPDX-License-Identifier: MIT
// The main window: grid, clue lists, clue bar, headings and tool bar.
#pragma once

#include "Controls.h"
#include "ProgressKeeper.h"
#include "logic/ClueLists.h"
#include "logic/ClueWrap.h"
#include "logic/MoveHistory.h"
#include "logic/PencilMarks.h"
#include "logic/Preferences.h"
#include "logic/SolveRecord.h"
#include "logic/SolveTimer.h"
#include "logic/WordSquares.h"
#include "puzzle/FileStamp.h"
#include "puzzle/ProgressStore.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QKeyEvent;
class QMenuBar;
class QScrollArea;
class QAction;
class QTimer;
class THelpForm;
struct TPuzzleRecord;
struct TFullPuzzle;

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
    // The highlight of the selected word.
    inline static const QColor Yellow{255, 255, 0};
    uint32_t CurrentCell = 0;
    int32_t Direction = DIR_NONE;
    bool SaveOnClose = false;
    bool ShowingSolution = false;
    // Some square of the puzzle carries a bar: painting looks for bars only then.
    bool GridHasBars = false;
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
    // The same for a puzzle in full; `record` is its nearest record.
    void PlayOpenedPuzzle(const TPuzzleRecord &record, const TFullPuzzle &full, const std::string &title);
    void FormShow();
    bool LoadPuzzle();
    void BuildClueLists();
    // The clue lists' entries; with Downs Only the across entries keep only
    // their numbers.
    void FillClueLists();
    // Last step of BuildClueLists: claims the puzzle's progress file, reads it
    // back and starts keeping it.
    void RestoreProgressFile();
    // Where no kept letters were read, the solve the file carries is the
    // start: its wrong marks, its pencilled squares and its time.
    void StartFromFileSolve();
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
    // The text a square shows now: the entry, the rebus being typed or the
    // answer, in the puzzle's text encoding.
    std::string LetterShown(int col, int row) const;
    std::string CelebrationLetter(int col, int row) const;
    // The red cross of a wrong square, in the pen the view keeps.
    void DrawErrorCross(int col, int row);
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
    // A letter (UTF-8; several for a rebus) or one of the controls of
    // EnterChar as a one-byte text ("\b", "\r", " ", "+"); with `literal`
    // the text is stored as it is.
    void EnterText(const std::string &text, bool literal = false);
    // Whether letter entry takes `letter` (upper case, UTF-8).
    bool AcceptsLetter(const std::string &letter) const;
    // Every change of a letter goes through here: one move of History.
    // A revealed letter is marked as such until it changes.
    void StoreEntry(int col, int row, const std::string &entry, bool pencilled = false, bool revealed = false);
    // True, after telling the solver, when the puzzle has no solution to use.
    bool SolutionMissing();

    // Multi-letter entry in one square (Insert): typed letters gather until
    // Return keeps them or Escape drops them.
    void StartRebus();
    // Handles a key while a rebus is being typed; false when the key ends the
    // entry and should go on as usual.
    bool RebusKey(int key, const QString &text);
    void FinishRebus();
    bool RebusEntry = false;
    std::string RebusText;

    // The tools of the desktop application, each also on a key in a puzzle
    // program. Every change of the letters is one step of History.
    TMoveHistory History;
    TPencilMarks Pencil;
    // Squares Check Square or Check Word found wrong, until their letter changes.
    std::vector<bool> MarkedWrong;
    // What else a file keeps of a letter: SOLVE_REVEALED while it is the one
    // a reveal put there, SOLVE_CHECKED once a letter marked wrong has been
    // typed over. From the file's solve and the tools; saved with the letters.
    std::vector<uint8_t> LetterMarks;
    // Autocheck (desktop application): each stored letter is checked at once;
    // AutoMarked holds the marks of MarkedWrong that it made.
    bool AutoCheck = false;
    std::vector<bool> AutoMarked;
    QAction *AutoCheckAction = nullptr;
    void AutoCheckClick();
    // The current word's hint in a message box (desktop application), only
    // when asked; the item is greyed out while the word's clue has none.
    QAction *HintAction = nullptr;
    void ShowHintClick();
    void UpdateHintAction();
    // Empties every wrong square, as one step of History.
    void ClearIncorrectClick();
    // A short message in the menu bar's row that leaves the solver playing,
    // heard by screen readers as the label's new name.
    void Notify(const QString &text);
    QLabel *NoticeLabel = nullptr;
    // Left of the solving time, wherever the window's edge is.
    void PlaceNoticeLabel();
    QTimer *NoticeTimer = nullptr;
    // The word last selected, for Check Word and Clear Word after typing has
    // ended the selection.
    std::optional<TWord> LastWord;
    bool SkipFilled = false;
    // Letters typed while the pencil is on are pencilled: grey, and
    // "pencilled" to screen readers, until typed over in pen.
    bool PencilOn = false;
    // The desktop application remembers the pencil's state.
    void PencilClick();
    void SetSkipFilled(bool on) { SkipFilled = on; }
    // The solver's preferences (desktop application): read from the settings
    // by AddMenuBar, so that a puzzle program keeps them all at their
    // defaults and its keys as they are.
    TPreferences Preferences;
    // Takes `chosen` at once and writes the settings that changed; the View
    // menu's items follow.
    void ApplyPreferences(const TPreferences &chosen);
    // Edit > Preferences…: the dialog, in the module loaded on demand.
    void PreferencesClick();
    QAction *SkipAction = nullptr;
    QAction *DownsOnlyAction = nullptr;
    QMenuBar *MenuBar = nullptr;
    QAction *PencilAction = nullptr;
    QAction *PauseAction = nullptr;

    // The solving time: kept for every puzzle, shown in the desktop
    // application. Saved beside the progress file whenever it stops.
    TSolveTimer Timer;
    enum class TTimerEvent { Activate, Deactivate, Pause, Resume, Solved };
    void TimerEvent(TTimerEvent what);
    void PauseClick();
    void RestoreSolvingTime(const std::string &progressPath);
    // The count goes on from `seconds` (a file's saved time).
    void StartSolvingTimeAt(int seconds);
    void SaveSolvingTime();
    void ShowSolvingTime();
    void AddTimeLabel();
    void PlaceTimeLabel();
    std::string TimePath;
    QLabel *TimeLabel = nullptr;
    QTimer *TimeTick = nullptr;

    // The pause cover (desktop application, unless the setting
    // PauseHidesPuzzle is false): while Pause holds the time, or another
    // program has taken the focus from a window that had it, one plain cover
    // over everything below the menu bar says "Paused", and screen readers
    // get no letter and no clue. A key or a click ends a Pause; the focus
    // coming back ends the other. Solved puzzles are never covered.
    void UpdatePauseCover();
    void EndPauseCover();
    // Follows the focus among the application's windows (from AddMenuBar).
    void WatchFocusForCover();
    bool Covered = false;
    // The window has had the focus at least once.
    bool EverActive = false;
    QLabel *PauseCover = nullptr;

    // What the solver used during the solve (HELP_CHECK and the others of
    // logic/SolveRecord.h), kept beside the progress file as TimePath is.
    unsigned HelpUsed = 0;
    std::string HelpPath;
    void NoteHelp(unsigned what);
    // The celebration that ends a solve adds its line to the record of
    // solves (desktop application).
    void RecordSolve();
    std::string SolveRecordPath() const;
    // View > Statistics: the record of solves in a window of the module.
    void StatisticsClick();
    // Zoom and a window that resizes (desktop application). ActualCell is
    // the squares' side the window of a puzzle program gives; 0 in one.
    int ActualCell = 0;
    QScrollArea *GridScroll = nullptr;
    void ZoomInClick();
    void ZoomOutClick();
    void ActualSizeClick();
    // Squares of `cell` pixels with fonts to match, the window laid out
    // anew; with `fitWindow` it takes the size that shows the grid whole, up
    // to the screen's room.
    void SetCellSize(int cell, bool fitWindow);
    // The menu bar of the desktop application above everything else; the
    // window grows by its height. Called before the window is shown.
    void AddMenuBar();
    void UndoClick();
    void RedoClick();
    void CheckSquareClick();
    void CheckWordClick();
    void ClearWordClick();
    void ClearPuzzleClick();
    void RevealPuzzleClick();
    // Tab and Shift+Tab (desktop application, a word selected), Ctrl+Tab
    // and Ctrl+Shift+Tab (everywhere): the next or previous clue's word,
    // across after across and then down.
    void NextWordClick(bool forward);
    void NextWordForward();
    void NextWordBackward();
    // Keys of the tools beyond the tool bar's (see AddMenuBar); true when
    // the key was one of them.
    bool DesktopKey(const QKeyEvent &event);
    void OpenClick();
    // Qt's print dialog, to a printer or a PDF file, through the printing
    // module loaded when asked.
    void PrintClick();
    // Save As (desktop application): the puzzle with the letters, the wrong
    // and pencilled marks and the time, written by runkelvo-pack --save as
    // the .puz, .ipuz or .jpz file chosen. The letters stay as they are.
    void SaveAsClick();
    // Save (desktop application, Ctrl+S): the solve written into SavePath
    // by runkelvo-pack --save --into, everything else in the file kept; Save
    // As when there is no such file. Refused, with the file left as it is,
    // when the file has changed or gone since RunKelvo read or wrote it.
    // SaveIntoFile is true when the solve was saved.
    void SaveClick();
    bool SaveIntoFile();
    // The puzzle was opened from `path`, which was `stamp` when it was read.
    void SetOpenedFile(const std::string &path, const TFileStamp &stamp);
    // The crossword file Save writes into: the file opened when RunKelvo
    // writes its kind (.puz, .ipuz, .jpz), else the last file of Save As;
    // empty for none. SaveStamp is that file as last read or written.
    std::string SavePath;
    TFileStamp SaveStamp;
    // The letters and marks as last saved into SavePath in this run; the
    // window asks before closing only when they were saved and have changed.
    bool SavedInRun = false;
    std::vector<std::string> SavedEntries;
    std::vector<uint8_t> SavedMarks;
    // The puzzle with the solve as a file keeps it: letters, marks and time.
    TFullPuzzle PuzzleWithSolve() const;
    // `saved` is now in the file at `path`, which Save writes into from now on.
    void NoteSaved(const std::string &path, const TFullPuzzle &saved, const QString &notice);
    bool SolveUnsaved() const;
    // Before the window closes with unsaved letters in a file saved before:
    // Save, Close without Saving or Cancel. False when it should stay open.
    bool AskToSaveBeforeClose();
    void AboutClick();
    std::optional<TWord> CurrentWord() const;
    std::optional<TCell> CurrentSquare() const;
    bool IsInSelectedWord(int col, int row) const;

    // Title, author, copyright and notes in a message box (Ctrl+I); shown
    // by itself the first time a puzzle with notes opens.
    void ShowNotes();
    // What the solver should know of how the puzzle file was read, for the
    // one box of the start; FormShow puts the notes before it.
    QString OpeningWarning;
    QString NotesText() const;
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
    // The clue of a full puzzle's list entry when it has styled stretches;
    // nothing otherwise.
    const TFullClue *StyledClue(const TClueListBox *list, int index) const;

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
    void resizeEvent(QResizeEvent *event) override;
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
    // What typing the last square of a word does: ends the selection, or,
    // when words run on, selects where typing goes on (WordEndTarget).
    void EndWord(int col, int row, bool typed);
    // Backspace=erase: empties the current square, or the one before it
    // when it is empty, and steps back within the word.
    void EraseBack();
    // Tells screen readers which square takes the next letter, and that
    // (col, row) has changed when col is not 0.
    void AnnounceCell(int col = 0, int row = 0);
    void EndKeyReveal();
    void PaintRebusSquare();
    void SelectSquare(int col, int row, bool across);
    void ShowHistoryStep(const std::optional<TCell> &changed);
    void MarkWrong(const std::vector<TCell> &squares);
    // Autocheck's marks on every wrong letter, without painting.
    void AutoMarkAll();
    void RepaintSquare(int col, int row);
    // Empties (or reveals) the squares as one step of the history.
    void FillSquares(const std::vector<TCell> &squares, bool reveal);
    bool Confirm(const QString &question, const QString &action);
    // Copies the letters into the record of a puzzle that came from one.
    void MirrorEntries();
    // A grid larger than the record's, or clues longer than the clue bar
    // shows, make the window larger; nothing changes for any other puzzle.
    void LayOutForPuzzle();
    int ChooseLargeGridCell() const;
    // Once laid out as a puzzle program's window: the desktop window takes
    // the remembered zoom and may be resized.
    void StartZoom();
    void StartZoomLayout();
    void ArrangeWindow(QSize size);
    // The largest squares a window of `size` shows whole, at least LEAST_CELL.
    int FittedCell(QSize size) const;
    void Zoom(int percent);
    // What the window is laid out for, and its parts beside and below the
    // grid at the actual size.
    QSize ArrangedSize;
    QSize LeastSize;
    QSize LeastArea;
    QSize Chrome;
    int BaseBarHeight = 0;
    int BaseListPixels = 0;
    QSize BaseItemHeights; // of the across list's and the down list's lines
    int BaseBarPixels = 0;
    int LargeGridCell = 0;
    // No progress file was there to restore: the puzzle opens for the first time.
    bool FirstOpen = false;
    // Letters RunKelvo kept for the puzzle were read: they win over the file's solve.
    bool KeptLettersRead = false;
    void SetCurrentCell(int x, int y);
    int CurrentX() const { return static_cast<int>(CurrentCell & 0xFFFF); }
    int CurrentY() const { return static_cast<int>(CurrentCell >> 16); }

    QPointer<THelpForm> HelpForm;
    // The puzzle PlayOpenedPuzzle was given; null for the program file's own.
    std::unique_ptr<TPuzzleRecord> OpenedRecord;
    std::unique_ptr<TFullPuzzle> OpenedFull;
    // Where each clue-list entry is cut into lines: the same for every
    // painting of the entry at the same width, so worked out once.
    std::unordered_map<std::string, TClueLines> SplitLines;
    bool Shown = false;
    // The key that holds the solution view open, or 0.
    int RevealKey = 0;
};

extern TRunKelvoForm1 *RunKelvoForm1;
