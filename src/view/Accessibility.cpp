// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "RunKelvoUnit1.h"
#include "logic/XwdGameProcsUnit.h"
#include "logic/Numbering.h"
#include "puzzle/FullPuzzle.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>

namespace {

// No squares while the pause cover hides the puzzle.
bool GridShown()
{
    // With either condition unmet, ColumnsNow and RowsNow give 0, so the table has no children and
    // its squares become invalid. This also keeps a CellSize of 0 out of the divisions in childAt.
    return CellSize >= 1 && !(RunKelvoForm1 && RunKelvoForm1->Covered);
}

int ColumnsNow()
{
    return GridShown() ? FullPuzzle.Width : 0;
}

int RowsNow()
{
    return GridShown() ? FullPuzzle.Height : 0;
}

// Whether (col, row) lies in the highlighted part of the selected word.
bool IsHighlighted(int col, int row)
{
    return RunKelvoForm1 && RunKelvoForm1->IsInSelectedWord(col, row);
}

// The solver's entry as it is shown; a rebus whole.
QString EntryText(int col, int row)
{
    return PuzzleText(PuzzleLetter(FullPuzzle.Entry(col, row)));
}

class TGridAccessible;

// One square of the grid as a table cell. It keeps only the grid and its position and reads
// everything else from the live puzzle and form when asked, so a changed entry needs no update
// here, only a notification.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TGridBox *grid, int col, int row) : Grid(grid), Col(col), Row(row) {}

    // Judged afresh on each call: a square turns invalid while the cover is up, or when a smaller
    // puzzle leaves it outside, and valid again afterwards. QPointer makes Grid null once the
    // widget is destroyed.
    bool isValid() const override { return Grid && Col <= ColumnsNow() && Row <= RowsNow(); }
    // A square is no QObject of its own, so events about it are built from the interface instead
    // of an object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return Grid ? Grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(Grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && isValid())
            return CellAccessibleName(Col, Row);
        if (t == QAccessible::Value && isValid()) {
            return FullPuzzle.IsBlack(Col, Row) ? QString() : EntryText(Col, Row);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QPoint corner((Col - 1) * CellSize, (Row - 1) * CellSize);
        // One pixel more than the spacing, so neighbours share an edge: at CellSize 30, column 2
        // covers x 30 to 60 and column 3 starts at 60.
        return QRect(Grid->mapToGlobal(corner), QSize(CellSize + 1, CellSize + 1));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Returns before the focus and selection flags are set, so a black square is reported as
        // disabled and never as a place to go.
        if (FullPuzzle.IsBlack(Col, Row)) {
            state.disabled = true;
            return state;
        }
        const auto current = RunKelvoForm1 ? RunKelvoForm1->CurrentSquare() : std::nullopt;
        state.focusable = true;
        state.selectable = true;
        state.focused = current && current->Col == Col && current->Row == Row;
        state.selected = IsHighlighted(Col, Row);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the table cell methods through this call. The static_cast matters because the
        // class has two bases, and the pointer to the second differs from `this`.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                        : nullptr;
    }

