// SPDX-License-Identifier: MIT
// The player's command line: what it is asked to do, read before the
// application object exists, so that --help, --version and wrong usage need
// no display.
#pragma once

#include <string>
#include <vector>

enum class TRunMode {
    OwnPuzzle, // no file: the puzzle at the tail of the program file itself
    File,      // play File
    Choose,    // play File, or the file picked in a file chooser when File is empty
    Pdf,       // print File into the PDF file PdfFile, without a window
    Help,
    Version,
    Usage,     // wrong usage: Error says why
};

struct TCommandLine {
    TRunMode Mode = TRunMode::OwnPuzzle;
    std::string File;
    std::string Error;
    std::string PdfFile;
    bool WithLetters = false; // Pdf: the solver's kept letters in the grid
    // Qt's options with their values, in order: all the application object
    // is given, so that a file named like one of them stays a file.
    std::vector<std::string> QtArguments;
};

// Reads the arguments after the program name. Qt's own options (-platform
// NAME, -style=NAME, -display NAME, -reverse, ...) are passed over with their
// values, with one dash or two, and left for the application object; "--"
// ends the options. --help and --version win over everything else but wrong
// usage.
TCommandLine ParseCommandLine(const std::vector<std::string> &args);

// The text of --help.
std::string PlayerUsage();

// Exit statuses of the player.
constexpr int EXIT_UNPLAYABLE = 1; // a file that cannot be played
constexpr int EXIT_USAGE = 2;      // wrong usage
