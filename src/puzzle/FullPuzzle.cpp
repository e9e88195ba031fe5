// SPDX-License-Identifier: MIT
#include "FullPuzzle.h"

#include "Cp1252.h"
#include "Utf8Text.h"
#include "logic/Numbering.h"

#include <algorithm>

// Holds a crossword in memory together with the letters entered in it, and builds one from a
// fixed-layout record. Cells and Entries run in parallel, one element per square: Resize sizes
// both, and Index finds the same square in either. Reads outside the grid return shared blanks and
// writes there do nothing, so callers need no bounds check. SetEntry and ShowGivenLetters keep
// given squares at their answer. FullPuzzleFromRecord turns the record's single bytes into UTF-8,
// and RecordByteOf turns such a text back into its byte.
TFullPuzzle FullPuzzle;

namespace {
// Cell and Entry return references, so what they hand out for a square outside the grid has to
// outlive the call.
const TFullCell OutsideCell{};
const std::string NoEntry;
} // namespace

const TFullCell &TFullPuzzle::Cell(int col, int row) const
{
    return InGrid(col, row) ? Cells[Index(col, row)] : OutsideCell;
}

// The reference points into Entries, so it must not be kept across a Resize.
const std::string &TFullPuzzle::Entry(int col, int row) const
{
    return InGrid(col, row) ? Entries[Index(col, row)] : NoEntry;
}

// Compares the whole text exactly, case included. Where Answer is empty, an empty entry counts as
// right.
bool TFullPuzzle::IsRight(int col, int row, const std::string &entry) const
{
    const TFullCell &cell = Cell(col, row);
    return entry == cell.Answer
        || std::find(cell.OtherAnswers.begin(), cell.OtherAnswers.end(), entry) != cell.OtherAnswers.end();
}

// With Answer "A" and the alternative "B", an entry of "B" is returned as it stands, while "C"
// gives "A". Squares without alternatives skip the comparison, as the result would be Answer
// either way.
const std::string &TFullPuzzle::AnswerHeld(int col, int row) const
{
    const TFullCell &cell = Cell(col, row);
    const std::string &entry = Entry(col, row);
    return !cell.OtherAnswers.empty() && IsRight(col, row, entry) ? entry : cell.Answer;
}

void TFullPuzzle::SetEntry(int col, int row, const std::string &entry)
{
    if (InGrid(col, row))
        Entries[Index(col, row)] = Cells[Index(col, row)].Given ? Cells[Index(col, row)].Answer : entry;
}

void TFullPuzzle::ShowGivenLetters()
{
    for (size_t i = 0; i < Cells.size() && i < Entries.size(); ++i)
        if (Cells[i].Given)
            Entries[i] = Cells[i].Answer;
}

// Given letters are skipped because ShowGivenLetters puts them into Entries without the solver
// typing anything.
bool TFullPuzzle::HasSolverLetters() const
{
    for (size_t i = 0; i < Entries.size(); ++i)
        if (!Entries[i].empty() && !Cells[i].Given)
            return true;
    return false;
}

// Wipes all squares and entries, even when the size stays the same. Negative sizes become 0, and
// the factors are widened before multiplying. Clues and other texts are not touched.
void TFullPuzzle::Resize(int width, int height)
{
    Width = std::max(0, width);
    Height = std::max(0, height);
    Cells.assign(size_t(Width) * size_t(Height), TFullCell{});
    Entries.assign(Cells.size(), std::string());
}

// Rebuilds the list in order of first appearance: answers "C", "A", "AB" give C, A, B. An answer
// that SplitUtf8 cannot split is passed over. It has to be called again after answers change.
void TFullPuzzle::CollectAlphabet()
{
    Alphabet.clear();
    for (const TFullCell &cell : Cells) {
        if (cell.Black)
            continue;
        const auto chars = SplitUtf8(cell.Answer);
        if (!chars)
            continue;
        for (const std::string &c : *chars)
            if (std::find(Alphabet.begin(), Alphabet.end(), c) == Alphabet.end())
                Alphabet.push_back(c);
    }
}

// Entries and Solve take part, so two copies of one puzzle with different letters typed are not
// equal.
bool TFullPuzzle::operator==(const TFullPuzzle &other) const
{
    return Width == other.Width && Height == other.Height && Cells == other.Cells
        && Entries == other.Entries && Across == other.Across && Down == other.Down
        && Title == other.Title && Author == other.Author && Copyright == other.Copyright
        && Notes == other.Notes && HasSolution == other.HasSolution && Language == other.Language
        && Alphabet == other.Alphabet && FromRecord == other.FromRecord && Solve == other.Solve;
}

// An undefined byte such as 0x81 becomes U+0081 instead of U+FFFD, which would make all five alike
// and lose the byte on the way back.
std::string RecordByteText(uint8_t byte)
{
    std::string text;
    AppendUtf8(text, Cp1252IsDefined(byte) ? Cp1252ToUnicode(byte) : char32_t(byte));
    return text;
}

std::optional<uint8_t> RecordByteOf(const std::string &text)
{
    if (const auto bytes = Utf8ToCp1252(text); bytes && bytes->size() == 1)
        return static_cast<uint8_t>((*bytes)[0]);
    // An undefined byte stands for itself: the control character U+0080 to U+009F.
    const auto lead = text.size() == 2 ? static_cast<uint8_t>(text[0]) : 0;
    const auto byte = text.size() == 2 ? static_cast<uint8_t>(text[1]) : 0;
    // U+0080 to U+009F are encoded as C2 followed by the byte itself. C2 81 therefore gives 0x81,
    // but C2 80 gives nothing, because byte 0x80 has a character of its own.
    if (lead == 0xC2 && byte >= 0x80 && byte <= 0x9F && !Cp1252IsDefined(byte))
        return byte;
    return std::nullopt;
}

TFullPuzzle FullPuzzleFromRecord(const TPuzzleRecord &record)
{
    TFullPuzzle puzzle;
    puzzle.FromRecord = true;
    // Keeps a size outside the supported range from driving the loops, which count columns and
    // rows from 1.
    const int n = std::clamp<int>(record.GridSize, 0, MAX_GRID);
    puzzle.Resize(n, n);
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            TFullCell &cell = puzzle.Cells[puzzle.Index(col, row)];
            cell.Black = record.IsBlack(col, row);
            const uint8_t solution = record.Solution(col, row);
            // Zero means no letter, so Answer stays as Resize left it. A black square gets no
            // answer even if the record holds one there.
            if (!cell.Black && solution != 0)
                cell.Answer = RecordByteText(solution);
            const uint8_t entry = record.Entry(col, row);
            if (entry != 0)
                puzzle.Entries[puzzle.Index(col, row)] = RecordByteText(entry);
        }
    }
    int number = 0;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const bool across = IsAcrossStart(record, col, row);
            const bool down = IsDownStart(record, col, row);
            // Squares are numbered row by row, and one that starts both an across and a down word
            // uses a single number for both clues.
            if (across || down)
                ++number;
            if (across)
                puzzle.Across.push_back({number, Cp1252ToUtf8(record.ClueText(record.Ref(col, row).Across)), {}, {}});
            if (down)
                puzzle.Down.push_back({number, Cp1252ToUtf8(record.ClueText(record.Ref(col, row).Down)), {}, {}});
        }
    }
    // Undefined bytes in the author and clue texts become U+FFFD, unlike those in the squares.
    // Alphabet is not filled here; that takes a call to CollectAlphabet.
    puzzle.Author = Cp1252ToUtf8(record.AuthorText());
    puzzle.Language = record.LanguageCode;
    return puzzle;
}
