// SPDX-License-Identifier: MIT
#include "Preferences.h"

// Ties each settings key to a bool field and its two texts: ReadPreferences walks this table from
// text to field, PreferenceValue goes from field to text.
const TPreferenceKey PREFERENCE_KEYS[PREFERENCE_COUNT] = {
    {"SpaceBar", {"clear", "turn"}, &TPreferences::SpaceTurns},
    {"Backspace", {"step", "erase"}, &TPreferences::BackspaceErases},
    {"ArrowKeys", {"move", "turn"}, &TPreferences::ArrowsTurn},
    {"WordEnd", {"stay", "next"}, &TPreferences::WordEndGoesOn},
    {"SkipFilledSquares", {"false", "true"}, &TPreferences::SkipFilledSquares},
    {"DownsOnly", {"false", "true"}, &TPreferences::DownsOnly},
    {"PauseHidesPuzzle", {"false", "true"}, &TPreferences::PauseHidesPuzzle},
};

const char *PreferenceValue(const TPreferences &preferences, const TPreferenceKey &key)
{
    // The bool is the index, so a row must list its text for false first.
    return key.Values[preferences.*key.Field];
}
