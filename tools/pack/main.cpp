// runkelvo-pack: turns a puzzle text, a .puz or an ipuz file into a puzzle
// program (the RunKelvo player with the puzzle record at its tail), moves the
// puzzle of an existing program onto another build of the player, and shows
// the text form of a record or of an imported puzzle.
#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "ProgramWriter.h"
#include "PuzFile.h"
#include "PuzzleBuilder.h"
#include "TextPuzzle.h"
#include "puzzle/StartUp.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {
const char *const PROGRAM = "runkelvo-pack";
constexpr int EXIT_FAILED = 2;

void PrintUsage(std::ostream &out)
{
    out << "Usage: runkelvo-pack PUZZLE.txt [-o OUT] [--player PATH] [--record-only]\n"
           "       runkelvo-pack PUZZLE.puz|PUZZLE.ipuz [-o OUT] [--key NNNN] [--language N] [--shorten]\n"
           "       runkelvo-pack PROGRAM.run --player NEW -o OUT.run\n"
           "       runkelvo-pack --dump FILE [--key NNNN] [--language N] [--shorten]\n"
           "\n"
           "Packs a puzzle into a puzzle program: the RunKelvo player padded with zero\n"
           "bytes to " << GroupDigits(PUZZLE_FILE_THRESHOLD)
        << " bytes, then the " << GroupDigits(RECORD_SIZE) << "-byte puzzle record\n"
           "(" << GroupDigits(PROGRAM_FILE_SIZE) << " bytes in all, mode 0755). The puzzle is a text (see README),\n"
           "a .puz file or an ipuz crossword, known by its content. Given a puzzle\n"
           "program or a record file, it puts the same record after another player;\n"
           "a program of the same file name keeps the solver's letters.\n"
           "\n"
           "  -o, --output OUT  where to write (default: PUZZLE with the extension .run,\n"
           "                    or .rec with --record-only)\n"
           "  --player PATH     the player program (default: RunKelvo beside runkelvo-pack)\n"
           "  --record-only     write only the puzzle record\n"
           "  --key NNNN        the four-digit key of a scrambled .puz file\n"
           "  --language N      the language (0 to 8) whose letters the player takes;\n"
           "                    by default the one with the fewest extra letters that\n"
           "                    holds every letter of the solution\n"
           "  --shorten         cut clues over " << MAX_CLUE_LEN << " and an author over " << MAX_AUTHOR_LEN
        << " characters at a\n"
           "                    blank, ending them with '…', instead of refusing them\n"
           "  --dump FILE       print the text form of the record at the end of FILE,\n"
           "                    a puzzle program or a record file, or of a .puz or\n"
           "                    ipuz file\n"
           "  -h, --help        show this help\n"
           "  --version         show the version\n"
           "\n"
           "Errors are reported as FILE:LINE: message or FILE: message; the exit status\n"
           "is then 2 and nothing is written. Warnings are FILE: warning: message.\n";
}

struct TOptions {
    std::string Input;
    std::optional<std::string> Output;
    std::optional<std::string> Player;
    std::optional<std::string> Dump;
    std::optional<std::string> Key;
    std::optional<std::string> Language;
    bool RecordOnly = false;
    bool Shorten = false;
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
            } else if (TakeValue(args, i, "-o", options.Output) || TakeValue(args, i, "--output", options.Output)
                       || TakeValue(args, i, "--player", options.Player)
                       || TakeValue(args, i, "--dump", options.Dump)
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
    if (options.Dump) {
        if (!options.Input.empty() || options.Output || options.Player || options.RecordOnly)
            throw TUsageError{"--dump takes a file and no other argument but --key, --language and --shorten"};
        return options;
    }
    if (options.Input.empty())
        throw TUsageError{"no puzzle text given"};
    if (options.RecordOnly && options.Player)
        throw TUsageError{"--player has no use with --record-only"};
    return options;
}

bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

