// SPDX-License-Identifier: MIT
// bench-floor: the least a Qt Widgets program does to show what the player's
// window shows. It reads the record from the tail of a puzzle program, draws
// the grid once into an image with QPainter (squares, outlines, black squares,
// numbers and letters) and shows it in paintEvent, beside two plain list
// widgets holding the clues, two headings, a clue bar and six tool buttons, in
// a fixed 712 x 574 window.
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
class TFloorGrid : public QWidget {
public:
    TFloorGrid(QWidget *parent, const TPuzzleRecord &record) : QWidget(parent), Record(record)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (Image.isNull())
            Draw();
        QPainter painter(this);
        painter.drawImage(event->rect(), Image, event->rect());
    }

private:
    void Draw()
    {
        const int n = Record.GridSize;
        const int cell = BenchCellSize(n);
        Image = QImage(size(), QImage::Format_RGB32);
        Image.fill(palette().color(QPalette::Button));
        QPainter p(&Image);
        QFont numberFont(QStringLiteral("Arial"));
        numberFont.setPixelSize(static_cast<int>(std::lround(std::nearbyint(cell / 3.8) * 96.0 / 72.0)));
        QFont letterFont(QStringLiteral("Arial"));
        letterFont.setBold(true);
        letterFont.setPixelSize(std::max(1, (cell - 4) * 7 / 8));
        const QFontMetrics numberMetrics(numberFont);
        const QFontMetrics letterMetrics(letterFont);
        const QColor navy(0, 0, 128);
        int number = 0;
        for (int row = 1; row <= n; ++row) {
            for (int col = 1; col <= n; ++col) {
                const int x = (col - 1) * cell;
                const int y = (row - 1) * cell;
                const bool black = Record.IsBlack(col, row);
                p.fillRect(x, y, cell + 1, cell + 1, black ? Qt::black : Qt::white);
                p.setPen(Qt::black);
                p.drawRect(x, y, cell, cell);
                if (black)
                    continue;
                if (IsAcrossStart(Record, col, row) || IsDownStart(Record, col, row)) {
                    p.setFont(numberFont);
                    p.drawText(x + 2, y + numberMetrics.ascent(), QString::number(++number));
                }
                const uint8_t entry = Record.Entry(col, row);
                if (entry != 0) {
                    const QString letter(QChar(static_cast<char16_t>(entry)));
                    p.setFont(letterFont);
                    p.setPen(navy);
                    p.drawText(x + (cell - letterMetrics.horizontalAdvance(letter)) / 2 + 4,
                               y + (cell - letterMetrics.height()) / 2 + 4 + letterMetrics.ascent(),
                               letter);
                }
            }
        }
    }

    const TPuzzleRecord &Record;
    QImage Image;
};

QListWidget *MakeList(QWidget *parent, int top, const QStringList &entries)
{
    auto *list = new QListWidget(parent);
    list->setGeometry(8 + 491, 8 + top, 202, 210);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    list->setFont(font);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, QColor(255, 251, 240));
    list->setPalette(pal);
    list->setFrameShape(QFrame::NoFrame);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->addItems(entries);
    return list;
}

QLabel *MakeHeading(QWidget *parent, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(8 + 491, 8 + top, 185, 14);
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
    static TPuzzleRecord record{};
    const std::string error = ReadPuzzleRecord(argv[1], record);
    if (!error.empty()) {
        std::fprintf(stderr, "bench-floor: %s\n", error.c_str());
        return 1;
    }

    QStringList across, down;
    int number = 0;
    for (int row = 1; row <= record.GridSize; ++row) {
        for (int col = 1; col <= record.GridSize; ++col) {
            const bool a = IsAcrossStart(record, col, row);
            const bool d = IsDownStart(record, col, row);
            if (!a && !d)
                continue;
            ++number;
            const TClueRef &ref = record.Ref(col, row);
            if (a)
                across << QString::number(number).rightJustified(3) + QLatin1Char(' ')
                              + QString::fromLatin1(record.ClueText(ref.Across).c_str());
            if (d)
                down << QString::number(number).rightJustified(3) + QLatin1Char(' ')
                            + QString::fromLatin1(record.ClueText(ref.Down).c_str());
        }
    }

    QWidget window;
    window.setFixedSize(712, 574);
    window.setWindowTitle(QStringLiteral("FLOOR"));
    auto *grid = new TFloorGrid(&window, record);
    grid->setGeometry(8, 8, 475, 475);
    MakeHeading(&window, 0, QStringLiteral("ACROSS"));
    MakeList(&window, 20, across);
    MakeHeading(&window, 246, QStringLiteral("DOWN"));
    MakeList(&window, 265, down);
    auto *clueBar = new QLabel(&window);
    clueBar->setGeometry(8, 8 + 492, 693, 18);
    auto *toolBar = new QWidget(&window);
    toolBar->setGeometry(8, 8 + 518, 220, 36);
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
    footer->setGeometry(8 + 433, 8 + 536, 261, 14);
    footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
