// SPDX-License-Identifier: MIT
#include "TextFit.h"

// Adds up padded advances and stops at the first sum over `width`; `advances` fills as characters
// are met, so it must stay with one font.
bool SurelyFits(const QFontMetrics &metrics, const QString &text, int width, TCharAdvances &advances)
{
    int sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x300 || (u >= 0x7F && u < 0xA0))
            return false;
        if (!advances.Known[u]) {
            advances.Width[u] = metrics.horizontalAdvance(c);
            advances.Known[u] = true;
        }
        // An advance of 16 counts as 16 + 2 + 2 = 20.
        sum += advances.Width[u] + 2 + advances.Width[u] / 8;
        if (sum > width)
            return false;
    }
    return true;
}
