// SPDX-License-Identifier: MIT
#include "PuzzlePage.h"

#include "logic/ClueLists.h"
#include "logic/Numbering.h"
#include "logic/PageLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace {
// Points between the header and what follows it.
constexpr double HEADER_GAP = 10;
constexpr double TITLE_SIZE = 16;
constexpr double AUTHOR_SIZE = 11;
constexpr double SMALL_SIZE = 9;

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QFont PageFont(double pointSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Any spacing turns ligatures off, so that the PDF's text is the clue's
    // own letters (search and copy find "fire", not "ﬁre").
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return font;
}

// The formats of a clue's styled stretches in `text`, its ClueShown text.
QList<QTextLayout::FormatRange> ClueFormats(const std::string &text, const TFullClue &clue)
{
    // Styles count UTF-8 bytes while QTextLayout counts UTF-16 units, so the text before the
    // offset is converted and measured. In "naïve" the "v" is at byte 4 but at unit 3, as "ï"
    // takes two bytes.
    auto utf16 = [&text](uint32_t byte) { return int(QString::fromUtf8(text.data(), int(byte)).size()); };
    QList<QTextLayout::FormatRange> formats;
    for (const TTextRun &run : clue.Styles) {
        QTextLayout::FormatRange range;
        range.start = utf16(run.Start);
        // The end is converted as well and the start taken off, because a length in bytes is no
        // length in UTF-16 units either.
        range.length = utf16(run.Start + run.Length) - range.start;
        range.format.setFontItalic((run.Style & STYLE_ITALIC) != 0);
        if (run.Style & STYLE_BOLD)
            range.format.setFontWeight(QFont::Bold);
        range.format.setFontUnderline((run.Style & STYLE_UNDERLINE) != 0);
        range.format.setFontStrikeOut((run.Style & STYLE_STRIKE) != 0);
        if (run.Style & STYLE_SMALL_CAPS)
            range.format.setFontCapitalization(QFont::SmallCaps);
        // A stretch has one vertical alignment, so superscript wins when both flags are set.
        if (run.Style & STYLE_SUPERSCRIPT)
            range.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (run.Style & STYLE_SUBSCRIPT)
            range.format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        formats.append(range);
    }
    return formats;
}

// Lays out `layout` (a clue's ClueShown text) word-wrapped to `width` with
// the clue's styles; returns its height. Measuring and drawing both use it.
double LayOutStyledClue(QTextLayout &layout, double width, const TFullClue &clue)
{
    // The text goes back to UTF-8 because the offsets in the clue's styles count bytes of that
    // form.
    layout.setFormats(ClueFormats(layout.text().toStdString(), clue));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A column narrower than its number column would give a width of zero or less; one unit is
        // the least a line gets.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Measures and draws with one device, so that what is measured is drawn.
class TPageText {
public:
    TPageText(QPaintDevice *device, double dpi) : Device(device), Dpi(dpi) {}

    // Device units in one point: at 300 dpi this is 300 / 72, about 4.17. Sizes given in points
    // are multiplied by it, and lengths on the device divided by it to get font sizes.
    double Point() const { return Dpi / 72.0; }

    QFontMetricsF Metrics(const QFont &font) const { return QFontMetricsF(font, Device); }

    // A clue with styled stretches is measured as it is laid out to be drawn.
    double WrappedHeight(const QFont &font, double width, const QString &text, const TFullClue *clue) const
    {
        // DrawClues chooses between styled and plain drawing by the same test. The two must stay
        // alike, or a clue could wrap differently from its measured block and run into the next
        // one.
        if (clue && !clue->Styles.empty()) {
            QTextLayout layout(text, font, Device);
            return std::max(LayOutStyledClue(layout, width, *clue), Metrics(font).height());
        }
        // The box is far taller than any column, so that the wrapping is bound by the width alone.
        const QRectF box = Metrics(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6),
                                                      Qt::TextWordWrap, text);
        // An empty text still takes one line, which leaves room for the number beside it.
        return std::max(box.height(), Metrics(font).height());
    }

private:
    QPaintDevice *Device;
    double Dpi;
};

struct THeaderLine {
    QString Text;
    QFont Font;
};

std::vector<THeaderLine> HeaderLines(const TFullPuzzle &puzzle)
{
    std::vector<THeaderLine> lines;
    if (!puzzle.Title.empty())
        lines.push_back({Text(puzzle.Title), PageFont(TITLE_SIZE, true)});
    if (!puzzle.Author.empty())
        lines.push_back({Text(puzzle.Author), PageFont(AUTHOR_SIZE)});
    if (!puzzle.Copyright.empty())
        lines.push_back({Text(puzzle.Copyright), PageFont(SMALL_SIZE)});
    return lines;
}

