// SPDX-License-Identifier: MIT
// A clue's text with its bold and italic stretches, drawn with the painter's
// pen: one routine for the clue lists, the clue bar and the printed page.
#pragma once

#include "puzzle/FullPuzzle.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <string>
#include <vector>

// Draws `text` (UTF-8) in `room` from its top-left corner: on one line, or
// word-wrapped to its width when flags holds Qt::TextWordWrap, and centred in
// its height when they hold Qt::AlignVCenter.
// The runs count their bytes from the byte `at` of text (negative when text
// begins inside the clue); the parts of them that fall in text are styled.
// Returns the height of the lines.
inline qreal DrawStyledText(QPainter &painter, const QFont &font, const QRectF &room, int flags,
                            const std::string &text, long at, const std::vector<TTextRun> &runs)
{
    const long size = long(text.size());
    auto utf16 = [&text](long byte) { return int(QString::fromUtf8(text.data(), byte).size()); };
    QList<QTextLayout::FormatRange> formats;
    for (const TTextRun &run : runs) {
        const long from = std::max(0L, at + long(run.Start));
        const long to = std::min(size, at + long(run.Start) + long(run.Length));
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = utf16(from);
        range.length = utf16(to) - range.start;
        range.format.setFontItalic((run.Style & STYLE_ITALIC) != 0);
        if (run.Style & STYLE_BOLD)
            range.format.setFontWeight(QFont::Bold);
        formats.append(range);
    }
    QTextLayout layout(QString::fromStdString(text), font, painter.device());
    layout.setFormats(formats);
    const bool wrap = (flags & Qt::TextWordWrap) != 0;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? room.width() : 1e6);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const qreal top = (flags & Qt::AlignVCenter) ? room.top() + (room.height() - height) / 2 : room.top();
    layout.draw(&painter, QPointF(room.left(), top));
    return height;
}
