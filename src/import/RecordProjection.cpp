// SPDX-License-Identifier: MIT
#include "RecordProjection.h"

#include "ReaderSteps.h"
#include "puzzle/Cp1252.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/Utf8Text.h"

#include <algorithm>

namespace {
// The record's letter for an answer: its first character that `keys` types
// as a letter, or nothing.
std::optional<std::string> RecordLetter(const std::string &answer, const TPermittedKeys &keys)
{
    // Works on whole characters, then on their Windows-1252 bytes, since a square of the record
    // holds one byte. With keys that hold A, the answer "7a" gives "A": '7' is skipped as no
    // letter and 'a' is raised to 'A'. Text that is not UTF-8 gives nothing, and so does text
    // without a usable letter.
    const auto characters = SplitUtf8(answer);
    if (!characters)
        return std::nullopt;
    for (const std::string &character : *characters) {
        const auto byte = Utf8ToCp1252(character);
        if (!byte)
            continue;
        const uint8_t letter = Cp1252UpperLetter(static_cast<uint8_t>((*byte)[0]));
        const bool command = letter == 8 || letter == 13 || letter == 32 || letter == 43;
        const bool isLetter = (letter >= 'A' && letter <= 'Z') || letter >= 0x80;
        // A letter whose byte equals BLACK_CELL is refused even if the keys hold it, because in
        // the record's grid that byte means a black square.
        if (isLetter && !command && letter != BLACK_CELL && keys.Contains(letter))
            return Cp1252ToUtf8(std::string(1, static_cast<char>(letter)));
    }
    return std::nullopt;
}

// The text with a '?' for each character that Windows-1252 does not have.
std::string Cp1252Only(const std::string &utf8)
{
    // Text that converts as a whole comes back untouched. Otherwise the characters are tried one
    // by one, so a character gives one '?' whatever its length in bytes: "Dvořák" becomes
    // "Dvo?ák", as Windows-1252 has á but not ř. Text that is not UTF-8 comes back empty.
    if (Utf8ToCp1252(utf8))
        return utf8;
    const auto characters = SplitUtf8(utf8);
    if (!characters)
        return std::string();
    std::string text;
    for (const std::string &character : *characters)
        text += Utf8ToCp1252(character) ? character : "?";
    return text;
}

void Lose(std::vector<TPuzzleError> *losses, const std::string &message)
{
    if (losses)
        losses->push_back({0, EscapeControls(message)});
}
} // namespace

namespace {
// A record whose one clue says which player plays the puzzle.
TPuzzleModel NewerPlayerModel(const std::string &clue)
{
    TPuzzleModel model;
    // The four letters stand in the top row above black squares, so the grid has one across word
    // and no down word, which the single clue numbered 1 below must match.
    const char *const rows[] = {"OPEN", "####", "####", "####"};
    for (const char *text : rows) {
        TModelRow row;
        for (const char *c = text; *c; ++c) {
            TModelCell cell;
            cell.Black = *c == '#';
            if (!cell.Black)
                cell.Letter = std::string(1, *c);
            row.Cells.push_back(cell);
        }
        model.Rows.push_back(row);
    }
    TModelClue only;
    only.Number = 1;
    only.Text = clue;
    model.Across.push_back(only);
    model.Author = "RunKelvo 1.2 or later plays this puzzle";
    return model;
}

} // namespace

TPuzzleModel OversizeRecordModel(const TFullPuzzle &full)
{
    // The bytes \xC3\x97 are '×' in UTF-8, a character that Windows-1252 has too. The size named
    // is that of the full puzzle, not of the 4 x 4 grid that carries the message.
    return NewerPlayerModel("This puzzle is " + std::to_string(full.Width) + " \xC3\x97 "
                            + std::to_string(full.Height) + " squares: open it with RunKelvo 1.2 or later");
}

