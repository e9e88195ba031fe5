// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: fuzz_seeds <corpus folder>
// creates <corpus folder>/fuzz_<target>/ and (re)writes the seeds there.
#include "FuzzSupport.h"

#include "puzzle/Cp1252.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/PuzzleRecord.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The corpus folder from the command line. Main sets it before the first seed function runs, and
// Write joins every seed path to it.
fs::path Root;

// The folder is created when missing, and a seed of the same name is replaced, so the program can
// be run again over an existing corpus. Binary mode matters because the seeds hold NUL bytes and
// exact CR, LF and CR LF endings. A file that cannot be opened ends the whole run with status 1.
void Write(const std::string &target, const std::string &name, const std::string &bytes)
{
    const fs::path dir = Root / ("fuzz_" + target);
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
        std::exit(1);
    }
}

// A record seed serves the record target and the dump target alike.
void WriteRecord(const std::string &name, const std::string &bytes)
{
    Write("record", name, bytes);
    Write("dump", name, bytes);
}

// The raw memory image of the record, which the record and dump targets copy straight back into a
// TPuzzleRecord. The explicit length keeps the zero bytes, so the seed is exactly as long as the
// struct.
std::string Bytes(const TPuzzleRecord &record)
{
    return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// A template, so that clue slots and the author slot go through the same code. The caller must
// pass a text that fits both slot.Text and the one-byte length, since nothing is cut here. Bytes
// behind the text keep their old value: "Feline pet" sets Len to 10 and writes ten bytes.
template <typename Slot>
void SetText(Slot &slot, const std::string &text)
{
    slot.Len = static_cast<uint8_t>(text.size());
    std::memcpy(slot.Text, text.data(), text.size());
}

void RecordSeeds()
{
    // One record is reused for all seeds. MakeSampleRecord begins each group, and the edits after
    // it pile up until the next call, so moving a WriteRecord changes what its seed holds.
    static TPuzzleRecord r;

    fuzz::MakeSampleRecord(r, 1, fuzz::NoBlacks);
    WriteRecord("1x1.bin", Bytes(r));

    // The three-by-three of the README: CAT / ARE / TEN.
    fuzz::MakeSampleRecord(r, 3, fuzz::NoBlacks);
    const char *rows[] = {"CAT", "ARE", "TEN"};
    // The grids are indexed column first, the row strings row first: the 'A' in column 2 of row 1
    // is rows[0][1] and goes to SolutionGrid[1][0]. This word square reads the same across and
    // down, so swapped indices would not show in the seed.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            r.SolutionGrid[col - 1][row - 1] = static_cast<uint8_t>(rows[row - 1][col - 1]);
    // In word order: squares in reading order, and across before down where both start in one
    // square. Here that is 1 across, 1 down, 2 down, 3 down, 4 across, 5 across.
    const char *clues[] = {"Feline pet", "Mouser", "Form of \"to be\"", "Perfect score",
                           "Exist, as we do", "Number after nine"};
    for (int k = 0; k < 6; ++k)
        SetText(r.ClueTexts[k], clues[k]);
    SetText(r.Author, "Jane Doe");
    WriteRecord("3x3-cat.bin", Bytes(r));
    // Two right letters and one wrong one: the last square gets 'x' where the solution has 'N'.
    r.EntryGrid[0][0] = 'C';
    r.EntryGrid[1][1] = 'R';
    r.EntryGrid[2][2] = 'x';
    WriteRecord("3x3-cat-entries.bin", Bytes(r));

    // Four by four with two blacks and the German letters of language 4.
    fuzz::MakeSampleRecord(r, 4, fuzz::NoBlacks);
    // Column 4 of row 1, and below it column 1 of row 4: two opposite corners.
    r.SolutionGrid[3][0] = BLACK_CELL;
    r.SolutionGrid[0][3] = BLACK_CELL;
    r.SolutionGrid[1][1] = 0xC4; // Ä
    r.SolutionGrid[2][2] = 0xDF; // ß
    // The blacks change which squares start a word, so the numbering has to be done after they are
    // placed.
    fuzz::NumberWords(r);
    r.LanguageCode = 4;
    WriteRecord("4x4.bin", Bytes(r));
    // White squares get their solution byte. A black square gets 0, so the BLACK_CELL marker does
    // not end up among the entries.
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row)
            r.EntryGrid[col - 1][row - 1] = r.SolutionGrid[col - 1][row - 1] == BLACK_CELL
                ? 0
                : r.SolutionGrid[col - 1][row - 1];
    WriteRecord("4x4-solved.bin", Bytes(r));

    fuzz::MakeSampleRecord(r, 15, fuzz::Scattered);
    WriteRecord("15x15-scattered.bin", Bytes(r));
    fuzz::MakeSampleRecord(r, 15, fuzz::EvenCells);
    WriteRecord("15x15-even.bin", Bytes(r));

    fuzz::MakeSampleRecord(r, 23, fuzz::Diagonal);
    WriteRecord("23x23-diagonal.bin", Bytes(r));
    fuzz::MakeSampleRecord(r, 23, fuzz::NoBlacks);
    // Length bytes above the capacity.
    r.ClueTexts[0].Len = 0xFF;
    // The smallest length that is too long, in the last clue slot, beside the largest a byte can
    // hold in the first. The record target requires ClueText and AuthorText to stay within their
    // capacity whatever the length byte says.
    r.ClueTexts[MAX_CLUES - 1].Len = MAX_CLUE_LEN + 1;
    r.Author.Len = 0xFF;
    WriteRecord("23x23-open.bin", Bytes(r));

    // Grid sizes just outside the playable range, and a short input.
    fuzz::MakeSampleRecord(r, 5, fuzz::EvenCells);
    // Only the size changes from here on; the rest stays a sample record of size 5. The record
    // target expects ValidateRecord to refuse exactly the sizes outside 1 to MAX_GRID, so 0,
    // MAX_GRID + 1 and -1 must each give a message.
    r.GridSize = 0;
    WriteRecord("size-0.bin", Bytes(r));
    r.GridSize = MAX_GRID + 1;
    WriteRecord("size-24.bin", Bytes(r));
    r.GridSize = -1;
    WriteRecord("size-minus-1.bin", Bytes(r));
    // The length is passed because the NUL in the middle would otherwise end the string after one
    // byte. The targets fill the rest of the record with zeros.
    WriteRecord("short.bin", std::string("\x02\x00\xDB", 3));
}

