// SPDX-License-Identifier: MIT
#include "PermittedKeys.h"

#include <initializer_list>

// Keeps a set of key codes from 8 to 223, one bit each, and refills it for a language code from a
// common base plus that language's additions.
TPermittedKeys PermittedKeys;

bool TPermittedKeys::Contains(int code) const
{
    // Code 8 is bit 0, so 'A' (65) is bit 57 and 223 is bit 215.
    return code >= 8 && code <= 223 && Bits.test(static_cast<size_t>(code - 8));
}

void TPermittedKeys::Add(int code)
{
    if (code >= 8 && code <= 223)
        Bits.set(static_cast<size_t>(code - 8));
}

void ChoosePermittedKeys(TPermittedKeys &keys, int languageCode)
{
    // An unknown language leaves keys as they were.
    if (languageCode < 0 || languageCode > 8)
        return;
    // Starting from an empty set drops the previous language's letters.
    TPermittedKeys chosen;
    for (int c : {8, 13, 32, 43})
        chosen.Add(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        chosen.Add(c);
    auto addAll = [&chosen](std::initializer_list<int> codes) {
        for (int c : codes)
            chosen.Add(c);
    };
    switch (languageCode) {
    case 1: addAll({192, 199, 200, 201, 217}); break;
    case 2: addAll({201, 209}); break;
    case 3: addAll({192, 200, 201, 210, 217}); break;
    case 4: addAll({196, 214, 220, 223}); break;
    case 5: addAll({196, 197, 214}); break;
    case 6:
    case 7: addAll({197, 198, 216}); break;
    case 8:
        addAll({138, 140, 159, 223});
        for (int c = 192; c <= 214; ++c)
            chosen.Add(c);
        for (int c = 216; c <= 221; ++c)
            chosen.Add(c);
        break;
    // Language 0 keeps just the base.
    default: break;
    }
    keys = chosen;
}
