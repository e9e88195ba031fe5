// SPDX-License-Identifier: MIT
// Where the progress file of a puzzle lives, and the care around it: the
// folder, the puzzle's own subfolder, the lock that keeps a second copy out,
// damaged files kept aside and leftovers of interrupted saves.
//
//   $XDG_STATE_HOME/runkelvo/<key>/TITLE.ANTXS       (~/.local/state when unset)
//   $XDG_STATE_HOME/runkelvo/<key>/TITLE.ANTXS.lock  (held while a window is open)
#pragma once

#include "FullPuzzle.h"
#include "PuzzleRecord.h"
#include "StartUp.h"

#include <string>

// The folder every progress folder lives in: $XDG_STATE_HOME/runkelvo/ (an
// absolute XDG_STATE_HOME only; ~/.local/state of an existing home folder
// otherwise), taken as the user's own folder (UseOwnFolder): used whatever its
// mode when it is theirs, and tightened. When it cannot be used, the private
// temporary folder is taken instead, on its stricter terms; when neither can,
// Path is empty and Error says why, both reasons in one text.
struct TProgressFolder {
    std::string Path;     // ends in '/'; empty when no folder can be used
    std::string Error;    // why nothing can be used
    std::string Fallback; // why the state folder was passed over, when it was
};
TProgressFolder FindProgressFolder();
// What the solver is told when the letters go to the private temporary folder
// `folder` because the state folder was passed over (`why`, a Fallback): why,
// where, and that the folder is emptied at boot.
std::string FallbackNotice(const std::string &why, const std::string &folder);
// The state folder alone (runkelvo/ inside it, not created).
std::string StateFolderName();

// Sixteen hex digits of the 64-bit FNV-1a hash of the grid size byte and the
// solution bytes of the N x N grid in reading order: the same for the same
// puzzle under any file name, different for two different puzzles.
std::string PuzzleKey(const TPuzzleRecord &record);
// A full puzzle that a record can hold has its record's key; any other
// hashes its size and every answer, so that it never meets a record's key.
std::string PuzzleKey(const TFullPuzzle &puzzle);

// `folder`<key>/, the user's own folder (UseOwnFolder) inside its parent.
TTempFolder KeyedFolder(const std::string &folder, const std::string &key);

// The progress file's name in its folder: TITLE.ANTXS.
std::string ProgressFileName(const std::string &title);

// Removes the temporary files of saves of `fileName` cut short in `folder`:
// only regular files named fileName + SAVE_SUFFIX + six letters or digits.
// Returns how many were removed.
int RemoveLeftovers(const std::string &folder, const std::string &fileName);

// Renames a progress file that cannot be read out of the way, beside itself:
// PATH.unreadable, or PATH.unreadable-2 and so on when that is taken. Returns
// the new path, or empty with `error` set.
std::string SetAside(const std::string &path, std::string &error);

// An exclusive lock on PATH.lock (flock, so it ends with the process however
// that ends). Lock() is false with Busy set when another process holds it.
class TProgressLock {
public:
    TProgressLock() = default;
    ~TProgressLock();
    TProgressLock(const TProgressLock &) = delete;
    TProgressLock &operator=(const TProgressLock &) = delete;

    bool Lock(const std::string &progressPath);
    void Unlock();
    bool Busy = false;
    std::string Error;

private:
    int Fd = -1;
};