// The first byte picks the grid size and the black pattern (see fuzz_progress).
std::string Pick(int n, int pattern)
{
    // The reverse of the target's arithmetic, which takes the remainder by MAX_GRID for the size
    // and the quotient for the pattern. With a MAX_GRID of 23, size 4 and pattern 1 give 23 + 3 =
    // 26, which reads back as 26 % 23 + 1 = 4 and 26 / 23 = 1. The sum must fit in one byte.
    return std::string(1, static_cast<char>(pattern * MAX_GRID + (n - 1)));
}

std::string FullGrid(int n, const std::string &ending)
{
    std::string text;
    for (int row = 0; row < n; ++row) {
        // Blanks run along diagonals, so they turn up at the start, inside and at the end of
        // lines. For n = 4 the rows are " BCD", "DEFG", "GHI " and "JK M".
        for (int col = 0; col < n; ++col)
            text += static_cast<char>((row + col) % 5 == 0 ? ' ' : 'A' + (row * 3 + col) % 26);
        text += ending;
    }
    return text;
}

void ProgressSeeds()
{
    // Just the pick byte, so the progress text is empty. Its length 0 is divisible by both 4 and
    // 32, which takes the target through its restore and save checks on files as well.
    Write("progress", "empty.txt", Pick(1, fuzz::NoBlacks));
    Write("progress", "1x1.txt", Pick(1, fuzz::NoBlacks) + "A\r\n");
    Write("progress", "4x4-crlf.txt", Pick(4, fuzz::NoBlacks) + FullGrid(4, "\r\n"));
    Write("progress", "4x4-lf.txt", Pick(4, fuzz::Diagonal) + FullGrid(4, "\n"));
    Write("progress", "4x4-cr.txt", Pick(4, fuzz::EvenCells) + FullGrid(4, "\r"));
    // The lines are "AB", an empty one, "C" and "D  E". Squares beyond the end of a line, and the
    // blanks inside the last one, must decode to 0.
    Write("progress", "4x4-short-lines.txt", Pick(4, fuzz::NoBlacks) + "AB\r\n\r\nC\nD  E\r");
    // The explicit length carries the text past its NUL. Reading stops at the NUL, so row 2 is
    // "EF" and rows 3 and 4 come out empty.
    Write("progress", "4x4-nul.txt",
          Pick(4, fuzz::NoBlacks) + std::string("ABCD\r\nEF\0GH\r\nIJKL\r\n", 18));
    Write("progress", "4x4-no-ending.txt", Pick(4, fuzz::NoBlacks) + "ABCD\r\nEFGH");
    Write("progress", "5x5-long-lines.txt",
          Pick(5, fuzz::EvenCells) + "ABCDEFGHIJ\r\nKLMNOPQRST\r\n\n\r\r\nUVWXYZ\r\nextra\r\nmore\r\n");
    Write("progress", "15x15-crlf.txt", Pick(15, fuzz::Scattered) + FullGrid(15, "\r\n"));
    Write("progress", "23x23-crlf.txt", Pick(23, fuzz::EvenCells) + FullGrid(23, "\r\n"));
    // Thirty lines of ten characters for a grid of 23: the last seven lines and columns 11 to 23
    // have no counterpart. Each part begins with a blank, so the CR that ends the second part
    // cannot merge with a following LF.
    Write("progress", "23x23-mixed.txt",
          Pick(23, fuzz::NoBlacks) + FullGrid(10, "\n") + FullGrid(10, "\r") + FullGrid(10, "\r\n"));
    Write("progress", "high-bytes.txt",
          Pick(3, fuzz::NoBlacks) + "\xC4\xD6\xDC\r\n\x8A\x8C\x9F\r\n\xDF\xDB\xFF\r\n");
}

