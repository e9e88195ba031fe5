// SPDX-License-Identifier: MIT
#include "RunKelvoUnit1.h"

#include "Accessibility.h"
#include "HelpUnit.h"
#include "MessageBox.h"
#include "TextFit.h"
#include "logic/ClueLists.h"
#include "logic/ClueWrap.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/StartUp.h"
#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTimer>
#include <cstdio>

// Runs the solver's main window: it builds the controls, loads the puzzle at the first show, fits
// the window to it, paints the clue bar and clue lists, and routes the keyboard. The puzzle lives
// in PuzzleRecord and FullPuzzle, and FullPuzzle.FromRecord decides how texts are decoded and
// whether the layout may grow. PlayOpenedPuzzle has to come before the first show, because
// FormShow picks the puzzle once. Keys reach an application-wide event filter first, which offers
// them to the pause, the shortcuts, the rebus entry and then the grid. Closing goes through
// FormClose, which can refuse it.
std::string ClueBarText;
int CellSize = 0;
TRunKelvoForm1 *RunKelvoForm1 = nullptr;

namespace {
const QColor Cream(255, 251, 240);
// The clue bar's font shrinks no further for a long clue; the bar grows instead.
constexpr int MIN_CLUE_BAR_PIXELS = 9;

// Lines a clue-list entry may take: four for a record's, any for a full puzzle's.
int EntryLineLimit()
{
    return FullPuzzle.FromRecord ? 4 : 1000;
}
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);

// Every colour the window takes from a palette, fixed, so that no desktop
// palette, style or colour scheme can change what the solver sees: button
// face, the caption and highlight colour, highlight text and window text.
QPalette FixedPalette()
{
    const QColor face(239, 239, 239);
    QPalette palette(face);
    const struct {
        QPalette::ColorRole Role;
        QColor Colour;
    } roles[] = {
        {QPalette::Window, face},
        {QPalette::Button, face},
        {QPalette::WindowText, Qt::black},
        {QPalette::ButtonText, Qt::black},
        {QPalette::Text, Qt::black},
        {QPalette::Base, Qt::white},
        {QPalette::AlternateBase, QColor(247, 247, 247)},
        {QPalette::Highlight, QColor(48, 140, 198)},
        {QPalette::HighlightedText, Qt::white},
        {QPalette::Light, Qt::white},
        {QPalette::Midlight, QColor(202, 202, 202)},
        {QPalette::Mid, QColor(184, 184, 184)},
        {QPalette::Dark, QColor(159, 159, 159)},
        {QPalette::Shadow, QColor(118, 118, 118)},
        {QPalette::BrightText, Qt::white},
    };
    // setColor without a colour group sets the role for the active, inactive and disabled groups
    // alike, so the window looks the same when it loses the focus.
    for (const auto &role : roles)
        palette.setColor(role.Role, role.Colour);
    return palette;
}

QFont ArialFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels is used as it is, without the screen's font DPI, which suits controls
    // placed at fixed pixel positions.
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

TToolButton *MakeButton(TToolBar *bar, const char *name, int left, const QString &image,
                        const QString &hint)
{
    auto *button = new TToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons are 33 wide and placed 33 apart, so they touch without overlapping: left 0 covers x
    // 1 to 33 and left 33 covers 34 to 66.
    button->setGeometry(left + 1, 2, 33, 32);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(26, 26));
    button->setAutoRaise(true);
    // A click must not take the keyboard focus; the bar itself holds it, and its current button is
    // pressed by key in ToolKeyDown.
    button->setFocusPolicy(Qt::NoFocus);
    button->SetHint(hint);
    bar->AddButton(button);
    return button;
}
} // namespace

TRunKelvoForm1::TRunKelvoForm1(const QString &programPath, QWidget *parent)
    : TRunKelvoForm1(QFile::encodeName(programPath).toStdString(), parent)
{
}

