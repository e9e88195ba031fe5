// SPDX-License-Identifier: MIT
// Any bytes as a .jpz file (bare XML or a ZIP archive), read with the options the first byte chooses
// (see ImportOptionsFrom). The import ends in errors or in a puzzle the
// builder and the text form agree on; every message it gives is one line
// without control characters. The solve it read is written back into the
// bytes.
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
    const TImportResult read = ReadJpz(bytes, options);
    fuzz::CheckImport(read, options, false);
    fuzz::CheckSolveInto(TSourceKind::Jpz, bytes, read);
    return 0;
}
