// SPDX-License-Identifier: MIT
// runkelvo-pack: turns a puzzle text, a .puz or an ipuz file into a puzzle
// program (the RunKelvo player with the puzzle record at its tail) or into a
// .puz, .ipuz or .jpz crossword file, moves the
// puzzle of an existing program onto another build of the player, and shows
// the text form of a record or of an imported puzzle.
#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "OpenPuzzle.h"
#include "ProgramWriter.h"
#include "PuzFile.h"
#include "PuzzleBuilder.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/Utf8Text.h"
#include "puzzle/StartUp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const char *const PROGRAM = "runkelvo-pack";
// A file that cannot be read, packed or written, or output that is lost.
constexpr int EXIT_FILE_ERROR = 1;
// A mistake in the options or arguments.
constexpr int EXIT_USAGE = 2;
// The puzzle argument that names the standard input.
const std::string STANDARD_INPUT = "-";

// Set when a write to the standard output or error fails: the run then ends
// with EXIT_FILE_ERROR even when everything else went well.
bool OutputLost = false;

// One line on the standard error, with control characters escaped so that a
// file name or a clue can neither break the line nor drive the terminal.
void Report(const std::string &line)
{
    const std::string shown = EscapeControls(line) + "\n";
    if (std::fwrite(shown.data(), 1, shown.size(), stderr) != shown.size() || std::fflush(stderr) != 0)
        OutputLost = true;
}

// Writes `text` to the standard output; a failure is reported where it can be.
bool WriteOut(const std::string &text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    const int err = errno;
    OutputLost = true;
    Report(std::string(PROGRAM) + ": cannot write to the standard output: " + std::strerror(err));
    return false;
}