int Fail(const std::string &message)
{
    std::cerr << message << '\n';
    return EXIT_FAILED;
}

void PrintMessages(const std::string &file, const std::vector<TPuzzleError> &messages, const std::string &kind)
{
    for (const TPuzzleError &message : messages) {
        TPuzzleError shown = message;
        shown.Message = kind + message.Message;
        std::cerr << FormatPuzzleError(file, shown) << '\n';
    }
}

// The puzzle of a source file, read into the model the builder takes. Puzzle
// programs are not read here; `kind` tells the caller about them.
TImportResult ReadSource(const std::string &path, const TOptions &options, TSourceKind &kind)
{
    TImportResult result;
    std::string bytes;
    const std::string failure = ReadPuzzleFile(path, bytes);
    if (!failure.empty()) {
        kind = TSourceKind::Text;
        result.Errors.push_back({0, failure});
        return result;
    }
    kind = DetectSourceKind(bytes, path);
    if (kind == TSourceKind::Program || kind == TSourceKind::Record)
        return result;
    const TImportOptions import = options.Import();
    if (kind == TSourceKind::Puz || kind == TSourceKind::Ipuz)
        return kind == TSourceKind::Puz ? ReadPuz(bytes, import) : ReadIpuz(bytes, import);

    result.Errors = ParseTextPuzzle(bytes, result.Model);
    if (!result.Ok())
        return result;
    if (import.Language) {
        result.Model.Language = *import.Language;
        result.Model.LanguageLine = 0;
    }
    if (import.Shorten)
        ShortenTexts(result.Model, result.Warnings);
    if (!import.Key.empty())
        result.Warnings.push_back({0, "--key has no use: a puzzle text is never scrambled"});
    return result;
}

int DumpRecord(const std::string &path)
{
    TPuzzleRecord record{};
    const TIoResult read = ReadRecordTail(path, record);
    if (!read.Ok)
        return Fail(read.Message);
    std::cout << DumpTextPuzzle(record) << std::flush;
    if (!std::cout)
        return Fail(path + ": cannot write the text to the standard output");
    const std::string loss = CheckDumpRoundTrip(record);
    if (!loss.empty())
        std::cerr << path << ": warning: " << loss << '\n';
    return 0;
}

// A .puz or ipuz file is shown as the text that packs into the same record,
// even when that does not pack as it is: a clue can then be fixed by hand.
int Dump(const TOptions &options)
{
    const std::string &path = *options.Dump;
    std::string bytes;
    if (!ReadPuzzleFile(path, bytes).empty())
        return DumpRecord(path); // unreadable, or larger than a puzzle file: the tail tells
    const TSourceKind kind = DetectSourceKind(bytes, path);
    if (kind != TSourceKind::Puz && kind != TSourceKind::Ipuz)
        return DumpRecord(path);
    const TImportOptions import = options.Import();
    const TImportResult imported = kind == TSourceKind::Puz ? ReadPuz(bytes, import) : ReadIpuz(bytes, import);
    PrintMessages(path, imported.Warnings, "warning: ");
    if (!imported.Ok()) {
        PrintMessages(path, imported.Errors, "");
        return EXIT_FAILED;
    }
    std::cout << DumpImportedText(imported) << std::flush;
    if (!std::cout)
        return Fail(path + ": cannot write the text to the standard output");
    const TBuildResult built = BuildPuzzleRecord(imported.Model);
    PrintMessages(path, built.Errors, "warning: the text does not pack as it is: ");
    return 0;
}