TRunKelvoForm1::TRunKelvoForm1(const std::string &programFile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      ProgramPath(QString::fromStdString(FileNameText(programFile))),
      ProgramFile(programFile)
{
    RunKelvoForm1 = this;
    BuildControls();
    FormCreate();
    // Installed on the application, the filter sees a key before the widget it is meant for, the
    // help window's widgets included. It comes after BuildControls because eventFilter compares
    // against the controls.
    qApp->installEventFilter(this);
}

TRunKelvoForm1::~TRunKelvoForm1()
{
    // Taken off before the members are destroyed, since eventFilter reads them.
    qApp->removeEventFilter(this);
    ClueBarText.clear();
    // A newer window may have put itself in the global pointer meanwhile; only our own address is
    // cleared.
    if (RunKelvoForm1 == this)
        RunKelvoForm1 = nullptr;
}

void TRunKelvoForm1::BuildControls()
{
    setObjectName(QStringLiteral("RunKelvoForm1"));
    // This is the design size, which the fixed positions below assume. LayOutForPuzzle enlarges it
    // later for a large grid or a long clue.
    setFixedSize(696 + 2 * FORM_BORDER_WIDTH, 558 + 2 * FORM_BORDER_WIDTH);
    setAutoFillBackground(true);
    setPalette(FixedPalette());
    InstallAccessibility();
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(PointsToPixels(8));
    setFont(formFont);
    setWindowIcon(QIcon(QStringLiteral(":/assets/icon-48.png")));
    const int b = FORM_BORDER_WIDTH;

    GridBox = new TGridBox(this);
    GridBox->setObjectName(QStringLiteral("GridBox"));
    GridBox->setGeometry(b + 0, b + 0, 475, 475);
    GridBox->OnPaint = [this] { GridBoxPaint(); };
    GridBox->OnMouseDown = [this](Qt::MouseButton button, int x, int y) {
        GridBoxMouseDown(button, x, y);
    };

    ToolBar = new TToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setGeometry(b + 0, b + 518, 220, 36);
    // The bar takes the focus in place of its buttons: FormShow gives it the focus at the start,
    // and Space or Enter then presses its current button.
    ToolBar->setFocusPolicy(Qt::StrongFocus);
    ToolBar->OnCustomDraw = [this](TToolBar *sender, QPainter &p) { ToolBarCustomDraw(sender, p); };
    HelpBtn = MakeButton(ToolBar, "HelpBtn", 0, QStringLiteral(":/assets/btn_help.png"),
                         QStringLiteral("Open Help"));
    ScoreBtn = MakeButton(ToolBar, "ScoreBtn", 33, QStringLiteral(":/assets/btn_check.png"),
                          QStringLiteral("Check Answers"));
    LetterBtn = MakeButton(ToolBar, "LetterBtn", 66, QStringLiteral(":/assets/btn_letter.png"),
                           QStringLiteral("Fill Letter"));
    WordBtn = MakeButton(ToolBar, "WordBtn", 99, QStringLiteral(":/assets/btn_word.png"),
                         QStringLiteral("Fill Word"));
    RevealBtn = MakeButton(ToolBar, "RevealBtn", 132, QStringLiteral(":/assets/btn_reveal.png"),
                           QStringLiteral("Show Solution"));
    SpcBtn = new TDivider(ToolBar);
    SpcBtn->setObjectName(QStringLiteral("SpcBtn"));
    SpcBtn->setGeometry(165 + 1, 2, 14, 32);
    CloseBtn = MakeButton(ToolBar, "CloseBtn", 179, QStringLiteral(":/assets/btn_close.png"),
                          QString());
    QObject::connect(HelpBtn, &QToolButton::clicked, this, [this] { HelpBtnClick(); });
    QObject::connect(ScoreBtn, &QToolButton::clicked, this, [this] { ScoreBtnClick(); });
    QObject::connect(LetterBtn, &QToolButton::clicked, this, [this] { LetterBtnClick(); });
    QObject::connect(WordBtn, &QToolButton::clicked, this, [this] { WordBtnClick(); });
    QObject::connect(CloseBtn, &QToolButton::clicked, this, [this] { CloseBtnClick(); });
    // Reveal follows the press and the release instead of a finished click, so the two handlers
    // have to come in pairs. The keyboard path calls the same pair through RevealKey and
    // EndKeyReveal.
    RevealBtn->OnMouseDown = [this] { RevealBtnMouseDown(); };
    RevealBtn->OnMouseUp = [this] { RevealBtnMouseUp(); };

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(b + 433, b + 536, 261, 14);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(ArialFont(8, false));
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, Grey);
    Label1->setPalette(labelPalette);
    Label1->setText(QStringLiteral("Tavrindle Player \u2013 crosswords on your desktop"));

    // Both lists share their size, font, colour and drawing callbacks. The callbacks are handed
    // the list they serve, so one measuring and one drawing method do for both.
    auto makeList = [this, b](const char *name, int top, int itemHeight) {
        auto *list = new TClueListBox(this, itemHeight);
        list->setObjectName(QString::fromLatin1(name));
        list->setGeometry(b + 491, b + top, 202, 210);
        list->setFont(ArialFont(8, false));
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, Cream);
        list->setPalette(pal);
        list->OnMeasureItem = [this](TClueListBox *c, int i, int &h) { ClueListMeasureItem(c, i, h); };
        list->OnDrawItem = [this](TClueListBox *c, int i, const QRect &r, TListCanvas &canvas) {
            ClueListDrawItem(c, i, r, canvas);
        };
        return list;
    };
    AcrList = makeList("AcrList", 20, 14);
    DwnList = makeList("DwnList", 265, 13);
    AcrList->setAccessibleName(QStringLiteral("ACROSS"));
    DwnList->setAccessibleName(QStringLiteral("DOWN"));
    AcrList->OnClick = [this](TClueListBox *) { AcrListClick(); };
    DwnList->OnClick = [this](TClueListBox *) { DwnListClick(); };

    ClueBar = new TPaintBox(this);
    ClueBar->setObjectName(QStringLiteral("ClueBar"));
    ClueBar->setGeometry(b + 0, b + 492, 693, 18);
    QFont clueFont(QStringLiteral("Verdana"));
    clueFont.setPixelSize(PointsToPixels(9));
    clueFont.setBold(true);
    ClueBar->setFont(clueFont);
    ClueBar->OnPaint = [this](TPaintBox *, QPainter &p) { ClueBarPaint(p); };

    // Both captions use one painter, which tells them apart by comparing the sender with AcrLbl.
    auto makeLabel = [this, b](const char *name, int top) {
        auto *label = new TPaintBox(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(b + 491, b + top, 185, 14);
        label->setFont(ArialFont(8, true));
        label->OnPaint = [this](TPaintBox *sender, QPainter &p) { AcrLblPaint(sender, p); };
        return label;
    };
    AcrLbl = makeLabel("AcrLbl", 0);
    DwnLbl = makeLabel("DwnLbl", 246);
    AcrLbl->setAccessibleName(QStringLiteral("ACROSS"));
    DwnLbl->setAccessibleName(QStringLiteral("DOWN"));
    ToolBar->setAccessibleName(QStringLiteral("Tool bar"));

    setTabOrder(ToolBar, AcrList);
    setTabOrder(AcrList, DwnList);
}

void TRunKelvoForm1::FormCreate()
{
    // Saving at close is the default; LoadPuzzle turns it off when there is no puzzle whose
    // progress could be saved.
    SaveOnClose = true;
    const TProgressFolder folder = FindProgressFolder();
    TempFolder = folder.Path;
    ProgressProblem = folder.Error;
    // The fallback is kept only when a folder was found. With an empty path, ProgressProblem alone
    // tells what happened.
    ProgressFallback = folder.Path.empty() ? std::string() : folder.Fallback;
    // SetPuzzleTitle writes the close button's hint, so it can run only after BuildControls has
    // made that button.
    SetPuzzleTitle(DerivePuzzleTitle(ProgramFile));
}