TPuzzleModel RecordModel(const TFullPuzzle &full, std::vector<TPuzzleError> *losses)
{
    // The tests for size and bars return before a square is looked at, so such a puzzle adds a
    // single message to the losses and none about circles, notes or clues.
    if (full.Width > MAX_GRID || full.Height > MAX_GRID) {
        Lose(losses, "the grid is " + std::to_string(full.Width) + " x " + std::to_string(full.Height)
                         + " squares, more than a record holds: the record copy at the program's tail only says"
                           " which player plays it");
        return OversizeRecordModel(full);
    }
    const bool barred = std::any_of(full.Cells.begin(), full.Cells.end(),
                                    [](const TFullCell &cell) { return cell.Bars != 0; });
    if (barred) {
        Lose(losses, "the grid has bars, which a record cannot hold: the record copy at the program's tail only"
                     " says which player plays it");
        return NewerPlayerModel("This puzzle has a barred grid: open it with RunKelvo 1.2 or later");
    }
    TPuzzleModel model;
    model.Language = full.Language;
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, full.Language);
    // The shorter side is padded: a puzzle 9 wide and 7 high gives n = 9, and the squares of rows
    // 8 and 9 fail InGrid and become black.
    const int n = std::max(full.Width, full.Height);
    std::string reduced, replaced;
    bool circles = false, shading = false, voids = false, given = false;
    for (int row = 1; row <= n; ++row) {
        TModelRow modelRow;
        for (int col = 1; col <= n; ++col) {
            TModelCell cell;
            cell.Black = !full.InGrid(col, row) || full.IsBlack(col, row);
            voids = voids || full.IsVoid(col, row);
            if (!cell.Black) {
                // A white square lies inside the grid by the test above, so Cell is asked for real
                // squares only. The flags below just accumulate, and each gives one warning after
                // the loop however many squares set it.
                const TFullCell &from = full.Cell(col, row);
                given = given || from.Given;
                circles = circles || from.Circled;
                shading = shading || from.Shade != NO_SHADE;
                const auto letter = RecordLetter(from.Answer, keys);
                cell.Letter = letter.value_or("X");
                if (full.HasSolution && cell.Letter != from.Answer) {
                    // A longer answer that yielded a letter is reduced ("HEART" becomes "H");
                    // whatever else changed is replaced ("7" becomes "X"). A found letter proves
                    // that the answer splits as UTF-8, so the result of SplitUtf8 can be
                    // dereferenced without a test.
                    std::string &list = letter && SplitUtf8(from.Answer)->size() > 1 ? reduced : replaced;
                    list += (list.empty() ? "" : ", ") + SquareName(row, col) + " (" + from.Answer + " becomes "
                        + cell.Letter + ")";
                }
            }
            modelRow.Cells.push_back(cell);
        }
        model.Rows.push_back(std::move(modelRow));
    }
    if (!full.HasSolution)
        Lose(losses, "the puzzle has no solution: the record copy holds X in every white square");
    if (!reduced.empty())
        Lose(losses, "rebus squares hold only their first letter in the record copy: " + reduced);
    if (!replaced.empty())
        Lose(losses, "answers that the record's letters cannot hold become another letter in the record copy: "
                         + replaced);
    if (circles)
        Lose(losses, "the circled squares are not marked in the record copy");
    if (shading)
        Lose(losses, "the shaded squares are not shaded in the record copy");
    if (!full.Notes.empty())
        Lose(losses, "the notes are left out of the record copy");
    if (voids)
        Lose(losses, "squares outside the puzzle's shape are black squares in the record copy");
    if (given)
        Lose(losses, "the given letters are squares to fill in the record copy");
    const auto any = [&full](const auto &has) {
        return std::any_of(full.Across.begin(), full.Across.end(), has)
            || std::any_of(full.Down.begin(), full.Down.end(), has);
    };
    // Masking out bold and italic leaves a nonzero value as soon as a run has another style, even
    // combined with bold. The two messages exclude each other, so clues with both kinds of styling
    // give just the wider one.
    if (any([](const TFullClue &clue) {
            return std::any_of(clue.Styles.begin(), clue.Styles.end(), [](const TTextRun &run) {
                return (run.Style & ~(STYLE_BOLD | STYLE_ITALIC)) != 0;
            });
        }))
        Lose(losses, "styled clue text (bold, italic, underlined and the like) is plain in the record copy");
    else if (any([](const TFullClue &clue) { return !clue.Styles.empty(); }))
        Lose(losses, "bold and italic clue text is plain in the record copy");
    if (any([](const TFullClue &clue) { return !clue.Hint.empty(); }))
        Lose(losses, "the clues' hints are left out of the record copy");
    if (std::any_of(full.Cells.begin(), full.Cells.end(),
                    [](const TFullCell &cell) { return !cell.Black && !cell.OtherAnswers.empty(); }))
        Lose(losses, "squares with more than one right answer take only their first in the record copy");

    std::string unwritable;
    // Returns the text as the record can hold it and notes `what` when that differs, so that one
    // warning at the end names all the places, such as "the author, down 7".
    auto text = [&unwritable](const std::string &utf8, const std::string &what) {
        const std::string written = Cp1252Only(utf8);
        if (written != utf8)
            unwritable += (unwritable.empty() ? "" : ", ") + what;
        return written;
    };
    model.Author = text(full.Author, "the author");
    // The enumeration is joined to the clue before the conversion, so its characters are checked
    // for a Windows-1252 form as well. Hints and styles are not passed on; their loss is reported
    // above.
    for (const TFullClue &clue : full.Across)
        model.Across.push_back({clue.Number, text(ClueWithEnumeration(clue.Text, clue.Enumeration), "across " + std::to_string(clue.Number)), 0, {}, {}});
    for (const TFullClue &clue : full.Down)
        model.Down.push_back({clue.Number, text(ClueWithEnumeration(clue.Text, clue.Enumeration), "down " + std::to_string(clue.Number)), 0, {}, {}});
    if (!unwritable.empty())
        Lose(losses, "characters that Windows-1252 does not have are '?' in the record copy: " + unwritable);
    std::vector<TPuzzleError> shortened;
    // Shortening follows the '?' replacement so that it works on the text the record will hold.
    // Its messages pass through Lose to get the same prefix and the same null test.
    ShortenTexts(model, shortened);
    for (const TPuzzleError &cut : shortened)
        Lose(losses, "in the record copy, " + cut.Message);
    return model;
}

