// SPDX-License-Identifier: MIT
// Any bytes as a .jpz file (bare XML or a ZIP archive), read with the options the first byte chooses
// (see ImportOptionsFrom). The import ends in errors or in a puzzle the
// builder and the text form agree on; every message it gives is one line
// without control characters.
#include "FuzzSupport.h"
#include "ImportCheck.h"

#include "JpzFile.h"
#include "ImportedPuzzle.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const TImportOptions options = fuzz::ImportOptionsFrom(data[0]);
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    DetectSourceKind(bytes, "in.jpz");
    fuzz::CheckImport(ReadJpz(bytes, options), options, false);
    return 0;
}
