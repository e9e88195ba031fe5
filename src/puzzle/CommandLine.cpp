// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Qt's options that take a value, as the next argument or after '='.
constexpr std::array<std::string_view, 17> QT_VALUE_OPTIONS = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
    "geometry", "title", "icon", "name", "visual", "qmljsdebugger",
};
// ...and those that stand alone.
constexpr std::array<std::string_view, 8> QT_FLAG_OPTIONS = {
    "reverse", "testability", "widgetcount", "nograb", "dograb", "sync", "qdevel", "qdebug",
};

// Compares whole names without their dashes, so an abbreviated option does not match.
template <size_t N>
bool Among(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Thrown for any wrong usage and caught inside ParseCommandLine, which turns it into
// TRunMode::Usage; callers of the parser never meet it.
struct TUsageError {
    std::string Message;
};

// How many arguments a Qt option at args[i] takes up, or 0 when it is none.
size_t QtOptionLength(const std::vector<std::string> &args, size_t i)
{
    // The caller has already checked that the argument starts with a dash and has more after it,
    // so removing one or two characters stays within the text. "-style" and "--style" both become
    // "style".
    std::string_view name(args[i]);
    name.remove_prefix(name.compare(0, 2, "--") == 0 ? 2 : 1);
    const size_t equals = name.find('=');
    // With '=' the value is in the same argument, so "-style=NAME" takes up 1. A flag given a
    // value, as in "-reverse=1", is not recognised and returns 0.
    if (equals != std::string_view::npos)
        return Among(QT_VALUE_OPTIONS, name.substr(0, equals)) ? 1 : 0;
    if (Among(QT_FLAG_OPTIONS, name))
        return 1;
    if (!Among(QT_VALUE_OPTIONS, name))
        return 0;
    // The next argument is taken as the value whatever it looks like, even when it starts with a
    // dash.
    if (i + 1 >= args.size())
        throw TUsageError{args[i] + " needs a value"};
    return 2;
}
} // namespace

// Works in three steps: the loop collects the options and the file, then the combinations are
// checked, then one mode is chosen. On wrong usage the result may still hold fields filled before
// the error, so Mode has to be looked at first.
TCommandLine ParseCommandLine(const std::vector<std::string> &args)
{
    TCommandLine command;
    bool help = false;
    bool version = false;
    bool choose = false;
    bool pdf = false;
    bool positionalOnly = false;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string &arg = args[i];
            // A lone "-" and an empty argument are not options and fall through to the file
            // handling below, as does everything after "--".
            if (!positionalOnly && arg.size() > 1 && arg[0] == '-') {
                if (arg == "--") {
                    positionalOnly = true;
                } else if (arg == "-h" || arg == "--help") {
                    help = true;
                } else if (arg == "--version") {
                    version = true;
                } else if (arg == "--choose") {
                    choose = true;
                } else if (arg == "--pdf" || arg.compare(0, 6, "--pdf=") == 0) {
                    if (arg == "--pdf" && i + 1 >= args.size())
                        throw TUsageError{"--pdf needs the name of the PDF file to write"};
                    // The separate form steps over the following argument, so the loop does not
                    // see the output name again as a puzzle file. In "--pdf=out.pdf" the name
                    // starts after the 6 characters of "--pdf=". When the option is repeated, the
                    // last name counts.
                    command.PdfFile = arg == "--pdf" ? args[++i] : arg.substr(6);
                    if (command.PdfFile.empty())
                        throw TUsageError{"the PDF file's name is empty"};
                    pdf = true;
                } else if (arg == "--with-letters") {
                    command.WithLetters = true;
                } else if (const size_t taken = QtOptionLength(args, i)) {
                    // Copies the option together with its value, in the order given. For "-style
                    // NAME" at i = 0, `taken` is 2: arguments 0 and 1 are copied, i becomes 1
                    // below, and the loop's own increment moves on to 2.
                    command.QtArguments.insert(command.QtArguments.end(), args.begin() + long(i),
                                               args.begin() + long(i + taken));
                    i += taken - 1;
                } else {
                    throw TUsageError{"unknown option '" + arg + "'"};
                }
                continue;
            }
            // A non-empty File means one was already given. That test is reliable only because
            // empty names are refused just below.
            if (!command.File.empty())
                throw TUsageError{"one puzzle file at a time ('" + command.File + "' and '" + arg + "')"};
            if (arg.empty())
                throw TUsageError{"the puzzle file's name is empty"};
            command.File = arg;
        }
        // Help and version skip these checks, so "--help --pdf out.pdf" without a puzzle still
        // shows the help. Errors thrown in the loop come earlier and win: "--help --bogus" is
        // wrong usage.
        if (!help && !version) {
            if (pdf && choose)
                throw TUsageError{"--pdf prints one file; it cannot be used with --choose"};
            if (pdf && command.File.empty())
                throw TUsageError{"--pdf needs the puzzle file to print"};
            if (command.WithLetters && !pdf)
                throw TUsageError{"--with-letters goes with --pdf"};
        }
    } catch (const TUsageError &error) {
        command.Mode = TRunMode::Usage;
        command.Error = error.Message;
        return command;
    }
    // The order decides when several apply: help before version, and choose before a plain file,
    // so "--choose FILE" keeps Choose with File set. When nothing matches, Mode keeps its default,
    // OwnPuzzle.
    if (help)
        command.Mode = TRunMode::Help;
    else if (version)
        command.Mode = TRunMode::Version;
    else if (pdf)
        command.Mode = TRunMode::Pdf;
    else if (choose)
        command.Mode = TRunMode::Choose;
    else if (!command.File.empty())
        command.Mode = TRunMode::File;
    return command;
}

// The options and exit statuses are written out by hand here, so a change in ParseCommandLine or
// in the EXIT_ constants has to be repeated in this text.
std::string PlayerUsage()
{
    return "Usage: RunKelvo [FILE]\n"
           "       RunKelvo --choose [FILE]\n"
           "       RunKelvo --pdf OUT.pdf [--with-letters] FILE\n"
           "\n"
           "Plays a crossword. FILE is a .puz file, an ipuz crossword, a puzzle text\n"
           "(see runkelvo-pack) or a puzzle program, known by its content. Without\n"
           "FILE, RunKelvo plays the puzzle at the end of its own program file, as a\n"
           "puzzle program made by runkelvo-pack does.\n"
           "\n"
           "  --choose          without FILE, pick the puzzle in a file chooser;\n"
           "                    ending the chooser ends the program\n"
           "  --pdf OUT.pdf     write FILE's puzzle as it prints (title, grid and\n"
           "                    every clue, on A4 or the locale's Letter paper) to\n"
           "                    OUT.pdf, without a window, and end\n"
           "  --with-letters    with --pdf, the letters kept for FILE in the grid\n"
           "  -h, --help        show this help\n"
           "  --version         show the version\n"
           "\n"
           "The window's title is FILE's name without its extension, upper-cased;\n"
           "the letters typed are kept under that title for the next start.\n"
           "Qt's own options (-platform NAME, -display NAME, -style NAME, ...) are\n"
           "taken as well.\n"
           "\n"
           "Exit status: 0 when the window was closed (or the chooser cancelled, or\n"
           "the PDF written), 1 when the puzzle cannot be played or the PDF cannot\n"
           "be written, 2 on wrong usage.\n";
}
