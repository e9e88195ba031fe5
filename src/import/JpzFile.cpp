// SPDX-License-Identifier: MIT
#include "JpzFile.h"

#include "ZipArchive.h"
#include "logic/WordSquares.h"
#include "puzzle/Utf8Text.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace {
// A parsed element, or a piece of text (Name empty) within its parent.
struct TXmlNode {
    std::string Name; // local name: the namespace is not looked at
    std::vector<std::pair<std::string, std::string>> Attributes;
    // Elements and text pieces share this vector in document order, so Html() can rebuild mixed
    // content such as text, a bold word and more text. Blanks between tags become text pieces too,
    // which is why loops over children test Name before using a node.
    std::vector<TXmlNode> Children;
    std::string Text;
    // Set from the reader's position when the start tag arrives, and used in the messages about
    // bad cells and words. Text pieces keep 0.
    int Line = 0;

    // Looks at direct children only and gives the first match or null. The pointer leads into the
    // Children vector, so it holds only while the tree is neither changed nor destroyed.
    const TXmlNode *Child(const std::string &name) const
    {
        for (const TXmlNode &child : Children)
            if (child.Name == name)
                return &child;
        return nullptr;
    }
    // An absent attribute and an empty one both come back as an empty string. Callers rely on
    // that: Whole("") gives nothing, so a cell without x fails the same check as a cell with x="".
    std::string Attribute(const char *name) const
    {
        for (const auto &[key, value] : Attributes)
            if (key == name)
                return value;
        return {};
    }
    // The element's content as the HTML that it is: inline elements as tags,
    // texts as they are (a text may itself hold escaped markup).
    std::string Html() const
    {
        // Attributes of inline elements are dropped and the tags rebuilt from their local names.
        // The XML reader has already decoded one level of references, so &amp;amp; in the file
        // arrives here as &amp; and is left for the HTML reduction to decode.
        std::string html;
        for (const TXmlNode &child : Children) {
            if (child.Name.empty())
                html += child.Text;
            else if (child.Name == "br")
                html += "<br>";
            else
                html += "<" + child.Name + ">" + child.Html() + "</" + child.Name + ">";
        }
        return html;
    }
};

// The stack in ParseXml starts with the document entry, so 64 nested elements pass and the 65th is
// refused. The limit also bounds the recursion of Html() and of destroying the tree.
constexpr int MAX_DEPTH = 64;
// Bounds how much text a single declared entity may expand to. Beyond it the reader reports an
// error, which ParseXml returns like any other malformed XML.
constexpr int ENTITY_EXPANSION_LIMIT = 4096;

// HTML names of characters (&nbsp;, &eacute;...) are no XML: they become
// numeric references before the XML is read.
std::string NumberHtmlReferences(const std::string &xml)
{
    std::string out;
    out.reserve(xml.size());
    size_t i = 0;
    while (i < xml.size()) {
        const size_t amp = xml.find('&', i);
        if (amp == std::string::npos) {
            out.append(xml, i, std::string::npos);
            break;
        }
        out.append(xml, i, amp - i);
        size_t end = amp + 1;
        // Takes up to ten letters and digits after the ampersand. A numeric reference stops at
        // once on its '#', so the semicolon test below fails and &#233; passes through as it is.
        while (end < xml.size() && end - amp <= 10 && std::isalnum(static_cast<unsigned char>(xml[end])))
            ++end;
        const std::string name = xml.substr(amp + 1, end - amp - 1);
        // XML defines these five itself, so they stay as written. That also keeps doubly escaped
        // text whole: in &amp;eacute; the name found is amp, and the rest is copied as plain text.
        const bool xmlName = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        const auto code = end < xml.size() && xml[end] == ';' && !xmlName ? HtmlNamedCharacter(name) : std::nullopt;
        if (code) {
            // For example &eacute; becomes &#233;, which an XML reader decodes without a
            // declaration. The search resumes after the semicolon.
            out += "&#" + std::to_string(static_cast<unsigned long>(*code)) + ";";
            i = end + 1;
        } else {
            // Only the ampersand is copied here; what follows it goes out with the next append. A
            // stray ampersand therefore reaches the XML reader unchanged, and the reader decides
            // whether it is an error.
            out += '&';
            i = amp + 1;
        }
    }
    return out;
}

// Reads the XML into a tree; empty on success, otherwise what is wrong.
std::string ParseXml(const std::string &bytes, TXmlNode &document)
{
    // The reader reads the bytes where they are; a copy only for references.
    const std::string numbered = bytes.find('&') == std::string::npos ? std::string() : NumberHtmlReferences(bytes);
    // Whenever the bytes hold an ampersand the numbered copy holds at least one character, so an
    // empty copy means that no references had to be replaced.
    const std::string &xml = numbered.empty() ? bytes : numbered;
    // fromRawData does not copy, so the string behind `xml` must outlive the reader and stay
    // unchanged while it runs. Both candidates do: the local copy is declared before the reader,
    // and `bytes` belongs to the caller.
    QXmlStreamReader reader(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(ENTITY_EXPANSION_LIMIT);
    std::vector<TXmlNode *> open{&document};
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the node is added, while `open` holds the document and the ancestors
            // of the new element.
            if (open.size() > MAX_DEPTH)
                return "its XML is nested more than " + std::to_string(MAX_DEPTH) + " elements deep";
            TXmlNode node;
            node.Name = Utf8(reader.name());
            node.Line = static_cast<int>(reader.lineNumber());
            const QXmlStreamAttributes attributes = reader.attributes();
            node.Attributes.reserve(static_cast<size_t>(attributes.size()));
            for (const QXmlStreamAttribute &attribute : attributes)
                node.Attributes.emplace_back(Utf8(attribute.name()), Utf8(attribute.value()));
            // The pointers in `open` lead into Children vectors that may reallocate. This works
            // because only the innermost open element gains children: a reallocation moves its
            // finished children, none of which is still on the stack. The pointer to the new node
            // must be taken after the push, not before.
            open.back()->Children.push_back(std::move(node));
            open.push_back(&open.back()->Children.back());
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters) {
            // The reader may hand out one run of text in several pieces. Neighbouring pieces are
            // joined, so a text is broken up only by an element.
            TXmlNode text;
            text.Text = Utf8(reader.text());
            std::vector<TXmlNode> &siblings = open.back()->Children;
            if (!siblings.empty() && siblings.back().Name.empty())
                siblings.back().Text += text.Text;
            else
                siblings.push_back(std::move(text));
        } else if (token == QXmlStreamReader::DTD) {
            // Entities whose text stands in the document type declaration itself are allowed,
            // within the expansion limit. One with a system or public identifier points outside
            // the file and ends the import, even if nothing refers to it.
            for (const QXmlStreamEntityDeclaration &entity : reader.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return "its XML declares the entity &" + Utf8(entity.name()) + "; as the file \""
                        + Utf8(entity.systemId()) + "\"; entities from other files are never read";
        } else if (token == QXmlStreamReader::EntityReference) {
            return "its XML refers to the entity &" + Utf8(reader.name())
                + "; that it does not define; entities from other files are never read";
        }
    }
    // atEnd() also turns true on an error, so the loop ending says nothing about success. A file
    // that breaks off halfway is caught here too. The tree is then partly filled, and the caller
    // must not use it.
    if (reader.hasError())
        return "its XML is not well-formed: line " + std::to_string(reader.lineNumber()) + ": "
            + Utf8(reader.errorString());
    return {};
}

// A whole number of at most six digits.
std::optional<int> Whole(const std::string &text)
{
    // Six digits at most keep std::stoi far from overflow, which would throw. " 12 " gives 12 and
    // "0" gives 0, while "-3", "1.5", "1234567" and an empty text give nothing. Since 0 passes,
    // callers that count from 1 check for it themselves.
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.size() > 6 || trimmed.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(trimmed);
}