void TRunKelvoForm1::SetPuzzleTitle(const std::string &title)
{
    PuzzleTitle = title;
    // PuzzleTitle stays as it was given; only the displayed copy goes through FileNameText.
    // BuildClueLists later appends the author to the window title, so a call after that drops the
    // author from the title bar.
    ApplicationTitle = QString::fromStdString(FileNameText(PuzzleTitle));
    setWindowTitle(ApplicationTitle);
    CloseBtn->SetHint(QStringLiteral("Close ") + ApplicationTitle);
}

void TRunKelvoForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can get several show events in its life, for example when it is hidden and shown
    // again, but the puzzle is set up once.
    if (!Shown)
        FormShow();
    if (PuzzleMissing) {
        // Leave the show event first; then report and close.
        QTimer::singleShot(0, this, [this] {
            // The message is empty when the program simply carries no puzzle: the window then
            // closes without a box, and the report goes to stderr alone.
            if (!LoadMessage.isEmpty())
                ShowMessage(LoadMessage);
            close();
        });
    }
}

void TRunKelvoForm1::FormShow()
{
    if (Shown)
        return;
    // Set before loading, so that a failed load is not tried again by a later show event.
    Shown = true;
    // A puzzle handed over by PlayOpenedPuzzle takes the place of the one in the program file.
    // When only a record was given, the full puzzle is derived from it, so the code below can rely
    // on FullPuzzle in either case.
    if (OpenedRecord) {
        PuzzleRecord = *OpenedRecord;
        FullPuzzle = OpenedFull ? *OpenedFull : FullPuzzleFromRecord(PuzzleRecord);
    } else if (!LoadPuzzle()) {
        return;
    }
    // A record's texts are Windows-1252 and a full puzzle's are UTF-8. The flag is set before
    // anything is drawn, because ClueBarShown and ClueBarPaint choose by it.
    PuzzleTextIsUtf8 = !FullPuzzle.FromRecord;
    GridHasBars = std::any_of(FullPuzzle.Cells.begin(), FullPuzzle.Cells.end(),
                              [](const TFullCell &cell) { return cell.Bars != 0; });
    FullPuzzle.ShowGivenLetters();
    // The marks, pencil letters and history are reset to this puzzle's size before BuildClueLists,
    // whose last step restores the saved progress.
    MarkedWrong.assign(FullPuzzle.Cells.size(), false);
    LetterMarks.assign(FullPuzzle.Cells.size(), 0);
    AutoMarked.assign(FullPuzzle.Cells.size(), false);
    Pencil.Resize(FullPuzzle.Width, FullPuzzle.Height);
    History.Clear();
    // The layout comes before ComputeCellSize, as it may enlarge the grid box and choose the cell
    // of a large grid.
    LayOutForPuzzle();
    ComputeCellSize();
    InitGridColours();
    BuildClueLists();
    StartFromFileSolve();
    // Without a solution there is nothing to check against, so the action is disabled and
    // AutoCheck stays off even when the action is ticked. AutoMarkAll runs after the restore in
    // BuildClueLists, when the saved letters have been dealt with.
    if (AutoCheckAction) {
        AutoCheckAction->setEnabled(FullPuzzle.HasSolution);
        AutoCheck = AutoCheckAction->isChecked() && FullPuzzle.HasSolution;
        if (AutoCheck)
            NoteHelp(HELP_AUTOCHECK);
        AutoMarkAll();
    }
    UpdateHintAction();
    Direction = DIR_NONE;
    ShowingSolution = false;
    ToolBar->setFocus(Qt::OtherFocusReason);
    // At most one box at the start: the notes first, then what the file lost.
    if (FirstOpen && !FullPuzzle.Notes.empty())
        OpeningWarning.prepend(NotesText() + (OpeningWarning.isEmpty() ? QString() : QStringLiteral("\n\n")));
    // Posted to the event loop, so the box opens once the show event has returned and does not
    // block it.
    if (!OpeningWarning.isEmpty() && !PuzzleMissing)
        QTimer::singleShot(0, this, [this] { ShowMessage(OpeningWarning); });
    if (MenuBar)
        StartZoom();
    // Centred last, when the layout has settled the size. The available geometry leaves out panels
    // and docks: on a free width of 1920, a window 700 wide goes to x = 959 - 349 = 610.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TRunKelvoForm1::LoadPuzzle()
{
    TLoadResult result = LoadPuzzleFile(ProgramFile, PuzzleRecord, &FullPuzzle);
    result.Message = FileNameText(result.Message);
    if (result.Outcome == TLoadOutcome::Loaded)
        return true;
    // With nothing loaded, closing must not write a progress file, and PuzzleMissing makes
    // showEvent close the window.
    SaveOnClose = false;
    PuzzleMissing = true;
    if (result.Outcome == TLoadOutcome::NoPuzzle) {
        std::fprintf(stderr,
                     "RunKelvo: %s carries no puzzle; runkelvo-pack makes a puzzle program "
                     "from a puzzle description.\n",
                     ProgramPath.toLocal8Bit().constData());
    } else {
        LoadFailed = true;
        LoadMessage = QString::fromStdString(result.Message);
        std::fprintf(stderr, "RunKelvo: %s\n", result.Message.c_str());
    }
    return false;
}

void TRunKelvoForm1::BuildClueLists()
{
    // The two kinds of puzzle keep their author line in different encodings, so each has its own
    // conversion.
    const QString author = FullPuzzle.FromRecord ? Cp1252ToQString(XwdProcs->AuthorLine())
                                                 : QString::fromStdString(AuthorLineOf(FullPuzzle));
    setWindowTitle(ApplicationTitle + QLatin1Char(' ') + author);
    ChoosePermittedKeys(PermittedKeys, FullPuzzle.FromRecord ? PuzzleRecord.LanguageCode : FullPuzzle.Language);
    FillClueLists();
    // Restoring comes last, after the permitted keys are chosen and the lists hold their entries.
    RestoreProgressFile();
}

void TRunKelvoForm1::FillClueLists()
{
    // The cache key in ClueListDrawItem holds the entry, width, split and font but not the line
    // limit, which depends on the kind of puzzle. The cache is therefore emptied whenever the
    // lists are refilled.
    SplitLines.clear();
    AcrList->Clear();
    DwnList->Clear();
    const TClueEntries entries =
        FullPuzzle.FromRecord ? BuildClueEntries(PuzzleRecord) : BuildClueEntries(FullPuzzle);
    for (std::string entry : entries.Across) {
        if (Preferences.DownsOnly) {
            // The number, which may stand after blanks, without its clue.
            size_t number = 0;
            // For " 7 Capital of Peru" the count stops at 1, the next blank is at 2, and the entry
            // is cut to " 7". An entry without a further blank stays whole, since min then picks
            // its own size over npos.
            while (number < entry.size() && entry[number] == ' ')
                ++number;
            entry.resize(std::min(entry.size(), entry.find(' ', number)));
        }
        AcrList->AddEntry(entry);
    }
    for (const std::string &entry : entries.Down)
        DwnList->AddEntry(entry);
}

void TRunKelvoForm1::LayOutForPuzzle()
{
    // A record's puzzle keeps the sizes that BuildControls set.
    if (FullPuzzle.FromRecord)
        return;
    int dx = 0;
    int dy = 0;
    if (std::max(FullPuzzle.Width, FullPuzzle.Height) > MAX_GRID) {
        LargeGridCell = ChooseLargeGridCell();
        // The extra pixel is for the closing grid line. A large grid 40 cells wide at 20 pixels a
        // cell needs 801 pixels, so dx becomes 801 - 475 = 326. A side that already fits gives 0,
        // and the box never shrinks.
        const int gridWidth = FullPuzzle.Width * LargeGridCell + 1;
        const int gridHeight = FullPuzzle.Height * LargeGridCell + 1;
        dx = std::max(0, gridWidth - GridBox->width());
        dy = std::max(0, gridHeight - GridBox->height());
        GridBox->resize(std::max(gridWidth, GridBox->width()), std::max(gridHeight, GridBox->height()));
    }
    // The clue bar takes as many lines as the longest clue needs at its
    // smallest font.
    QFont smallest = ClueBar->font();
    smallest.setPixelSize(MIN_CLUE_BAR_PIXELS);
    const QFontMetrics metrics(smallest);
    const QFontMetrics barMetrics(ClueBar->font());
    // dx is counted in because the bar is widened by it below; the 12 are the margins of 6 at
    // either side that ClueBarPaint leaves.
    const int barWidth = ClueBar->width() + dx - 12;
    int barHeight = ClueBar->height();
    TCharAdvances advances;
    for (const auto *clues : {&FullPuzzle.Across, &FullPuzzle.Down})
        for (const TFullClue &clue : *clues) {
            const QString text = QString::fromStdString(ClueShown(clue));
            // A clue that fits on one line in the bar's normal font needs no more height. The
            // others are measured wrapped at the smallest font, the size ClueBarPaint may go down
            // to.
            if (SurelyFits(barMetrics, text, barWidth, advances) || barMetrics.horizontalAdvance(text) <= barWidth)
                continue;
            // ClueBarPaint wraps into a space one pixel lower than the bar, so the 2 added here
            // leave that pixel and one to spare.
            const int needed = metrics.boundingRect(QRect(0, 0, barWidth, 10000), Qt::TextWordWrap, text).height() + 2;
            barHeight = std::max(barHeight, needed);
        }
    // Taken before the bar is resized; afterwards the difference would be 0 and the controls below
    // would not move far enough.
    const int barGrowth = barHeight - ClueBar->height();
    for (QWidget *right : std::initializer_list<QWidget *>{AcrLbl, AcrList, DwnLbl, DwnList})
        right->move(right->x() + dx, right->y());
    ClueBar->setGeometry(ClueBar->x(), ClueBar->y() + dy, ClueBar->width() + dx, barHeight);
    // Everything below the bar moves down by the growth of the grid and of the bar: with dy 100
    // and a bar 20 higher, by 120. Only Label1 also moves right, to stay at the window's right
    // edge.
    for (QWidget *below : std::initializer_list<QWidget *>{ToolBar, Label1})
        below->move(below->x() + (below == Label1 ? dx : 0), below->y() + dy + barGrowth);
    if (dx != 0 || dy + barGrowth != 0)
        setFixedSize(width() + dx, height() + dy + barGrowth);
}

void TRunKelvoForm1::ShowNotes()
{
    ShowMessage(NotesText());
}

QString TRunKelvoForm1::NotesText() const
{
    QStringList parts;
    // Skips empty texts, so that the join below leaves no run of blank lines for them.
    auto add = [&parts](const std::string &text) {
        if (!text.empty())
            parts << QString::fromStdString(text);
    };
    add(FullPuzzle.Title.empty() ? std::string(ApplicationTitle.toStdString()) : FullPuzzle.Title);
    if (FullPuzzle.FromRecord)
        parts << Cp1252ToQString(AuthorLineOf(PuzzleRecord));
    else
        add(AuthorLineOf(FullPuzzle));
    add(FullPuzzle.Copyright);
    add(FullPuzzle.Notes);
    if (FullPuzzle.Notes.empty())
        parts << QStringLiteral("This puzzle has no notes.");
    return parts.join(QStringLiteral("\n\n"));
}

void TRunKelvoForm1::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TRunKelvoForm1::FormClose(QCloseEvent *event)
{
    // The question comes first, and a refusal there skips the save. If either step says no, the
    // event is ignored and the window stays open with nothing taken down.
    if (!AskToSaveBeforeClose() || (SaveOnClose && !SaveBeforeClose())) {
        event->ignore();
        return;
    }
    // From here on eventFilter lets keys pass unhandled, so none can change the grid after the
    // save.
    Closing = true;
    if (XwdProcs)
        XwdProcs->CancelWaits();
    if (HelpForm) {
        HelpForm->hide();
        HelpForm->deleteLater();
    }
    event->accept();
}

void TRunKelvoForm1::CloseBtnClick()
{
    close();
}

void TRunKelvoForm1::HelpBtnClick()
{
    // The hint doubles as the open or closed state. Its wording must stay the same here, below and
    // in BuildControls, or the button stops toggling.
    if (HelpBtn->Hint() == QLatin1String("Open Help")) {
        HelpForm = new THelpForm(this);
        HelpForm->show();
        HelpBtn->SetHint(QStringLiteral("Close Help"));
    } else {
        if (HelpForm) {
            HelpForm->hide();
            // deleteLater leaves the deletion to the event loop, so a call that comes from one of
            // the help window's own events does not destroy it under that event.
            HelpForm->deleteLater();
            HelpForm = nullptr;
        }
        HelpBtn->SetHint(QStringLiteral("Open Help"));
    }
}

THelpForm *TRunKelvoForm1::HelpWindow() const
{
    return HelpForm.data();
}

void TRunKelvoForm1::PlayOpenedPuzzle(const TPuzzleRecord &record, const std::string &title)
{
    OpenedRecord = std::make_unique<TPuzzleRecord>(record);
    // Drops a full puzzle left by an earlier call, which FormShow would otherwise pair with this
    // record.
    OpenedFull.reset();
    SetPuzzleTitle(title);
}

void TRunKelvoForm1::PlayOpenedPuzzle(const TPuzzleRecord &record, const TFullPuzzle &full,
                                      const std::string &title)
{
    OpenedRecord = std::make_unique<TPuzzleRecord>(record);
    OpenedFull = std::make_unique<TFullPuzzle>(full);
    SetPuzzleTitle(title);
}

void TRunKelvoForm1::RepaintClueBar()
{
    ClueBar->repaint();
    UpdateHintAction();
    // While the puzzle is covered the name is empty, so a screen reader does not speak a clue the
    // screen hides. An unchanged name is not set again, which spares assistive tools a needless
    // notice.
    const QString shown = Covered ? QString() : ClueBarShown();
    if (ClueBar->accessibleName() != shown)
        ClueBar->setAccessibleName(shown);
}

QString TRunKelvoForm1::ClueBarShown() const
{
    // Downs Only leaves an across entry its number, which the bar never shows.
    if (Preferences.DownsOnly && AcrList->ItemIndex() >= 0)
        return {};
    QString text = PuzzleText(ClueBarText);
    int start = 0;
    int end = text.size();
    // Control characters count as blanks here, at both ends.
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    text = text.mid(start, end - start);
    // Cuts off the clue number: "12 Capital of Peru" becomes "Capital of Peru". A text without a
    // blank is kept whole.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    // A full puzzle's clue is shown whole.
    return PuzzleTextIsUtf8 ? text : text.left(80);
}

namespace {
// The font of a styled stretch: bold, italics, underline, strike-through and
// small capitals on `font`; sub- and superscripts two thirds its size.
QFont StyledFont(const QFont &font, uint8_t style)
{
    QFont styled = font;
    if (style & STYLE_ITALIC)
        styled.setItalic(true);
    if (style & STYLE_BOLD)
        styled.setBold(true);
    styled.setUnderline((style & STYLE_UNDERLINE) != 0);
    styled.setStrikeOut((style & STYLE_STRIKE) != 0);
    if (style & STYLE_SMALL_CAPS)
        styled.setCapitalization(QFont::SmallCaps);
    if (style & (STYLE_SUBSCRIPT | STYLE_SUPERSCRIPT)) {
        // A font sized in pixels reports no point size, and the other way round, so the size in
        // use is the one scaled: 12 pixels give 8. The lower bound of 1 keeps the size valid, as
        // Qt rejects 0.
        if (font.pixelSize() > 0)
            styled.setPixelSize(std::max(1, font.pixelSize() * 2 / 3));
        else
            styled.setPointSizeF(std::max(1.0, font.pointSizeF() * 2 / 3));
    }
    return styled;
}

// One line of a clue from its top-left corner (x, y), in the styles the
// runs give: their bytes count from the byte `at` of line, which is
// negative when the line begins inside the clue.
//
// The lines are cut by the plain text's width, so each stretch takes the
// width it has in plain text: a style that draws it wider (bold, small
// capitals) is narrowed to fit, one that draws it narrower leaves the rest
// blank. Sub- and superscripts keep inside the line's height.
void DrawStyledLine(QPainter &painter, const QFont &font, int x, int y, const std::string &line, long at,
                    const std::vector<TTextRun> &runs)
{
    const QFontMetrics plain(font);
    const int baseline = y + plain.ascent();
    size_t from = 0;
    while (from < line.size()) {
        uint8_t style = 0;
        size_t to = line.size();
        // The runs are in order: the first that ends after `from` either
        // covers it or begins the next styled part.
        for (const TTextRun &run : runs) {
            // In the entry "7 Big cat" the clue starts at byte 2. A run of 3 bytes at 4 then
            // covers bytes 6 to 9, so "7 Big " is drawn plain and "cat" styled. If "cat" is
            // wrapped to a line of its own, `at` is 2 - 6 = -4 and the run starts at 0.
            const long start = at + long(run.Start);
            const long end = start + long(run.Length);
            if (end <= long(from))
                continue;
            if (start <= long(from)) {
                style = run.Style;
                to = std::min(to, size_t(end));
            } else {
                to = std::min(to, size_t(start));
            }
            break;
        }
        // Each stretch is decoded by itself, so a run must begin and end between characters; a
        // bound inside a UTF-8 sequence would spoil the letter.
        const QString part = QString::fromUtf8(line.data() + from, int(to - from));
        const QFont styled = StyledFont(font, style);
        const QFontMetrics metrics(styled);
        int shifted = baseline;
        // A superscript's top is brought level with the line's top and a subscript's bottom with
        // its bottom. With ascents of 12 and 8 the superscript's baseline rises by 4.
        if (style & STYLE_SUPERSCRIPT)
            shifted -= plain.ascent() - metrics.ascent();
        else if (style & STYLE_SUBSCRIPT)
            shifted += plain.descent() - metrics.descent();
        const int room = plain.horizontalAdvance(part);
        const int drawn = metrics.horizontalAdvance(part);
        painter.setFont(styled);
        if (drawn > room && drawn > 0) {
            painter.save();
            // The origin is moved to x before scaling, so the squeeze shortens the stretch and
            // leaves its start in place. A stretch 50 wide with room for 40 is scaled by 0.8.
            painter.translate(x, 0);
            painter.scale(double(room) / drawn, 1.0);
            painter.drawText(0, shifted, part);
            painter.restore();
        } else {
            painter.drawText(x, shifted, part);
        }
        x += room;
        // `to` is past `from` each time, because a covering run ends after it and a coming one
        // starts after it. The loop therefore ends, even with runs of length zero.
        from = to;
    }
}
} // namespace

void TRunKelvoForm1::ClueBarPaint(QPainter &painter)
{
    const QString text = ClueBarShown();
    painter.fillRect(0, 0, ClueBar->width(), ClueBar->height(), Cream);
    painter.setFont(ClueBar->font());
    painter.setPen(Navy);
    const QRect room(6, 1, ClueBar->width() - 12, ClueBar->height() - 1);
    // The selected entry's clue, when it has styled stretches and the bar
    // shows it whole.
    const TFullClue *clue = AcrList->ItemIndex() >= 0 ? StyledClue(AcrList, AcrList->ItemIndex())
                                                      : StyledClue(DwnList, DwnList->ItemIndex());
    const std::string styled = clue ? ClueShown(*clue) : std::string();
    // The runs count bytes of the clue as ClueShown gives it. When the bar shows anything else,
    // such as a trimmed text, they would style the wrong letters, so the clue is drawn plain.
    if (clue && text != QString::fromStdString(styled))
        clue = nullptr;
    // A record's clue takes this path whatever its width; ClueBarShown has already limited its
    // length.
    if (!PuzzleTextIsUtf8 || QFontMetrics(ClueBar->font()).horizontalAdvance(text) <= room.width()) {
        if (clue)
            DrawStyledLine(painter, ClueBar->font(), 6, 1, styled, 0, clue->Styles);
        else
            painter.drawText(6, 1 + QFontMetrics(ClueBar->font()).ascent(), text);
        return;
    }
    // A clue longer than the bar: a smaller font, wrapped, never cut, and
    // without its styles.
    QFont font = ClueBar->font();
    auto fits = [&](const QFont &f) {
        return QFontMetrics(f).boundingRect(room, Qt::TextWordWrap, text).height() <= room.height();
    };
    // LayOutForPuzzle made the bar high enough for the longest clue at the smallest size, so
    // stopping there still shows the text. The loop counts in pixels and relies on the bar's font
    // having a pixel size.
    while (font.pixelSize() > MIN_CLUE_BAR_PIXELS && !fits(font))
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.drawText(room, Qt::TextWordWrap | Qt::AlignVCenter, text);
}

void TRunKelvoForm1::AcrLblPaint(TPaintBox *sender, QPainter &painter)
{
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    painter.fillRect(0, 0, sender->width(), sender->height(), caption);
    painter.setFont(sender->font());
    painter.setPen(Qt::white);
    painter.drawText(1, QFontMetrics(sender->font()).ascent(),
                     sender == AcrLbl ? QStringLiteral("ACROSS") : QStringLiteral("DOWN"));
}

void TRunKelvoForm1::ToolBarCustomDraw(TToolBar *sender, QPainter &painter)
{
    painter.fillRect(sender->rect(), sender->palette().color(QPalette::Button));
    // The style is told that this is the only bar on its line and in no docking area, so it draws
    // no joints to neighbours. initFrom does not set the horizontal state, so it is added by hand.
    QStyleOptionToolBar option;
    option.initFrom(sender);
    option.rect = sender->rect();
    option.state |= QStyle::State_Horizontal;
    option.toolBarArea = Qt::NoToolBarArea;
    option.positionOfLine = QStyleOptionToolBar::OnlyOne;
    option.positionWithinLine = QStyleOptionToolBar::OnlyOne;
    sender->style()->drawControl(QStyle::CE_ToolBar, &option, &painter, sender);
}

void TRunKelvoForm1::ClueListMeasureItem(TClueListBox *control, int index, int &height)
{
    const QFontMetrics metrics(control->font());
    const int scrollBar = control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, control);
    // The scroll bar's width is set aside whether or not the bar is visible, so an entry's height
    // does not change when it appears.
    const int measureWidth = control->width() - scrollBar - 1;
    height = ClueListMeasureHeight(control->Entry(index), measureWidth, height,
                                   [&metrics](const std::string &s) {
                                       return metrics.horizontalAdvance(PuzzleText(s));
                                   },
                                   EntryLineLimit());
}

