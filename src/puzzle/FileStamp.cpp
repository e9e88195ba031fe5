// SPDX-License-Identifier: MIT
#include "FileStamp.h"

#include <sys/stat.h>

// Fills a stamp from one stat() call; when that fails or finds something other than a regular
// file, the stamp stays at its defaults, with Exists false.
TFileStamp StampOf(const std::string &path)
{
    struct stat st {};
    TFileStamp stamp;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Device = uint64_t(st.st_dev);
    stamp.Inode = uint64_t(st.st_ino);
    stamp.Size = int64_t(st.st_size);
    stamp.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}