// One line each, so that the header never crowds out the grid.
double HeaderHeight(const TPageText &text, const std::vector<THeaderLine> &lines)
{
    double height = 0;
    for (const THeaderLine &line : lines)
        height += text.Metrics(line.Font).height();
    return lines.empty() ? 0 : height + HEADER_GAP * text.Point();
}

// The clues as blocks: a heading, then each clue of its direction; the
// notes last, which may be of any length and so flow as the clues do.
struct TClueItem {
    bool Heading = false;
    QString Number;
    QString Text;
    bool Plain = false; // no number column
    const TFullClue *Clue = nullptr; // for its styled stretches
};

std::vector<TClueItem> ClueItems(const TFullPuzzle &puzzle)
{
    std::vector<TClueItem> items;
    auto add = [&items](const char *heading, const std::vector<TFullClue> &clues) {
        // A direction without clues gets no heading either.
        if (clues.empty())
            return;
        items.push_back({true, {}, QString::fromLatin1(heading)});
        for (const TFullClue &clue : clues)
            items.push_back({false, QString::number(clue.Number), Text(ClueShown(clue)), false, &clue});
    };
    add("ACROSS", puzzle.Across);
    add("DOWN", puzzle.Down);
    if (!puzzle.Notes.empty()) {
        items.push_back({true, {}, QStringLiteral("NOTES")});
        // The notes have no clue behind them, so they are wrapped as plain text, over the full
        // width of the column.
        items.push_back({false, {}, Text(puzzle.Notes), true});
    }
    return items;
}

struct TClueFonts {
    QFont Heading;
    QFont Number;
    QFont Clue;
    double NumberWidth = 0; // the number's column, a gap included
    double Spacing = 0;     // between blocks
};

// `widest` is the longest clue number as text: the number column is as wide.
TClueFonts CluesAt(const TPageText &text, double size, const QString &widest)
{
    TClueFonts fonts{PageFont(size + 1, true), PageFont(size, true), PageFont(size), 0, 0};
    const QFontMetricsF numbers = text.Metrics(fonts.Number);
    // The column is at least two digits wide, so that short lists line up as longer ones do. The
    // gap is half the font size: 5 points at size 10, about 21 units at 300 dpi.
    fonts.NumberWidth = std::max(numbers.horizontalAdvance(QStringLiteral("00")), numbers.horizontalAdvance(widest))
        + size * 0.5 * text.Point();
    fonts.Spacing = size * 0.3 * text.Point();
    return fonts;
}

// Gives one block for each item, in the same order. PlanPages and DrawClues use one index for both
// lists, so no item may be skipped or split here.
std::vector<TBlock> ClueBlocks(const TPageText &text, const std::vector<TClueItem> &items, double width,
                               const TClueFonts &fonts)
{
    std::vector<TBlock> blocks;
    for (const TClueItem &item : items) {
        // DrawClues sets a heading at the bottom of its block, so the extra 0.3 of its height
        // becomes space above it, setting it off from the clues before.
        if (item.Heading)
            blocks.push_back({text.Metrics(fonts.Heading).height() * 1.3, true});
        else
            blocks.push_back({text.WrappedHeight(fonts.Clue, width - (item.Plain ? 0 : fonts.NumberWidth), item.Text,
                                                 item.Clue),
                              false});
    }
    return blocks;
}