// "3" or "1-4" (either way round): the numbers it covers.
std::optional<std::pair<int, int>> Range(const std::string &text)
{
    // Without a dash substr takes the whole text and both ends are the same, so "3" gives 3 to 3.
    // "4-1" gives 1 to 4. "-4" and "1-2-3" give nothing, because one of their parts is not a whole
    // number.
    const size_t dash = text.find('-');
    const auto first = Whole(text.substr(0, dash));
    const auto last = dash == std::string::npos ? first : Whole(text.substr(dash + 1));
    if (!first || !last)
        return std::nullopt;
    return std::make_pair(std::min(*first, *last), std::max(*first, *last));
}

bool IsTrue(const std::string &value)
{
    const std::string lower = LowerAscii(TrimBlanks(value));
    return lower == "true" || lower == "1" || lower == "yes";
}

// What the solver is told a non-crossword puzzle is.
std::string KindName(const std::string &element)
{
    if (element == "acrostic")
        return "an acrostic";
    if (element == "coded")
        return "a coded puzzle";
    if (element == "word-search")
        return "a word search";
    if (element == "sudoku")
        return "a sudoku";
    if (element == "fill-in")
        return "a fill-in";
    return "a puzzle of the kind \"" + element + "\"";
}

// Keeps the direction beside the clue while ReadClues holds both directions in one list; it is
// dropped when the clues are split into Across and Down.
struct TFileClue {
    bool Across = true;
    TModelClue Clue;
};

// Runs once over one file and leaves everything in the result it was given. The steps depend on
// each other: words are checked against the grid's size, clues against the words and the grid's
// numbering, and the saved letters are kept aside until the finished puzzle can take them.
class TJpzReader {
public:
    TJpzReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        std::string xml;
        if (LooksLikeZip(Bytes)) {
            const std::string failure = ReadSingleZipMember(Bytes, xml);
            if (!failure.empty())
                return Error(failure);
        } else {
            xml = Bytes;
        }
        // A UTF-8 byte order mark is removed first, because the next test expects '<' as the first
        // character that is not blank.
        if (xml.compare(0, 3, "\xEF\xBB\xBF") == 0)
            xml.erase(0, 3);
        const size_t first = xml.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || xml[first] != '<')
            return Error("not a .jpz file: it is neither a ZIP archive nor XML");
        TXmlNode document;
        const std::string failure = ParseXml(xml, document);
        if (!failure.empty())
            return Error("not a .jpz file: " + failure);
        // The document node may hold text pieces beside the root, so the element is picked by
        // having a name. Well-formed XML has exactly one.
        const TXmlNode *root = nullptr;
        for (const TXmlNode &child : document.Children)
            if (!child.Name.empty())
                root = &child;
        if (!root || (root->Name != "crossword-compiler" && root->Name != "crossword-compiler-applet"))
            return Error("not a .jpz file: its XML holds <" + (root ? root->Name : std::string()) + ">, not a"
                         " crossword-compiler puzzle");
        // Depth 3 lets the puzzle be the root's child, or sit up to two elements further down.
        const TXmlNode *puzzle = Find(*root, "rectangular-puzzle", 3);
        if (!puzzle)
            return Error("the .jpz file holds no rectangular-puzzle");
        const TXmlNode *crossword = puzzle->Child("crossword");
        if (!crossword) {
            // With no crossword, the first element that is neither metadata nor instructions names
            // the kind for the message: a sudoku element gives "this .jpz file holds a sudoku".
            // When there is no such element, the general message below is used.
            for (const TXmlNode &child : puzzle->Children)
                if (!child.Name.empty() && child.Name != "metadata" && child.Name != "instructions")
                    return Error("this .jpz file holds " + KindName(child.Name) + "; RunKelvo plays crosswords");
            return Error("the .jpz file's rectangular-puzzle holds no crossword");
        }
        ReadMetadata(*puzzle);
        // The order matters: ReadWords needs the Width and Height that ReadGrid sets, and
        // ReadClues needs the rows and the Words map. A step that returns false has already
        // recorded its error.
        if (!ReadGrid(*crossword) || !ReadWords(*crossword) || !ReadClues(*crossword))
            return;
        WarnKeyUnused(Result, Options);
        // Compares the numbers the cells show with the player's numbering and may add errors.
        // FinishImport follows, and the solve is read only if the result is still free of errors
        // after both.
        CheckShownNumbers(Result.Model.Rows, Shown, Result.Errors);
        FinishImport(Result, Options);
        if (!Result.Ok())
            return;
        // ReadSolve writes into Result.Full, which no method of this class fills before, so it has
        // to come after FinishImport.
        ReadSolve(*root);
    }