void Cp1252Seeds()
{
    Write("cp1252", "ascii.txt", "Feline pet, 3 letters");
    // The letters b and e are written as \x62 and \x65 because a hex escape swallows every hex
    // digit that follows it; "\x9Cbe" would be read as one oversized escape.
    Write("cp1252", "latin.txt", "\xC3\x84rger \xC3\x96l \xC3\x9C\x62\x65r Stra\xC3\x9F\x65");
    // The non-ASCII characters here sit between 0x80 and 0x9F in Windows-1252, where the byte
    // differs from the code point: the euro sign U+20AC takes three bytes of UTF-8 and becomes
    // 0x80.
    Write("cp1252", "high-table.txt",
          "\xE2\x82\xAC \xE2\x80\x9E\x71\xE2\x80\x9C \xC5\xA0\xC5\x92\xC5\xB8 \xE2\x84\xA2");
    // In order: an overlong NUL, a surrogate, a code point above U+10FFFF, the control character
    // U+0081, and a three-byte character cut after two bytes. The first of them begins at index 3.
    Write("cp1252", "bad.txt", "ok \xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xC2\x81 \xE2\x82");
    // Read as Windows-1252, 0x81 at index 1 is the first undefined byte. The target wants the way
    // back to fail with index 1, although the euro sign before it takes three bytes of UTF-8, so
    // the position counts characters and not bytes.
    Write("cp1252", "raw-bytes.txt", "\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF");
}

// The text form of a sample record, numbered by the player's rules.
std::string TextOf(const TPuzzleRecord &r)
{
    std::string text = "author: " + r.AuthorText() + "\nlanguage: "
        + std::to_string(r.LanguageCode) + "\ngrid:\n";
    const int n = r.GridSize;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col)
            text += r.IsBlack(col, row)
                ? std::string("#")
                : Cp1252ToUtf8(std::string(1, static_cast<char>(r.Solution(col, row))));
        text += "\n";
    }
    // One walk over the grid meets across and down starts mixed, while the text lists all across
    // clues before the down clues. Hence two strings, joined at the end.
    std::string across = "across:\n";
    std::string down = "down:\n";
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) {
            // ClueNumberAt counts the starting squares up to this one, so a square that starts no
            // word would repeat an earlier number. The value is used only under the two start
            // tests below, and a square that starts both words puts the same number in both lists.
            const std::string number = std::to_string(ClueNumberAt(r, col, row)) + " ";
            if (IsAcrossStart(r, col, row))
                across += number + r.ClueText(r.Ref(col, row).Across) + "\n";
            if (IsDownStart(r, col, row))
                down += number + r.ClueText(r.Ref(col, row).Down) + "\n";
        }
    return text + across + down;
}

// Width byte (half the list width), line height byte, then the entry.
void ClueWrapSeeds()
{
    // The target doubles the first byte, so an odd width would lose one. The second byte, 14,
    // becomes a line height of 1 + 14 % 32 = 15.
    auto entry = [](int width, const std::string &text) {
        return std::string(1, static_cast<char>(width / 2)) + "\x0E" + text;
    };
    // The target's TextWidth gives this entry 65, well under 200, so it must stay whole and
    // measure one line: 15 + 2 = 17.
    Write("cluewrap", "short.txt", entry(200, "  1 Feline pet"));
    Write("cluewrap", "two-lines.txt", entry(120, " 12 Number after nine, in a clue long enough to wrap"));
    // Four M are 44 wide and two such words with their blank 91, so a width of 60 holds one word
    // on a line. There are far more words than four lines can take, yet the target demands that
    // the lines still join back to the full text.
    Write("cluewrap", "four-lines.txt",
          entry(60, "123 MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM MMMM"));
    Write("cluewrap", "no-blanks.txt", entry(40, "  7 Donaudampfschifffahrtsgesellschaft"));
    Write("cluewrap", "blanks.txt", entry(30, "  2    many     blanks      between   "));
    Write("cluewrap", "high-bytes.txt", entry(50, " 10 \xC4rger \x80 \x9F\xFF \xDF\xDF\xDF \x8A"));
}