TPuzzleRecord ProjectRecord(const TFullPuzzle &full, std::vector<TPuzzleError> *losses)
{
    // RecordModel's warnings are in `losses` before the build is tried, so after a failed build
    // they stay there ahead of the message about too many words.
    const TBuildResult built = BuildPuzzleRecord(RecordModel(full, losses));
    if (built.Ok())
        return built.Record;
    // Too many words for the record's clue slots.
    Lose(losses, "the grid has more words than a record holds: the record copy only says which player plays it");
    return BuildPuzzleRecord(OversizeRecordModel(full)).Record;
}

bool RecordHoldsWhole(const TFullPuzzle &full)
{
    // These cases are refused before the costlier build: a grid that is not square would come back
    // padded, and a record has no place for notes or for a missing solution.
    if (full.Width != full.Height || full.Width > MAX_GRID || !full.HasSolution || !full.Notes.empty())
        return false;
    const TBuildResult built = BuildPuzzleRecord(RecordModel(full));
    if (!built.Ok())
        return false;
    TFullPuzzle back = FullPuzzleFromRecord(built.Record);
    // What a record does not carry is copied over from the original so that the comparison passes
    // over it. That includes the player's entries, so a partly filled puzzle can still count as
    // held whole.
    back.Title = full.Title;
    back.Copyright = full.Copyright;
    back.Alphabet = full.Alphabet;
    back.Entries = full.Entries;
    back.FromRecord = full.FromRecord;
    // A loss in what is compared makes the result false without a test of its own: a square
    // "HEART" comes back as "H" and differs.
    return back == full;
}