void PrintUsage(std::ostream &out)
{
    out << "Usage: runkelvo-pack PUZZLE.txt [-o OUT] [--player PATH] [--record-only]\n"
           "       runkelvo-pack PUZZLE -o OUT.puz|OUT.ipuz|OUT.jpz [--key NNNN]\n"
           "       runkelvo-pack PUZZLE.puz|.ipuz|.jpz|.xd [-o OUT] [--key NNNN] [--language N] [--shorten]\n"
           "       runkelvo-pack PROGRAM.run --player NEW -o OUT.run\n"
           "       runkelvo-pack - -o OUT [OPTION]...\n"
           "       runkelvo-pack --dump FILE [--key NNNN] [--language N] [--shorten]\n"
           "       runkelvo-pack --open FILE\n"
           "       runkelvo-pack --save OUT.puz|OUT.ipuz|OUT.jpz [--into] < PUZZLE\n"
           "\n"
           "Packs a puzzle into a puzzle program: the RunKelvo player padded with zero\n"
           "bytes to " << GroupDigits(PUZZLE_FILE_THRESHOLD)
        << " bytes, then the " << GroupDigits(RECORD_SIZE) << "-byte puzzle record\n"
           "(" << GroupDigits(PROGRAM_FILE_SIZE) << " bytes in all, mode 0755). A puzzle the record cannot hold\n"
           "whole (a rebus, circles, shading, notes, long or non-Windows-1252 texts, a\n"
           "grid that is not a square of at most 23) is carried whole before a record\n"
           "copy, the nearest record; warnings say what that copy loses. The puzzle is\n"
           "a text (see README), a .puz file, an ipuz crossword, a .jpz file (bare or\n"
           "zipped), an .xd file or an Across Lite text, known by its content; a\n"
           "scrambled .puz file is unscrambled with the key found by trying\n"
           "all 10,000. Given a puzzle program or a record file, it puts the same\n"
           "puzzle after another player; a program of the same file name keeps the\n"
           "solver's letters. A PUZZLE (or a --dump FILE) of '-' is read from the\n"
           "standard input, to its end.\n"
           "\n"
           "When OUT ends in .puz, .ipuz or .jpz (in any case), the puzzle of any of\n"
           "these sources is written as a crossword file of that format instead, with\n"
           "the solver's letters it carries. A puzzle the format cannot hold is refused\n"
           "in one sentence and nothing is written (a .puz file has no bars, no void\n"
           "squares, one answer a square, a solution, Windows-1252 text and at most\n"
           "255 squares a side); warnings name what the file leaves out (shading or\n"
           "given letters in a .puz file, say). The file takes the mode of the one it\n"
           "replaces, else 0666 less the umask.\n"
           "\n"
           "  -o, --output OUT  where to write (default: PUZZLE with the extension .run,\n"
           "                    or .rec with --record-only); .puz, .ipuz or .jpz writes\n"
           "                    that crossword file; an existing OUT must be a regular\n"
           "                    file, replaced only once the new one is complete\n"
           "  --player PATH     the player program (default: RunKelvo beside runkelvo-pack)\n"
           "  --record-only     write only the puzzle record (the record copy)\n"
           "  --key NNNN        the four-digit key of a scrambled .puz file, used\n"
           "                    instead of the key found\n"
           "  --language N      the language (0 to 8) whose letters the player takes;\n"
           "                    by default the one with the fewest extra letters that\n"
           "                    holds every letter of the solution\n"
           "  --shorten         accepted for older scripts: the record copy always\n"
           "                    cuts clues over " << MAX_CLUE_LEN << " and an author over " << MAX_AUTHOR_LEN
        << " bytes at a\n"
           "                    blank, ending them with '…'; the full puzzle is never cut\n"
           "  --dump FILE       print the text form of the puzzle of FILE: a puzzle\n"
           "                    program (its full puzzle when it carries one), a\n"
           "                    record file, a text, a .puz, ipuz, .jpz, .xd or Across\n"
           "                    Lite text file\n"
           "  --open FILE       write the puzzle RunKelvo plays for FILE to the\n"
           "                    standard output (RunKelvo FILE runs this): the full\n"
           "                    puzzle, its 16-byte trailer, then the record copy\n"
           "  --save OUT        write the puzzle RunKelvo hands over on the standard input\n"
           "                    (the full puzzle as --open gives it, without trailer or\n"
           "                    record: its letters, marks and time) as the crossword\n"
           "                    file OUT, a .puz, .ipuz or .jpz file as for -o; RunKelvo's\n"
           "                    File > Save As runs this\n"
           "  --into            with --save, write the solve into OUT when it exists\n"
           "                    rather than rebuilding it; every other byte stays. In a\n"
           "                    .puz file only its player grid, its RUSR, GEXT marks and\n"
           "                    LTIM sections and its checksums change; in an ipuz file\n"
           "                    the \"saved\" grid and the \"org.runkelvo.solve\" field\n"
           "                    (marks and time); in a .jpz file (zipped or not) the\n"
           "                    cells' solve-state and solve-status=\"revealed\" and the\n"
           "                    timer's initial-value. Refused, with nothing written,\n"
           "                    when OUT holds another grid, other black squares or\n"
           "                    other answers, or changes while it is written (a\n"
           "                    missing OUT is written as --save alone writes it)\n"
           "  -h, --help        show this help\n"
           "  --version         show the version\n"
           "\n"
           "Errors are reported as FILE:LINE: message or FILE: message, and nothing is\n"
           "written; warnings as FILE: warning: message. Each takes one line: control\n"
           "characters of file names and texts are shown escaped, as \\n or \\x1b.\n"
           "\n"
           "Exit status: 0 when all went well, 1 when a file cannot be read, packed or\n"
           "written (or the standard output or error cannot be written), 2 when the\n"
           "options or arguments are wrong.\n";
}

struct TOptions {
    std::string Input;
    std::optional<std::string> Output;
    std::optional<std::string> Player;
    std::optional<std::string> Dump;
    std::optional<std::string> Open;
    std::optional<std::string> Save;
    std::optional<std::string> Key;
    std::optional<std::string> Language;
    bool RecordOnly = false;
    bool Shorten = false;
    bool Into = false;
    bool Help = false;
    bool Version = false;

