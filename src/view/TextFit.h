// SPDX-License-Identifier: MIT
// Telling that a line of text fits a width without laying it out.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <array>

// The advances of the characters below U+0300 in one font, looked up once.
struct TCharAdvances {
    std::array<int, 0x300> Width{};
    std::array<bool, 0x300> Known{};
};

// Whether `text` certainly fits in `width` pixels of the metrics' font,
// without shaping it: for text of characters below U+0300 (Latin letters,
// no combining marks, nothing that joins), the characters' own advances add
// up to more than the text takes once each character is given two pixels
// and an eighth of its advance to spare for kerning and rounding. False for
// anything else, or for a sum too close to call: the caller then measures
// the text.
bool SurelyFits(const QFontMetrics &metrics, const QString &text, int width, TCharAdvances &advances);