void TextPuzzleSeeds()
{
    const std::string readme = "# A comment line starts with '#'. Blank lines are ignored.\n"
                               "author: Jane Doe\n"
                               "language: 0\n"
                               "grid:\n"
                               "CAT\n"
                               "ARE\n"
                               "TEN\n"
                               "across:\n"
                               "1 Feline pet\n"
                               "4 Exist, as we do\n"
                               "5 Number after nine\n"
                               "down:\n"
                               "1 Mouser\n"
                               "2 Form of \"to be\"\n"
                               "3 Perfect score\n";
    Write("textpuzzle", "readme.txt", readme);
    // The same text with CR LF endings, written below behind a UTF-8 byte order mark.
    std::string crlf;
    for (char c : readme) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    Write("textpuzzle", "readme-crlf.txt", "\xEF\xBB\xBF" + crlf);
    // Blacks start words inside the grid: the F below a black is 5 down, and the Ä to the right of
    // one is 6 across. The third grid row begins with '#' as a black square, the last line with
    // '#' as a comment.
    Write("textpuzzle", "blacks.txt",
          "author: --\n\nlanguage: 4\ngrid:\nAB#C\nDEFG\n#\xC3\x84IJ\nKL#M\n"
          "across:\n1 First\n4 Fourth\n6 Sixth\n7 Seventh\n"
          "down:\n1 One\n2 Two\n3 Three\n5 Five\n# trailing comment\n");
    Write("textpuzzle", "one-cell.txt", "grid:\nA\nacross:\n1 Just a letter\ndown:\n1 Again\n");
    Write("textpuzzle", "one-cell-no-down.txt", "grid:\nA\nacross:\n1 Just a letter\ndown:\n");
    static TPuzzleRecord r;
    fuzz::MakeSampleRecord(r, 15, fuzz::Scattered);
    Write("textpuzzle", "15x15.txt", TextOf(r));
    fuzz::MakeSampleRecord(r, 23, fuzz::EvenCells);
    r.LanguageCode = 8;
    r.SolutionGrid[0][0] = 0x8A; // Š
    Write("textpuzzle", "23x23.txt", TextOf(r));
    Write("textpuzzle", "ragged.txt", "grid:\nABC\nDE\nFGHI\nacross:\n1 x\ndown:\n1 y\n");
    // This grid numbers its across words 1, 4 and 5 and its down words 1, 2 and 3. The across clue
    // 2 therefore names no across word, and several words have no clue.
    Write("textpuzzle", "wrong-numbers.txt",
          "grid:\nCAT\nARE\nTEN\nacross:\n2 Feline pet\n4 Exist\ndown:\n1 Mouser\n");
    Write("textpuzzle", "no-grid.txt", "author: Nobody\nacross:\n1 Clue\n");
    Write("textpuzzle", "bad-language.txt", "language: 99\ngrid:\nAB\nCD\nacross:\n1 a\n3 b\n"
                                            "down:\n1 c\n2 d\n");
    Write("textpuzzle", "long-clue.txt",
          "grid:\nAB\nCD\nacross:\n1 " + std::string(200, 'x') + "\n3 b\ndown:\n1 c\n2 d\n");
    Write("textpuzzle", "empty.txt", "");
}

// .puz files, written here from the format's description: header, solution
// and player grids, NUL-terminated strings, optional sections.
uint16_t PuzSum(const std::string &bytes, uint16_t sum = 0)
{
    // Each step rotates the 16-bit sum right by one, the lowest bit coming round to the top, and
    // then adds the byte: a sum of 1 and the byte 0x41 give 0x8000 + 0x41 = 0x8041. Passing an
    // earlier result as sum continues over the next piece as if both were one string. Bytes are
    // read unsigned, so those above 0x7F are added at full value.
    for (unsigned char b : bytes) {
        sum = static_cast<uint16_t>((sum >> 1) | ((sum & 1) << 15));
        sum = static_cast<uint16_t>(sum + b);
    }
    return sum;
}

void PutShort(std::string &bytes, size_t at, uint16_t value)
{
    // Low byte first: 0x0401 is stored as 01 04. It overwrites two bytes that must already exist
    // and does not lengthen the string.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Four rounds, round i with key digit i: add the key digits to the letters in
// turn, rotate left by the digit, interleave the second half with the first.
std::string ScrambleLetters(std::string text, const int key[4])
{
    const size_t n = text.size();
    // Traced for "ABCD" with key 1 2 3 4, round 0: adding the digits gives "BDFH", rotating left
    // by 1 gives "DFHB", and the halves "DF" and "HB" interleave to "HDBF". The arithmetic holds
    // only for the letters A to Z.
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('A' + (text[i] - 'A' + key[i % 4]) % 26);
        // A digit that is not below the length means no rotation, since substr would throw for a
        // start beyond the end of a very short text.
        const size_t shift = static_cast<size_t>(key[round]) < n ? static_cast<size_t>(key[round]) : 0;
        text = text.substr(shift) + text.substr(0, shift);
        const std::string first = text.substr(0, n / 2);
        const std::string second = text.substr(n / 2);
        // Even positions take from the second half. With an odd length that half is one letter
        // longer, which matches the one extra even position.
        for (size_t i = 0; i < n; ++i)
            text[i] = i % 2 == 1 ? first[i / 2] : second[i / 2];
    }
    return text;
}

// What PuzFile turns into a file. Solution must hold Width * Height characters, and so must State
// unless it is empty. The defaults make a plain unscrambled puzzle, so a seed sets only what sets
// it apart.
struct TPuzLayout {
    int Width = 0;
    int Height = 0;
    std::string Solution; // rows from the top, '.' (or ':') for a black square
    std::string Title = "Seed puzzle";
    std::string Author = "Jane Doe";
    std::string Copyright = "(c) the authors";
    std::string Notes;
    std::string Version = "1.3";
    uint16_t Type = 1;
    // Not owned, and copied as a pointer along with the layout, so the four digits must live until
    // PuzFile has run.
    const int *Key = nullptr; // scramble with these four digits
    std::string Sections;     // appended after the strings as they are
    std::vector<std::string> Clues; // in word order; made up when empty
    std::string State;        // the player grid as saved; empty: unsolved
};

std::string PuzSection(const std::string &name, const std::string &data)
{
    // An eight-byte head of name, length and checksum, then the data and a closing NUL that
    // neither length nor checksum counts. The name must have four letters for the offsets 4 and 6
    // to be right. "42,0" makes a section of 8 + 4 + 1 = 13 bytes.
    std::string section = name + std::string(4, '\0') + data + std::string(1, '\0');
    PutShort(section, 4, static_cast<uint16_t>(data.size()));
    PutShort(section, 6, PuzSum(data));
    return section;
}

