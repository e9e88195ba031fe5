// SPDX-License-Identifier: MIT
// The puzzle record: the fixed 17,818-byte block at the tail of a puzzle program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int RECORD_SIZE = 17818;
constexpr int MAX_GRID = 23;
constexpr int MAX_CLUES = 180;
constexpr int MAX_CLUE_LEN = 80;
constexpr int MAX_AUTHOR_LEN = 60;
constexpr uint8_t BLACK_CELL = 0xDB;

#pragma pack(push, 1)
struct TClueRef {
    uint16_t Across;
    uint16_t Down;
};

struct TClueText {
    uint8_t Len;
    char Text[MAX_CLUE_LEN];
};

struct TAuthorText {
    uint8_t Len;
    char Text[MAX_AUTHOR_LEN];
};

// Every grid array is [column - 1][row - 1]; columns are stored one after the
// other, MAX_GRID cells each, whatever GridSize is. Multi-byte fields are
// little-endian, as on every machine we build for.
struct TPuzzleRecord {
    int16_t GridSize;
    uint8_t SolutionGrid[MAX_GRID][MAX_GRID];
    uint8_t EntryGrid[MAX_GRID][MAX_GRID];
    TClueRef ClueRef[MAX_GRID][MAX_GRID];
    TClueText ClueTexts[MAX_CLUES];
    TAuthorText Author;
    uint8_t LanguageCode;

    // col and row are 1-based. Outside 1..MAX_GRID the solution reads as 0
    // (white, not part of any grid), so neighbour tests never leave the record.
    uint8_t Solution(int col, int row) const;
    bool IsBlack(int col, int row) const { return Solution(col, row) == BLACK_CELL; }
    // True for a white cell inside the GridSize x GridSize square.
    bool IsWhiteInGrid(int col, int row) const;
    uint8_t Entry(int col, int row) const;
    void SetEntry(int col, int row, uint8_t value);
    const TClueRef &Ref(int col, int row) const;

    // Slot k is 1-based; 0 or above MAX_CLUES gives the empty text. A length
    // byte above the capacity is read as the capacity.
    std::string ClueText(int k) const;
    std::string AuthorText() const;
};
#pragma pack(pop)

static_assert(sizeof(TPuzzleRecord) == RECORD_SIZE, "the record layout is fixed");
static_assert(offsetof(TPuzzleRecord, SolutionGrid) == 2, "record layout");
static_assert(offsetof(TPuzzleRecord, EntryGrid) == 531, "record layout");
static_assert(offsetof(TPuzzleRecord, ClueRef) == 1060, "record layout");
static_assert(offsetof(TPuzzleRecord, ClueTexts) == 3176, "record layout");
static_assert(offsetof(TPuzzleRecord, Author) == 17756, "record layout");
static_assert(offsetof(TPuzzleRecord, LanguageCode) == 17817, "record layout");

// Grid extent for the rules shared with the full puzzle. Scans by clue
// number run through the whole storage, as they always have.
inline int GridWidth(const TPuzzleRecord &record) { return record.GridSize; }
inline int GridHeight(const TPuzzleRecord &record) { return record.GridSize; }
inline int GridRowLimit(const TPuzzleRecord &) { return MAX_GRID; }

// The one puzzle of the running program; all zero until a puzzle is loaded.
extern TPuzzleRecord PuzzleRecord;

// Empty when the record can be played; otherwise the message for the solver.
std::string ValidateRecord(const TPuzzleRecord &record);
