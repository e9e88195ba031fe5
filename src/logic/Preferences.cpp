// SPDX-License-Identifier: MIT
#include "Preferences.h"

const TPreferenceKey PREFERENCE_KEYS[PREFERENCE_COUNT] = {
    {"SpaceBar", {"clear", "turn"}, &TPreferences::SpaceTurns},
    {"Backspace", {"step", "erase"}, &TPreferences::BackspaceErases},
    {"ArrowKeys", {"move", "turn"}, &TPreferences::ArrowsTurn},
    {"WordEnd", {"stay", "next"}, &TPreferences::WordEndGoesOn},
    {"SkipFilledSquares", {"false", "true"}, &TPreferences::SkipFilledSquares},
    {"DownsOnly", {"false", "true"}, &TPreferences::DownsOnly},
    {"PauseHidesPuzzle", {"false", "true"}, &TPreferences::PauseHidesPuzzle},
};

TPreferences ReadPreferences(const std::function<std::string(const char *key)> &valueOf)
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

const char *PreferenceValue(const TPreferences &preferences, const TPreferenceKey &key)
{
    return key.Values[preferences.*key.Field];
}
