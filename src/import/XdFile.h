// SPDX-License-Identifier: MIT
// .xd files: UTF-8 text in sections opened by "## Metadata", "## Grid",
// "## Clues", "## Notes" and "## Design" lines, or, in the older layout
// (before the first such line), separated by two or more blank lines in the
// order metadata, grid, clues, notes.
//
//   Title: ...           metadata "Key: value" lines; Title, Author,
//   Author: ...          Copyright, Notes (and Description) are kept;
//   Rebus: 1=ONE 2=TWO   each key of a rebus stands for the answer after '='
//   Special: circle      lower-case letters of the grid are circled squares
//                        ("shaded": grey squares)
//   ABC#DEF              the grid: '#' a black square, '_' no square at all
//   A1. Clue ~ ANSWER    clues: A across, D down, then the number; the
//   D1. {/Italic/} ~ ...  text may mark {/italic/} and {*bold*} stretches
//
// The design section gives style lines "X { ... }" and a map of the grid's
// shape in which a character names the style of its square ('.' and '#'
// none). A style may hold "background: circle", a colour
// ("background: #RRGGBB") and bars ("border-top", "border-left",
// "border-bottom", "border-right"). "<style>" lines are ignored.
#pragma once

#include "ImportedPuzzle.h"

#include <string>

TImportResult ReadXd(const std::string &bytes, const TImportOptions &options);

// An xd clue text with its {/italic/} and {*bold*} stretches; other brace
// markup ({_underline_}, {-strike-}) is shown as plain text.
TStyledText ReadXdMarkup(const std::string &text);
