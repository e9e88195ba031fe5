// SPDX-License-Identifier: MIT
#include "ImportedPuzzle.h"

#include "AcrossLiteText.h"
#include "IpuzFile.h"
#include "JpzFile.h"
#include "PuzFile.h"
#include "TextPuzzle.h"
#include "XdFile.h"
#include "ProgramWriter.h"
#include "ZipArchive.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// Tells what kind of puzzle file a string of bytes is, and sends it to the reader or writer of
// that kind. DetectSourceKind tries the content first, in an order that matters, because one
// format can carry the signs of another; the file's name counts when the opening bytes settle
// nothing, and the lines of the text come last. The functions that read and write are switches on
// the kind and keep no state. A kind they cannot handle comes back as an error in the result.
bool StartsWith(const std::string &text, size_t at, const std::string &prefix)
{
    // `at` may equal the size, which gives false for a prefix that is not empty, but must not
    // exceed it, or compare throws std::out_of_range.
    return text.compare(at, prefix.size(), prefix) == 0;
}

std::string LowerExtension(const std::string &path)
{
    return LowerAscii(std::filesystem::path(path).extension().string());
}

// The format a file's name gives (.puz, .ipuz, .jpz or .xd, in any case);
// Unknown for any other.
TSourceKind KindOfName(const std::string &path)
{
    const std::string extension = LowerExtension(path);
    return extension == ".puz"    ? TSourceKind::Puz
         : extension == ".ipuz" ? TSourceKind::Ipuz
         : extension == ".jpz"  ? TSourceKind::Jpz
         : extension == ".xd"   ? TSourceKind::Xd
                                : TSourceKind::Unknown;
}
} // namespace

bool IsPuzzleProgram(std::string_view head, std::string_view tail, long long size)
{
    // The literal is split because the E would otherwise be read as another hexadecimal digit of
    // the escape.
    if (head.substr(0, 4) == "\x7F" "ELF")
        return true;
    // The byte looked at is the second of the record, the high byte of its grid size. It is zero
    // in a record, while a text has a character there; a ZIP archive could have a zero there too,
    // hence the second test.
    if (size == PROGRAM_FILE_SIZE && tail.size() >= RECORD_SIZE)
        // GridSize is the record's first field, 1 to MAX_GRID in a sound
        // record; a damaged one still makes a program, whose record is refused.
        return tail[tail.size() - RECORD_SIZE + 1] == '\0' && !LooksLikeZip(std::string(head.substr(0, 4)));
    // A program that carries a full puzzle: the trailer sits before the record.
    return size > PROGRAM_FILE_SIZE + static_cast<long long>(FULL_TRAILER_SIZE) && tail.size() >= PROGRAM_TAIL_SIZE
        && FullPuzzleLength(tail.data() + tail.size() - PROGRAM_TAIL_SIZE);
}

TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path)
{
    // The whole file serves as both head and tail. Programs go first because they end in a record,
    // whose text could match a later test.
    if (IsPuzzleProgram(bytes, bytes, static_cast<long long>(bytes.size())))
        return TSourceKind::Program;
    // A record's clue could hold the .puz magic, so records are known first.
    if (bytes.size() == RECORD_SIZE && static_cast<uint8_t>(bytes[1]) == 0 && bytes[0] >= 1 && bytes[0] <= MAX_GRID)
        return TSourceKind::Record;
    if (FindPuzMagic(bytes) != std::string::npos)
        return TSourceKind::Puz;
    // From here on the first visible character counts, so a BOM and leading blanks are passed
    // over. In a file of blanks alone `at` ends at the size, which is why the tests below check
    // it.
    size_t at = StartsWith(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    if (at < bytes.size() && (bytes[at] == '{' || StartsWith(bytes, at, "ipuz(")))
        return TSourceKind::Ipuz;
    if (LooksLikeZip(bytes))
        return TSourceKind::Jpz;
    const std::string extension = LowerExtension(path);
    // A text that opens with '<' is settled in this block and does not reach the name test: XML
    // named "a.puz" without either crossword word is Unknown.
    if (at < bytes.size() && bytes[at] == '<') {
        if (StartsWith(bytes, at, "<ACROSS PUZZLE"))
            return TSourceKind::AcrossLite;
        // Other XML (a web page, say) is no crossword file.
        const bool jpz = extension == ".jpz" || bytes.find("crossword-compiler") != std::string::npos
            || bytes.find("rectangular-puzzle") != std::string::npos;
        return jpz ? TSourceKind::Jpz : TSourceKind::Unknown;
    }
    // The name is asked late, so a JSON object named "a.puz" has already been taken for ipuz.
    if (const TSourceKind named = KindOfName(path); named != TSourceKind::Unknown)
        return named;
    // An empty text is the text form's to report.
    if (bytes.find_first_not_of(" \t\r\n", at) == std::string::npos)
        return TSourceKind::Text;
    // A clue line is just remembered, as a later line with a key of the text form still makes the
    // file Text. In "D12. Pet" the first non-digit after the D is at index 3, a dot, so it counts.
    bool xdClue = false;
    for (const std::string &raw : SplitLines(bytes)) {
        const std::string line = TrimBlanks(raw);
        if (line.size() > 2 && (line[0] == 'A' || line[0] == 'D') && std::isdigit(static_cast<unsigned char>(line[1]))) {
            const size_t dot = line.find_first_not_of("0123456789", 1);
            xdClue = xdClue || (dot != std::string::npos && line[dot] == '.');
        }
        const size_t colon = line.find(':');
        if (colon != std::string::npos && IsTextPuzzleKey(line.substr(0, colon)))
            return TSourceKind::Text;
    }
    return xdClue ? TSourceKind::Xd : TSourceKind::Unknown;
}

std::string UnknownFormatMessage()
{
    return "not a crossword file RunKelvo reads: it reads .puz, .ipuz, .jpz (bare or zipped), .xd and Across Lite"
           " text files, puzzle programs and its own puzzle text";
}

TImportResult ReadPuzzleSource(TSourceKind kind, const std::string &bytes, const TImportOptions &options)
{
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added later.
    switch (kind) {
    case TSourceKind::Text:
        return ReadTextPuzzle(bytes, options);
    case TSourceKind::Puz:
        return ReadPuz(bytes, options);
    case TSourceKind::Ipuz:
        return ReadIpuz(bytes, options);
    case TSourceKind::Jpz:
        return ReadJpz(bytes, options);
    case TSourceKind::Xd:
        return ReadXd(bytes, options);
    case TSourceKind::AcrossLite:
        return ReadAcrossLiteText(bytes, options);
    case TSourceKind::Program:
    case TSourceKind::Record:
    case TSourceKind::Unknown:
        break;
    }
    TImportResult result;
    result.Errors.push_back({0, kind == TSourceKind::Unknown ? UnknownFormatMessage()
                                                             : std::string("a puzzle program or record, not a puzzle source")});
    return result;
}

TSourceKind WrittenKindOf(const std::string &path)
{
    const TSourceKind named = KindOfName(path);
    // An .xd file can be read but not written, so its name gives Unknown here.
    return named == TSourceKind::Xd ? TSourceKind::Unknown : named;
}

TWrittenFile WritePuzzleFile(TSourceKind kind, const TFullPuzzle &puzzle)
{
    switch (kind) {
    case TSourceKind::Puz:
        return WritePuzFile(puzzle);
    case TSourceKind::Ipuz:
        return WriteIpuzFile(puzzle);
    case TSourceKind::Jpz:
        return WriteJpzFile(puzzle);
    default:
        return {std::string(), "RunKelvo writes crossword files as .puz, .ipuz and .jpz only", {}};
    }
}

TWrittenFile WriteSolveIntoFile(TSourceKind kind, const std::string &original, const TFullPuzzle &puzzle)
{
    switch (kind) {
    case TSourceKind::Puz:
        return WriteSolveIntoPuz(original, puzzle);
    case TSourceKind::Ipuz:
        return WriteSolveIntoIpuz(original, puzzle);
    case TSourceKind::Jpz:
        return WriteSolveIntoJpz(original, puzzle);
    default:
        return {std::string(), "RunKelvo writes a solve into .puz, .ipuz and .jpz files only", {}};
    }
}
