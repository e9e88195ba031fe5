// SPDX-License-Identifier: MIT
#include "AnswerCheck.h"

// Judges a record's grid over its GridSize by GridSize squares, counted from 1, with black squares
// left out. An entry of 0 makes the grid incomplete, while correctness rests on IsWrongSquare,
// which compares each white square's entry with its solution.
bool IsGridComplete(const TPuzzleRecord &record)
{
    bool complete = true;
    for (int row = 1; row <= record.GridSize; ++row)
        for (int col = 1; col <= record.GridSize; ++col)
            if (!record.IsBlack(col, row) && record.Entry(col, row) == 0)
                complete = false;
    return complete;
}

bool IsWrongSquare(const TPuzzleRecord &record, int col, int row)
{
    return !record.IsBlack(col, row) && record.Entry(col, row) != record.Solution(col, row);
}

bool IsGridCorrect(const TPuzzleRecord &record)
{
    bool allRight = true;
    for (int row = 1; row <= record.GridSize; ++row)
        for (int col = 1; col <= record.GridSize; ++col)
            if (IsWrongSquare(record, col, row))
                allRight = false;
    return allRight;
}