    TImportOptions Import() const
    {
        TImportOptions import;
        import.Key = Key.value_or(std::string());
        if (Language)
            import.Language = std::stoi(*Language);
        import.Shorten = Shorten;
        return import;
    }
};

struct TUsageError {
    std::string Message;
};

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string> &args, size_t &i, const std::string &name,
               std::optional<std::string> &value)
{
    const std::string &arg = args[i];
    std::string given;
    if (arg == name) {
        if (i + 1 >= args.size())
            throw TUsageError{name + " needs a value"};
        given = args[++i];
    } else if (name.size() > 2 && arg.compare(0, name.size() + 1, name + "=") == 0) {
        given = arg.substr(name.size() + 1);
    } else {
        return false;
    }
    if (value)
        throw TUsageError{name + " is given twice"};
    if (given.empty())
        throw TUsageError{name + " needs a value"};
    value = given;
    return true;
}

TOptions ParseArguments(const std::vector<std::string> &args)
{
    TOptions options;
    bool positionalOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                positionalOnly = true;
            } else if (arg == "-h" || arg == "--help") {
                options.Help = true;
            } else if (arg == "--version") {
                options.Version = true;
            } else if (arg == "--record-only") {
                options.RecordOnly = true;
            } else if (arg == "--shorten") {
                options.Shorten = true;
            } else if (arg == "--into") {
                options.Into = true;
            } else if (TakeValue(args, i, "-o", options.Output) || TakeValue(args, i, "--output", options.Output)
                       || TakeValue(args, i, "--player", options.Player)
                       || TakeValue(args, i, "--dump", options.Dump)
                       || TakeValue(args, i, "--open", options.Open)
                       || TakeValue(args, i, "--save", options.Save)
                       || TakeValue(args, i, "--key", options.Key)
                       || TakeValue(args, i, "--language", options.Language)) {
            } else {
                throw TUsageError{"unknown option '" + arg + "'"};
            }
            continue;
        }
        if (!options.Input.empty())
            throw TUsageError{"one puzzle text at a time ('" + options.Input + "' and '" + arg + "')"};
        options.Input = arg;
    }
    if (options.Help || options.Version)
        return options;
    if (options.Key && (options.Key->size() != 4 || options.Key->find_first_not_of("0123456789") != std::string::npos))
        throw TUsageError{"--key takes the four digits of a scrambled puzzle, not '" + *options.Key + "'"};
    if (options.Language
        && (options.Language->size() != 1 || (*options.Language)[0] < '0' || (*options.Language)[0] > '8'))
        throw TUsageError{"--language takes a number from 0 to 8, not '" + *options.Language + "'"};
    if (options.Save) {
        if (!options.Input.empty() || options.Output || options.Player || options.RecordOnly || options.Dump
            || options.Open || options.Key || options.Language || options.Shorten)
            throw TUsageError{"--save takes a file name and no other argument (the puzzle comes on the standard"
                              " input)"};
        if (WrittenKindOf(*options.Save) == TSourceKind::Unknown)
            throw TUsageError{"--save writes a .puz, .ipuz or .jpz file, not '" + *options.Save + "'"};
        return options;
    }
    if (options.Into)
        throw TUsageError{"--into has no use without --save"};
    if (options.Open) {
        if (!options.Input.empty() || options.Output || options.Player || options.RecordOnly || options.Dump
            || options.Key || options.Language || options.Shorten)
            throw TUsageError{"--open takes a file and no other argument"};
        return options;
    }
    if (options.Dump) {
        if (!options.Input.empty() || options.Output || options.Player || options.RecordOnly)
            throw TUsageError{"--dump takes a file and no other argument but --key, --language and --shorten"};
        return options;
    }
    if (options.Input.empty())
        throw TUsageError{"no puzzle text given"};
    if (options.Input == STANDARD_INPUT && !options.Output)
        throw TUsageError{"a puzzle read from the standard input ('-') needs -o OUT"};
    if (options.RecordOnly && options.Player)
        throw TUsageError{"--player has no use with --record-only"};
    if (options.Output && WrittenKindOf(*options.Output) != TSourceKind::Unknown && (options.RecordOnly || options.Player))
        throw TUsageError{"-o " + *options.Output + " writes a crossword file, not a program: "
                          + (options.Player ? "--player" : "--record-only") + " has no use"};
    return options;
}

bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    return a != STANDARD_INPUT && b != STANDARD_INPUT && std::filesystem::equivalent(a, b, error);
}

int Fail(const std::string &message)
{
    Report(message);
    return EXIT_FILE_ERROR;
}

// How the input is named in messages.
std::string DisplayName(const std::string &path)
{
    return path == STANDARD_INPUT ? "standard input" : path;
}

std::string ReadInput(const std::string &path, std::string &bytes)
{
    return path == STANDARD_INPUT ? ReadPuzzleStream(STDIN_FILENO, bytes) : ReadPuzzleFile(path, bytes);
}

void PrintMessages(const std::string &path, const std::vector<TPuzzleError> &messages, const std::string &kind)
{
    for (const TPuzzleError &message : messages) {
        TPuzzleError shown = message;
        shown.Message = kind + message.Message;
        Report(FormatPuzzleError(DisplayName(path), shown));
    }
}

// The puzzle of a source, read into the model the builder takes. Puzzle
// programs and records are not read here: `kind` tells the caller about them,
// and `bytes` holds the whole file.
TImportResult ReadSource(const std::string &path, const TOptions &options, TSourceKind &kind, std::string &bytes)
{
    TImportResult result;
    const std::string failure = ReadInput(path, bytes);
    if (!failure.empty()) {
        kind = TSourceKind::Text;
        result.Errors.push_back({0, failure});
        return result;
    }
    kind = DetectSourceKind(bytes, path);
    if (kind == TSourceKind::Program || kind == TSourceKind::Record)
        return result;
    return ReadPuzzleSource(kind, bytes, options.Import());
}

// A program or record file: its full puzzle when it carries one, its record otherwise.
int PrintProgramPuzzle(const std::string &name, const std::string &bytes)
{
    TFullPuzzle full;
    TPuzzleRecord record{};
    bool hasFull = false;
    const TIoResult found = PuzzleAtEnd(name, bytes, full, record, hasFull);
    if (!found.Ok)
        return Fail(found.Message);
    if (hasFull)
        return WriteOut(DumpFullPuzzle(full)) ? 0 : EXIT_FILE_ERROR;
    if (!WriteOut(DumpTextPuzzle(record)))
        return EXIT_FILE_ERROR;
    const std::string loss = CheckDumpRoundTrip(record);
    if (!loss.empty())
        Report(name + ": warning: " + loss);
    return 0;
}

// Any source is shown as the text that packs into the same full puzzle.
int Dump(const TOptions &options)
{
    const std::string &path = *options.Dump;
    const std::string name = DisplayName(path);
    std::string bytes;
    const std::string failure = ReadInput(path, bytes);
    if (!failure.empty()) {
        if (path == STANDARD_INPUT)
            return Fail(name + ": " + failure);
        // A file larger than a puzzle file may be is read no further unless
        // its ends make it a program (one whose full puzzle is long): then
        // its record is shown. Any other is refused as packing refuses it.
        TFileEnds ends;
        const TIoResult read = ReadFileEnds(path, PROGRAM_HEAD_SIZE, PROGRAM_TAIL_SIZE, ends);
        if (!read.Ok)
            return Fail(read.Message);
        if (!IsPuzzleProgram(ends.Head, ends.Tail, ends.Size))
            return Fail(name + ": " + failure);
        TPuzzleRecord record{};
        const TIoResult found = RecordAtEnd(name, ends.Tail, record);
        return found.Ok ? PrintProgramPuzzle(name, RecordBytes(record)) : Fail(found.Message);
    }
    const TSourceKind kind = DetectSourceKind(bytes, path);
    // A file of no known format that holds a NUL byte (a damaged record, say)
    // is asked for the record at its end.
    const bool binary = kind == TSourceKind::Unknown && bytes.find('\0') != std::string::npos;
    if (kind == TSourceKind::Program || kind == TSourceKind::Record || binary)
        return PrintProgramPuzzle(name, bytes);
    const TImportResult imported = ReadPuzzleSource(kind, bytes, options.Import());
    PrintMessages(path, imported.Warnings, "warning: ");
    if (!imported.Ok()) {
        PrintMessages(path, imported.Errors, "");
        return EXIT_FILE_ERROR;
    }
    return WriteOut(DumpFullPuzzle(imported.Full)) ? 0 : EXIT_FILE_ERROR;
}

