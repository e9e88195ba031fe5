// SPDX-License-Identifier: MIT
#include "PackFixtures.h"

#include "ImportedPuzzle.h"

#include "TextPuzzle.h"
#include "puzzle/Utf8Text.h"
#include "logic/Numbering.h"

// The tests address these sixteen lines by number and expect reports on them, so a line inserted
// or moved here changes results in both test programs. The same puzzle also stands in
// ONE_LINE_IPUZ.
std::vector<std::string> ExampleLines()
{
    return {"author: Jane Doe", "grid:", "CAT#", "A#OX", "BEAR", "#ENS",
            "across:", "1 Feline", "3 Cattle", "5 Bruin", "7 Finishes",
            "down:", "1 Taxi", "2 Steer", "4 Question", "6 Nothing"};
}

std::string ExampleText()
{
    return Lines(ExampleLines());
}

std::string ExampleWithout(int line)
{
    std::vector<std::string> lines = ExampleLines();
    lines.erase(lines.begin() + (line - 1));
    return Lines(lines);
}

std::string Lines(std::initializer_list<std::string> lines)
{
    // The explicit vector selects the overload below; passing the list on as it is would call this
    // function again without end.
    return Lines(std::vector<std::string>(lines));
}

std::string Lines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Blocks sit on a raster of 3, two white cells and one black, so neighbours never touch and no
// word runs across two blocks. The raster has 8 x 8 places, so at most 64 may be asked for, the
// extra word included.
std::vector<std::string> BlockGrid(int blocks, bool extraWord)
{
    std::vector<std::string> rows(MAX_GRID, std::string(MAX_GRID, '#'));
    // (23 + 1) / 3 = 8 blocks to a band. Block 45, for example, goes to band 45 / 8 = 5 and place
    // 45 % 8 = 5, which is row 15 and column 15 from 0.
    const int perBand = (MAX_GRID + 1) / 3;
    for (int b = 0; b < blocks + (extraWord ? 1 : 0); ++b) {
        const int top = 3 * (b / perBand);
        const int left = 3 * (b % perBand);
        const bool full = b < blocks;
        // The extra word is one row high, so its two cells have no white neighbour above or below
        // and add no down word.
        for (int dr = 0; dr < (full ? 2 : 1); ++dr)
            for (int dc = 0; dc < 2; ++dc)
                rows[static_cast<size_t>(top + dr)][static_cast<size_t>(left + dc)] = 'Q';
    }
    return rows;
}

namespace {
// Draws the rows into an otherwise empty record so that the record's own numbering functions name
// the words. Clues are gathered row by row, which puts both lists in rising order as the parser
// expects them.
std::string RecordTextForGrid(const std::vector<std::string> &rows, const std::string &header)
{
    TPuzzleRecord pattern{};
    pattern.GridSize = static_cast<int16_t>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto cells = SplitUtf8(rows[r]).value_or(std::vector<std::string>{});
        // The grid array is indexed by column first, then row. The bounds keep a grid that is too
        // large from writing outside the array, and a row that is not UTF-8 gives no cells.
        for (size_t c = 0; c < cells.size() && c < MAX_GRID && r < MAX_GRID; ++c)
            pattern.SolutionGrid[c][r] = cells[c] == "#" ? BLACK_CELL : 'A';
    }
    std::string text = header + "grid:\n";
    for (const std::string &row : rows)
        text += row + "\n";
    std::string across = "across:\n";
    std::string down = "down:\n";
    const int n = pattern.GridSize;
    // The numbering functions count columns and rows from 1, while the array above is filled from
    // 0.
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const std::string number = std::to_string(ClueNumberAt(pattern, col, row));
            if (IsAcrossStart(pattern, col, row))
                across += number + " A" + number + "\n";
            if (IsDownStart(pattern, col, row))
                down += number + " D" + number + "\n";
        }
    }
    return text + across + down;
}
} // namespace

// Picks the numbering by shape: {"AÉ", "BC"} is square and small enough for a record, while
// {"ABC", "ABC"} and a grid of 24 x 24 take the general way through NumberSquares.
std::string TextForGrid(const std::vector<std::string> &rows, const std::string &header)
{
    // Only the black cells decide the numbers, so any white letter will do
    // here. A square grid that a record holds is numbered as the record
    // numbers it (a 1 x 1 grid is a word there); any other as crossword files
    // number theirs.
    bool square = rows.size() <= size_t(MAX_GRID);
    // Cells are counted as characters, not bytes, or "AÉ" with its three bytes would not pass as a
    // row of two.
    for (const std::string &row : rows)
        square = square && SplitUtf8(row).value_or(std::vector<std::string>{}).size() == rows.size();
    if (square)
        return RecordTextForGrid(rows, header);
    std::vector<TModelRow> shape;
    for (const std::string &row : rows) {
        TModelRow modelRow;
        for (const std::string &cell : SplitUtf8(row).value_or(std::vector<std::string>{}))
            modelRow.Cells.push_back({cell == "#", "A"});
        shape.push_back(modelRow);
    }
    std::string text = header + "grid:\n";
    for (const std::string &row : rows)
        text += row + "\n";
    std::string across = "across:\n";
    std::string down = "down:\n";
    for (const TNumberedSquare &square : NumberSquares(shape)) {
        const std::string number = std::to_string(square.Number);
        if (square.Across)
            across += number + " A" + number + "\n";
        if (square.Down)
            down += number + " D" + number + "\n";
    }
    return text + across + down;
}

// A syntax error ends the work before a record is built, so Record holds puzzle data only when
// Errors is empty. Callers ask Ok() first.
TBuildResult BuildText(const std::string &text)
{
    TPuzzleModel model;
    TBuildResult result;
    result.Errors = ParseTextPuzzle(text, model);
    if (result.Errors.empty())
        result = BuildPuzzleRecord(model);
    return result;
}

// Copies the record as it lies in memory. That equals the file's bytes because the record is
// stored in this same form.
QByteArray RecordAsBytes(const TPuzzleRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Keeps the bytes as they are, including ones that are not valid UTF-8, which a QString in between
// would replace.
QByteArray Q(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

QString JoinedMessages(const std::vector<TPuzzleError> &messages)
{
    QStringList lines;
    for (const TPuzzleError &message : messages)
        lines << QString::fromStdString(message.Message);
    return lines.join('\n');
}
