// SPDX-License-Identifier: MIT
// The desktop window's zoom and its layout for any size: the grid takes the
// largest squares the room holds (or the zoom asks for, growing the window),
// the clue lists take the rest beside it, and the grid scrolls when its
// squares are larger than the room.
#include "RunKelvoUnit1.h"

#include "logic/GridZoom.h"
#include "puzzle/FullPuzzle.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {
// The least desktop window: the tool bar and its label side by side, and a
// grid of a few squares.
constexpr int LEAST_WINDOW_WIDTH = 480;
constexpr int LEAST_GRID_ROOM = 120;
// Squares of a grid larger than the record's stay near this size, and never
// smaller than the least.
constexpr int LARGE_GRID_CELL = 20;

int Scaled(int size, double scale)
{
    return static_cast<int>(std::lround(size * scale));
}

// The room a window has on its screen, with its frame, as for a large grid.
QSize ScreenRoom(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return (screen ? screen->availableGeometry().size() : QSize(1920, 1080)) - QSize(16, 48);
}
} // namespace

int TRunKelvoForm1::ChooseLargeGridCell() const
{
    // Room for the window frame, the lists beside the grid and the bars below.
    const QSize room = ScreenRoom(this);
    const TRoom chrome{width() - GridBox->width(), height() - GridBox->height()};
    return std::min(LARGE_GRID_CELL,
                    FitCell({room.width(), room.height()}, chrome, FullPuzzle.Width, FullPuzzle.Height));
}

void TRunKelvoForm1::StartZoomLayout()
{
    ActualCell = CellSize;
    LeastArea = GridBox->size();
    LeastSize = size();
    ArrangedSize = size();
    Chrome = QSize(width() - GridBox->width(), height() - GridBox->height());
    BaseBarHeight = ClueBar->height();
    BaseListPixels = AcrList->font().pixelSize();
    BaseItemHeights = QSize(AcrList->ItemHeight(), DwnList->ItemHeight());
    BaseBarPixels = ClueBar->font().pixelSize();
    setMinimumSize(std::min(width(), LEAST_WINDOW_WIDTH), std::min(height(), Chrome.height() + LEAST_GRID_ROOM));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A grid too large for the screen even at the least squares: the window
    // takes the screen's room and the grid scrolls.
    const QSize room = ScreenRoom(this);
    if (width() > room.width() || height() > room.height()) {
        ArrangedSize = size().boundedTo(room);
        resize(ArrangedSize);
        SetCellSize(FittedCell(ArrangedSize), false);
    }
}

int TRunKelvoForm1::FittedCell(QSize size) const
{
    // The clue bar's font grows with the squares and takes room of its own.
    int cell = CellSize;
    for (int round = 0; round < 2; ++round) {
        const int barHeight = Scaled(BaseBarHeight, std::max(1.0, double(cell) / ActualCell));
        const TRoom chrome{Chrome.width(), Chrome.height() + barHeight - BaseBarHeight};
        cell = FitCell({size.width(), size.height()}, chrome, FullPuzzle.Width, FullPuzzle.Height);
    }
    return cell;
}

