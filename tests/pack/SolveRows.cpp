// SPDX-License-Identifier: MIT
#include "SolveRows.h"

#include <QtGlobal>

// Lays the entries, marks and time of a table row over a puzzle, and reads written bytes back into
// one.
TFullPuzzle WithSolve(TFullPuzzle puzzle, const QStringList &entries, const QString &marks, int seconds, bool stopped)
{
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList squares = entries[row].split(' ');
        for (int col = 0; col < squares.size(); ++col) {
            const QString square = squares[col] == "-" || squares[col] == "." ? QString() : squares[col];
            // Cells count from 1, column first: entries[0], square 2 is cell (3, 1).
            if (!puzzle.Cell(col + 1, row + 1).Given)
                puzzle.SetEntry(col + 1, row + 1, square.toStdString());
        }
    }
    puzzle.Solve.Marks.clear();
    // A character that is no hexadecimal digit becomes 0, as toInt gives 0 on failure.
    for (const QChar digit : marks)
        puzzle.Solve.Marks.push_back(static_cast<uint8_t>(QString(digit).toInt(nullptr, 16)));
    // Marks that are all zero count as none: "0000" leaves an empty vector.
    if (puzzle.Solve.Marks == std::vector<uint8_t>(puzzle.Solve.Marks.size(), 0))
        puzzle.Solve.Marks.clear();
    puzzle.Solve.Seconds = seconds;
    puzzle.Solve.TimerStopped = stopped;
    return puzzle;
}

TFullPuzzle ReadBack(TSourceKind kind, const std::string &bytes)
{
    const TImportResult read = ReadPuzzleSource(kind, bytes, TImportOptions{});
    if (!read.Ok())
        qWarning("%s", read.Errors.front().Message.c_str());
    return read.Full;
}