void TRunKelvoForm1::ClueListDrawItem(TClueListBox *control, int index, const QRect &rect,
                                      TListCanvas &canvas)
{
    const int scrollBar = control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, control);
    const int drawWidth = control->width() - scrollBar - 4;
    // The row's measured height tells whether the entry was given more than one line: with an item
    // height of 14, a row of 16 is still a single line and one of 17 is split.
    const bool split = control->ItemHeight() + 2 < rect.height();
    const std::string entry = control->Entry(index);
    std::string key = entry;
    // The zero byte parts the entry from the width, so that digits at the end of a clue cannot run
    // into it. The font's key is included because the same text breaks elsewhere in another font.
    key += '\0';
    key += std::to_string(drawWidth);
    key += split ? "s" : "w";
    key += control->font().key().toStdString();
    auto found = SplitLines.find(key);
    // Splitting measures the text many times, so the result is kept for later repaints of the same
    // entry.
    if (found == SplitLines.end())
        found = SplitLines
                    .emplace(key, ClueListSplitLines(entry, drawWidth, split,
                                                     [&canvas](const std::string &s) {
                                                         return canvas.TextWidth(s);
                                                     },
                                                     EntryLineLimit()))
                    .first;
    const TClueLines &lines = found->second;
    // The lines are the entry's own stretches, in order: each one's place in
    // the entry places the clue's styled stretches in it.
    const TFullClue *clue = StyledClue(control, index);
    // The clue is the tail of its entry, so the difference in length is the place where it starts:
    // 3 for "12 Capital", 10 bytes less 7.
    const long clueAt = clue ? long(entry.size() - ClueShown(*clue).size()) : 0;
    size_t from = 0;
    auto out = [&](int x, int y, const std::string &line) {
        // The search goes on from the end of the line before, so words that occur twice in a clue
        // are matched at their own place. A line that is not found is drawn plain.
        const size_t at = clue ? entry.find(line, from) : std::string::npos;
        if (at == std::string::npos) {
            canvas.TextOut(x, y, line);
            return;
        }
        from = at + line.size();
        // DrawStyledLine paints past TextOut, so the pen has to be set here to the canvas's text
        // colour.
        canvas.Painter.setPen(canvas.TextColor);
        DrawStyledLine(canvas.Painter, canvas.Font, x, y, line, clueAt - long(at), clue->Styles);
    };
    canvas.FillRect(rect);
    out(rect.left() + 2, rect.top(), lines.First);
    // Continued lines are indented by the width of three digits, which keeps them clear of the
    // clue numbers.
    const int x = rect.left() + 2 + canvas.TextWidth("999");
    const int t = canvas.TextHeight("H");
    if (!lines.Second.empty())
        out(x, rect.top() + t - 1, lines.Second);
    if (!lines.Third.empty())
        out(x, rect.top() + 2 * t - 1, lines.Third);
    if (!lines.Fourth.empty())
        out(x, rect.top() + 3 * t - 1, lines.Fourth);
    // More starts with the fifth line: with a text height of 14, its first element is drawn 4 * 14
    // - 1 = 55 below the row's top.
    for (size_t i = 0; i < lines.More.size(); ++i)
        out(x, rect.top() + int(4 + i) * t - 1, lines.More[i]);
}

