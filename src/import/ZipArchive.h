// SPDX-License-Identifier: MIT
// ZIP archives that carry one puzzle file (a zipped .jpz), read from memory
// through minizip. Only the packer links this; the player never reads ZIP.
#pragma once

#include <string>

// Whether the bytes open like a ZIP archive (a local file header, or the end
// record of an empty archive).
bool LooksLikeZip(const std::string &bytes);

// The most a member may inflate to: a file larger than this is refused
// before more is inflated, so that a small archive cannot fill the memory.
constexpr size_t MAX_ZIP_MEMBER = 8 * 1024 * 1024;

// The content of the one file the archive holds (folders and a "__MACOSX/"
// folder of resource forks aside) into `content`. Empty on success;
// otherwise one sentence on what is wrong: not a ZIP archive, cut short or
// damaged, encrypted, no file or several, a member larger than
// MAX_ZIP_MEMBER.
std::string ReadSingleZipMember(const std::string &bytes, std::string &content);
