// SPDX-License-Identifier: MIT
// The solver's preferences in the desktop application, as its settings file
// (RunKelvo.conf) keeps them: each a key with one of two values, the first
// the default. A puzzle program reads none of them.
#pragma once

#include <string>

struct TPreferences {
    bool SpaceTurns = false;        // SpaceBar: clear or turn
    bool BackspaceErases = false;   // Backspace: step or erase
    bool ArrowsTurn = false;        // ArrowKeys: move or turn
    bool WordEndGoesOn = false;     // WordEnd: stay or next
    bool SkipFilledSquares = false; // SkipFilledSquares: false or true
    bool DownsOnly = false;         // DownsOnly: false or true
    bool PauseHidesPuzzle = true;   // PauseHidesPuzzle: true or false
};

// One setting: its key, the values that stand for false and for true, and
// the field that holds it. (Arrays rather than pointers: a table of pointers
// would cost the player a relocation for each.)
struct TPreferenceKey {
    char Key[18];
    char Values[2][6];
    bool TPreferences::*Field;
};
constexpr int PREFERENCE_COUNT = 7;
extern const TPreferenceKey PREFERENCE_KEYS[PREFERENCE_COUNT];

// The preferences from each key's value as `valueOf(key)` gives it, a
// std::string (empty when the key is not set). A value that is not one of its
// key's two keeps the default.
template <class TValueOf>
TPreferences ReadPreferences(const TValueOf &valueOf)
{
    TPreferences preferences;
    for (const TPreferenceKey &key : PREFERENCE_KEYS) {
        const std::string value = valueOf(key.Key);
        for (const bool on : {false, true})
            if (value == key.Values[on])
                preferences.*key.Field = on;
    }
    return preferences;
}

// The value `preferences` gives `key`.
const char *PreferenceValue(const TPreferences &preferences, const TPreferenceKey &key);