const TFullClue *TRunKelvoForm1::StyledClue(const TClueListBox *list, int index) const
{
    // The list index is used directly as the clue index, so the entries must stay in the clues'
    // order, one for each clue. The pointer returned leads into FullPuzzle and is good only until
    // its clues change.
    const std::vector<TFullClue> &clues = list == AcrList ? FullPuzzle.Across : FullPuzzle.Down;
    // Downs Only leaves the across entries without their clues' texts.
    if (FullPuzzle.FromRecord || index < 0 || (list == AcrList && Preferences.DownsOnly)
        || size_t(index) >= clues.size() || clues[size_t(index)].Styles.empty())
        return nullptr;
    return &clues[size_t(index)];
}

namespace {
// The Windows-1252 character a key press types, or -1. A key pressed with
// Alt or the logo key is a system key and types nothing; with Ctrl only the
// control characters Ctrl+H (Backspace) and Ctrl+M (Enter) come through.
int CharacterOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return -1;
    const int key = event.key();
    if (mods & Qt::ControlModifier)
        return key == Qt::Key_H ? 8 : key == Qt::Key_M ? 13 : -1;
    if (key == Qt::Key_Backspace)
        return 8;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    // Keys without text, such as arrows, and characters outside the basic plane, which take two
    // UTF-16 units, do not have size 1 and give -1.
    if (event.text().size() == 1)
        return UnicodeToCp1252Code(event.text().at(0).unicode());
    return -1;
}

