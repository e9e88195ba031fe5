// SPDX-License-Identifier: MIT
// Full puzzles for tests, drawn as one string with '/' between rows:
//
//     FullPuzzleFromDrawing("CAT#/O#RE/[TH]ROW")
//
// '#' is a black square, '~' a void one, a letter is a white square's answer,
// and a bracketed run ("[TH]") is one rebus square. '|' after a square puts a
// bar on its right edge, '_' one on its bottom edge ("AB|C/DE_F"). The solver's letters are drawn the same
// way, with '.' for an empty square and lower case for a pencilled letter.
//
// Toolkit-free on purpose, so that any test folder can use it.
#pragma once

#include "logic/Numbering.h"
#include "logic/PencilMarks.h"
#include "puzzle/FullPuzzle.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace fixture {

// The squares of each row, as drawn.
inline std::vector<std::vector<std::string>> SquaresOfDrawing(const std::string &drawing)
{
    std::vector<std::vector<std::string>> rows(1);
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        if (drawing[i] == '/') {
            rows.emplace_back();
        } else if (drawing[i] == '[') {
            const std::size_t close = drawing.find(']', i);
            const std::size_t end = close == std::string::npos ? drawing.size() : close;
            rows.back().push_back(drawing.substr(i + 1, end - i - 1));
            i = end;
        } else {
            rows.back().push_back(std::string(1, drawing[i]));
        }
    }
    return rows;
}

// A puzzle from its squares, row by row: "#" black, anything else a white
// square's answer (empty for none).
inline TFullPuzzle FullPuzzleFromSquares(const std::vector<std::vector<std::string>> &rows)
{
    std::size_t width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.size());
    TFullPuzzle puzzle;
    puzzle.Resize(int(width), int(rows.size()));
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= int(rows[row - 1].size()); ++col) {
            TFullCell &cell = puzzle.Cells[puzzle.Index(col, row)];
            cell.Black = rows[row - 1][col - 1] == "#";
            if (!cell.Black)
                cell.Answer = rows[row - 1][col - 1];
        }
    return puzzle;
}

inline TFullPuzzle FullPuzzleFromDrawing(const std::string &drawing)
{
    struct TBar {
        int Col, Row;
        uint8_t Edge;
    };
    std::vector<TBar> bars;
    std::string squares;
    int col = 0, row = 1;
    bool inRebus = false;
    for (const char c : drawing) {
        if (c == '|' || c == '_') {
            bars.push_back({col, row, c == '|' ? BAR_RIGHT : BAR_BOTTOM});
            continue;
        }
        squares += c;
        if (c == '/') {
            ++row;
            col = 0;
        } else if (c == ']') {
            inRebus = false;
        } else if (!inRebus) {
            ++col;
            inRebus = c == '[';
        }
    }
    TFullPuzzle puzzle = FullPuzzleFromSquares(SquaresOfDrawing(squares));
    for (const TBar &bar : bars)
        if (puzzle.InGrid(bar.Col, bar.Row))
            puzzle.Cells[puzzle.Index(bar.Col, bar.Row)].Bars |= bar.Edge;
    for (TFullCell &cell : puzzle.Cells)
        if (cell.Answer == "~") {
            cell = TFullCell{};
            cell.Black = cell.Void = true;
        }
    return puzzle;
}

// Gives every word the clue "A<n>" or "D<n>", n its number, and collects
// the alphabet: a puzzle as a reader makes it.
inline void NameWordClues(TFullPuzzle &puzzle)
{
    int number = 0;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            const bool across = IsAcrossStart(puzzle, col, row), down = IsDownStart(puzzle, col, row);
            number += across || down;
            if (across)
                puzzle.Across.push_back({number, "A" + std::to_string(number), {}, {}});
            if (down)
                puzzle.Down.push_back({number, "D" + std::to_string(number), {}, {}});
        }
    puzzle.CollectAlphabet();
}

inline void SetDrawnEntries(TFullPuzzle &puzzle, TPencilMarks &pencil, const std::string &drawing)
{
    const auto rows = SquaresOfDrawing(drawing);
    for (int row = 1; row <= puzzle.Height && row <= int(rows.size()); ++row)
        for (int col = 1; col <= puzzle.Width && col <= int(rows[row - 1].size()); ++col) {
            std::string square = rows[row - 1][col - 1];
            if (square == "#")
                continue;
            if (square == ".")
                square.clear();
            const bool pencilled = square.size() == 1 && std::islower(static_cast<unsigned char>(square[0]));
            if (pencilled)
                square[0] = char(std::toupper(static_cast<unsigned char>(square[0])));
            puzzle.SetEntry(col, row, square);
            pencil.Set(col, row, pencilled);
        }
}

inline std::string DrawnEntries(const TFullPuzzle &puzzle, const TPencilMarks &pencil)
{
    std::string drawing;
    for (int row = 1; row <= puzzle.Height; ++row) {
        if (row > 1)
            drawing += '/';
        for (int col = 1; col <= puzzle.Width; ++col) {
            const std::string &entry = puzzle.Entry(col, row);
            if (puzzle.IsBlack(col, row))
                drawing += '#';
            else if (entry.empty())
                drawing += '.';
            else if (entry.size() > 1)
                drawing += '[' + entry + ']';
            else if (pencil.IsPencilled(col, row))
                drawing += char(std::tolower(static_cast<unsigned char>(entry[0])));
            else
                drawing += entry;
        }
    }
    return drawing;
}

} // namespace fixture