std::string PuzFile(TPuzLayout layout)
{
    const int w = layout.Width;
    const int h = layout.Height;
    // The bounds are tested before the solution is read, so a neighbour off the grid counts as
    // black. That is what lets words start in the first row and column.
    auto white = [&](int r, int c) {
        return r >= 0 && c >= 0 && r < h && c < w && layout.Solution[static_cast<size_t>(r * w + c)] != '.'
            && layout.Solution[static_cast<size_t>(r * w + c)] != ':';
    };
    // Made-up clues follow the grid's own numbering, where a word needs at least two squares.
    // Across is pushed before down for the same square, which gives the word order of the file.
    // This fills only the copy of the layout, and must come before the clue count goes into the
    // header.
    if (layout.Clues.empty()) {
        int number = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                if (!white(r, c))
                    continue;
                const bool across = !white(r, c - 1) && white(r, c + 1);
                const bool down = !white(r - 1, c) && white(r + 1, c);
                if (!across && !down)
                    continue;
                ++number;
                if (across)
                    layout.Clues.push_back("Across clue " + std::to_string(number));
                if (down)
                    layout.Clues.push_back("Down clue " + std::to_string(number));
            }
    }
    std::string solution = layout.Solution;
    std::string state = layout.State;
    // An unsolved player grid has '-' on white squares and repeats the black signs, so it is as
    // long as the solution.
    if (state.empty())
        for (char c : solution)
            state += c == '.' || c == ':' ? c : '-';
    uint16_t scrambledSum = 0;
    uint16_t scrambledTag = 0;
    if (layout.Key) {
        std::string letters;
        std::vector<size_t> where;
        // The letters are gathered column by column, while the solution is stored row by row. The
        // list of positions leads each scrambled letter back to a white square: in a 4x4 grid
        // without blacks the second letter comes from index 4.
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r)
                if (white(r, c)) {
                    letters += solution[static_cast<size_t>(r * w + c)];
                    where.push_back(static_cast<size_t>(r * w + c));
                }
        // Summed before scrambling, so that a reader who tries a key can tell whether the letters
        // came out right. The other checksums below are taken over the scrambled solution.
        scrambledSum = PuzSum(letters);
        scrambledTag = 4;
        const std::string mixed = ScrambleLetters(letters, layout.Key);
        for (size_t i = 0; i < where.size(); ++i)
            solution[where[i]] = mixed[i];
    }

    // A header of 52 zero bytes. The fields are written over it in place, and whatever is not set
    // below stays zero.
    std::string header(0x34, '\0');
    header.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    // The replaced stretch is as long as the version text, so the header keeps its size and the
    // later offsets stay valid.
    header.replace(0x18, layout.Version.size(), layout.Version);
    PutShort(header, 0x1E, scrambledSum);
    header[0x2C] = static_cast<char>(w);
    header[0x2D] = static_cast<char>(h);
    PutShort(header, 0x2E, static_cast<uint16_t>(layout.Clues.size()));
    PutShort(header, 0x30, layout.Type);
    PutShort(header, 0x32, scrambledTag);

    // An empty text still leaves its NUL. Without it, the texts after it would be read in the
    // wrong place.
    std::string strings;
    for (const std::string *text : {&layout.Title, &layout.Author, &layout.Copyright})
        strings += *text + '\0';
    for (const std::string &clue : layout.Clues)
        strings += clue + '\0';
    strings += layout.Notes + '\0';

    auto withNul = [](const std::string &text) { return text + std::string(1, '\0'); };
    uint16_t textSum = 0;
    for (const std::string *text : {&layout.Title, &layout.Author, &layout.Copyright})
        if (!text->empty())
            textSum = PuzSum(withNul(*text), textSum);
    for (const std::string &clue : layout.Clues)
        textSum = PuzSum(clue, textSum);
    // A comparison of text, which is enough for the versions used here: "2.0" and "1.3" include
    // the notes, "1.2c" does not.
    if (layout.Version >= "1.3" && !layout.Notes.empty())
        textSum = PuzSum(withNul(layout.Notes), textSum);

    // Covers the eight bytes from 0x2C: width, height, clue count, type and scramble tag. All of
    // them must be written before this line. The checksums stored later lie outside that stretch
    // and do not disturb it.
    const uint16_t headerSum = PuzSum(header.substr(0x2C, 8));
    const uint16_t parts[4] = {headerSum, PuzSum(solution), PuzSum(state), textSum};
    uint16_t fileSum = PuzSum(solution, headerSum);
    fileSum = PuzSum(state, fileSum);
    // The file checksum is one chain over header fields, solution, player grid and texts, so the
    // order of these steps is part of the format.
    uint16_t stringsInFile = fileSum;
    for (const std::string *text : {&layout.Title, &layout.Author, &layout.Copyright})
        if (!text->empty())
            stringsInFile = PuzSum(withNul(*text), stringsInFile);
    for (const std::string &clue : layout.Clues)
        stringsInFile = PuzSum(clue, stringsInFile);
    if (layout.Version >= "1.3" && !layout.Notes.empty())
        stringsInFile = PuzSum(withNul(layout.Notes), stringsInFile);
    PutShort(header, 0x00, stringsInFile);
    PutShort(header, 0x0E, headerSum);
    static const char low[] = "ICHE";
    static const char high[] = "ATED";
    // The low bytes of the four sums go to 0x10 to 0x13 and the high bytes to 0x14 to 0x17, each
    // XORed with a letter. A first sum of 0x1234 is stored as 0x49 ^ 0x34 = 0x7D and 0x41 ^ 0x12 =
    // 0x53.
    for (int i = 0; i < 4; ++i) {
        header[0x10 + i] = static_cast<char>(low[i] ^ (parts[i] & 0xFF));
        header[0x14 + i] = static_cast<char>(high[i] ^ (parts[i] >> 8));
    }
    return header + solution + state + strings + layout.Sections;
}

