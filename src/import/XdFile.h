// SPDX-License-Identifier: MIT
// .xd files: UTF-8 text in sections opened by "## Name" lines in any case
// (Metadata, Grid, Clues, Notes, Design, Start; a section given twice goes
// on, others are left out with a warning), or, in the older layout (before
// the first such line), separated by two or more blank lines in the order
// metadata, grid, clues, notes. "<!-- ... -->" comments, on one line or over
// several, are taken out first.
//
//   Title: ...           metadata "Key: value" lines, keys in any case;
//   Author: ...          Title, Author, Copyright, Notes (and Description)
//   Rebus: 1=ONE 2=TWO   are kept; each key of a rebus stands for the answer
//                        after '=' (a key given twice, "1=O 1=A", or
//                        "1=M|F": a square with more than one right answer)
//   Special: circle      lower-case letters of the grid are circled squares
//                        ("shaded": grey squares)
//   SplitCharacter: |    answers "STAN|LEE" are STANLEE, shown as (4,3)
//   ABC#DEF.GH           the grid: '#' and '.' black squares, '_' no square
//                        at all, '*' a square whose answers the clues give
//   A1. Clue ~ ANSWER    clues: A across, D down, then the number; the text
//   D1. {/Italic/} ~ ...  may hold brace markup (ReadXdMarkup)
//   A1 ^Hint: ...        a hint the solver may ask for
//   A1 ^Alt: ANSWER      a further answer of the word, for its '*' squares
//   A1 ^Refs: A2 D4      (and any other "^Key:" line) not shown
//
// The design section gives rules "X { property: value; ... }", inside a
// "<style>" ... "</style>" block or one to a line, then a map of the grid's
// shape in which a character names the rule of its square ('.', '#' and '_'
// none; a name without a rule is a warning). A rule may hold
// "background: circle", a shading ("background-light", "background" or
// "background-color: #RRGGBB"; the grid is drawn in its light colours under
// every desktop style, so "background-dark" is not needed) and bars
// ("bar-top: true" to "bar-right", or "border-top" to "border-right").
// "## Start" is a grid of the same shape whose letters are given from the
// start.
#pragma once

#include "ReaderSteps.h"

#include <string>

TImportResult ReadXd(const std::string &bytes, const TImportOptions &options);

// An xd clue text with its styled stretches: {/italic/}, {*bold*},
// {_underline_}, {-strike-}, {~subscript~}, {^superscript^} and {=small
// caps=}, nested as they come. {@text|address@} and {#text|#light|#dark#}
// show their text, {!address|description|width|height!} its description,
// {!!address!} nothing. A mark that never closes runs to the end; no brace,
// bar or address of the markup is ever shown.
TStyledText ReadXdMarkup(const std::string &text);