// Writes the program (or the record) to `output`, never over the input.
// `tail` is what follows the padded player: a record, or a full puzzle, its
// trailer and a record; a record file holds only the record at its end.
int WriteOutput(const TOptions &options, const std::string &argv0, const std::string &tail,
                const std::string &output)
{
    if (options.RecordOnly) {
        const TIoResult written = WriteFileAtomically(output, tail.substr(tail.size() - RECORD_SIZE), 0644);
        return written.Ok ? 0 : Fail(written.Message);
    }
    const std::string playerPath = options.Player ? *options.Player : PlayerBesideExecutable(argv0);
    if (SameFile(output, playerPath))
        return Fail(playerPath + ": writing " + output + " would replace the player; choose another name with -o");
    std::string player;
    const TIoResult read = ReadPlayer(playerPath, player);
    if (!read.Ok)
        return Fail(read.Message + (options.Player ? "" : " (build RunKelvo, or name the player with --player)"));
    const auto program = ComposeProgramWithTail(player, tail);
    if (!program)
        return Fail(playerPath + ": the player is too large for a puzzle program");
    const TIoResult written = WriteFileAtomically(output, *program, 0755);
    return written.Ok ? 0 : Fail(written.Message);
}

// Where to write, once it is known to be a place that may be written: never
// over something that is not a regular file, and never over the input.
std::optional<std::string> CheckedOutputPath(const TOptions &options, const std::string &conflict)
{
    const std::string output = options.Output ? *options.Output : DefaultOutputPath(options.Input, options.RecordOnly);
    const TIoResult replaceable = CheckOutputPath(output);
    if (!replaceable.Ok) {
        Report(replaceable.Message);
        return std::nullopt;
    }
    if (SameFile(output, options.Input)) {
        Report(options.Input + ": writing " + output + " would replace " + conflict);
        return std::nullopt;
    }
    return output;
}

// The puzzle of an existing program (or of a record file), byte for byte,
// after another player: its record, and its full puzzle when it carries one.
// `bytes` is the whole input.
int Repack(const TOptions &options, const std::string &argv0, TSourceKind kind, const std::string &bytes)
{
    const std::string &input = options.Input;
    const std::string name = DisplayName(input);
    if (kind == TSourceKind::Program && static_cast<long long>(bytes.size()) <= PUZZLE_FILE_THRESHOLD)
        return Fail(name + ": a program without a puzzle (a player?): there is no record to move");
    TPuzzleRecord record{};
    TFullPuzzle full;
    bool hasFull = false;
    const TIoResult found = PuzzleAtEnd(name, bytes, full, record, hasFull);
    if (!found.Ok)
        return Fail(found.Message);
    const auto output = CheckedOutputPath(options, "the puzzle being repacked; choose another name with -o (the"
                                                   " same file name in another folder keeps the solver's letters)");
    if (!output)
        return EXIT_FILE_ERROR;
    const std::string tail = (hasFull ? FullPuzzleWithTrailer(full) : std::string()) + RecordBytes(record);
    const int status = WriteOutput(options, argv0, tail, *output);
    if (status == 0 && kind == TSourceKind::Program && !options.RecordOnly && input != STANDARD_INPUT
        && DerivePuzzleTitle(*output) != DerivePuzzleTitle(input))
        Report(*output + ": warning: the solver's letters are kept under the program's file name, so " + *output
               + " does not find those of " + input + "; give it the same file name (in another folder) to keep them");
    return status;
}