    bool isSelected() const override { return isValid() && IsHighlighted(Col, Row); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Qt counts table rows and columns from 0, the puzzle from 1.
    int columnIndex() const override { return Col - 1; }
    int rowIndex() const override { return Row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<TGridBox> Grid;
    int Col;
    int Row;
};

// The grid: a table of the puzzle's rows and columns, its children the squares
// in reading order.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TGridBox *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~TGridAccessible() override
    {
        // The squares live in Qt's accessibility cache under their ids; deleting them through it
        // removes both the entry and the object.
        for (const auto &cell : Cells)
            QAccessible::deleteAccessibleInterface(cell.second);
    }

    // The constructor takes nothing but a TGridBox, so the widget has that type.
    TGridBox *Grid() const { return static_cast<TGridBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Crossword grid");
        if (t == QAccessible::Description) {
            return QStringLiteral("%1 by %2 squares").arg(ColumnsNow()).arg(RowsNow());
        }
        return QAccessibleWidget::text(t);
    }
    // Black squares and voids count too, which keeps index and position convertible by plain
    // arithmetic.
    int childCount() const override { return ColumnsNow() * RowsNow(); }
    QAccessibleInterface *child(int index) const override
    {
        const int n = ColumnsNow();
        // With the grid hidden, n is 0 and every index is turned away here, before the division by
        // n.
        if (index < 0 || index >= n * RowsNow())
            return nullptr;
        // In a grid 15 wide, index 17 is column 17 % 15 + 1 = 3 and row 17 / 15 + 1 = 2.
        return Cell(index % n + 1, index / n + 1);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only squares that Cell has already made can match; one that was never asked for has no
        // interface to compare.
        for (const auto &cell : Cells)
            if (QAccessible::accessibleInterface(cell.second) == child) {
                // Undoes the key made in Cell: 259 is row 2, column 3, which in a grid 15 wide
                // gives index 15 + 3 - 1 = 17, the inverse of child.
                const int col = cell.first % 128, row = cell.first / 128;
                return (row - 1) * ColumnsNow() + col - 1;
            }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = Grid()->mapFromGlobal(QPoint(x, y));
        // Negative positions need their own test, because integer division rounds towards zero: -5
        // / 30 is 0 and would pass for column 1. No columns also means that CellSize may be 0.
        if (ColumnsNow() == 0 || at.x() < 0 || at.y() < 0)
            return nullptr;
        const int col = at.x() / CellSize + 1, row = at.y() / CellSize + 1;
        return col <= ColumnsNow() && row <= RowsNow() ? Cell(col, row) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                    : QAccessibleWidget::interface_cast(type);
    }

    // Makes a square's interface on first request and returns the same one from then on, which
    // indexOfChild relies on. It does not check the range, so callers must do so first.
    QAccessibleInterface *Cell(int col, int row) const
    {
        // The key is unique only while col stays below 128; column 128 of one row would collide
        // with column 0 of the next.
        const int key = row * 128 + col;
        const auto found = Cells.find(key);
        if (found != Cells.end())
            return QAccessible::accessibleInterface(found->second);
        auto *cell = new TCellAccessible(Grid(), col, row);
        // Registering hands the interface to Qt's cache, so the map holds the id and looks the
        // pointer up again each time.
        Cells[key] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Qt passes the row first and counts from 0; Cell takes the column first and counts from
        // 1.
        return row >= 0 && column >= 0 && row < RowsNow() && column < ColumnsNow() ? Cell(column + 1, row + 1)
                                                                                   : nullptr;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Collects the highlighted squares in reading order and makes their interfaces where needed.
    // While the grid is hidden both limits are 0 and the list is empty.
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int row = 1; row <= RowsNow(); ++row)
            for (int col = 1; col <= ColumnsNow(); ++col)
                if (IsHighlighted(col, row))
                    cells << Cell(col, row);
        return cells;
    }
    QString columnDescription(int column) const override { return QStringLiteral("Column %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("Row %1").arg(row + 1); }
    // Selection is reported by square only, so the row and column queries answer none and the
    // requests to change it are declined.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return ColumnsNow(); }
    int rowCount() const override { return RowsNow(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Squares by row * 128 + col, registered with the accessibility cache.
    mutable std::map<int, QAccessible::Id> Cells;
};

// The factory Qt asks for an object's interface. It goes by the object's real type and ignores the
// class name; a null result lets Qt try its other factories and its own widget interfaces.
QAccessibleInterface *WindowParts(const QString &, QObject *object)
{
    if (auto *grid = dynamic_cast<TGridBox *>(object))
        return new TGridAccessible(grid);
    if (auto *text = dynamic_cast<TPaintBox *>(object))
        return new QAccessibleWidget(text, QAccessible::StaticText);
    if (auto *bar = dynamic_cast<TToolBar *>(object))
        return new QAccessibleWidget(bar, QAccessible::ToolBar);
    if (auto *divider = dynamic_cast<TDivider *>(object))
        return new QAccessibleWidget(divider, QAccessible::Separator);
    return nullptr;
}

// Gives null when the grid's interface is not the table made by WindowParts, or when the square is
// out of range or hidden. The notifications below then do nothing.
QAccessibleInterface *CellOf(TGridBox *grid, int col, int row)
{
    auto *table = dynamic_cast<TGridAccessible *>(QAccessible::queryAccessibleInterface(grid));
    return table && col >= 1 && row >= 1 && col <= ColumnsNow() && row <= RowsNow() ? table->Cell(col, row)
                                                                                  : nullptr;
}

} // namespace

// Needs to run before Qt first makes an interface for the grid, because Qt keeps the one it made.
// Further calls change nothing.
void InstallAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(WindowParts);
    installed = true;
}

// Builds the spoken name from position, word starts, markings, entry and entry state, in that
// order, as in "Row 1, column 1, 1 across, 1 down, empty". Voids and black squares return early,
// since nothing after that applies to them.
QString CellAccessibleName(int col, int row)
{
    QString name = QStringLiteral("Row %1, column %2").arg(row).arg(col);
    if (FullPuzzle.IsVoid(col, row))
        return name + QStringLiteral(", no square");
    if (FullPuzzle.IsBlack(col, row))
        return name + QStringLiteral(", black square");
    // Spoken only where a word starts; a square that starts both ways gets the same number twice.
    const int number = ClueNumberAt(FullPuzzle, col, row);
    if (IsAcrossStart(FullPuzzle, col, row))
        name += QStringLiteral(", %1 across").arg(number);
    if (IsDownStart(FullPuzzle, col, row))
        name += QStringLiteral(", %1 down").arg(number);
    const TFullCell &cell = FullPuzzle.Cell(col, row);
    if (cell.Circled)
        name += QStringLiteral(", circled");
    if (cell.Shade != NO_SHADE)
        name += QStringLiteral(", shaded");
    if (cell.Given)
        name += QStringLiteral(", given");
    const QString letter = EntryText(col, row);
    name += letter.isEmpty() ? QStringLiteral(", empty") : QStringLiteral(", ") + letter;
    const TRunKelvoForm1 *form = RunKelvoForm1;
    if (form && !letter.isEmpty() && form->Pencil.IsPencilled(col, row))
        name += QStringLiteral(", pencilled");
    // The size is tested first because MarkedWrong may hold fewer squares than the grid, and
    // indexing past its end is undefined.
    if (form && FullPuzzle.Index(col, row) < form->MarkedWrong.size() && form->MarkedWrong[FullPuzzle.Index(col, row)])
        name += QStringLiteral(", wrong");
    return name;
}

void NotifyCellChanged(TGridBox *grid, int col, int row)
{
    if (QAccessibleInterface *cell = CellOf(grid, col, row)) {
        // The entry is part of the square's name, so a changed entry is announced as a changed
        // name.
        QAccessibleEvent name(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

void NotifyCellFocus(TGridBox *grid, int col, int row)
{
    if (QAccessibleInterface *cell = CellOf(grid, col, row)) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Tells assistive technology about a changed square first and then about the current one. A col of
// 0 or less skips the first step, for a move that changed no entry.
void TRunKelvoForm1::AnnounceCell(int col, int row)
{
    if (col > 0)
        NotifyCellChanged(GridBox, col, row);
    // Turns the current pixel position into a square: at CellSize 30, an x of 60 gives column 3.
    // The CellSize test must come first, as it guards the division.
    if (Direction != DIR_NONE && CellSize >= 1)
        NotifyCellFocus(GridBox, CurrentX() / CellSize + 1, CurrentY() / CellSize + 1);
}
