// SPDX-License-Identifier: MIT
// The characters that letter entry accepts, chosen by the record's language code.
#pragma once

#include <bitset>
#include <cstdint>

class TPermittedKeys {
public:
    // Codes 8 to 223 can be members; anything else never is.
    bool Contains(int code) const;
    void Add(int code);
    bool Empty() const { return Bits.none(); }
    bool operator==(const TPermittedKeys &other) const { return Bits == other.Bits; }

private:
    std::bitset<216> Bits; // bit c - 8 stands for character c
};

extern TPermittedKeys PermittedKeys;

// Codes 0 to 8 replace `keys` with the base set plus that language's letters;
// any other code leaves `keys` as it is.
void ChoosePermittedKeys(TPermittedKeys &keys, int languageCode);