Qt::KeyboardModifiers ChordOf(const QKeyEvent &event)
{
    // Drops the keypad flag, so that Enter on the number pad counts as a plain key.
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
} // namespace

// Returns true when the key is used up. Repeats of a held shortcut are swallowed without acting
// again, so holding F1 does not open and close the help window in turn.
bool TRunKelvoForm1::ToolKeyDown(const QKeyEvent &event, QWidget *target)
{
    const int key = event.key();
    const Qt::KeyboardModifiers chord = ChordOf(event);
    if (key == Qt::Key_F1 && chord == Qt::NoModifier) {
        if (!event.isAutoRepeat())
            HelpBtnClick();
        return true;
    }
    // Space and Enter press the bar's button only while no word is selected; with one selected
    // they go on to the grid.
    const bool pressOnBar = target == ToolBar && Direction == DIR_NONE && chord == Qt::NoModifier
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
    if (pressOnBar) {
        // While a reveal is held by key, RevealKey is not 0 and no second press is started. Only
        // the Reveal button records its key, because it alone has to act on the release.
        if (!event.isAutoRepeat() && RevealKey == 0) {
            if (ToolBar->CurrentButton() == RevealBtn)
                RevealKey = key;
            ToolBar->PressCurrent(true);
        }
        return true;
    }
    // Ctrl+Shift+L: Fill Word, the larger sibling of Ctrl+L.
    if (chord == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_L) {
        if (!event.isAutoRepeat())
            WordBtnClick();
        return true;
    }
    // Asked before the plain Ctrl shortcuts below, so a chord that DesktopKey takes does not reach
    // them.
    if (DesktopKey(event))
        return true;
    if (chord != Qt::ControlModifier)
        return false;
    // Swallows the repeats of the shortcuts below, so that holding Ctrl+L fills one letter and not
    // a whole row.
    if (event.isAutoRepeat())
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_L || key == Qt::Key_R
            || key == Qt::Key_Q || key == Qt::Key_W || key == Qt::Key_I;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ScoreBtnClick(); return true;
    // Ctrl+I shows the puzzle's notes, as Ctrl+I shows a file's properties.
    case Qt::Key_I: ShowNotes(); return true;
    case Qt::Key_L: LetterBtnClick(); return true;
    // Ctrl+Q and Ctrl+W close, as they do elsewhere on the desktop.
    case Qt::Key_Q:
    case Qt::Key_W: CloseBtnClick(); return true;
    case Qt::Key_R:
        // Shares RevealKey with the press on the bar, so whichever key began the reveal is the one
        // that ends it.
        if (RevealKey == 0) {
            RevealKey = key;
            RevealBtn->setDown(true);
            RevealBtnMouseDown();
        }
        return true;
    default: return false;
    }
}

