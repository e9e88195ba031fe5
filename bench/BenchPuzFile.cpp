// SPDX-License-Identifier: MIT
#include "BenchPuzFile.h"

#include "PuzWriter.h"
#include "TextPuzzle.h"

#include <fstream>
#include <map>

std::string WriteBenchPuz(const std::string &outPath, const TPuzzleRecord &record)
{
    // The record's text form gives every clue with its number.
    TPuzzleModel model;
    const std::vector<TPuzzleError> errors = ParseTextPuzzle(DumpTextPuzzle(record), model);
    if (!errors.empty())
        return "the benchmark puzzle has no text form: " + errors.front().Message;
    TPuzSource source;
    source.Title = "Benchmark";
    source.Author = model.Author;
    for (const TModelRow &row : model.Rows) {
        std::string line;
        for (const TModelCell &cell : row.Cells)
            line += cell.Black ? std::string(".") : cell.Letter;
        source.Grid.push_back(line);
    }
    std::map<std::string, std::string> texts;
    for (const TModelClue &clue : model.Across)
        texts["A" + std::to_string(clue.Number)] = clue.Text;
    for (const TModelClue &clue : model.Down)
        texts["D" + std::to_string(clue.Number)] = clue.Text;
    for (const std::string &label : PuzClueOrder(source.Grid))
        source.Clues.push_back(texts[label]);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << WritePuz(source);
    out.close();
    return out ? std::string() : "cannot write " + outPath;
}