private:
    // Only records the message; the caller still has to return or skip. Messages quote titles, ids
    // and attributes from the file, so control characters are escaped before anyone sees them.
    void Error(const std::string &message) { Result.Errors.push_back({0, EscapeControls(message)}); }
    void Warn(const std::string &message) { Result.Warnings.push_back({0, EscapeControls(message)}); }

    // Depth-first in document order. The node itself is tested first, so depth 0 means this node
    // alone and depth 2 reaches its grandchildren.
    static const TXmlNode *Find(const TXmlNode &node, const std::string &name, int depth)
    {
        if (node.Name == name)
            return &node;
        if (depth == 0)
            return nullptr;
        for (const TXmlNode &child : node.Children)
            if (const TXmlNode *found = Find(child, name, depth - 1))
                return found;
        return nullptr;
    }

    // The solve the applet saved: the cells' solve-state letters, the
    // revealed ones among them (solve-status="revealed"), and the timer of
    // the applet settings (<timer initial-value="SECONDS"/>).
    void ReadSolve(const TXmlNode &root)
    {
        TFullPuzzle &full = Result.Full;
        std::string unreadable;
        // One entry a cell, with the same index as Cells. It is moved into the solve only if a
        // square was marked, so a file without revealed squares leaves Solve.Marks as it was.
        std::vector<uint8_t> marks(full.Cells.size(), 0);
        bool marked = false;
        for (const TSavedSquare &saved : Saved) {
            if (!full.IsWhiteInGrid(saved.Square.Col, saved.Square.Row))
                continue;
            // An empty letter is normal here, since a cell is also saved for its revealed status
            // alone. Letters the puzzle does not take are gathered into a single warning, and the
            // import still succeeds.
            if (!saved.Letter.empty() && !TakeSavedEntry(full, saved.Square.Col, saved.Square.Row, saved.Letter))
                unreadable += (unreadable.empty() ? "" : ", ") + SquareName(saved.Square.Row, saved.Square.Col);
            // A reveal counts only where the square now has an entry. A cell with
            // solve-status="revealed" but no solve-state, or with a letter that was refused above,
            // gets no mark.
            if (saved.Revealed && !full.Entry(saved.Square.Col, saved.Square.Row).empty()) {
                marks[full.Index(saved.Square.Col, saved.Square.Row)] = SOLVE_REVEALED;
                marked = true;
            }
        }
        if (!unreadable.empty())
            Warn("solve-state letters that no square takes, left empty: " + unreadable);
        if (marked)
            full.Solve.Marks = std::move(marks);
        const TXmlNode *settings = Find(root, "applet-settings", 2);
        const TXmlNode *timer = settings ? settings->Child("timer") : nullptr;
        if (!timer || timer->Attribute("initial-value").empty())
            return;
        // Takes plain digits only: "75" is 75 seconds, while "1:15" or a number of seven digits
        // leads to the warning and leaves Solve.Seconds unchanged.
        if (const auto seconds = Whole(timer->Attribute("initial-value")); seconds && *seconds >= 0)
            full.Solve.Seconds = *seconds;
        else
            Warn("the timer's initial-value is not a number of seconds; the solving time starts at 0:00");
    }

    // Accepts null, so the result of Child() can be passed in directly; an element the file lacks
    // reads as an empty text.
    static std::string Plain(const TXmlNode *node) { return node ? ReduceHtml(node->Html()) : std::string(); }

    void ReadMetadata(const TXmlNode &puzzle)
    {
        const TXmlNode *metadata = puzzle.Child("metadata");
        if (metadata) {
            Result.Model.Title = Plain(metadata->Child("title"));
            Result.Model.Author = Plain(metadata->Child("creator"));
            Result.Model.Copyright = Plain(metadata->Child("copyright"));
        }
        const std::string description = metadata ? Plain(metadata->Child("description")) : std::string();
        const std::string instructions = Plain(puzzle.Child("instructions"));
        // The two texts are joined by a line break only when both are there. WriteJpzFile writes
        // the joined notes as the description alone, which reads back here as the same notes.
        Result.Model.Notes = description + (!description.empty() && !instructions.empty() ? "\n" : "") + instructions;
    }

    bool ReadGrid(const TXmlNode &crossword)
    {
        const TXmlNode *grid = crossword.Child("grid");
        if (!grid) {
            Error("the .jpz file's crossword has no grid");
            return false;
        }
        const std::string widthText = grid->Attribute("width"), heightText = grid->Attribute("height");
        const auto width = Whole(widthText), height = Whole(heightText);
        if (!width || !height || *width < 1 || *height < 1) {
            Error("the grid gives no width and height of at least 1");
            return false;
        }
        // This limit has to come before anything is sized by the grid. Whole allows 999999 for
        // each side, and a product of that size would overflow the int multiplication below.
        if (*width > MAX_FULL_GRID || *height > MAX_FULL_GRID) {
            Error("the grid is " + widthText + " x " + heightText + " squares; the player plays grids of at most "
                  + std::to_string(MAX_FULL_GRID) + " x " + std::to_string(MAX_FULL_GRID));
            return false;
        }
        Width = *width;
        Height = *height;
        std::vector<bool> seen(static_cast<size_t>(Width * Height), false);
        TPuzzleModel &model = Result.Model;
        model.Rows.assign(static_cast<size_t>(Height), TModelRow{});
        for (TModelRow &row : model.Rows) {
            // Every square starts as black and void, and the cells in the file then overwrite
            // their own. A square without a cell element needs no further handling.
            TModelCell missing;
            missing.Black = missing.Void = true; // a square the file leaves out
            row.Cells.assign(static_cast<size_t>(Width), missing);
        }
        bool anySolution = false, anyWhite = false;
        for (const TXmlNode &node : grid->Children) {
            if (node.Name != "cell")
                continue;
            // x is the column and y the row, both counted from 1. The file may give cells in any
            // order, because each one carries its own position.
            const auto x = Whole(node.Attribute("x")), y = Whole(node.Attribute("y"));
            if (!x || !y || *x < 1 || *y < 1 || *x > Width || *y > Height) {
                Error("a cell on line " + std::to_string(node.Line) + " has x=\"" + node.Attribute("x") + "\" y=\""
                      + node.Attribute("y") + "\", outside the " + std::to_string(Width) + " x "
                      + std::to_string(Height) + " grid");
                return false;
            }
            // Row by row from 0: in a grid 15 wide, x=3 and y=2 give 1 * 15 + 2 = 17. Two cells
            // for one square are refused instead of letting the later one win.
            const size_t index = static_cast<size_t>((*y - 1) * Width + (*x - 1));
            if (seen[index]) {
                Error(SquareName(*y, *x) + ": the grid gives this cell twice");
                return false;
            }
            seen[index] = true;
            TModelCell cell;
            const std::string type = LowerAscii(node.Attribute("type"));
            const std::string solution = TrimBlanks(node.Attribute("solution"));
            // A void square is black as well, so code that only asks for black squares skips both.
            // A cell of type "clue" is black when it has no solution; with one it is a white
            // square whose letter is given. Types not named here are read as white.
            cell.Void = type == "void";
            cell.Black = cell.Void || type == "block" || (type == "clue" && solution.empty());
            // Bars are read before the test for black, so a black square keeps its own bars too.
            if (IsTrue(node.Attribute("top-bar")))
                cell.Bars |= BAR_TOP;
            if (IsTrue(node.Attribute("left-bar")))
                cell.Bars |= BAR_LEFT;
            if (IsTrue(node.Attribute("bottom-bar")))
                cell.Bars |= BAR_BOTTOM;
            if (IsTrue(node.Attribute("right-bar")))
                cell.Bars |= BAR_RIGHT;
            if (!cell.Black) {
                anyWhite = true;
                cell.Letter = solution;
                cell.Given = type == "clue" || IsTrue(node.Attribute("hint"));
                // Letters given to the solver do not count as a solution. A grid whose only
                // letters are givens is one without a solution, while a grid with one letter that
                // is not given has one.
                anySolution = anySolution || (!solution.empty() && !cell.Given);
                cell.Circled = LowerAscii(node.Attribute("background-shape")) == "circle";
                std::string colour = TrimBlanks(node.Attribute("background-color"));
                if (!colour.empty() && colour[0] == '#')
                    colour.erase(0, 1);
                // Checking for six hexadecimal digits keeps stoul from throwing. "#FFCC00" becomes
                // 0xFFCC00; white counts as no shade; colour names and short forms such as "#fc0"
                // are passed over without a message.
                if (colour.size() == 6 && colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos
                    && LowerAscii(colour) != "ffffff")
                    cell.Shade = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
                // Row comes first in this list, while the squares in Saved are given column first.
                // Numbers on black squares are not collected.
                if (const auto number = Whole(node.Attribute("number")); number && *number > 0)
                    Shown.push_back({*y, *x, *number});
                const std::string state = TrimBlanks(node.Attribute("solve-state"));
                const bool revealed = LowerAscii(TrimBlanks(node.Attribute("solve-status"))) == "revealed";
                // Kept for ReadSolve. A cell with neither a letter nor a revealed status needs no
                // entry.
                if (!state.empty() || revealed)
                    Saved.push_back({{*x, *y}, state, revealed});
            }
            model.Rows[static_cast<size_t>(*y - 1)].Cells[static_cast<size_t>(*x - 1)] = std::move(cell);
        }
        // A grid without a single white square counts as solved, since there is no letter it could
        // lack.
        model.HasSolution = anySolution || !anyWhite;
        return true;
    }

    // The squares of a word: its "cells" children and its own x and y, each
    // a number or a range.
    bool WordSquares(const TXmlNode &word, std::vector<TCell> &squares)
    {
        // Goes through the ranges row by row, left to right, and appends to what is already there.
        // x="3-5" y="2" gives (3,2), (4,2), (5,2). A range in both directions gives a block, which
        // Direction later takes for neither way. The bounds are checked before the loops, so a
        // range can never add more squares than the grid has.
        auto add = [&](const TXmlNode &node) {
            const auto xs = Range(node.Attribute("x")), ys = Range(node.Attribute("y"));
            if (!xs || !ys || xs->first < 1 || ys->first < 1 || xs->second > Width || ys->second > Height) {
                Error("the word \"" + word.Attribute("id") + "\" (line " + std::to_string(node.Line)
                      + ") names squares outside the grid: x=\"" + node.Attribute("x") + "\" y=\""
                      + node.Attribute("y") + "\"");
                return false;
            }
            for (int y = ys->first; y <= ys->second; ++y)
                for (int x = xs->first; x <= xs->second; ++x)
                    squares.push_back({x, y});
            return true;
        };
        // The word's own squares go before those of its children, and the first square added
        // counts as the start of the word. If only one of x and y is given, the other reads as no
        // range and the file is refused.
        if (!word.Attribute("x").empty() || !word.Attribute("y").empty())
            if (!add(word))
                return false;
        for (const TXmlNode &child : word.Children)
            if (child.Name == "cells" && !add(child))
                return false;
        return true;
    }

    bool ReadWords(const TXmlNode &crossword)
    {
        for (const TXmlNode &word : crossword.Children) {
            if (word.Name != "word")
                continue;
            std::vector<TCell> squares;
            if (!WordSquares(word, squares))
                return false;
            // If an id comes twice, the later word replaces the earlier one. Clues keep pointers
            // into this map, so it must not change once ReadClues has begun.
            Words[word.Attribute("id")] = std::move(squares);
        }
        return true;
    }

    // Across when the squares run left to right along a row, down when they
    // run top to bottom; nothing otherwise.
    static std::optional<bool> Direction(const std::vector<TCell> &squares)
    {
        // A single square fits both ways, so it has no direction of its own. Otherwise each square
        // must be one step from the one before: (3,1), (4,1), (5,1) is across and (2,2), (2,3) is
        // down, while a gap, a diagonal or a bend gives nothing.
        if (squares.size() < 2)
            return std::nullopt;
        bool across = true, down = true;
        for (size_t i = 1; i < squares.size(); ++i) {
            across = across && squares[i].Row == squares[0].Row && squares[i].Col == squares[i - 1].Col + 1;
            down = down && squares[i].Col == squares[0].Col && squares[i].Row == squares[i - 1].Row + 1;
        }
        if (across)
            return true;
        if (down)
            return false;
        return std::nullopt;
    }

    // A clue as the file gives it: its node, the squares of its word (when
    // it names one the file has) and the way it runs.
    struct TClueNode {
        // Points into the XML tree, which Read() owns, so these nodes must not outlive that call.
        const TXmlNode *Node = nullptr;
        // Null when the clue names a word the file does not have. ReadClues then uses the clue's
        // own number.
        const std::vector<TCell> *Squares = nullptr;
        bool Across = true;
    };

    // Every clue with the way it runs: across or down by its word's squares,
    // else by its list's title. A word that runs any other way, or a list
    // that is neither across nor down, makes the puzzle one the player does
    // not play; that is said once, before any number is compared.
    bool ClueDirections(const TXmlNode &crossword, std::vector<TClueNode> &clues)
    {
        for (const TXmlNode &list : crossword.Children) {
            if (list.Name != "clues")
                continue;
            const std::string title = TrimBlanks(Plain(list.Child("title")));
            const std::string lowerTitle = LowerAscii(title);
            std::optional<bool> titled;
            // Looks for the word anywhere in the title, in any case, so "ACROSS clues" counts.
            // Titles in other languages set nothing here, and such lists still work when their
            // words have squares that show the way.
            if (lowerTitle.find("across") != std::string::npos)
                titled = true;
            else if (lowerTitle.find("down") != std::string::npos)
                titled = false;
            for (const TXmlNode &node : list.Children) {
                if (node.Name != "clue")
                    continue;
                TClueNode clue;
                clue.Node = &node;
                const auto found = Words.find(node.Attribute("word"));
                std::optional<bool> direction;
                if (found != Words.end()) {
                    clue.Squares = &found->second;
                    direction = Direction(found->second);
                    // Two or more squares that run neither way end the import. A word of one
                    // square or none only lacks a direction and falls back on the title.
                    if (!direction && found->second.size() > 1) {
                        Error("this .jpz file has words that run other than across and down (the clue \""
                              + ReduceHtml(node.Html()).substr(0, 40)
                              + "\"); RunKelvo plays crosswords of across and down words");
                        return false;
                    }
                }
                if (!direction)
                    direction = titled;
                if (!direction) {
                    Error("this .jpz file has a clue list \"" + title
                          + "\" that is neither across nor down; RunKelvo plays crosswords of across and down words");
                    return false;
                }
                clue.Across = *direction;
                clues.push_back(clue);
            }
        }
        return true;
    }

    bool ReadClues(const TXmlNode &crossword)
    {
        std::vector<TClueNode> nodes;
        if (!ClueDirections(crossword, nodes))
            return false;
        const TFullPuzzle shape = ShapeOf(Result.Model.Rows);
        // The player's own numbering of the grid. The clues below are tied to it by their squares,
        // not by the numbers the file prints.
        const std::vector<TNumberedSquare> starts = NumberSquares(shape);
        // Only a grid that has word starts needs clues; one without words may come without them.
        if (nodes.empty() && !starts.empty()) {
            Error("this .jpz file holds a crossword without clues; RunKelvo plays crosswords with clues");
            return false;
        }
        std::vector<TFileClue> clues;
        for (const TClueNode &node : nodes) {
            TFileClue clue;
            TStyledText text = ReduceStyledHtml(node.Node->Html());
            clue.Clue.Text = std::move(text.Text);
            clue.Clue.Styles = std::move(text.Styles);
            clue.Clue.Enumeration = TrimBlanks(node.Node->Attribute("format"));
            clue.Across = node.Across;
            const std::string name = "the clue \"" + clue.Clue.Text.substr(0, 40) + "\"";
            const std::string way = clue.Across ? "across" : "down";
            if (node.Squares && !node.Squares->empty()) {
                const TCell start = node.Squares->front();
                // The start has to open a word in the clue's own direction. A square that opens
                // only a down word does not match an across clue, although it has a number.
                const auto square = std::find_if(starts.begin(), starts.end(), [&](const TNumberedSquare &s) {
                    return s.Row == start.Row && s.Col == start.Col && (clue.Across ? s.Across : s.Down);
                });
                if (square == starts.end()) {
                    const std::string article = clue.Across ? "an " : "a ";
                    Error(SquareName(start.Row, start.Col) + ": the file starts " + article + way + " word here ("
                          + name + "), but the player starts no " + way + " word in this square");
                    // Goes on with the next clue so that all mismatches are reported together; the
                    // check after the loop then stops the import.
                    continue;
                }
                const int length =
                    static_cast<int>(SquaresOfWord(shape, {start.Col, start.Row, clue.Across}).size());
                // A word given as one square only tells where it starts, so its length is not
                // compared. Longer words must match the player's exactly, which catches a bar or
                // black square that the two sides see differently.
                if (node.Squares->size() > 1 && static_cast<int>(node.Squares->size()) != length) {
                    Error(SquareName(start.Row, start.Col) + ": the file's " + way + " word here is "
                          + std::to_string(node.Squares->size()) + " squares long, but the player's is "
                          + std::to_string(length));
                    continue;
                }
                // The number comes from the player's square even when the clue has a number
                // attribute of its own.
                clue.Clue.Number = square->Number;
            } else if (const auto number = Whole(node.Node->Attribute("number"))) {
                clue.Clue.Number = *number;
            } else {
                Error(way + " " + name + " names no word and no number");
                continue;
            }
            clues.push_back(std::move(clue));
        }
        if (!Result.Ok())
            return false;
        // Stable, so clues with the same number keep the order of the file. Across and down are
        // still mixed here; the loop below separates them, and each list stays in ascending order.
        std::stable_sort(clues.begin(), clues.end(),
                         [](const TFileClue &a, const TFileClue &b) { return a.Clue.Number < b.Clue.Number; });
        for (TFileClue &clue : clues)
            (clue.Across ? Result.Model.Across : Result.Model.Down).push_back(std::move(clue.Clue));
        return true;
    }

    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    int Width = 0;
    int Height = 0;
    std::vector<TShownNumber> Shown;
    struct TSavedSquare {
        TCell Square;
        std::string Letter; // solve-state; empty for none
        bool Revealed = false;
    };
    // Filled by ReadGrid and used by ReadSolve, because the letters can be entered only once the
    // full puzzle exists.
    std::vector<TSavedSquare> Saved;
    std::map<std::string, std::vector<TCell>> Words;
};
} // namespace

