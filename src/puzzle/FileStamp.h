// SPDX-License-Identifier: MIT
// What tells one version of a file from another without reading it: the
// file it is (device and inode), its size and the time it was last written.
// File > Save compares the stamp of the file it is about to write into with
// the one taken when the file was read, so that a file changed or replaced
// since is never overwritten.
#pragma once

#include <cstdint>
#include <string>

struct TFileStamp {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp &other) const
    {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode && Size == other.Size
            && ModifiedNs == other.ModifiedNs;
    }
    bool operator!=(const TFileStamp &other) const { return !(*this == other); }
};

// The stamp of the file at `path` (symbolic links followed); one that does
// not exist when there is nothing there that can be read as a file.
TFileStamp StampOf(const std::string &path);