bool TRunKelvoForm1::ToolKeyUp(const QKeyEvent &event)
{
    // The modifiers are not compared, so letting go of Ctrl before R still ends the reveal at the
    // release of R.
    if (RevealKey == 0 || event.key() != RevealKey)
        return false;
    // A held key may send repeated releases. They are swallowed but do not end the reveal; the
    // real release does.
    if (!event.isAutoRepeat())
        EndKeyReveal();
    return true;
}

void TRunKelvoForm1::EndKeyReveal()
{
    if (RevealKey == 0)
        return;
    // Cleared before the button is released, so that a repeated call finds no reveal to end.
    RevealKey = 0;
    RevealBtn->setDown(false);
    RevealBtnMouseUp();
}

bool TRunKelvoForm1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == this && type == QEvent::WindowDeactivate) {
        // The release of the key would go to another window, leaving the solution on show, so the
        // reveal ends here.
        EndKeyReveal();
        TimerEvent(TTimerEvent::Deactivate);
    }
    if (watched == this && type == QEvent::WindowActivate && !isMinimized()) {
        EverActive = true;
        TimerEvent(TTimerEvent::Activate);
    }
    // The click that ends the pause is swallowed and does not select a cell.
    if (watched == PauseCover && type == QEvent::MouseButtonPress) {
        EndPauseCover();
        return true;
    }
    if (watched == this && type == QEvent::WindowStateChange && isMinimized())
        TimerEvent(TTimerEvent::Deactivate);
    // Qt delivers a key to the native window object first and then to the widget, and this filter
    // sees both. Taking only the widget's keeps a key from acting twice and makes the cast below
    // valid.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || Closing || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (HelpForm && widget->window() == HelpForm)
        return HelpForm->KeyFromSolver(*keyEvent);
    // Dialogs and other windows of the program keep their own keys.
    if (widget->window() != this)
        return false;
    // Any key but a lone Shift, Ctrl, Alt or the like ends the pause, and
    // does nothing else; the file's and the window's own keys (Save, Save
    // As, Open, Print, Close), which show nothing of the puzzle, do what
    // they do and leave it paused, as in other programs.
    if (Covered) {
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers chord = ChordOf(*keyEvent);
        const bool fileKey = (chord == Qt::ControlModifier
                              && (key == Qt::Key_S || key == Qt::Key_O || key == Qt::Key_P || key == Qt::Key_Q
                                  || key == Qt::Key_W))
            || (chord == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_S);
        // Shift, Control, Meta, Alt and the locks come in a row.
        const bool modifier = (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr
            || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
        // File shortcuts fall through to the normal handling below. Other keys are swallowed here,
        // releases, repeats and lone modifiers included, but only a fresh press of a true key ends
        // the pause.
        if (!fileKey) {
            if (type == QEvent::KeyPress && !modifier && !keyEvent->isAutoRepeat())
                EndPauseCover();
            return true;
        }
    }
    if (type == QEvent::KeyRelease)
        return ToolKeyUp(*keyEvent);
    // Shortcuts go before any typing, so a chord such as Ctrl+L is not taken as a letter.
    if (ToolKeyDown(*keyEvent, widget))
        return true;
    const int key = keyEvent->key();
    // An open rebus entry is offered the key before Tab, Insert and the letters get their meaning
    // for the grid.
    if (RebusKey(key, keyEvent->text()))
        return true;
    // In the desktop application Tab walks the clues while a word is
    // selected; with none, and in a puzzle program, it moves the focus.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && MenuBar && Direction != DIR_NONE
        && (ChordOf(*keyEvent) & ~Qt::ShiftModifier) == Qt::NoModifier) {
        // Shift+Tab usually arrives as Key_Backtab but may come as Key_Tab with Shift; both go
        // back a clue.
        NextWordClick(key == Qt::Key_Tab && !(ChordOf(*keyEvent) & Qt::ShiftModifier));
        return true;
    }
    // Not consumed, so Qt moves the focus along the order set in BuildControls.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (key == Qt::Key_Insert && ChordOf(*keyEvent) == Qt::NoModifier && Direction != DIR_NONE
        && !FullPuzzle.FromRecord) {
        StartRebus();
        return true;
    }
    // A key goes through twice, first as a key code and then, if it types something, as a
    // character. Either step can mark it as used.
    bool consumed = FormKeyDown(key);
    // A letter beyond Windows-1252 that a full puzzle's solution uses is
    // upper-cased as its alphabet does (a typed omega gives the capital);
    // every other key types as it always has.
    const Qt::KeyboardModifiers chord = ChordOf(*keyEvent);
    if (PuzzleTextIsUtf8 && keyEvent->text().size() >= 1
        && UnicodeToCp1252Code(keyEvent->text().at(0).unicode()) < 0
        && (chord == Qt::NoModifier || chord == Qt::ShiftModifier)) {
        const std::string upper = keyEvent->text().toUpper().toStdString();
        const auto chars = SplitUtf8(upper);
        // Upper-casing can turn one character into several; such a result is not accepted as a
        // letter here.
        if (chars && chars->size() == 1 && AcceptsLetter(upper)) {
            // The letter is used up even when no word is selected, so it does not reach the
            // focused control.
            if (Direction != DIR_NONE)
                EnterText(upper);
            return true;
        }
    }
    const int code = CharacterOf(*keyEvent);
    if (code > 0) {
        char ch = static_cast<char>(code);
        FormKeyPress(ch);
        consumed = true;
    } else if (ChordOf(*keyEvent) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // A chord that is no shortcut does nothing, in any control.
        consumed = consumed || !keyEvent->text().isEmpty();
    }
    // False leaves the key to the focused widget's own handling.
    return consumed;
}
