// SPDX-License-Identifier: MIT
#include "BenchPuzFile.h"

#include "ImportedPuzzle.h"
#include "OpenPuzzle.h"
#include "PuzWriter.h"
#include "TextPuzzle.h"
#include "WriterSteps.h"
#include "logic/WordSquares.h"
#include "puzzle/FullPuzzle.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {
// Returns an empty string on success. An existing file at the path is replaced.
std::string WriteFile(const std::string &outPath, const std::string &bytes)
{
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // The stream is tested after close() so that a failure while flushing the last buffered bytes
    // is reported too, not only a failed open or write.
    return out ? std::string() : "cannot write " + outPath;
}
// Writes the file, then opens it as the player opens it (runkelvo-pack
// --open): it must be read without a warning, with the puzzle's grid and clues.
std::string WriteAndReadBack(const std::string &outPath, const std::string &bytes, const TFullPuzzle &recorded)
{
    // The file has to be written and closed before OpenPuzzle reads it back by path.
    const std::string error = WriteFile(outPath, bytes);
    if (!error.empty())
        return error;
    const TOpenedPuzzle opened = OpenPuzzle(outPath);
    // A warning counts as a failure here. Only the first message is passed on, an error being
    // preferred to a warning.
    if (!opened.Errors.empty() || !opened.Warnings.empty())
        return outPath + " is not read as written: " + (opened.Errors.empty() ? opened.Warnings : opened.Errors).front();
    // Cells and both clue lists must match exactly. Title and author are not compared, so a change
    // to how they are written goes unnoticed here.
    if (!(opened.Full.Cells == recorded.Cells && opened.Full.Across == recorded.Across
          && opened.Full.Down == recorded.Down))
        return outPath + " is read with another grid or other clues than the benchmark puzzle's";
    return {};
}
} // namespace

std::string WriteBenchPuz(const std::string &outPath, const TPuzzleRecord &record)
{
    // The record's text form gives every clue with its number.
    TPuzzleModel model;
    // Goes from record to text to model, because the model lists the clues by number and
    // direction, which the lookup below needs. Nothing is written when the text does not parse.
    const std::vector<TPuzzleError> errors = ParseTextPuzzle(DumpTextPuzzle(record), model);
    if (!errors.empty())
        return "the benchmark puzzle has no text form: " + errors.front().Message;
    TPuzSource source;
    source.Title = "Benchmark";
    source.Author = model.Author;
    // One string per row: a dot for a black square, else the cell's letter.
    for (const TModelRow &row : model.Rows) {
        std::string line;
        for (const TModelCell &cell : row.Cells)
            line += cell.Black ? std::string(".") : cell.Letter;
        source.Grid.push_back(line);
    }
    // Keyed by direction and number, such as A1 or D12, the same labels that PuzClueOrder gives
    // back for the grid.
    std::map<std::string, std::string> texts;
    for (const TModelClue &clue : model.Across)
        texts["A" + std::to_string(clue.Number)] = clue.Text;
    for (const TModelClue &clue : model.Down)
        texts["D" + std::to_string(clue.Number)] = clue.Text;
    // The format stores clue texts without numbers, so their order alone ties them to words and
    // must come from the grid. A label absent from the map yields an empty text, since operator[]
    // inserts one.
    for (const std::string &label : PuzClueOrder(source.Grid))
        source.Clues.push_back(texts[label]);
    // Unlike the two writers below, this one does not open the result again; only a write failure
    // is reported.
    return WriteFile(outPath, WritePuz(source));
}

