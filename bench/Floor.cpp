// SPDX-License-Identifier: MIT
// bench-floor: the least a Qt Widgets program does to show what the player's
// window shows. It reads the puzzle from the tail of a puzzle program (the
// full puzzle when the program carries one, else the record), draws the grid
// once into an image with QPainter (squares, outlines, black squares, numbers
// and letters) and shows it in paintEvent, beside two plain list widgets
// holding the clues, two headings, a clue bar and six tool buttons, in a
// fixed window of the player's size: 712 x 574 for a grid the record holds,
// larger as the player's for a larger grid.
#include "BenchPuzzle.h"
#include "logic/Numbering.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <cstdio>

namespace {
// Shows the squares from a cached image: the first paint event calls Draw, later ones only copy.
// The image is not renewed, so a change to the puzzle or to the widget's size after the first
// paint would not show.
class TFloorGrid : public QWidget {
public:
    TFloorGrid(QWidget *parent, const TFullPuzzle &puzzle, int cell)
        : QWidget(parent), Puzzle(puzzle), Cell(cell)
    {
        // Tells Qt not to clear the background first; the image has the widget's size, so
        // paintEvent covers the whole exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Put off until the first paint because Draw takes size(), which main sets only after the
        // constructor has run.
        if (Image.isNull())
            Draw();
        QPainter painter(this);
        // Source and target are the same rectangle, so only the exposed part is copied, unscaled.
        painter.drawImage(event->rect(), Image, event->rect());
    }

private:
    void Draw()
    {
        const int cell = Cell;
        Image = QImage(size(), QImage::Format_RGB32);
        // Colours the strip that the squares leave free: 15 squares of 31 pixels cover 466 of the
        // 475 in the box.
        Image.fill(palette().color(QPalette::Button));
        QPainter p(&Image);
        QFont numberFont(QStringLiteral("Arial"));
        // Works out a point size and converts it to pixels at 96 dots per inch: for a cell of 31,
        // 31 / 3.8 rounds to 8 points, and 8 * 96 / 72 rounds to 11 pixels.
        numberFont.setPixelSize(static_cast<int>(std::lround(std::nearbyint(cell / 3.8) * 96.0 / 72.0)));
        QFont letterFont(QStringLiteral("Arial"));
        letterFont.setBold(true);
        // Integer arithmetic: a cell of 31 gives 27 * 7 / 8 = 23. The lower bound of 1 keeps the
        // pixel size above zero for tiny cells.
        letterFont.setPixelSize(std::max(1, (cell - 4) * 7 / 8));
        const QFontMetrics numberMetrics(numberFont);
        const QFontMetrics letterMetrics(letterFont);
        const QColor navy(0, 0, 128);
        int number = 0;
        for (int row = 1; row <= Puzzle.Height; ++row) {
            for (int col = 1; col <= Puzzle.Width; ++col) {
                const int x = (col - 1) * cell;
                const int y = (row - 1) * cell;
                const bool black = Puzzle.IsBlack(col, row);
                // One pixel more than the cell, so neighbouring squares overlap in a shared
                // outline rather than drawing a double one.
                p.fillRect(x, y, cell + 1, cell + 1, black ? Qt::black : Qt::white);
                p.setPen(Qt::black);
                p.drawRect(x, y, cell, cell);
                if (black)
                    continue;
                // Raised only here, in reading order, so the numbers follow the usual crossword
                // rule; a square that starts both an across and a down word gets one number.
                if (IsAcrossStart(Puzzle, col, row) || IsDownStart(Puzzle, col, row)) {
                    p.setFont(numberFont);
                    // drawText takes the baseline, so the ascent is added to keep the top of the
                    // digits inside the square.
                    p.drawText(x + 2, y + numberMetrics.ascent(), QString::number(++number));
                }
                // Draws what the solver has entered, not the solution; an empty entry leaves the
                // square blank.
                const std::string &entry = Puzzle.Entry(col, row);
                if (!entry.empty()) {
                    const QString letter = QString::fromStdString(entry);
                    p.setFont(letterFont);
                    p.setPen(navy);
                    // Centred by the font's measures, then moved 4 pixels right and down, away
                    // from the number in the top left corner.
                    p.drawText(x + (cell - letterMetrics.horizontalAdvance(letter)) / 2 + 4,
                               y + (cell - letterMetrics.height()) / 2 + 4 + letterMetrics.ascent(),
                               letter);
                }
            }
        }
    }