// The first byte of an importer seed holds its options (see ImportCheck.h).
std::string WithOptions(uint8_t options, const std::string &bytes)
{
    return std::string(1, static_cast<char>(options)) + bytes;
}

void PuzSeeds()
{
    TPuzLayout cat;
    cat.Width = cat.Height = 3;
    cat.Solution = "CATARETEN";
    cat.Clues = {"Feline pet", "Mouser", "Form of \"to be\"", "Perfect score", "Exist, as we do",
                 "Number after nine"};
    cat.Notes = "A tiny one.";
    Write("puz", "3x3.puz", WithOptions(0, PuzFile(cat)));

    TPuzLayout rebus;
    rebus.Width = 5;
    rebus.Height = 4;
    rebus.Solution = "HEART"
                     "O.N.E"
                     "PARTS"
                     "E.E.T";
    rebus.Version = "2.0";
    rebus.Author = "Ren\xC3\xA9 Caf\xC3\xA9";
    std::string grbs(20, '\0');
    // The top left square has the rebus. The grid's byte is one more than the key in the table, so
    // 1 here leads to entry 0, "HEART", while the solution keeps just the first letter.
    grbs[0] = 1;
    rebus.Sections = PuzSection("GRBS", grbs) + PuzSection("RTBL", " 0:HEART;") + PuzSection("LTIM", "42,0");
    Write("puz", "5x4-rebus.puz", WithOptions(0, PuzFile(rebus)));

    // Half solved by another player: letters in the player grid, a rebus
    // entry in RUSR, wrong, once wrong and revealed squares in GEXT, and
    // a stopped timer.
    TPuzLayout half = rebus;
    half.State = "H-ar-"
                 "-.N.-"
                 "P--t-"
                 "-.-.-";
    // One NUL-terminated string for each of the 20 squares, nearly all empty, 25 bytes in total.
    std::string rusr;
    for (int i = 0; i < 20; ++i)
        rusr += std::string(i == 0 ? "HEART" : "") + std::string(1, '\0');
    std::string gext(20, '\0');
    // The index is row * 5 + column, both from 0: 2 and 3 are the third and fourth squares of the
    // first row, 10 is the first square of the third.
    gext[2] = 0x20;
    gext[3] = 0x10;
    gext[10] = 0x40;
    // Assigning replaces the sections copied from the rebus layout, so GRBS and RTBL have to be
    // given again.
    half.Sections = PuzSection("GRBS", grbs) + PuzSection("RTBL", " 0:HEART;") + PuzSection("RUSR", rusr)
        + PuzSection("GEXT", gext) + PuzSection("LTIM", "754,1");
    Write("puz", "5x4-half-solved.puz", WithOptions(0, PuzFile(half)));

    static const int key[4] = {1, 2, 3, 4};
    TPuzLayout scrambled;
    scrambled.Width = scrambled.Height = 4;
    scrambled.Solution = "WORD"
                         "AREA"
                         "RENT"
                         "SAND";
    scrambled.Key = key;
    Write("puz", "4x4-scrambled.puz", WithOptions(2, PuzFile(scrambled)));

    TPuzLayout longClue = cat;
    longClue.Clues[0] = "A clue far longer than the player's clue field, so that it has to be cut "
                        "short at a blank before the end";
    // The text in front is 11 bytes long, so index 11 below is the first byte of the header, the
    // low half of the file checksum. A different prefix needs a different index.
    std::string stray = "junk before" + PuzFile(longClue) + "and after";
    stray[11] ^= 0x55; // damages the file checksum
    Write("puz", "stray-bytes-shorten.puz", WithOptions(1, stray));

    TPuzLayout diagramless;
    diagramless.Width = diagramless.Height = 3;
    diagramless.Solution = "AB:CDE:FG";
    diagramless.Type = 0x0401;
    Write("puz", "diagramless.puz", WithOptions(0, PuzFile(diagramless)));

    TPuzLayout german;
    german.Width = german.Height = 3;
    // Windows-1252 bytes. The last row is split into two literals because "\xDFE" would be read as
    // a single escape.
    german.Solution = "\xC4RG"
                      "OHE"
                      "L\xDF"
                      "E";
    german.Version = "1.2c";
    Write("puz", "german-language-4.puz", WithOptions(5 << 3, PuzFile(german)));

    const std::string whole = PuzFile(cat);
    Write("puz", "cut-short.puz", WithOptions(0, whole.substr(0, whole.size() / 2)));
    Write("puz", "header-only.puz", WithOptions(0, whole.substr(0, 0x34)));
}