// The puzzle written as a crossword file of `format` (the extension of -o):
// refused, with nothing written, when the format cannot hold it.
int Convert(const TOptions &options, TSourceKind format, const TFullPuzzle &puzzle)
{
    const auto output = CheckedOutputPath(options, "the puzzle file; choose another name with -o");
    if (!output)
        return EXIT_FILE_ERROR;
    const TWrittenFile file = WritePuzzleFile(format, puzzle);
    if (!file.Ok())
        return Fail(*output + ": " + file.Error);
    for (const std::string &loss : file.Losses)
        Report(*output + ": warning: the file leaves out " + loss);
    const TIoResult written = WriteFileAtomically(*output, file.Bytes, NewFileMode(*output));
    return written.Ok ? 0 : Fail(written.Message);
}

int Pack(const TOptions &options, const std::string &argv0)
{
    TSourceKind kind = TSourceKind::Text;
    std::string bytes;
    const TImportResult source = ReadSource(options.Input, options, kind, bytes);
    const TSourceKind format = options.Output ? WrittenKindOf(*options.Output) : TSourceKind::Unknown;
    if ((kind == TSourceKind::Program || kind == TSourceKind::Record) && source.Ok()) {
        if (format == TSourceKind::Unknown)
            return Repack(options, argv0, kind, bytes);
        TFullPuzzle full;
        TPuzzleRecord record{};
        bool hasFull = false;
        const TIoResult found = PuzzleAtEnd(DisplayName(options.Input), bytes, full, record, hasFull);
        return found.Ok ? Convert(options, format, full) : Fail(found.Message);
    }
    PrintMessages(options.Input, source.Warnings, "warning: ");
    if (!source.Ok()) {
        PrintMessages(options.Input, source.Errors, "");
        return EXIT_FILE_ERROR;
    }
    // A crossword file keeps the solve the source carries.
    if (format != TSourceKind::Unknown)
        return Convert(options, format, source.Full);
    // A puzzle program is a fresh puzzle: the marks and the time another
    // player left in the file are for RunKelvo FILE alone.
    TFullPuzzle full = source.Full;
    full.Solve = TFileSolve{};
    std::vector<TPuzzleError> losses;
    const std::string tail = options.RecordOnly ? RecordBytes(ProjectRecord(full, &losses))
                                                : PuzzleTail(full, &losses);
    PrintMessages(options.Input, losses, "warning: ");
    const auto output = CheckedOutputPath(options, "the puzzle text; choose another name with -o");
    if (!output)
        return EXIT_FILE_ERROR;
    return WriteOutput(options, argv0, tail, *output);
}

// The puzzle the player plays for a file, on the standard output.
int Open(const std::string &path)
{
    if (::isatty(STDOUT_FILENO)) {
        Report(std::string(PROGRAM) + ": --open writes a binary puzzle; send the standard output to a file"
               " or a pipe");
        return EXIT_USAGE;
    }
    const TOpenedPuzzle opened = OpenPuzzle(path);
    for (const std::string &line : opened.Warnings)
        Report(line);
    for (const std::string &line : opened.Errors)
        Report(line);
    if (!opened.Ok())
        return EXIT_FILE_ERROR;
    return WriteOut(OpenedBytes(opened)) ? 0 : EXIT_FILE_ERROR;
}

// The full puzzle the player hands over (EncodeFullPuzzle), read from the
// standard input to its end: at most MAX_FULL_PUZZLE_BYTES. Empty on
// success; otherwise what went wrong.
std::string ReadEncodedPuzzle(std::string &bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::string("cannot read: ") + std::strerror(errno);
        if (got == 0)
            return {};
        bytes.append(buffer, static_cast<size_t>(got));
        if (bytes.size() > MAX_FULL_PUZZLE_BYTES)
            return "holds more than the " + std::to_string(MAX_FULL_PUZZLE_BYTES) + " bytes a puzzle may have";
    }
}

