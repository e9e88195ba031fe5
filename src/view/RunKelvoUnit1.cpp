#include "RunKelvoUnit1.h"

#include "HelpUnit.h"
#include "MessageBox.h"
#include "logic/ClueLists.h"
#include "logic/ClueWrap.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/StartUp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTimer>
#include <cstdio>

std::string ClueBarText;
int CellSize = 0;
TRunKelvoForm1 *RunKelvoForm1 = nullptr;

namespace {
const QColor Cream(255, 251, 240);
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);

QFont ArialFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

TToolButton *MakeButton(TToolBar *bar, const char *name, int left, const QString &image,
                        const QString &hint)
{
    auto *button = new TToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left + 1, 2, 33, 32);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(26, 26));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->SetHint(hint);
    return button;
}

QString ProgressPathOf(const TRunKelvoForm1 &form)
{
    return QString::fromStdString(form.TempFolder + form.PuzzleTitle + ".ANTXS");
}
} // namespace

TRunKelvoForm1::TRunKelvoForm1(const QString &programPath, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      ProgramPath(programPath)
{
    RunKelvoForm1 = this;
    BuildControls();
    FormCreate();
    qApp->installEventFilter(this);
}

TRunKelvoForm1::~TRunKelvoForm1()
{
    qApp->removeEventFilter(this);
    ClueBarText.clear();
    if (RunKelvoForm1 == this)
        RunKelvoForm1 = nullptr;
}

void TRunKelvoForm1::BuildControls()
{
    setObjectName(QStringLiteral("RunKelvoForm1"));
    setFixedSize(696 + 2 * FORM_BORDER_WIDTH, 558 + 2 * FORM_BORDER_WIDTH);
    setAutoFillBackground(true);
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
    SpcBtn = new QWidget(ToolBar);
    SpcBtn->setObjectName(QStringLiteral("SpcBtn"));
    SpcBtn->setGeometry(165 + 1, 2, 14, 32);
    CloseBtn = MakeButton(ToolBar, "CloseBtn", 179, QStringLiteral(":/assets/btn_close.png"),
                          QString());
    QObject::connect(HelpBtn, &QToolButton::clicked, this, [this] { HelpBtnClick(); });
    QObject::connect(ScoreBtn, &QToolButton::clicked, this, [this] { ScoreBtnClick(); });
    QObject::connect(LetterBtn, &QToolButton::clicked, this, [this] { LetterBtnClick(); });
    QObject::connect(WordBtn, &QToolButton::clicked, this, [this] { WordBtnClick(); });
    QObject::connect(CloseBtn, &QToolButton::clicked, this, [this] { CloseBtnClick(); });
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

    setTabOrder(ToolBar, AcrList);
    setTabOrder(AcrList, DwnList);
}

void TRunKelvoForm1::FormCreate()
{
    SaveOnClose = true;
    const TTempFolder folder = FindTempFolder();
    TempFolder = folder.Path;
    if (!folder.Error.empty())
        std::fprintf(stderr, "RunKelvo: %s\n", folder.Error.c_str());
    PuzzleTitle = DerivePuzzleTitle(ProgramPath.toStdString());
    ApplicationTitle = QString::fromStdString(PuzzleTitle);
    setWindowTitle(ApplicationTitle);
    CloseBtn->SetHint(QStringLiteral("Close ") + ApplicationTitle);
}

void TRunKelvoForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!Shown)
        FormShow();
    if (PuzzleMissing) {
        // Leave the show event first; then report and close.
        QTimer::singleShot(0, this, [this] {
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
    Shown = true;
    if (OpenedRecord)
        PuzzleRecord = *OpenedRecord;
    else if (!LoadPuzzle())
        return;
    ComputeCellSize();
    InitGridColours();
    BuildClueLists();
    Direction = DIR_NONE;
    ShowingSolution = false;
    ToolBar->setFocus(Qt::OtherFocusReason);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TRunKelvoForm1::LoadPuzzle()
{
    const TLoadResult result = LoadPuzzleFile(ProgramPath.toStdString(), PuzzleRecord);
    if (result.Outcome == TLoadOutcome::Loaded)
        return true;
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
    setWindowTitle(QString::fromStdString(PuzzleTitle) + QLatin1Char(' ')
                   + Cp1252ToQString(XwdProcs->AuthorLine()));
    ChoosePermittedKeys(PermittedKeys, PuzzleRecord.LanguageCode);
    SplitLines.clear();
    AcrList->Clear();
    DwnList->Clear();
    const TClueEntries entries = BuildClueEntries(PuzzleRecord);
    for (const std::string &entry : entries.Across)
        AcrList->AddEntry(entry);
    for (const std::string &entry : entries.Down)
        DwnList->AddEntry(entry);
    if (TempFolder.empty())
        return;
    const TFileResult restored = RestoreProgress(PuzzleRecord, ProgressPathOf(*this).toStdString());
    if (!restored.Ok) {
        const QString message = QString::fromStdString(restored.Message);
        std::fprintf(stderr, "RunKelvo: %s\n", restored.Message.c_str());
        QTimer::singleShot(0, this, [message] { ShowMessage(message); });
    }
}

void TRunKelvoForm1::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TRunKelvoForm1::FormClose(QCloseEvent *event)
{
    if (SaveOnClose && !TempFolder.empty()) {
        const QString path = ProgressPathOf(*this);
        const TFileResult saved = SaveProgress(PuzzleRecord, path.toStdString());
        if (!saved.Ok) {
            QMessageBox box(QMessageBox::Warning, ApplicationTitle,
                            QString::fromStdString(saved.Message)
                                + QStringLiteral("\n\nYour letters are still in the window."),
                            QMessageBox::NoButton, this);
            QPushButton *keep = box.addButton(QStringLiteral("Keep Playing"), QMessageBox::RejectRole);
            box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
            box.setDefaultButton(keep);
            box.exec();
            if (box.clickedButton() == keep || box.clickedButton() == nullptr) {
                event->ignore();
                return;
            }
        }
    }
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
    if (HelpBtn->Hint() == QLatin1String("Open Help")) {
        HelpForm = new THelpForm(this);
        HelpForm->show();
        HelpBtn->SetHint(QStringLiteral("Close Help"));
    } else {
        if (HelpForm) {
            HelpForm->hide();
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
    PuzzleTitle = title;
    ApplicationTitle = QString::fromStdString(PuzzleTitle);
    setWindowTitle(ApplicationTitle);
    CloseBtn->SetHint(QStringLiteral("Close ") + ApplicationTitle);
}

void TRunKelvoForm1::RepaintClueBar()
{
    ClueBar->repaint();
}

void TRunKelvoForm1::ClueBarPaint(QPainter &painter)
{
    QString text = Cp1252ToQString(ClueBarText);
    int start = 0;
    int end = text.size();
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    text = text.mid(start, end - start);
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    text = text.left(80);
    painter.fillRect(0, 0, ClueBar->width(), ClueBar->height(), Cream);
    painter.setFont(ClueBar->font());
    painter.setPen(Navy);
    painter.drawText(6, 1 + QFontMetrics(ClueBar->font()).ascent(), text);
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
    const int measureWidth = control->width() - scrollBar - 1;
    height = ClueListMeasureHeight(control->Entry(index), measureWidth, height,
                                   [&metrics](const std::string &s) {
                                       return metrics.horizontalAdvance(Cp1252ToQString(s));
                                   });
}

void TRunKelvoForm1::ClueListDrawItem(TClueListBox *control, int index, const QRect &rect,
                                      TListCanvas &canvas)
{
    const int scrollBar = control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, control);
    const int drawWidth = control->width() - scrollBar - 4;
    const bool split = control->ItemHeight() + 2 < rect.height();
    const std::string entry = control->Entry(index);
    std::string key = entry;
    key += '\0';
    key += std::to_string(drawWidth);
    key += split ? "s" : "w";
    key += control->font().key().toStdString();
    auto found = SplitLines.find(key);
    if (found == SplitLines.end())
        found = SplitLines
                    .emplace(key, ClueListSplitLines(entry, drawWidth, split,
                                                     [&canvas](const std::string &s) {
                                                         return canvas.TextWidth(s);
                                                     }))
                    .first;
    const TClueLines &lines = found->second;
    canvas.FillRect(rect);
    canvas.TextOut(rect.left() + 2, rect.top(), lines.First);
    const int x = rect.left() + 2 + canvas.TextWidth("999");
    const int t = canvas.TextHeight("H");
    if (!lines.Second.empty())
        canvas.TextOut(x, rect.top() + t - 1, lines.Second);
    if (!lines.Third.empty())
        canvas.TextOut(x, rect.top() + 2 * t - 1, lines.Third);
    if (!lines.Fourth.empty())
        canvas.TextOut(x, rect.top() + 3 * t - 1, lines.Fourth);
}

bool TRunKelvoForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || Closing || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    bool consumed = FormKeyDown(key);
    int code = -1;
    if (key == Qt::Key_Backspace)
        code = 8;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = 13;
    else if (keyEvent->text().size() == 1)
        code = UnicodeToCp1252Code(keyEvent->text().at(0).unicode());
    if (code > 0) {
        char ch = static_cast<char>(code);
        FormKeyPress(ch);
        consumed = true;
    }
    return consumed;
}