TImportResult ReadJpz(const std::string &bytes, const TImportOptions &options)
{
    TImportResult result;
    TJpzReader(bytes, options, result).Read();
    return result;
}

namespace {
// A character XML 1.0 cannot hold in any form: a control character other
// than tab, line feed and carriage return.
bool HoldsXmlForbidden(const std::string &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: bytes of UTF-8 characters outside ASCII would be
        // negative there and pass for control characters. As unsigned values they are 0x80 or more
        // and never match.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

// Puts a blank before the name, so calls can simply be chained after a tag name. The value is
// escaped here and must be passed in as plain text; the name is written as it is.
std::string XmlAttribute(const std::string &name, const std::string &value)
{
    return " " + name + "=\"" + EscapeMarkup(value) + "\"";
}

// A text of the file is HTML inside XML: HTML's references are escaped once
// more, its tags are elements.
std::string HtmlInXml(const std::string &html)
{
    // For example "A & B" is "A &amp; B" as HTML and "A &amp;amp; B" in the file. Reading undoes
    // one level in the XML reader and the other in the HTML reduction. Tags pass through as
    // elements, so the HTML given must be well-formed XML.
    std::string xml;
    for (const char c : html)
        xml += c == '&' ? std::string("&amp;") : std::string(1, c);
    return xml;
}

// The first text of the puzzle XML cannot hold, named; empty when none.
std::string PartXmlCannotHold(const TFullPuzzle &puzzle)
{
    const std::pair<const char *, const std::string *> texts[] = {{"the title", &puzzle.Title},
                                                                  {"the author", &puzzle.Author},
                                                                  {"the copyright line", &puzzle.Copyright},
                                                                  {"the notes", &puzzle.Notes}};
    for (const auto &[part, text] : texts)
        if (HoldsXmlForbidden(*text))
            return part;
    for (const bool across : {true, false})
        for (const TFullClue &clue : across ? puzzle.Across : puzzle.Down)
            if (HoldsXmlForbidden(clue.Text) || HoldsXmlForbidden(clue.Enumeration))
                return "the clue " + std::to_string(clue.Number) + (across ? " across" : " down");
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            // Entries may be shorter than Cells, so its index is checked first; a square beyond
            // its end simply has no letter.
            const size_t index = puzzle.Index(col, row);
            if (HoldsXmlForbidden(puzzle.Cells[index].Answer)
                || (index < puzzle.Entries.size() && HoldsXmlForbidden(puzzle.Entries[index])))
                return "the square in " + SquareName(row, col);
        }
    return std::string();
}
} // namespace