// Writes the program (or the record) to `output`, never over the input.
int WriteOutput(const TOptions &options, const std::string &argv0, const TPuzzleRecord &record,
                const std::string &output)
{
    if (options.RecordOnly) {
        const TIoResult written = WriteFileAtomically(output, RecordBytes(record), 0644);
        return written.Ok ? 0 : Fail(written.Message);
    }
    const std::string playerPath = options.Player ? *options.Player : PlayerBesideExecutable(argv0);
    if (SameFile(output, playerPath))
        return Fail(playerPath + ": writing " + output + " would replace the player; choose another name with -o");
    std::string player;
    const TIoResult read = ReadPlayer(playerPath, player);
    if (!read.Ok)
        return Fail(read.Message + (options.Player ? "" : " (build RunKelvo, or name the player with --player)"));
    const auto program = ComposeProgram(player, record);
    if (!program)
        return Fail(playerPath + ": the player is too large for a puzzle program");
    const TIoResult written = WriteFileAtomically(output, *program, 0755);
    return written.Ok ? 0 : Fail(written.Message);
}

std::string OutputPath(const TOptions &options)
{
    return options.Output ? *options.Output : DefaultOutputPath(options.Input, options.RecordOnly);
}

// The record of an existing program (or of a record file), byte for byte,
// after another player.
int Repack(const TOptions &options, const std::string &argv0, TSourceKind kind)
{
    const std::string &input = options.Input;
    std::error_code error;
    const auto size = std::filesystem::file_size(input, error);
    if (kind == TSourceKind::Program && !error && static_cast<long long>(size) <= PUZZLE_FILE_THRESHOLD)
        return Fail(input + ": a program without a puzzle (a player?): there is no record to move");
    TPuzzleRecord record{};
    const TIoResult read = ReadRecordTail(input, record);
    if (!read.Ok)
        return Fail(read.Message);
    const std::string output = OutputPath(options);
    if (std::filesystem::is_directory(output, error))
        return Fail(output + ": is a folder; name the file to write with -o");
    if (SameFile(output, input))
        return Fail(input + ": writing " + output + " would replace the puzzle being repacked; choose another"
                    " name with -o (the same file name in another folder keeps the solver's letters)");
    const int status = WriteOutput(options, argv0, record, output);
    if (status == 0 && kind == TSourceKind::Program && !options.RecordOnly
        && DerivePuzzleTitle(output) != DerivePuzzleTitle(input))
        std::cerr << output << ": warning: the solver's letters are kept under the program's file name, so "
                  << output << " does not find those of " << input << "; give it the same file name"
                  << " (in another folder) to keep them\n";
    return status;
}

int Pack(const TOptions &options, const std::string &argv0)
{
    TSourceKind kind = TSourceKind::Text;
    const TImportResult source = ReadSource(options.Input, options, kind);
    if ((kind == TSourceKind::Program || kind == TSourceKind::Record) && source.Ok())
        return Repack(options, argv0, kind);
    PrintMessages(options.Input, source.Warnings, "warning: ");
    if (!source.Ok()) {
        PrintMessages(options.Input, source.Errors, "");
        return EXIT_FAILED;
    }
    const TBuildResult built = BuildPuzzleRecord(source.Model);
    if (!built.Ok()) {
        PrintMessages(options.Input, built.Errors, "");
        return EXIT_FAILED;
    }
    const std::string output = OutputPath(options);
    std::error_code error;
    if (std::filesystem::is_directory(output, error))
        return Fail(output + ": is a folder; name the file to write with -o");
    if (SameFile(output, options.Input))
        return Fail(options.Input + ": writing " + output + " would replace the puzzle text; choose another name with -o");
    return WriteOutput(options, argv0, built.Record, output);
}
} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    TOptions options;
    try {
        options = ParseArguments(args);
    } catch (const TUsageError &error) {
        std::cerr << PROGRAM << ": " << error.Message << "\nTry '" << PROGRAM << " --help'.\n";
        return EXIT_FAILED;
    }
    if (options.Help) {
        PrintUsage(std::cout);
        return 0;
    }
    if (options.Version) {
        std::cout << PROGRAM << ' ' << RUNKELVO_VERSION << '\n';
        return 0;
    }
    if (options.Dump)
        return Dump(options);
    return Pack(options, argc > 0 ? argv[0] : PROGRAM);
}