TPageRect Rect(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QRectF ToQRectF(const TPageRect &rect)
{
    return {rect.X, rect.Y, rect.Width, rect.Height};
}

// Everything about the pages but the drawing: what is drawn, and where.
struct TPagePlan {
    std::vector<THeaderLine> Header;
    double HeaderHeight = 0;
    // The first page's grid and clue columns, not to be confused with TPage::First, which is an
    // index.
    TPageLayout First;
    // The items point into the puzzle's own clue lists, so the puzzle must outlive the plan and
    // its lists must not change meanwhile.
    std::vector<TClueItem> Items;
    TClueFonts Fonts;
    std::vector<TBlock> Blocks;
    // Per page: its columns and the placements of the blocks it holds.
    struct TPage {
        std::vector<TPageRect> Columns;
        // The index of the page's first block: Placed[i] is the place of Blocks[First + i], and so
        // of Items[First + i].
        size_t First = 0;
        std::vector<TPlacement> Placed;
    };
    std::vector<TPage> Pages;
};

// Works out the whole print before anything is drawn: the header's height, the grid and columns
// under it, the clue font, and then which blocks go on which page. All lengths are in units of the
// device behind `text`.
TPagePlan PlanPages(const TPageText &text, const QRectF &page, const TFullPuzzle &puzzle)
{
    TPagePlan plan;
    TPageRules rules;
    rules.Point = text.Point();
    plan.Header = HeaderLines(puzzle);
    plan.HeaderHeight = HeaderHeight(text, plan.Header);
    const QRectF area = page.adjusted(0, plan.HeaderHeight, 0, 0);
    plan.First = LayOutFirstPage(Rect(area), puzzle.Width, puzzle.Height, rules);
    plan.Items = ClueItems(puzzle);
    QString widest;
    // Zeros stand in for the digits, so the width depends on how many there are and not on which:
    // with 132 as the longest number, "000" is measured.
    for (const TClueItem &item : plan.Items)
        if (item.Number.size() > widest.size())
            widest = QString(item.Number.size(), QLatin1Char('0'));
    // Block heights are measured for the first column's width and then used in all columns of all
    // pages, so the columns must not differ in width.
    const double width = plan.First.Columns.empty() ? 0 : plan.First.Columns[0].Width;
    // Both callbacks measure afresh for the size they are given, since a smaller font changes the
    // line breaks, the number column and the spacing as well as the height of a line.
    const TFontChoice choice = ChooseFontSize(
        ClueFontSizes(), plan.First.Columns,
        [&](double size) { return ClueBlocks(text, plan.Items, width, CluesAt(text, size, widest)); },
        [&](double size) { return CluesAt(text, size, widest).Spacing; });
    // The callbacks keep nothing, so the fonts and blocks are made once more at the chosen size,
    // for placing and drawing.
    plan.Fonts = CluesAt(text, choice.Size, widest);
    plan.Blocks = ClueBlocks(text, plan.Items, width, plan.Fonts);

    std::vector<TPageRect> columns = plan.First.Columns;
    size_t first = 0;
    // The body runs at least once, so a puzzle without clues still gets a page for its grid. With
    // 60 blocks of which 45 fit on the first page, the second starts at block 45.
    do {
        std::vector<TPlacement> placed = FlowBlocks(plan.Blocks, first, columns, plan.Fonts.Spacing);
        plan.Pages.push_back({columns, first, placed});
        first += placed.size();
        // Later pages have neither header nor grid, so their columns are cut from the whole page
        // and not from `area`.
        columns = ClueColumns(Rect(page), rules);
        // Every page after the first has full-height columns, and a block no
        // column holds is placed all the same, so each page places some.
    } while (first < plan.Blocks.size() && !plan.Pages.back().Placed.empty());
    return plan;
}

void DrawHeader(QPainter &painter, const QRectF &page, const TPagePlan &plan, const TPageText &text)
{
    double y = page.top();
    for (const THeaderLine &line : plan.Header) {
        const QFontMetricsF metrics = text.Metrics(line.Font);
        painter.setFont(line.Font);
        // A line too long for the page ends in an ellipsis and does not wrap: HeaderHeight has
        // counted one line for it, and the grid begins right below.
        painter.drawText(QRectF(page.left(), y, page.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(line.Text, Qt::ElideRight, page.width()));
        y += metrics.height();
    }
}

// Paints from the bottom up: each square's fill, circle, number and letters, then the lines, then
// the bars. A fill drawn later would cover half of the lines already there.
void DrawGrid(QPainter &painter, const TFullPuzzle &puzzle, const TPageLayout &layout, bool withLetters,
              double point)
{
    const double cell = layout.Cell;
    // A page without room for a grid has no cell size, and too short a cell list would be read
    // past its end. The product is taken in size_t so that it does not overflow an int.
    if (cell <= 0 || puzzle.Width <= 0 || puzzle.Height <= 0
        || puzzle.Cells.size() < size_t(puzzle.Width) * size_t(puzzle.Height))
        return;
    // The cell is in device units and fonts are in points, hence the division. A square of 20
    // points gets numbers of 5.6 points and letters of 11; numbers never go below 4.
    const QFont numberFont = PageFont(std::max(4.0, cell * 0.28 / point));
    const QFont letterFont = PageFont(cell * 0.55 / point);
    const QFontMetricsF letterMetrics(letterFont, painter.device());
    int number = 0;
    for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
            // Columns and rows count from 1, so square (1, 1) lies at the grid's own corner.
            const QRectF square(layout.Grid.X + (col - 1) * cell, layout.Grid.Y + (row - 1) * cell, cell, cell);
            const size_t index = puzzle.Index(col, row);
            const TFullCell &data = puzzle.Cells[index];
            if (data.Void)
                continue;
            if (data.Black) {
                painter.fillRect(square, Qt::black);
                continue;
            }
            // White squares are filled too. A shade is taken as plain RGB: this QColor constructor
            // ignores the alpha byte, so the square is opaque.
            painter.fillRect(square, data.Shade == NO_SHADE ? QColor(Qt::white) : QColor(QRgb(data.Shade)));
            if (data.Circled) {
                painter.setPen(QPen(Qt::black, 0.6 * point));
                painter.setBrush(Qt::NoBrush);
                const double inset = 0.06 * cell;
                painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
            }
            painter.setPen(Qt::black);
            // Numbers are counted in reading order, and a square that starts both an across and a
            // down word takes one number for the two.
            if (IsAcrossStart(puzzle, col, row) || IsDownStart(puzzle, col, row)) {
                ++number;
                painter.setFont(numberFont);
                painter.drawText(square.adjusted(cell * 0.06, cell * 0.02, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                 QString::number(number));
            }
            // Given letters belong to the puzzle: a blank grid has them too.
            const QString entry = data.Given ? Text(data.Answer)
                : withLetters && index < puzzle.Entries.size() ? Text(puzzle.Entries[index])
                                                                : QString();
            if (!entry.isEmpty()) {
                // A rebus is drawn whole, its font shrunk to the square.
                QFont font = letterFont;
                const double room = cell * 0.88;
                const double width = letterMetrics.horizontalAdvance(entry);
                // Text width grows about in step with the font size: an entry 176 units wide at 11
                // points, with room for 88, is set at 5.5 points. Below 2 points it shrinks no
                // further.
                if (width > room)
                    font.setPointSizeF(std::max(2.0, letterFont.pointSizeF() * room / width));
                painter.setFont(font);
                // The top 22% is left to the number, so the letters are centred in what remains,
                // at 61% of the square's height.
                painter.drawText(square.adjusted(0, cell * 0.22, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter, entry);
            }
        }
    }
    // Lines over the squares: thin between them, heavier round the grid.
    painter.setBrush(Qt::NoBrush);
    // Draws one side of a square: its right side, or with `right` false its bottom. Column 0 or
    // row 0 gives the grid's left or top border, which the loop over void squares relies on.
    auto edge = [&](int col, int row, bool right) {
        const double x = layout.Grid.X + (col - (right ? 0 : 1)) * cell;
        const double y = layout.Grid.Y + (row - (right ? 1 : 0)) * cell;
        painter.drawLine(QPointF(x, y), right ? QPointF(x, y + cell) : QPointF(x + cell, y));
    };
    const bool anyVoid = std::any_of(puzzle.Cells.begin(), puzzle.Cells.end(), [](const TFullCell &c) { return c.Void; });
    if (!anyVoid) {
        painter.setPen(QPen(Qt::black, 0.5 * point));
        // Stops one short of the last column, whose right side belongs to the heavier frame drawn
        // below.
        for (int col = 1; col < puzzle.Width; ++col) {
            const double x = layout.Grid.X + col * cell;
            painter.drawLine(QPointF(x, layout.Grid.Y), QPointF(x, layout.Grid.Bottom()));
        }
        for (int row = 1; row < puzzle.Height; ++row) {
            const double y = layout.Grid.Y + row * cell;
            painter.drawLine(QPointF(layout.Grid.X, y), QPointF(layout.Grid.Right(), y));
        }
        painter.setPen(QPen(Qt::black, 1.5 * point));
        painter.drawRect(ToQRectF(layout.Grid));
    } else {
        // Void squares are no squares: the heavy line runs round the others.
        auto square = [&puzzle](int col, int row) { return puzzle.InGrid(col, row) && !puzzle.IsVoid(col, row); };
        // Each side is looked at from the square to its right or below it, so the loops go one
        // past the grid to reach its right and bottom borders. In a grid 5 wide, column 6 draws
        // the right side of column 5.
        for (int row = 1; row <= puzzle.Height + 1; ++row)
            for (int col = 1; col <= puzzle.Width + 1; ++col) {
                const bool here = square(col, row);
                for (const bool right : {true, false}) {
                    const bool before = right ? square(col - 1, row) : square(col, row - 1);
                    if (!here && !before)
                        continue;
                    // A line between two squares is thin; one with a square on a single side is
                    // the outline, and heavy. Black squares count as squares here.
                    painter.setPen(QPen(Qt::black, (here && before ? 0.5 : 1.5) * point));
                    // The side is named by the square before it: the left side of column 3 is the
                    // right side of column 2.
                    edge(right ? col - 1 : col, right ? row : row - 1, right);
                }
            }
    }
    // Bars: 3 points to a 20-point square, as on the screen, their square
    // ends meeting at corners but kept inside the grid.
    painter.save();
    painter.setClipRect(ToQRectF(layout.Grid));
    painter.setPen(QPen(Qt::black, cell * 3 / 20, Qt::SolidLine, Qt::SquareCap));
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            // Bars on the outer border are left out, as the frame already runs there.
            if (col < puzzle.Width && puzzle.BarRightOf(col, row))
                edge(col, row, true);
            if (row < puzzle.Height && puzzle.BarBelow(col, row))
                edge(col, row, false);
        }
    // Lifts the clip to the grid; with it still set, the clues drawn next would not show.
    painter.restore();
}

// A clue word-wrapped in `room` from its top-left corner, in its styles.
void DrawStyledClue(QPainter &painter, const QFont &font, const QRectF &room, const TFullClue &clue)
{
    // Text, font and device are those WrappedHeight measured with, so the lines break at the same
    // words and fill exactly the block planned for them.
    QTextLayout layout(QString::fromStdString(ClueShown(clue)), font, painter.device());
    LayOutStyledClue(layout, room.width(), clue);
    layout.draw(&painter, room.topLeft());
}

void DrawClues(QPainter &painter, const TPagePlan &plan, const TPagePlan::TPage &page)
{
    painter.setPen(Qt::black);
    for (size_t i = 0; i < page.Placed.size(); ++i) {
        const TClueItem &item = plan.Items[page.First + i];
        const TPageRect &column = page.Columns[size_t(page.Placed[i].Column)];
        const double height = plan.Blocks[page.First + i].Height;
        // The placement gives the column and the top; the width comes from the column and the
        // height from the measured block.
        const QRectF box(column.X, page.Placed[i].Y, column.Width, height);
        if (item.Heading) {
            painter.setFont(plan.Fonts.Heading);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, item.Text);
            continue;
        }
        if (!item.Plain) {
            painter.setFont(plan.Fonts.Number);
            painter.drawText(QRectF(box.left(), box.top(), plan.Fonts.NumberWidth, height),
                             Qt::AlignLeft | Qt::AlignTop, item.Number);
        }
        painter.setFont(plan.Fonts.Clue);
        // This must be the width ClueBlocks measured with: the column less the number column, or
        // the full column for the notes.
        const QRectF room = box.adjusted(item.Plain ? 0 : plan.Fonts.NumberWidth, 0, 0, 0);
        if (item.Clue && !item.Clue->Styles.empty())
            DrawStyledClue(painter, plan.Fonts.Clue, room, *item.Clue);
        else
            painter.drawText(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item.Text);
    }
}
} // namespace