// The whole of a regular file; false (and the message) when it cannot be read.
bool ReadWholeFile(const std::string &path, std::string &bytes, std::string &message)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (in)
        content << in.rdbuf();
    if (!in || in.bad()) {
        message = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    bytes = content.str();
    return true;
}

// The solve written into the existing crossword file `path` of `format`:
// its bytes patched (WriteSolveIntoFile), the file replaced atomically with
// its permissions. The puzzle carries nothing that tells which bytes the
// player read, so the file is checked to hold the same grid and answers,
// and to be the same bytes just before it is replaced as when it was read.
int SaveInto(const std::string &path, TSourceKind format, const TFullPuzzle &puzzle)
{
    const TIoResult replaceable = CheckOutputPath(path);
    if (!replaceable.Ok)
        return Fail(replaceable.Message);
    std::string original, message;
    if (!ReadWholeFile(path, original, message))
        return Fail(message);
    const TWrittenFile file = WriteSolveIntoFile(format, original, puzzle);
    if (!file.Ok())
        return Fail(path + ": " + file.Error + "; nothing is written");
    std::string now;
    if (!ReadWholeFile(path, now, message))
        return Fail(message);
    if (now != original)
        return Fail(path + ": the file changed while the solve was written into it; nothing is written");
    const TIoResult written = WriteFileAtomically(path, file.Bytes, NewFileMode(path));
    if (!written.Ok)
        return Fail(written.Message);
    for (const std::string &loss : file.Losses)
        Report(path + ": warning: the file leaves out " + loss);
    return 0;
}

// The player's puzzle, with the solver's letters, marks and time, written as
// the crossword file the extension of OUT names: what -o does for a source.
int Save(TOptions options)
{
    if (::isatty(STDIN_FILENO)) {
        Report(std::string(PROGRAM) + ": --save reads the puzzle RunKelvo hands over on the standard input,"
               " not from a terminal");
        return EXIT_USAGE;
    }
    std::string bytes;
    const std::string failure = ReadEncodedPuzzle(bytes);
    if (!failure.empty())
        return Fail("standard input: " + failure);
    TFullPuzzle puzzle;
    std::string error;
    if (!DecodeFullPuzzle(bytes, puzzle, error))
        return Fail("standard input: not a puzzle as RunKelvo hands it over: " + error);
    options.Output = options.Save;
    const TSourceKind format = WrittenKindOf(*options.Save);
    struct stat status {};
    if (options.Into && ::stat(options.Save->c_str(), &status) == 0)
        return SaveInto(*options.Save, format, puzzle);
    return Convert(options, format, puzzle);
}

int Run(const std::vector<std::string> &args, const std::string &argv0)
{
    TOptions options;
    try {
        options = ParseArguments(args);
    } catch (const TUsageError &error) {
        Report(std::string(PROGRAM) + ": " + error.Message);
        Report(std::string("Try '") + PROGRAM + " --help'.");
        return EXIT_USAGE;
    }
    if (options.Help) {
        std::ostringstream usage;
        PrintUsage(usage);
        return WriteOut(usage.str()) ? 0 : EXIT_FILE_ERROR;
    }
    if (options.Version)
        return WriteOut(std::string(PROGRAM) + ' ' + RUNKELVO_VERSION + '\n') ? 0 : EXIT_FILE_ERROR;
    if (options.Open)
        return Open(*options.Open);
    if (options.Save)
        return Save(options);
    if (options.Dump)
        return Dump(options);
    return Pack(options, argv0);
}
} // namespace

int main(int argc, char **argv)
{
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc), argc > 0 ? argv[0] : PROGRAM);
    return status == 0 && OutputLost ? EXIT_FILE_ERROR : status;
}
