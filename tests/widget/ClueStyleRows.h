// SPDX-License-Identifier: MIT
// The clue styles as rows of a data-driven test: a column "style" holding
// each style beyond bold and italic, bold, and every style at once.
#pragma once

#include "puzzle/FullPuzzle.h"

#include <QTest>

inline void AddClueStyleRows()
{
    QTest::addColumn<int>("style");
    QTest::newRow("underline") << int(STYLE_UNDERLINE);
    QTest::newRow("strike-through") << int(STYLE_STRIKE);
    QTest::newRow("subscript") << int(STYLE_SUBSCRIPT);
    QTest::newRow("superscript") << int(STYLE_SUPERSCRIPT);
    QTest::newRow("small capitals") << int(STYLE_SMALL_CAPS);
    QTest::newRow("bold") << int(STYLE_BOLD);
    QTest::newRow("every style") << int(STYLE_ALL);
}