int DrawPuzzlePages(QPainter &painter, const QRectF &page, const TFullPuzzle &puzzle, bool withLetters,
                    const std::function<bool()> &newPage)
{
    // The plan is measured on the painter's own device, so the painter must already be active when
    // this is called.
    const TPageText text(painter.device(), painter.device()->logicalDpiY());
    const TPagePlan plan = PlanPages(text, page, puzzle);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Header and grid are drawn once, before the loop, and so land on the first page; later pages
    // hold clues and notes alone.
    DrawHeader(painter, page, plan, text);
    DrawGrid(painter, puzzle, plan.First, withLetters, text.Point());
    int drawn = 0;
    for (const TPagePlan::TPage &each : plan.Pages) {
        // The first page is already open, so a new one is asked for just before each later page. A
        // plan of three pages without `newPage` draws one and returns 1.
        if (drawn > 0 && (!newPage || !newPage()))
            break;
        DrawClues(painter, plan, each);
        ++drawn;
    }
    painter.restore();
    return drawn;
}

// Makes the whole plan again and keeps its grid, so the answer matches the drawing as long as the
// device, the page and the puzzle are the same.
QRectF PrintedGridRect(QPaintDevice *device, const QRectF &page, const TFullPuzzle &puzzle)
{
    const TPageText text(device, device->logicalDpiY());
    return ToQRectF(PlanPages(text, page, puzzle).First.Grid);
}