void IpuzSeeds()
{
    Write("ipuz", "3x3.ipuz", WithOptions(0, R"({
  "version": "http://ipuz.org/v2",
  "kind": ["http://ipuz.org/crossword#1"],
  "title": "Tiny", "author": "Jane Doe", "copyright": "(c) the authors",
  "dimensions": {"width": 3, "height": 3},
  "puzzle": [[1, 2, 3], [4, 0, 0], [5, 0, 0]],
  "solution": [["C", "A", "T"], ["A", "R", "E"], ["T", "E", "N"]],
  "clues": {
    "Across": [[1, "Feline pet"], [4, "Exist, as we do"], [5, "Number after nine"]],
    "Down": [[1, "Mouser"], [2, "Form of \"to be\""], [3, "Perfect score"]]
  }
})"));
    // Different spellings side by side: width as a string and height as a number; squares as
    // numbers, strings and objects; clues as objects, pairs and a bare string. "X" is declared as
    // the block sign, and the null is a square left out of the grid.
    Write("ipuz", "5x4-styles.ipuz", WithOptions(0, R"({
  "kind": ["https://ipuz.org/crossword"],
  "title": "<b>Styled</b> &amp; shaped",
  "notes": "Line one<br>line two &hellip; &#x20AC; &#8364; &eacute;",
  "author": "Ren&eacute; Caf&eacute;",
  "block": "X",
  "dimensions": {"width": "5", "height": 4},
  "puzzle": [[{"cell": 1, "style": {"shapebg": "circle"}}, 0, 2, 0, "3"],
             [0, "X", 0, "X", 0], [4, 0, 0, 0, 0], [0, "X", 0, null, 0]],
  "solution": [[{"value": "HEART"}, "E", "A", "R", "T"], ["O", "X", "N", "X", "E"],
               ["P", "A", "R", "T", "S"], ["E", "X", "E", null, "T"]],
  "clues": {
    "Across": [{"number": 1, "clue": "<i>Organ</i>"}, {"label": "4", "clue": "Bits"}],
    "Down:Down": ["Jump", [2, "Two"], {"number": 3, "clue": "Once &amp; more"}]
  }
})"));
    // A byte order mark, blanks and a function call surround the object, so the text is not plain
    // JSON until they are removed.
    Write("ipuz", "wrapped.ipuz", WithOptions(0, "\xEF\xBB\xBF  ipuz({\"kind\": [\"http://ipuz.org/crossword#1\"], "
                                                 "\"dimensions\": {\"width\": 1, \"height\": 1}, "
                                                 "\"solution\": [[\"a\"]], \"clues\": {\"Across\": [[1, \"A\"]], "
                                                 "\"Down\": [[1, \"B\"]]}});\n"));
    // RunKelvo's solve field beside a "saved" grid of {"value": ...} squares.
    Write("ipuz", "solve-field.ipuz", WithOptions(0, R"({
  "kind": ["http://ipuz.org/crossword#1"], "block": "@",
  "dimensions": {"width": 2, "height": 2},
  "puzzle": [[1, 0], [0, "@"]],
  "solution": [["A", "B"], ["C", "@"]],
  "saved": [[{"value": "a"}, ""], [0, "@"]],
  "clues": {"Across": [[1, "x"]], "Down": [[1, "z"]]},
  "org.runkelvo.solve": {"marks": ["15", "80"], "seconds": 75, "stopped": true}
})"));
    Write("ipuz", "sudoku.ipuz", WithOptions(0, R"({"kind": ["http://ipuz.org/sudoku#1"]})"));
    // The text ends inside a key, which leaves the string and the object open.
    Write("ipuz", "broken.ipuz", WithOptions(0, R"({"kind": ["http://ipuz.org/crossword#1"], "dimen)"));
    // The puzzle grid swaps the numbers 1 and 2 against reading order.
    Write("ipuz", "wrong-numbers.ipuz", WithOptions(16, R"({
  "kind": ["http://ipuz.org/crossword#1"],
  "dimensions": {"width": 2, "height": 2},
  "puzzle": [[2, 1], [3, 0]],
  "solution": [["A", "B"], ["C", "D"]],
  "clues": {"Across": ["x", "y"], "Down": ["z", "w"]}
})"));
    Write("ipuz", "diagonal.ipuz", WithOptions(0, R"({
  "kind": ["http://ipuz.org/crossword#1"],
  "dimensions": {"width": 2, "height": 2},
  "solution": [["A", "B"], ["C", "D"]],
  "clues": {"Across": ["x", "y"], "Down": ["z", "w"], "Diagonal": ["q"]}
})"));
    Write("ipuz", "long-texts-shorten.ipuz", WithOptions(1, R"({
  "kind": ["http://ipuz.org/crossword#1"],
  "author": "An author whose name is a good deal longer than the sixty bytes it may use",
  "dimensions": {"width": 2, "height": 2},
  "solution": [["\u00c4", "B"], ["C", "\u00df"]],
  "clues": {"Across": [[1, "A clue far longer than the player's clue field, so that it has to be cut short at a blank"],
                       [3, "Second"]],
            "Down": [[1, "Third"], [2, "Fourth"]]}
})"));
}

// Full puzzles with bars on either side of an edge, a void and a given
// square, shading beside a bar, and clues with styles and enumerations:
//
//     A | B C        across: 2 BC, 4 DE, 5 GH
//     D   E | F      down:   1 ADG, 2 BE, 3 CF
//          ---
//     G   H   ~
void FullPuzzleSeeds()
{
    // One puzzle is changed step by step, and each seed contains the earlier changes that were not
    // undone.
    TFullPuzzle puzzle;
    puzzle.Resize(3, 3);
    const char *answers = "ABCDEFGH";
    for (int i = 0; i < 8; ++i)
        puzzle.Cells[size_t(i)].Answer = std::string(1, answers[i]);
    puzzle.Cells[8].Black = puzzle.Cells[8].Void = true;
    // Index takes the column first. Each bar is stored on one square only: the first on the right
    // of A, the next on the left of F, so a reader has to look at both sides of an edge. The bar
    // after A is why 2 across begins at B.
    puzzle.Cells[puzzle.Index(1, 1)].Bars = BAR_RIGHT;
    puzzle.Cells[puzzle.Index(3, 2)].Bars = BAR_LEFT;
    puzzle.Cells[puzzle.Index(2, 2)].Bars = BAR_BOTTOM;
    puzzle.Cells[puzzle.Index(3, 2)].Shade = 0xC0C0C0;
    puzzle.Cells[puzzle.Index(2, 1)].Given = true;
    puzzle.Entries[puzzle.Index(2, 1)] = "B";
    puzzle.Entries[puzzle.Index(1, 1)] = "A";
    // Each style gives a start, a length and the style bits: {14, 6} is the word "italic". The é
    // takes two bytes, so a length of 5 covers "Café" when counted in bytes.
    puzzle.Across = {{2, "Bold and then italic", {{0, 4, STYLE_BOLD}, {14, 6, STYLE_ITALIC}}, "2"},
                     {4, "Caf\xC3\xA9 half", {{0, 5, STYLE_BOLD | STYLE_ITALIC}}, ""},
                     {5, "Two letters (2)", {}, "2"}};
    puzzle.Down = {{1, "Down one", {}, "3"}, {2, "Down two", {}, "1-1"}, {3, "Down three", {}, ""}};
    puzzle.Title = "Barred";
    puzzle.CollectAlphabet();
    Write("fullpuzzle", "barred.bin", EncodeFullPuzzle(puzzle));
    puzzle.HasSolution = false;
    for (TFullClue &clue : puzzle.Across)
        clue.Styles.clear();
    // A record's length of zero bytes follows the puzzle and its trailer, which gives the target's
    // SplitPuzzleTail a tail to take apart.
    Write("fullpuzzle", "barred-enumerations.bin", FullPuzzleWithTrailer(puzzle) + std::string(RECORD_SIZE, '\0'));

    // A square with further right answers, hints with and without the other
    // extras of a clue, and stretches in the styles beyond bold and italic.
    puzzle.HasSolution = true;
    puzzle.Cells[puzzle.Index(1, 2)].OtherAnswers = {"O", "\xC3\x84"};
    puzzle.Across[0].Styles = {{0, 4, STYLE_UNDERLINE | STYLE_STRIKE}, {5, 3, STYLE_SUBSCRIPT},
                               {14, 6, STYLE_SUPERSCRIPT | STYLE_SMALL_CAPS | STYLE_BOLD}};
    puzzle.Across[0].Hint = "A hint";
    // This clue has neither styles nor an enumeration, so its hint stands alone; the across clue
    // above has all three.
    puzzle.Down[2].Hint = "Caf\xC3\xA9";
    // Called again because O and Ä were added as answers after the first call.
    puzzle.CollectAlphabet();
    Write("fullpuzzle", "alternatives-hints.bin", EncodeFullPuzzle(puzzle));

    // The solve a file carries: marks on some squares and a stopped timer.
    puzzle.Solve.Marks.assign(puzzle.Cells.size(), 0);
    // Marks are indexed like the squares, so the assign above must size the list first.
    puzzle.Solve.Marks[puzzle.Index(1, 1)] = SOLVE_WRONG | SOLVE_CHECKED;
    puzzle.Solve.Marks[puzzle.Index(3, 1)] = SOLVE_PENCILLED;
    puzzle.Solve.Marks[puzzle.Index(1, 3)] = SOLVE_REVEALED;
    puzzle.Solve.Seconds = 754;
    puzzle.Solve.TimerStopped = true;
    Write("fullpuzzle", "file-solve.bin", EncodeFullPuzzle(puzzle));
}

} // namespace

int main(int argc, char **argv)
{
    // Wrong usage returns 2, which sets it apart from the 1 of a seed that cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    Root = argv[1];
    RecordSeeds();
    ProgressSeeds();
    Cp1252Seeds();
    ClueWrapSeeds();
    TextPuzzleSeeds();
    PuzSeeds();
    IpuzSeeds();
    FullPuzzleSeeds();
    return 0;
}
