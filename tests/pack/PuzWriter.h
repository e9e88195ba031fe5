// SPDX-License-Identifier: MIT
// .puz files for the tests, written the way crossword programs write them:
// every checksum right (PuzChecksum, which the tests check against known
// values), the solution scrambled when a key is given. Written independently
// of the packer's reader, so that the two check each other.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TPuzSource {
    std::vector<std::string> Grid; // solution rows, one byte a square; '.' (or ':') black
    std::vector<std::string> Clues; // in file order; empty: "A<n>" / "D<n>" for every word
    std::string Title = "Test puzzle";
    std::string Author = "Jane Doe";
    std::string Copyright;
    std::string Notes;
    std::string Version = "1.3";
    uint16_t PuzzleType = 0x0001;
    std::string Key; // four digits: scramble the solution with them
    // Write X in every white square and mark the file as carrying no solution
    // (scrambled state 2).
    bool NoSolution = false;
    std::vector<std::pair<std::string, std::string>> Sections; // name and data, in order
    // The player grid's rows as another player saved them ('-' empty, '.'
    // black); empty: an unsolved grid.
    std::vector<std::string> State{};
};

// The data of the sections of a solve: RUSR from one entry a square (rows
// of the grid, "" for none), GEXT from one flag byte a square.
std::string SolverRebus(const std::vector<std::vector<std::string>> &entries);
std::string SquareFlags(const std::vector<std::vector<int>> &flags);

std::string WritePuz(const TPuzSource &source);

// The 4 x 4 example of PackFixtures as a .puz file: its grid, author and clues.
TPuzSource ExamplePuz();

// The clues "A<n>" and "D<n>" for a grid, in the order a .puz file holds them.
std::vector<std::string> PuzClueOrder(const std::vector<std::string> &grid);

// Four rounds, one for each key digit: add the key digits to the letters in
// turn (mod 26), rotate left by the round's digit, then interleave the second
// half with the first.
std::string ScrambleLetters(const std::string &letters, const std::string &key);

// A GRBS section's data: `marks` one byte a square (0 or rebus number + 1),
// given as rows of the grid; and an RTBL table for "number:answer" pairs.
std::string RebusGrid(const std::vector<std::vector<int>> &marks);
std::string RebusTable(const std::vector<std::pair<int, std::string>> &entries);

// The small puzzle of fixtures/catscows.puz: 4 squares wide, 3 high.
TPuzSource CatsAndCowsPuz();