TWrittenFile WriteJpzFile(const TFullPuzzle &puzzle)
{
    TWrittenFile result;
    // Both refusals come before any XML is built, so a refused puzzle leaves Bytes empty.
    const std::string several = FirstSquareWhere(puzzle, [](const TFullCell &c, int, int) {
        return !c.Black && !c.OtherAnswers.empty();
    });
    if (!several.empty()) {
        result.Error = several + " has more than one right answer, and a .jpz file holds one a square";
        return result;
    }
    if (const std::string part = PartXmlCannotHold(puzzle); !part.empty()) {
        result.Error = part + " holds a control character, which the XML of a .jpz file cannot hold";
        return result;
    }
    // One number a square by the puzzle's index, with 0 for squares that start no word; those get
    // no number attribute below.
    std::vector<int> numbers(size_t(puzzle.Width) * size_t(puzzle.Height), 0);
    for (const TNumberedSquare &square : NumberSquares(puzzle))
        numbers[puzzle.Index(square.Col, square.Row)] = square.Number;

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<crossword-compiler-applet xmlns=\"http://crossword.info/xml/crossword-compiler-applet\">\n"
                      "<rectangular-puzzle xmlns=\"http://crossword.info/xml/rectangular-puzzle\">\n<metadata>\n";
    const std::pair<const char *, const std::string *> texts[] = {{"title", &puzzle.Title},
                                                                  {"creator", &puzzle.Author},
                                                                  {"copyright", &puzzle.Copyright},
                                                                  {"description", &puzzle.Notes}};
    for (const auto &[element, text] : texts)
        if (!text->empty())
            xml += std::string("<") + element + ">" + HtmlInXml(EscapeMarkup(*text)) + "</" + element + ">\n";
    xml += "</metadata>\n<crossword>\n<grid" + XmlAttribute("width", std::to_string(puzzle.Width))
        + XmlAttribute("height", std::to_string(puzzle.Height)) + ">\n";
    for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
            const size_t index = puzzle.Index(col, row);
            const TFullCell &cell = puzzle.Cells[index];
            xml += "<cell" + XmlAttribute("x", std::to_string(col)) + XmlAttribute("y", std::to_string(row));
            if (cell.Void) {
                xml += XmlAttribute("type", "void");
            } else if (cell.Black) {
                xml += XmlAttribute("type", "block");
            } else {
                // A given letter is written even when the puzzle has no solution. ReadGrid does
                // not count letters with a hint towards a solution, so such a puzzle reads back as
                // one without.
                if (puzzle.HasSolution || cell.Given)
                    xml += XmlAttribute("solution", cell.Answer);
                if (numbers[index] > 0)
                    xml += XmlAttribute("number", std::to_string(numbers[index]));
                if (cell.Given)
                    xml += XmlAttribute("hint", "true");
                if (cell.Circled)
                    xml += XmlAttribute("background-shape", "circle");
                if (cell.Shade != NO_SHADE) {
                    // Room for '#', six digits and the closing zero. The mask keeps the value to
                    // six digits, and leading zeros are kept: 0x1A becomes "#00001A".
                    char colour[8];
                    std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(cell.Shade & 0xFFFFFF));
                    xml += XmlAttribute("background-color", colour);
                }
                const std::string entry = index < puzzle.Entries.size() ? puzzle.Entries[index] : std::string();
                // Given squares carry their letter as the solution and need no solve-state. The
                // revealed status is written only beside an entry, as ReadSolve ignores it without
                // one.
                if (!entry.empty() && !cell.Given) {
                    xml += XmlAttribute("solve-state", entry);
                    if (SolveMark(puzzle, col, row) & SOLVE_REVEALED)
                        xml += XmlAttribute("solve-status", "revealed");
                }
            }
            // Runs for black and void squares too, as ReadGrid reads the bars of every cell.
            for (const auto &[bar, name] : {std::pair{BAR_TOP, "top-bar"}, {BAR_LEFT, "left-bar"},
                                             {BAR_BOTTOM, "bottom-bar"}, {BAR_RIGHT, "right-bar"}})
                if (cell.Bars & bar)
                    xml += XmlAttribute(name, "true");
            xml += "/>\n";
        }
    }
    xml += "</grid>\n";
    // Words are numbered in the order of their clues: across first, then down.
    std::string lists[2];
    int wordId = 0;
    for (const bool across : {true, false}) {
        std::string &list = lists[across ? 0 : 1];
        list = std::string("<clues ordering=\"normal\">\n<title><b>") + (across ? "Across" : "Down") + "</b></title>\n";
        for (const TClueSquare &square : CluesBySquare(puzzle)) {
            const TFullClue *clue = across ? square.Across : square.Down;
            if (!clue)
                continue;
            // The count goes on from across to down, which keeps ids unique in the file: three
            // across clues and two down give 1 to 3 and 4 to 5. ReadWords keeps words by id, so a
            // repeated id would lose one.
            ++wordId;
            xml += "<word" + XmlAttribute("id", std::to_string(wordId)) + ">";
            // Each square is written as an element of its own, in order from the start of the
            // word. Direction relies on that order when the file is read again.
            for (const TCell &cell : SquaresOfWord(puzzle, {square.Square.Col, square.Square.Row, across}))
                xml += "<cells" + XmlAttribute("x", std::to_string(cell.Col)) + XmlAttribute("y", std::to_string(cell.Row))
                    + "/>";
            xml += "</word>\n";
            list += "<clue" + XmlAttribute("word", std::to_string(wordId)) + XmlAttribute("number", std::to_string(clue->Number))
                + (clue->Enumeration.empty() ? std::string() : XmlAttribute("format", clue->Enumeration)) + ">"
                + HtmlInXml(StyledMarkup(*clue)) + "</clue>\n";
        }
        list += "</clues>\n";
    }
    xml += lists[0] + lists[1] + "</crossword>\n</rectangular-puzzle>\n</crossword-compiler-applet>\n";
    // Of the solve, this writer puts out the letters and the revealed squares; it writes no applet
    // settings and so no timer.
    NoteMarkupFileLosses(puzzle, result, SOLVE_REVEALED, false);
    result.Bytes = std::move(xml);
    return result;
}