    // A reference, not a copy: the puzzle must outlive the widget.
    const TFullPuzzle &Puzzle;
    const int Cell;
    QImage Image;
};

// The parent owns the list and deletes it. top counts from the window's margin of 8 pixels.
QListWidget *MakeList(QWidget *parent, int left, int top, const QStringList &entries)
{
    auto *list = new QListWidget(parent);
    list->setGeometry(left, 8 + top, 202, 210);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    list->setFont(font);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, QColor(255, 251, 240));
    list->setPalette(pal);
    list->setFrameShape(QFrame::NoFrame);
    // With the horizontal scroll bar off, wrapping is what keeps a long clue readable within the
    // 202 pixels.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->addItems(entries);
    return list;
}

QLabel *MakeHeading(QWidget *parent, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(left, 8 + top, 185, 14);
    // Without this the label would not paint its Window colour, and the white text would lack its
    // highlighted bar.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-floor PUZZLE-PROGRAM\n");
        return 2;
    }
    // Static, so it outlives the window and the grid widget that refers to it.
    static TFullPuzzle puzzle;
    const std::string error = ReadPlayedPuzzle(argv[1], puzzle);
    if (!error.empty()) {
        std::fprintf(stderr, "bench-floor: %s\n", error.c_str());
        return 1;
    }
    // Used only when there is no primary screen to ask.
    QRect room(0, 0, 1920, 1080);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry();
    const TBenchLayout layout = BenchLayout(puzzle.Width, puzzle.Height, room.width(), room.height());

    QStringList across, down;
    // Pads the number to three characters, so the texts after one-digit and two-digit numbers
    // start after the same count of characters.
    auto entry = [](const TFullClue &clue) {
        return QString::number(clue.Number).rightJustified(3) + QLatin1Char(' ')
            + QString::fromStdString(clue.Text);
    };
    for (const TFullClue &clue : puzzle.Across)
        across << entry(clue);
    for (const TFullClue &clue : puzzle.Down)
        down << entry(clue);

    // Declared after the application object, so it is destroyed first, and with it the child
    // widgets it owns.
    QWidget window;
    window.setFixedSize(layout.WindowWidth, layout.WindowHeight);
    window.setWindowTitle(QStringLiteral("FLOOR"));
    auto *grid = new TFloorGrid(&window, puzzle, layout.Cell);
    grid->setGeometry(8, 8, layout.GridWidth, layout.GridHeight);
    // Everything right of the grid moves by Dx, and everything below it by Dy, the amounts by
    // which the window has grown.
    const int right = 8 + 491 + layout.Dx;
    const int dy = layout.Dy;
    MakeHeading(&window, right, 0, QStringLiteral("ACROSS"));
    MakeList(&window, right, 20, across);
    MakeHeading(&window, right, 246, QStringLiteral("DOWN"));
    MakeList(&window, right, 265, down);
    auto *clueBar = new QLabel(&window);
    // Spans the grid and the lists, so its width grows with Dx too.
    clueBar->setGeometry(8, 8 + 492 + dy, 693 + layout.Dx, 18);
    auto *toolBar = new QWidget(&window);
    toolBar->setGeometry(8, 8 + 518 + dy, 220, 36);
    const char *const names[] = {"Help", "Check", "Letter", "Word", "Show", "Close"};
    int left = 0;
    for (const char *name : names) {
        auto *button = new QToolButton(toolBar);
        button->setText(QString::fromLatin1(name));
        button->setGeometry(left + 1, 2, 33, 32);
        button->setAutoRaise(true);
        left += 33;
    }
    auto *footer = new QLabel(QStringLiteral("crosswords on your desktop"), &window);
    footer->setGeometry(8 + 433 + layout.Dx, 8 + 536 + dy, 261, 14);
    footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Subtracting the window's own centre puts its middle, not its corner, at the middle of the
    // available area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
