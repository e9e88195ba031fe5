// SPDX-License-Identifier: MIT
// bench-readers: how long the packer takes to read the largest crossword
// files of the XML and text formats: a 64 x 64 .jpz (bare and zipped) and a
// 64 x 64 .xd, each with a clue for every row and column, and a 21 x 21 .xd
// as published today, with a design section. Prints rows in the
// table layout of runkelvo-bench; the target is at most 20 ms for the bare
// 64 x 64 .jpz at its median.
//
//   bench-readers [--runs N]
#include "BenchTable.h"
#include "ImportedPuzzle.h"
#include "ZipWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double TARGET_MS = 20.0;
constexpr int SIZE = 64;

char Letter(int col, int row)
{
    return static_cast<char>('A' + (col * 7 + row * 3) % 26);
}

// Every square white, each row an across word and each column a down word.
std::string Jpz()
{
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?><crossword-compiler "
                      "xmlns='http://crossword.info/xml/crossword-compiler'><rectangular-puzzle><metadata>"
                      "<title>Big</title></metadata><crossword><grid width='64' height='64'>";
    for (int row = 1; row <= SIZE; ++row)
        for (int col = 1; col <= SIZE; ++col)
            xml += "<cell x='" + std::to_string(col) + "' y='" + std::to_string(row) + "' solution='"
                + Letter(col, row) + "'/>";
    xml += "</grid>";
    for (int i = 1; i <= SIZE; ++i)
        xml += "<word id='a" + std::to_string(i) + "' x='1-64' y='" + std::to_string(i) + "'/><word id='d"
            + std::to_string(i) + "' x='" + std::to_string(i) + "' y='1-64'/>";
    for (const char *way : {"Across", "Down"}) {
        xml += std::string("<clues><title><b>") + way + "</b></title>";
        for (int i = 1; i <= SIZE; ++i)
            xml += "<clue word='" + std::string(1, way[0] == 'A' ? 'a' : 'd') + std::to_string(i)
                + "' format='64'>A <i>long</i> word &amp; its clue</clue>";
        xml += "</clues>";
    }
    return xml + "</crossword></rectangular-puzzle></crossword-compiler>";
}

std::string Xd()
{
    std::string text = "Title: Big\nAuthor: Bench\n\n\n";
    for (int row = 1; row <= SIZE; ++row) {
        for (int col = 1; col <= SIZE; ++col)
            text += Letter(col, row);
        text += "\n";
    }
    text += "\n\n";
    for (const char way : {'A', 'D'})
        for (int i = 1; i <= SIZE; ++i)
            text += std::string(1, way) + std::to_string(way == 'A' ? (i == 1 ? 1 : SIZE + i - 1) : i)
                + ". A {/long/} word ~ X\n";
    return text;
}

// A 21 x 21 .xd as publishers write it today: '.' black squares, a comment,
// headed sections, clues with markup and hints, and a <style> design that
// circles, shades and bars squares.
std::string DesignedXd()
{
    constexpr int side = 21;
    std::string text = "## Metadata\n\ntitle: Designed\nauthor: Bench\n<!-- written by bench-readers -->\n\n## Grid\n\n";
    for (int row = 1; row <= side; ++row) {
        for (int col = 1; col <= side; ++col)
            text += (row % 4 == 0 && col % 4 == 0) ? '.' : Letter(col, row);
        text += "\n";
    }
    text += "\n## Clues\n\n";
    // Numbered as the player numbers them: every word of two squares or more.
    int number = 0;
    std::string across, down;
    auto black = [](int col, int row) { return row % 4 == 0 && col % 4 == 0; };
    for (int row = 1; row <= side; ++row)
        for (int col = 1; col <= side; ++col) {
            if (black(col, row))
                continue;
            const bool startsAcross = (col == 1 || black(col - 1, row)) && col < side && !black(col + 1, row);
            const bool startsDown = (row == 1 || black(col, row - 1)) && row < side && !black(col, row + 1);
            if (!startsAcross && !startsDown)
                continue;
            ++number;
            if (startsAcross)
                across += "A" + std::to_string(number) + ". A {/long/} {_word_} ~ X\nA" + std::to_string(number)
                    + " ^Hint: a hint\n";
            if (startsDown)
                down += "D" + std::to_string(number) + ". A {*down*} word ~ X\n";
        }
    text += across + "\n" + down + "\n## Design\n\n<style>\nO { background: circle }\n"
        "S { background-light: #c0c0c0; background-dark: #0c0c0c }\nT { bar-top: true }\n</style>\n\n";
    for (int row = 1; row <= side; ++row) {
        for (int col = 1; col <= side; ++col)
            // (Top bars on the top row only, where they end no word.)
            text += black(col, row) ? '.' : row == 1 && col % 2 == 0 ? 'T' : "OS.."[(col + row) % 4];
        text += "\n";
    }
    return text;
}
} // namespace

int main(int argc, char **argv)
{
    const int runs = RunsArgument(argc, argv, "bench-readers");
    if (runs == 0)
        return 2;
    const std::string jpz = Jpz();
    const std::string zipped = Zip({{"big.xml", jpz}}).toStdString();
    const std::string xd = Xd();
    const std::string designed = DesignedXd();
    bool met = true;
    const struct {
        const char *Name;
        const std::string &Bytes;
        TSourceKind Kind;
        bool Targeted;
    } files[] = {{"reading a 64 x 64 .jpz (ms, median)", jpz, TSourceKind::Jpz, true},
                 {"reading a 64 x 64 zipped .jpz (ms, median)", zipped, TSourceKind::Jpz, false},
                 {"reading a 64 x 64 .xd (ms, median)", xd, TSourceKind::Xd, false},
                 {"reading a 21 x 21 .xd with a design (ms, median)", designed, TSourceKind::Xd, false}};
    for (const auto &file : files) {
        bool ok = true;
        const TStats s = Time(runs, [&] { ok = ReadPuzzleSource(file.Kind, file.Bytes, {}).Ok() && ok; });
        const bool within = s.Median <= TARGET_MS;
        if (file.Targeted)
            met = met && within && ok;
        Row(file.Name, Fmt("%.1f", s.Median), "worst " + Fmt("%.1f", s.Max) + " ms" + (ok ? "" : ", REFUSED"),
            file.Targeted ? "<= " + Fmt("%.0f", TARGET_MS) + " ms" : "",
            file.Targeted ? (within && ok ? "yes" : "NO") : "");
    }
    return met ? 0 : 1;
}