namespace {
// An attribute of a start tag where it stands in the bytes.
struct TAttributeSpan {
    std::string Name; // local: a prefix is not looked at
    // Offsets into the unpacked XML. ValueAt is the first byte inside the quotes and ValueEnd the
    // closing quote itself, so the value is ValueEnd - ValueAt bytes long, which may be 0.
    size_t NameAt = 0, ValueAt = 0, ValueEnd = 0;
    char Quote = '"';
};

// An element as its start tag stands in the bytes, with its child elements.
struct TTagSpan {
    std::string Name; // local
    // A new attribute is inserted here: before the "/>" or '>' and before any blanks that precede
    // it.
    size_t AttributesEnd = 0; // past the last attribute, or the name
    std::vector<TAttributeSpan> Attributes;
    // Indexes and not pointers, because the vector of tags grows, and may move, during the scan.
    std::vector<size_t> Children; // indexes of the scan

    // Null for an absent attribute, unlike the XML tree's Attribute(), because a patch must know
    // whether to replace a value or insert an attribute.
    const TAttributeSpan *Attribute(const char *name) const
    {
        for (const TAttributeSpan &attribute : Attributes)
            if (attribute.Name == name)
                return &attribute;
        return nullptr;
    }
};

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "cc:cell" gives "cell". The reader drops prefixes as well, so both find the same elements.
std::string LocalName(const std::string &name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Past the end of the markup at `at` that closes with `end`; npos when it
// does not close.
size_t PastClosing(const std::string &xml, size_t at, const char *end)
{
    const size_t found = xml.find(end, at);
    return found == std::string::npos ? found : found + std::strlen(end);
}

// Past the '>' that closes the document type declaration at `at`, its
// internal subset (quoted texts, comments) skipped.
size_t PastDoctype(const std::string &xml, size_t at)
{
    int bracket = 0;
    // Starts after "<!". In <!DOCTYPE a [<!ENTITY b "x>y">]> the first '>' is skipped with its
    // quoted text, the second ends the inner declaration while the bracket is open, and the last
    // one closes the whole.
    for (size_t i = at + 2; i < xml.size(); ++i) {
        const char c = xml[i];
        if (xml.compare(i, 4, "<!--") == 0) {
            i = PastClosing(xml, i + 4, "-->");
            if (i == std::string::npos)
                return i;
            // PastClosing gives the position after the comment, and the loop adds one again;
            // without this step back a character would be skipped.
            --i;
        } else if (c == '"' || c == '\'') {
            i = xml.find(c, i + 1);
            if (i == std::string::npos)
                return i;
        } else if (c == '[') {
            ++bracket;
        } else if (c == ']') {
            --bracket;
        } else if (c == '>' && bracket <= 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

// The start tag at `at` into `tag`; past its '>', or npos when it does not
// close. `empty` tells an element without content ("/>").
size_t ReadStartTag(const std::string &xml, size_t at, TTagSpan &tag, bool &empty)
{
    size_t i = at + 1;
    while (i < xml.size() && !IsXmlBlank(xml[i]) && xml[i] != '/' && xml[i] != '>')
        ++i;
    tag.Name = LocalName(xml.substr(at + 1, i - at - 1));
    tag.AttributesEnd = i;
    for (;;) {
        while (i < xml.size() && IsXmlBlank(xml[i]))
            ++i;
        if (i >= xml.size())
            return std::string::npos;
        // Reached only between attributes. A '>' or '/' within a value never gets here, because
        // values are passed over from quote to quote.
        if (xml[i] == '>' || xml[i] == '/') {
            empty = xml[i] == '/';
            const size_t close = xml.find('>', i);
            return close == std::string::npos ? close : close + 1;
        }
        TAttributeSpan attribute;
        attribute.NameAt = i;
        while (i < xml.size() && !IsXmlBlank(xml[i]) && xml[i] != '=' && xml[i] != '/' && xml[i] != '>')
            ++i;
        attribute.Name = LocalName(xml.substr(attribute.NameAt, i - attribute.NameAt));
        while (i < xml.size() && IsXmlBlank(xml[i]))
            ++i;
        if (i >= xml.size() || xml[i] != '=')
            return std::string::npos;
        ++i;
        while (i < xml.size() && IsXmlBlank(xml[i]))
            ++i;
        if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\''))
            return std::string::npos;
        attribute.Quote = xml[i];
        attribute.ValueAt = i + 1;
        attribute.ValueEnd = xml.find(attribute.Quote, attribute.ValueAt);
        if (attribute.ValueEnd == std::string::npos)
            return std::string::npos;
        // Moves the insertion point past the closing quote. In <cell x="1" /> a new attribute then
        // goes directly after "1", and the blank before the slash stays where it was.
        i = tag.AttributesEnd = attribute.ValueEnd + 1;
        tag.Attributes.push_back(std::move(attribute));
    }
}

// The elements of the XML from `at`, their start tags where they stand:
// tags[0] is the document. False when the markup does not follow.
bool ScanTags(const std::string &xml, size_t at, std::vector<TTagSpan> &tags)
{
    tags.assign(1, TTagSpan{});
    std::vector<size_t> open{0};
    while ((at = xml.find('<', at)) != std::string::npos) {
        // Comments and CDATA sections must be tested before the plain "<!", which both begin with.
        // Each search starts after the opening mark, so its own characters cannot serve as the
        // end.
        if (xml.compare(at, 4, "<!--") == 0) {
            at = PastClosing(xml, at + 4, "-->");
        } else if (xml.compare(at, 9, "<![CDATA[") == 0) {
            at = PastClosing(xml, at + 9, "]]>");
        } else if (xml.compare(at, 2, "<?") == 0) {
            at = PastClosing(xml, at + 2, "?>");
        } else if (xml.compare(at, 2, "<!") == 0) {
            at = PastDoctype(xml, at);
        } else if (xml.compare(at, 2, "</") == 0) {
            // The names of end tags are not compared, as the patcher scans only XML that the full
            // reader has accepted. The document entry stays on the stack in every case.
            if (open.size() > 1)
                open.pop_back();
            at = PastClosing(xml, at, ">");
        } else {
            TTagSpan tag;
            bool empty = false;
            at = ReadStartTag(xml, at, tag, empty);
            // The new tag's index is the current size, noted in the parent and on the stack before
            // the tag itself is added. Pushing the tag earlier would make both indexes one too
            // high.
            tags[open.back()].Children.push_back(tags.size());
            if (!empty)
                open.push_back(tags.size());
            tags.push_back(std::move(tag));
        }
        if (at == std::string::npos)
            return false;
    }
    return true;
}

// An attribute's value as an XML reader gives it: references decoded (the
// HTML names too, as the reader reads them), blanks as spaces.
std::string AttributeValue(const std::string &xml, const TAttributeSpan *attribute)
{
    if (!attribute)
        return {};
    std::string value;
    for (size_t i = attribute->ValueAt; i < attribute->ValueEnd; ++i) {
        // An ampersand counts as a reference only if its semicolon lies within the value;
        // otherwise it is copied like any other character.
        const size_t semicolon = xml[i] == '&' ? xml.find(';', i) : std::string::npos;
        if (semicolon == std::string::npos || semicolon >= attribute->ValueEnd) {
            // Line breaks and tabs written as they are read as spaces, as XML asks for attributes.
            // Those written as references are decoded below and stay what they are.
            value += IsXmlBlank(xml[i]) ? ' ' : xml[i];
            continue;
        }
        const std::string name = xml.substr(i + 1, semicolon - i - 1);
        std::optional<char32_t> code;
        // "#xE9" skips two characters and is read as hexadecimal, "#233" skips one and is read as
        // decimal; both give 233.
        if (name.size() > 1 && name[0] == '#')
            code = static_cast<char32_t>(name[1] == 'x' ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                                        : std::strtoul(name.c_str() + 1, nullptr, 10));
        else if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            code = name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : name == "quot" ? '"' : '\'';
        else
            code = HtmlNamedCharacter(name);
        const auto character = code ? EncodeUtf8(*code) : std::nullopt;
        // A reference with no known character stays in the value as it was written. The index then
        // moves to the semicolon, and the loop steps past it.
        value += character ? *character : xml.substr(i, semicolon + 1 - i);
        i = semicolon;
    }
    return value;
}

// Whether an XML declaration's encoding is one the solve can be written
// into: UTF-8, or an encoding that keeps ASCII as it is, one byte a
// character (`references` is then set: other characters are written as
// numeric references). Empty when it can; else the encoding's name.
std::string EncodingRefused(const std::string &xml, size_t at, bool &references)
{
    references = false;
    // `at` must lie within the text, or compare throws; the patcher has already read the file as
    // XML by then. Without a declaration, or with one that names no encoding, the file counts as
    // UTF-8.
    if (xml.compare(at, 5, "<?xml") != 0)
        return {};
    const size_t end = xml.find("?>", at);
    const size_t name = xml.find("encoding", at);
    if (end == std::string::npos || name == std::string::npos || name > end)
        return {};
    const size_t quote = xml.find_first_of("\"'", name);
    const size_t close = quote < end ? xml.find(xml[quote], quote + 1) : std::string::npos;
    if (close == std::string::npos || close > end)
        return {};
    const std::string encoding = LowerAscii(xml.substr(quote + 1, close - quote - 1));
    if (encoding == "utf-8" || encoding == "utf8")
        return {};
    // From here on the file is not UTF-8, so characters outside ASCII have to be written as
    // references. The names are compared by their beginnings: "iso-8859-" covers ISO-8859-1 and
    // ISO-8859-15, and "windows-125" covers Windows-1252.
    references = true;
    for (const char *single : {"us-ascii", "ascii", "iso-8859-", "windows-125", "latin"})
        if (encoding.rfind(single, 0) == 0)
            return {};
    return xml.substr(quote + 1, close - quote - 1);
}

// Writes a solve into an existing file by changing attribute values where they stand, so the rest
// of the XML stays byte for byte. It runs once: the steps of Patch() fill the members in turn,
// each relies on those before it, and the first failure stops the chain.
class TJpzSolvePatcher {
public:
    TJpzSolvePatcher(const std::string &original, const TFullPuzzle &puzzle) : Original(original), Puzzle(puzzle) {}

    TWrittenFile Patch()
    {
        if (Matches() && Unpack() && Scan() && Compose() && Pack())
            ReadsBack();
        // ReadsBack can fail after the bytes are complete. Clearing them here means an error never
        // comes with a file or with a list of losses.
        if (!Result.Ok()) {
            Result.Bytes.clear();
            Result.Losses.clear();
        }
        return Result;
    }

private:
    bool Matches()
    {
        const TImportResult read = ReadJpz(Original, TImportOptions{});
        Result.Error = OtherPuzzleError(read, Puzzle, "a .jpz crossword");
        if (!read.Ok())
            return false;
        // The time the file has now is also what it should give afterwards, unless Compose writes
        // a new one.
        FileSeconds = read.Full.Solve.Seconds;
        // A control character has no form in XML 1.0, not even as a reference, so Escaped could
        // not help. Black squares have no letter to write and are passed over.
        const std::string square = FirstSquareWhere(Puzzle, [this](const TFullCell &c, int col, int row) {
            return !c.Black && HoldsXmlForbidden(Entry(Puzzle.Index(col, row)));
        });
        if (Result.Ok() && !square.empty())
            Result.Error = "the solver's letter in " + square
                + " holds a control character, which the XML of a .jpz file cannot hold";
        return Result.Ok();
    }

    bool Unpack()
    {
        Zipped = LooksLikeZip(Original);
        if (Zipped) {
            // Member keeps what is needed to pack the changed XML as the same archive member in
            // Pack().
            Result.Error = ReadSingleZipMember(Original, Xml, Member);
            return Result.Ok();
        }
        Xml = Original;
        return true;
    }

    bool Scan()
    {
        // The byte order mark is skipped but stays in Xml, so the offsets of the tags count it and
        // the written file keeps it.
        const size_t start = Xml.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        const std::string encoding = EncodingRefused(Xml, Xml.find_first_not_of(" \t\r\n", start), References);
        if (!encoding.empty()) {
            Result.Error = "the file's XML is encoded in " + encoding
                + "; a solve is written only into UTF-8, ASCII and the single-byte ISO-8859 and Windows encodings";
            return false;
        }
        if (!ScanTags(Xml, start, Tags)) {
            Result.Error = "the file's XML cannot be followed to its end";
            return false;
        }
        return true;
    }

    // The first element named `name` in `tag` and its descendants down to
    // `depth`, in document order, as the reader finds it.
    const TTagSpan *Find(const TTagSpan &tag, const std::string &name, int depth) const
    {
        if (tag.Name == name)
            return &tag;
        if (depth == 0)
            return nullptr;
        for (const size_t child : tag.Children)
            if (const TTagSpan *found = Find(Tags[child], name, depth - 1))
                return found;
        return nullptr;
    }

    // Accepts null and passes it on, so lookups can be nested and checked once at the end.
    const TTagSpan *Child(const TTagSpan *tag, const std::string &name) const
    {
        if (tag)
            for (const size_t child : tag->Children)
                if (Tags[child].Name == name)
                    return &Tags[child];
        return nullptr;
    }

    std::string Escaped(const std::string &value) const
    {
        std::string out;
        // Text that is not valid UTF-8 comes out empty; if it was a letter to be written, the
        // comparison in ReadsBack then finds the difference.
        for (const std::string &character : SplitUtf8(value).value_or(std::vector<std::string>{})) {
            const auto byte = static_cast<unsigned char>(character[0]);
            // In a single-byte encoding the UTF-8 bytes of a character would read as several
            // others. é is therefore written as &#233;, which means the same in every encoding
            // that keeps ASCII.
            if (character.size() > 1 && References)
                out += "&#" + std::to_string(QString::fromStdString(character).toUcs4().value(0)) + ";";
            else if (byte == '\t' || byte == '\n' || byte == '\r')
                out += "&#" + std::to_string(byte) + ";";
            else
                out += EscapeMarkup(character);
        }
        return out;
    }

    void Set(const TTagSpan &tag, const char *name, const std::string &value)
    {
        if (const TAttributeSpan *attribute = tag.Attribute(name)) {
            // Replaces only what stands between the quotes; the name, the quotes and the spacing
            // remain.
            Edits.push_back({attribute->ValueAt, attribute->ValueEnd - attribute->ValueAt, Escaped(value)});
            return;
        }
        const char quote = tag.Attributes.empty() ? '"' : tag.Attributes.front().Quote;
        // Inserts without replacing anything, using the quote the tag's first attribute has. A
        // cell may gain both solve-state and solve-status this way, which makes two insertions at
        // the same offset.
        Edits.push_back({tag.AttributesEnd, 0, " " + std::string(name) + "=" + quote + Escaped(value) + quote});
    }

    void Remove(const TTagSpan &tag, const char *name)
    {
        // The attribute must exist. Compose calls this only after reading a value from it that was
        // not empty.
        const TAttributeSpan *attribute = tag.Attribute(name);
        size_t from = attribute->NameAt;
        // Takes the blanks before the attribute along, so <cell x="1" solve-state="A"/> becomes
        // <cell x="1"/>. The 1 added to the length below covers the closing quote.
        while (from > 0 && IsXmlBlank(Xml[from - 1]))
            --from;
        Edits.push_back({from, attribute->ValueEnd + 1 - from, std::string()});
    }

    std::string Entry(size_t index) const
    {
        return index < Puzzle.Entries.size() ? Puzzle.Entries[index] : std::string();
    }

    // Each white square's cell: its solve-state and its solve-status; the
    // timer of the applet settings.
    bool Compose()
    {
        const TTagSpan *root = nullptr;
        for (const size_t child : Tags[0].Children)
            root = &Tags[child];
        // The path to the grid and the depths are those of TJpzReader::Read, so the cells edited
        // are the cells read.
        const TTagSpan *puzzle = root ? Find(*root, "rectangular-puzzle", 3) : nullptr;
        const TTagSpan *grid = Child(Child(puzzle, "crossword"), "grid");
        if (!grid) {
            Result.Error = "the file's grid cannot be found in its XML";
            return false;
        }
        for (const size_t child : grid->Children) {
            const TTagSpan &cell = Tags[child];
            const auto x = Whole(AttributeValue(Xml, cell.Attribute("x")));
            const auto y = Whole(AttributeValue(Xml, cell.Attribute("y")));
            // Children that are no cells, black squares and given letters are left exactly as they
            // are, even if a given cell carries a solve-state.
            if (cell.Name != "cell" || !x || !y || !Puzzle.IsWhiteInGrid(*x, *y) || Puzzle.Cell(*x, *y).Given)
                continue;
            const size_t index = Puzzle.Index(*x, *y);
            const std::string entry = Entry(index);
            const std::string state = TrimBlanks(AttributeValue(Xml, cell.Attribute("solve-state")));
            // Compares what the file's letter reads as, not how it is spelled, so a spelling that
            // already gives the same entry stays. A solve-state that reads as no entry also stays
            // when the square is empty.
            if ((state.empty() ? std::string() : SolverEntryText(state).value_or("")) != entry) {
                if (entry.empty())
                    Remove(cell, "solve-state");
                else
                    Set(cell, "solve-state", entry);
            }
            const std::string status = AttributeValue(Xml, cell.Attribute("solve-status"));
            const bool revealed = LowerAscii(TrimBlanks(status)) == "revealed";
            // A revealed mark on a square without a letter is not written, as ReadSolve would
            // ignore it. The attribute is changed only where the file and the puzzle disagree.
            const bool reveal = !entry.empty() && (SolveMark(Puzzle, *x, *y) & SOLVE_REVEALED);
            if (reveal && !revealed)
                Set(cell, "solve-status", "revealed");
            else if (revealed && !reveal)
                Remove(cell, "solve-status");
        }
        const TTagSpan *timer = Child(root ? Find(*root, "applet-settings", 2) : nullptr, "timer");
        // A negative time stands for none, and the file's timer then stays as it is. A timer whose
        // initial-value is absent or no number compares as different and is set. A file without a
        // timer element gains none, and NoteSolveLosses is told so.
        if (timer && Puzzle.Solve.Seconds >= 0) {
            if (Whole(AttributeValue(Xml, timer->Attribute("initial-value"))) != Puzzle.Solve.Seconds)
                Set(*timer, "initial-value", std::to_string(Puzzle.Solve.Seconds));
            FileSeconds = Puzzle.Solve.Seconds;
        }
        NoteSolveLosses(Puzzle, Result, SOLVE_REVEALED, timer != nullptr);
        // All edits use offsets into the unchanged Xml, so they are collected first and applied
        // together; applying them one at a time would shift the later ones.
        if (!ApplyByteEdits(Xml, Edits, Result.Bytes)) {
            Result.Error = "the file's cells overlap in its XML";
            return false;
        }
        return true;
    }

    bool Pack()
    {
        // At this point Result.Bytes holds the bare XML, which is packed again only if it came out
        // of an archive.
        if (Zipped)
            Result.Bytes = ZipSingleMember(Member, Result.Bytes);
        return true;
    }

    // The file as written gives the puzzle's letters, its revealed squares
    // and the time back.
    void ReadsBack()
    {
        const TImportResult back = ReadJpz(Result.Bytes, TImportOptions{});
        Result.Error = LettersReadBackError(back, Puzzle);
        if (!Result.Error.empty())
            return;
        // Given squares keep what the file says of them.
        auto revealed = [this](const std::vector<uint8_t> &marks) {
            // Compares one flag a square instead of the raw marks, because Marks may be empty or
            // short and may hold bits the file has no place for. With SOLVE_REVEALED 4 and
            // SOLVE_CHECKED 8, a mark of 12 counts as revealed and one of 8 does not.
            std::vector<bool> squares(Puzzle.Cells.size(), false);
            for (size_t i = 0; i < marks.size() && i < squares.size(); ++i)
                squares[i] = (marks[i] & SOLVE_REVEALED) && !Puzzle.Cells[i].Black && !Puzzle.Cells[i].Given
                    && !Entry(i).empty();
            return squares;
        };
        // FileSeconds is the puzzle's time if Compose wrote it, else the time the file had from
        // the start, so a solve without a time does not fail here.
        if (revealed(back.Full.Solve.Marks) != revealed(Puzzle.Solve.Marks) || back.Full.Solve.Seconds != FileSeconds)
            Result.Error = "the revealed squares or the time cannot be written so that they read back";
    }

    const std::string &Original;
    const TFullPuzzle &Puzzle;
    TWrittenFile Result;
    bool Zipped = false;
    TZipMember Member;
    std::string Xml;
    bool References = false;
    std::vector<TTagSpan> Tags;
    // Collected by Set and Remove with offsets into Xml, which must not change until Compose has
    // applied them.
    std::vector<TByteEdit> Edits;
    // The time the file gives once the solve is written into it.
    int FileSeconds = -1;
};
} // namespace

TWrittenFile WriteSolveIntoJpz(const std::string &original, const TFullPuzzle &puzzle)
{
    return TJpzSolvePatcher(original, puzzle).Patch();
}