void TRunKelvoForm1::SetCellSize(int cell, bool fitWindow)
{
    if (ActualCell < 1 || cell < 1)
        return;
    if (!GridScroll) {
        GridScroll = new QScrollArea(this);
        GridScroll->setObjectName(QStringLiteral("GridScroll"));
        GridScroll->setFrameShape(QFrame::NoFrame);
        GridScroll->setFocusPolicy(Qt::NoFocus);
        GridScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        GridScroll->setGeometry(GridBox->geometry());
        GridScroll->setWidget(GridBox);
        GridScroll->show();
    }
    // The selection stays on its square.
    const bool resized = cell != CellSize;
    SetCurrentCell(CurrentX() / CellSize * cell, CurrentY() / CellSize * cell);
    CellSize = cell;
    const double scale = std::max(1.0, double(cell) / ActualCell);
    QFont listFont = AcrList->font();
    listFont.setPixelSize(Scaled(BaseListPixels, scale));
    AcrList->setFont(listFont);
    DwnList->setFont(listFont);
    QFont barFont = ClueBar->font();
    barFont.setPixelSize(Scaled(BaseBarPixels, scale));
    ClueBar->setFont(barFont);
    ClueBar->resize(ClueBar->width(), Scaled(BaseBarHeight, scale));
    if (fitWindow && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize screen = ScreenRoom(this);
        const TRoom chrome{Chrome.width(), Chrome.height() + ClueBar->height() - BaseBarHeight};
        const TRoom room = WindowFor(cell, FullPuzzle.Width, FullPuzzle.Height, chrome,
                                     {LeastSize.width(), LeastSize.height()}, {screen.width(), screen.height()});
        ArrangedSize = QSize(room.Width, room.Height);
        resize(ArrangedSize);
    }
    ArrangeWindow(ArrangedSize);
    AcrList->Remeasure(Scaled(BaseItemHeights.width(), scale));
    DwnList->Remeasure(Scaled(BaseItemHeights.height(), scale));
    // The grid is drawn again when its squares change; a view of another
    // size draws itself anew when shown.
    if (resized)
        GridBox->Repaint();
    ClueBar->update();
    if (Direction != DIR_NONE)
        GridScroll->ensureVisible(CurrentX() + cell / 2, CurrentY() + cell / 2, cell, cell);
}

void TRunKelvoForm1::ArrangeWindow(QSize size)
{
    const int b = FORM_BORDER_WIDTH;
    const int top = MenuBar ? MenuBar->height() : 0;
    const int barHeight = ClueBar->height();
    const int areaHeight = std::max(LEAST_CELL + 1, size.height() - Chrome.height() - (barHeight - BaseBarHeight));
    // The grid takes the width its squares need, the clue lists the rest;
    // it fills its view, and scrolls when its squares need more.
    const int gridWidth = FullPuzzle.Width * CellSize + 1;
    const int gridHeight = FullPuzzle.Height * CellSize + 1;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GridScroll);
    bool down = gridHeight > areaHeight;
    const int areaWidth = std::max(LEAST_CELL + 1, std::min(size.width() - Chrome.width(),
                                                            std::max(gridWidth + (down ? bar : 0), LeastArea.width())));
    const bool across = gridWidth > areaWidth - (down ? bar : 0);
    down = gridHeight > areaHeight - (across ? bar : 0);
    GridScroll->setGeometry(b, top + b, areaWidth, areaHeight);
    GridBox->resize(std::max(gridWidth, areaWidth - (down ? bar : 0)),
                    std::max(gridHeight, areaHeight - (across ? bar : 0)));

    const int x = b + areaWidth + 16;
    const int listWidth = size.width() - x - 11;
    const int listHeight = (areaHeight - 55) / 2;
    AcrLbl->setGeometry(x, top + b, listWidth - 17, AcrLbl->height());
    AcrList->setGeometry(x, top + b + 20, listWidth, listHeight);
    DwnLbl->setGeometry(x, top + b + 36 + listHeight, listWidth - 17, DwnLbl->height());
    DwnList->setGeometry(x, top + b + 55 + listHeight, listWidth, areaHeight - 55 - listHeight);
    ClueBar->setGeometry(b, top + b + areaHeight + 17, size.width() - 19, barHeight);
    ToolBar->move(b, ClueBar->y() + barHeight + 8);
    Label1->move(size.width() - 10 - Label1->width(), ToolBar->y() + 18);
}

void TRunKelvoForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (MenuBar)
        MenuBar->resize(width(), MenuBar->height());
    PlaceTimeLabel();
    UpdatePauseCover();
    if (ActualCell < 1 || event->size() == ArrangedSize)
        return;
    // Dragged or maximised: the largest squares that fit.
    ArrangedSize = event->size();
    SetCellSize(FittedCell(ArrangedSize), false);
}
