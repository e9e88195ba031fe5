// SPDX-License-Identifier: MIT
#include "KeptLetters.h"

#include "ProgressFile.h"
#include "ProgressStore.h"
#include "StartUp.h"

#include <vector>

// Looks in the state folder first and the temporary folder second, ending at the first file found
// or the first that cannot be read, so a read error keeps the second place from being tried.
bool RestoreKeptLetters(TFullPuzzle &puzzle, const std::string &title, std::string &error)
{
    const std::string key = PuzzleKey(puzzle);
    const std::string name = ProgressFileName(title);
    std::vector<std::string> places;
    const std::string state = StateFolderName();
    if (!state.empty())
        places.push_back(state + "/" + key + "/" + name);
    const TTempFolder temp = FindTempFolder(false);
    if (temp.Error.empty() && !temp.Path.empty())
        places.push_back(temp.Path + key + "/" + name);
    for (const std::string &path : places) {
        const TFileResult read = RestoreProgress(puzzle, path);
        if (!read.Ok) {
            error = read.Message;
            return false;
        }
        if (read.Found)
            return true;
    }
    // Also reached when neither folder is available, as places is then empty.
    return true;
}