std::string WriteBenchJpz(const std::string &outPath, const TPuzzleRecord &record)
{
    // Kept unchanged as the reference for the read-back check; the changes below are made to a
    // copy.
    const TFullPuzzle recorded = FullPuzzleFromRecord(record);
    // The grid as the file gives it: it ends at its edges.
    TFullPuzzle grid = recorded;
    grid.FromRecord = false;
    // Puts a space in front, so calls can be chained straight after an element name. The value is
    // escaped, the name is not.
    auto attribute = [](const char *name, const std::string &value) {
        return std::string(" ") + name + "=\"" + EscapeMarkup(value) + "\"";
    };
    // Columns and rows count from 1: at(3, 1) gives x="3" y="1".
    auto at = [&attribute](int col, int row) {
        return attribute("x", std::to_string(col)) + attribute("y", std::to_string(row));
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<crossword-compiler-applet xmlns=\"http://crossword.info/xml/crossword-compiler-applet\">\n"
                      "<rectangular-puzzle xmlns=\"http://crossword.info/xml/rectangular-puzzle\">\n"
                      "<metadata><title>Benchmark</title><creator>"
        + EscapeMarkup(grid.Author) + "</creator></metadata>\n<crossword>\n<grid"
        + attribute("width", std::to_string(grid.Width)) + attribute("height", std::to_string(grid.Height))
        + ">\n";
    // This one list supplies both the numbers in the cells and the ids of the words, so the two
    // cannot disagree.
    const std::vector<TNumberedSquare> starts = NumberSquares(grid);
    std::map<std::pair<int, int>, int> numbers; // by (col, row)
    for (const TNumberedSquare &start : starts)
        numbers[{start.Col, start.Row}] = start.Number;
    for (int row = 1; row <= grid.Height; ++row) {
        for (int col = 1; col <= grid.Width; ++col) {
            xml += "<cell" + at(col, row);
            if (grid.IsBlack(col, row)) {
                xml += attribute("type", "block");
            } else {
                xml += attribute("solution", grid.Answer(col, row));
                // Only a square that starts a word is in the map; the others get no number
                // attribute.
                if (const auto number = numbers.find({col, row}); number != numbers.end())
                    xml += attribute("number", std::to_string(number->second));
            }
            xml += "/>";
        }
        xml += "\n";
    }
    xml += "</grid>\n";
    // A word for each clue, named by its direction and number, its cells
    // listed; the clue names the word and the number.
    struct TList {
        const char *Title;
        bool Across;
        const std::vector<TFullClue> &Clues;
        std::string Xml;
    } lists[] = {{"Across", true, grid.Across, {}}, {"Down", false, grid.Down, {}}};
    // One pass fills two places: the words go straight into xml, while the clues gather in each
    // list's Xml, because the clue lists come after all the words in the file.
    for (const TNumberedSquare &start : starts)
        for (TList &list : lists) {
            const bool across = list.Across;
            // A start square may begin an across word, a down word or both, and gives one word
            // element for each.
            if (!(across ? start.Across : start.Down))
                continue;
            const std::string id = (across ? "a" : "d") + std::to_string(start.Number);
            // Found by number rather than by position, so the clue list need not run in step with
            // the starts.
            const auto clue = std::find_if(list.Clues.begin(), list.Clues.end(),
                                           [&start](const TFullClue &c) { return c.Number == start.Number; });
            // Returns before anything is written, so a file already at outPath stays as it was.
            if (clue == list.Clues.end())
                return "the benchmark puzzle has no clue for the word " + id;
            xml += "<word" + attribute("id", id) + ">";
            for (const TCell &square : SquaresOfWord(grid, {start.Col, start.Row, across}))
                xml += "<cells" + at(square.Col, square.Row) + "/>";
            xml += "</word>\n";
            // The word attribute repeats the id given to the word element above, such as a1;
            // change one and the clue loses its word.
            list.Xml += "<clue" + attribute("word", id) + attribute("number", std::to_string(start.Number)) + ">"
                + EscapeMarkup(clue->Text) + "</clue>\n";
        }
    for (const TList &list : lists)
        xml += std::string("<clues ordering=\"normal\"><title><b>") + list.Title + "</b></title>\n" + list.Xml
            + "</clues>\n";
    xml += "</crossword>\n</rectangular-puzzle>\n</crossword-compiler-applet>\n";
    return WriteAndReadBack(outPath, xml, recorded);
}

std::string WriteBenchXd(const std::string &outPath, const TPuzzleRecord &record)
{
    // As in WriteBenchJpz, the untouched puzzle serves the comparison and the copy is the one
    // written.
    const TFullPuzzle recorded = FullPuzzleFromRecord(record);
    TFullPuzzle grid = recorded;
    grid.FromRecord = false;
    std::string xd = "## Metadata\n\nTitle: Benchmark\nAuthor: " + grid.Author
        + "\n<!-- written by runkelvo-bench -->\n\n## Grid\n\n";
    // Built beside the grid with the same rows and columns, one dot per square, black squares
    // included.
    std::string design;
    for (int row = 1; row <= grid.Height; ++row) {
        for (int col = 1; col <= grid.Width; ++col) {
            xd += grid.IsBlack(col, row) ? "." : grid.Answer(col, row);
            design += '.';
        }
        xd += "\n";
        design += "\n";
    }
    // Joins the solutions of the word's squares in order, for the part after the tilde on a clue
    // line.
    auto answer = [&grid](const TNumberedSquare &start, bool across) {
        std::string letters;
        for (const TCell &square : SquaresOfWord(grid, {start.Col, start.Row, across}))
            letters += grid.Answer(square.Col, square.Row);
        return letters;
    };
    // Collected apart because one pass over the starts meets both directions. The newline that
    // opens the down list leaves a blank line between the lists.
    std::string across = "\n## Clues\n\n", down = "\n";
    for (const TNumberedSquare &start : NumberSquares(grid))
        for (const bool isAcross : {true, false}) {
            if (!(isAcross ? start.Across : start.Down))
                continue;
            const std::vector<TFullClue> &clues = isAcross ? grid.Across : grid.Down;
            const auto clue = std::find_if(clues.begin(), clues.end(),
                                           [&start](const TFullClue &c) { return c.Number == start.Number; });
            // Stops before the file is touched. A found clue becomes a line such as: A1. Feline
            // pet (3) ~ CAT
            if (clue == clues.end())
                return "the benchmark puzzle has no clue for the word " + std::to_string(start.Number);
            (isAcross ? across : down) += std::string(isAcross ? "A" : "D") + std::to_string(start.Number) + ". "
                + clue->Text + " ~ " + answer(start, isAcross) + "\n";
        }
    // A design section as publishers write it, with a rule no square names.
    xd += across + down + "\n## Design\n\n<style>\nO { background: circle }\n</style>\n\n" + design;
    return WriteAndReadBack(outPath, xd, recorded);
}
