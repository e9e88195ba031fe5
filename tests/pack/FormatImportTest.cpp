// SPDX-License-Identifier: MIT
// The .jpz, .xd and Across Lite text readers and the ipuz features of full
// puzzles, one table per format: each file, written here, is known by its
// content, read as runkelvo-pack reads it and shown in the text form, which
// must pack back into the very same puzzle. Files the player cannot play get
// one sentence.
#include "ImportedPuzzle.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "XdFile.h"
#include "ZipWriter.h"

#include <QTest>

namespace {
QString JoinedWithKnownLines(const std::vector<TPuzzleError> &messages)
{
    QStringList lines;
    for (const TPuzzleError &message : messages)
        lines << (message.Line > 0 ? QString::number(message.Line) + ": " : QString())
                + QString::fromStdString(message.Message);
    return lines.join('\n');
}

// The 3 x 3 grid CAT / ARE / TEN and its six words, as .jpz cells.
const char *const JPZ_CELLS =
    "<cell x='1' y='1' solution='C' number='1'/><cell x='2' y='1' solution='A' number='2'/>"
    "<cell x='3' y='1' solution='T' number='3'/><cell x='1' y='2' solution='A' number='4'/>"
    "<cell x='2' y='2' solution='R'/><cell x='3' y='2' solution='E'/>"
    "<cell x='1' y='3' solution='T' number='5'/><cell x='2' y='3' solution='E'/><cell x='3' y='3' solution='N'/>";
// Word 2 is spelled out as three <cells> and the other five as ranges such as x='1-3', so the
// plain fixture takes both notations through the reader. Tables below cut pieces out of this text
// by exact match; changing a quote or a space here stops the rows that look for it.
const char *const JPZ_WORDS =
    "<word id='1' x='1-3' y='1'/><word id='2'><cells x='1' y='2'/><cells x='2' y='2'/><cells x='3' y='2'/></word>"
    "<word id='3' x='1-3' y='3'/><word id='4' x='1' y='1-3'/><word id='5' x='2' y='1-3'/><word id='6' x='3' y='1-3'/>";
// A clue finds its squares through word='...', the id in JPZ_WORDS, not through its number. The
// first title is wrapped in <b>, so the direction has to be recognised beneath markup.
const char *const JPZ_CLUES =
    "<clues><title><b>Across</b></title><clue word='1' number='1'>a</clue><clue word='2' number='4'>b</clue>"
    "<clue word='3' number='5'>c</clue></clues>"
    "<clues><title>Down</title><clue word='4' number='1'>d</clue><clue word='5' number='2'>e</clue>"
    "<clue word='6' number='3'>f</clue></clues>";

// Assembles a whole .jpz document around the grid. The namespace given applies to the root
// element; the inner rectangular-puzzle declares its own in any case, so a row with an empty `ns`
// still mixes an unqualified root with a qualified child.
std::string Jpz(const std::string &root, const std::string &ns, const std::string &cells = JPZ_CELLS,
                const std::string &words = JPZ_WORDS, const std::string &clues = JPZ_CLUES,
                const std::string &size = "width='3' height='3'", const std::string &before = "")
{
    // An empty `ns` leaves the attribute out altogether, which is how the "no namespace" rows are
    // made.
    const std::string xmlns = ns.empty() ? "" : " xmlns='" + ns + "'";
    return "<?xml version='1.0' encoding='UTF-8'?>\n" + before + "<" + root + xmlns + ">"
        + "<rectangular-puzzle xmlns='http://crossword.info/xml/rectangular-puzzle'>"
        + "<metadata><title>Tiny</title><creator>Ann</creator></metadata>"
        + "<crossword><grid " + size + ">" + cells + "</grid>" + words + clues + "</crossword>"
        + "</rectangular-puzzle></" + root + ">";
}

// Swaps the first occurrence and leaves later ones alone. Nested calls run from the inside out, so
// an outer pattern is looked for in text the inner calls have already changed.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    // A pattern that is not found ends the run. Without this the row would quietly test the
    // unchanged fixture and could pass for the wrong reason.
    if (at == std::string::npos)
        qFatal("no %s in the fixture", from.c_str());
    return text.replace(at, from.size(), to);
}

// The text form of the CAT / ARE / TEN puzzle; `grid` and `across` replace
// its parts.
std::string Dump(const std::string &header = "title: Tiny\nauthor: Ann\n",
                 const std::string &grid = "grid:\nCAT\nARE\nTEN\n",
                 const std::string &across = "1 a\n4 b\n5 c\n", const std::string &down = "1 d\n2 e\n3 f\n")
{
    // The header, the grid and the clue lists must each bring their own final newline. Optional
    // maps (circles, shading, bars, voids, given) have no parameter: a caller appends them to
    // `grid` in the order the dump writes them, because Check compares the text exactly.
    return header + "language: 0\n" + grid + "\nacross:\n" + across + "\ndown:\n" + down;
}

// The values are streamed in the order and with the types that AddColumns declares; QTest stops on
// a mismatch. `bytes` travels as a QByteArray because the files may hold NUL bytes or text that is
// not UTF-8, such as ZIP archives and Windows-1252.
void AddRow(const char *name, const std::string &file, const std::string &bytes, const std::string &expected)
{
    QTest::newRow(name) << QString::fromStdString(file) << QByteArray::fromStdString(bytes)
                        << QString::fromStdString(expected);
}

// Has to run before the first AddRow of a table, since QTest needs the columns before it takes a
// row.
void AddColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    // The text form of the puzzle read, or "error: " and the errors.
    QTest::addColumn<QString>("expected");
}
} // namespace

// QTest runs the private slots, and a slot whose name ends in _data fills the table for the slot
// of the same name without the ending. Check stands outside the slots, so it is not run as a test
// of its own; the format tests call it once per row.
class FormatImportTest : public QObject {
    Q_OBJECT

    void Check()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const std::string source = bytes.toStdString();
        // The kind is worked out from the bytes and the name rather than given by the row, so a
        // row also fails when its file is taken for another format.
        const TImportResult read = ReadPuzzleSource(DetectSourceKind(source, file.toStdString()), source, {});
        // The prefix chooses the branch: such a row must be refused, and what follows the prefix
        // must equal the joined errors in full. "error: " is 7 characters long, hence mid(7).
        if (expected.startsWith("error: ")) {
            QVERIFY(!read.Ok());
            QCOMPARE(JoinedWithKnownLines(read.Errors), expected.mid(7));
            return;
        }
        QVERIFY2(read.Ok(), qPrintable(JoinedWithKnownLines(read.Errors)));
        // Two checks follow from one dump: its text must match the row, and reading it back must
        // give an equal puzzle. The second catches a value that the dump shows plausibly but the
        // text reader takes differently.
        const std::string dumped = DumpFullPuzzle(read.Full);
        QCOMPARE(QString::fromStdString(dumped), expected);
        const TImportResult again = ReadTextPuzzle(dumped, {});
        QVERIFY2(again.Ok(), qPrintable(JoinedWithKnownLines(again.Errors)));
        // The text form carries neither the solver's letters nor the file's solve.
        TFullPuzzle full = read.Full;
        // Works on a copy with these two fields taken from the reread puzzle, so the comparison
        // below covers the other fields strictly. The row with solve-state='R' would otherwise
        // fail, as its entry has no place in the dump.
        full.Entries = again.Full.Entries;
        full.Solve = again.Full.Solve;
        // Compares whole puzzles, so a field that the equality covers and the dump does not write
        // shows up here once a fixture sets it.
        QVERIFY(again.Full == full);
    }

private slots:
    // Most rows are small edits of one fixture, so the expected text differs from the default Dump
    // just where the edit does. A row that alters the shape of the grid must alter the word list
    // to match, or the reader reports the disagreement instead.
    void jpz_data()
    {
        AddColumns();
        const std::string plain = Jpz("crossword-compiler", "http://crossword.info/xml/crossword-compiler");
        AddRow("bare, crossword-compiler namespace", "a.jpz", plain, Dump());
        // Inside the archive the puzzle is called puzzle.xml and the archive itself a.zip, so
        // neither name says .jpz.
        AddRow("zipped, named .zip", "a.zip", Zip({{"puzzle.xml", plain}}).toStdString(), Dump());
        // The folder entry and the __MACOSX entry have to be passed over to reach the one puzzle.
        // The file name "x" gives no hint, which leaves the ZIP signature to decide the kind.
        AddRow("zipped with a folder and resource forks", "x",
               Zip({{"p/", ""}, {"p/puzzle.jpz", plain}, {"__MACOSX/._puzzle.jpz", "junk"}}).toStdString(), Dump());
        AddRow("applet root, its namespace", "a.jpz",
               Jpz("crossword-compiler-applet", "http://crossword.info/xml/crossword-compiler-applet"), Dump());
        // The settings come before the puzzle element, so the reader cannot take the root's first
        // child for the puzzle.
        AddRow("applet root, no namespace, settings first", "a.jpz",
               Replace(Jpz("crossword-compiler-applet", ""), "<rectangular-puzzle",
                       "<applet-settings width='720'><completion>Done</completion></applet-settings><rectangular-puzzle"),
               Dump());
        // The three bytes of the UTF-8 mark stand before the XML declaration and must be stepped
        // over both when the kind is detected and when the XML is read.
        AddRow("no namespace, no extension, a byte order mark", "a", "\xEF\xBB\xBF" + Jpz("crossword-compiler", ""), Dump());
        // The description and the instructions both end up in the notes: "About" is the first line
        // and the instructions follow as a "| " continuation line. &copy; is not among the five
        // entities XML itself defines, so the reader has to know it; it becomes the UTF-8 bytes C2
        // A9.
        AddRow("metadata, instructions, entities", "a.jpz",
               Replace(Replace(plain, "<creator>Ann</creator>",
                               "<creator>Ann &amp; Bo</creator><copyright>&copy; 2026</copyright>"
                               "<description>About</description>"),
                       "<crossword>", "<instructions>Solve &amp; win</instructions><crossword>"),
               Dump("title: Tiny\nauthor: Ann & Bo\ncopyright: \xC2\xA9 2026\nnotes: About\n| Solve & win\n"));
        // Styles come out as runs: <b>is <i>wet</i></b> becomes a bold "is " and then a bold and
        // italic "wet", written {*is *}{*{/wet/}*}. Escaped tags count as markup too, so
        // &lt;i&gt;x&lt;/i&gt; gives {/x/}, while <sub> loses its tag and keeps its text, giving
        // H2O. The format attribute becomes the enumeration in braces, even for a clue with no
        // text.
        AddRow("markup, entities, enumeration, empty clue", "a.jpz",
               Replace(Replace(Replace(plain, ">a</clue>", " format='3'>Big <i>cat</i>&nbsp;&#233;</clue>"),
                               ">b</clue>", "><span>H<sub>2</sub>O</span> <b>is <i>wet</i></b> &lt;i&gt;x&lt;/i&gt;</clue>"),
                       "<clue word='3' number='5'>c</clue>", "<clue word='3' number='5' format='1,2'/>"),
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\n",
                    "1 Big {/cat/}\xC2\xA0\xC3\xA9 {3}\n4 H2O {*is *}{*{/wet/}*} {/x/}\n5 {1,2}\n"));
        // The dump shows the rebus, the circle and the colour but nothing of solve-state='R',
        // which is a solver's entry and not part of the puzzle.
        AddRow("rebus, circle, colour, prefilled letter", "a.jpz",
               Replace(Replace(plain, "solution='R'/>", "solution='ROSE' background-shape='circle' solve-state='R'/>"),
                       "solution='N'/>", "solution='N' background-color='#FFCC00'/>"),
               Dump("title: Tiny\nauthor: Ann\n",
                    "grid:\nCAT\nA[ROSE]E\nTEN\ncircles:\n...\n.O.\n...\nshading:\n...\n...\n..[FFCC00]\n"));
        // type='clue' on a square with a solution makes a given letter. A void square is '#' in
        // the grid and V in the voids map. No number is in the file, so the player's own count:
        // the square below row 1, column 2 is black, so the next down word starts in column 3 and
        // takes 2, and the across word of row 3 takes 3.
        AddRow("given letter, block and void", "a.jpz",
               Jpz("crossword-compiler", "",
                   "<cell x='1' y='1' solution='C'/><cell x='2' y='1' solution='A'/><cell x='3' y='1' solution='T'/>"
                   "<cell x='1' y='2' solution='A'/><cell x='2' y='2' type='block'/>"
                   "<cell x='3' y='2' solution='E' type='clue'/><cell x='1' y='3' solution='T'/>"
                   "<cell x='2' y='3' solution='E'/><cell x='3' y='3' type='void'/>",
                   "<word id='1' x='1-3' y='1'/><word id='3' x='1-2' y='3'/><word id='4' x='1' y='1-3'/>"
                   "<word id='6' x='3' y='1-2'/>",
                   "<clues><title>Across</title><clue word='1'>a</clue><clue word='3'>c</clue></clues>"
                   "<clues><title>Down</title><clue word='4'>d</clue><clue word='6'>f</clue></clues>"),
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nA#E\nTE#\nvoids:\n...\n.#.\n..V\ngiven:\n...\n.#G\n..#\n",
                    "1 a\n3 c\n", "1 d\n2 f\n"));
        // Words 3 and 6 are shortened along with the missing cell; left at three squares they
        // would run over a square that is not there.
        AddRow("a square the grid leaves out is void", "a.jpz",
               Replace(Replace(Replace(plain, "<cell x='3' y='3' solution='N'/>", ""), "<word id='6' x='3' y='1-3'/>",
                               "<word id='6' x='3' y='1-2'/>"),
                       "<word id='3' x='1-3' y='3'/>", "<word id='3' x='1-2' y='3'/>"),
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTE#\nvoids:\n...\n...\n..V\n"));
        // Without solutions the dump says "solution: none" and writes '.' for a white square, yet
        // the given Q still shows. The numbers 1, 2 and 3 go to row 1's two squares and the first
        // of row 2, so the second across clue is 3 although its word id is 2.
        AddRow("no solution", "a.jpz",
               Jpz("crossword-compiler", "",
                   "<cell x='1' y='1'/><cell x='2' y='1'/><cell x='1' y='2'/><cell x='2' y='2' solution='Q' type='clue'/>",
                   "<word id='1' x='1-2' y='1'/><word id='2' x='1-2' y='2'/><word id='3' x='1' y='1-2'/>"
                   "<word id='4' x='2' y='1-2'/>",
                   "<clues><title>Across</title><clue word='1'>a</clue><clue word='2'>b</clue></clues>"
                   "<clues><title>Down</title><clue word='3'>c</clue><clue word='4'>d</clue></clues>",
                   "width='2' height='2'"),
               "title: Tiny\nauthor: Ann\nlanguage: 0\nsolution: none\ngrid:\n..\n.Q\ngiven:\n..\n.G\n\nacross:\n1 a\n3 b\n"
               "\ndown:\n1 c\n2 d\n");
        // The bar right of row 2, column 2 cuts ARE to AR and leaves E alone, and a single square
        // is no word. Row 2, column 1 still starts a word, so the numbers stay as they were.
        AddRow("bars end words", "a.jpz",
               Replace(Replace(plain, "<cell x='2' y='2' solution='R'/>", "<cell x='2' y='2' solution='R' right-bar='true'/>"),
                       "<cells x='3' y='2'/>", ""),
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\nbars:\n...\n.|.\n...\n"));
        // A bar right of row 2, column 1: the across word of row 2 starts in
        // column 2, which takes the number 4.
        const std::string barred =
            Replace(Replace(Replace(plain, "<cell x='1' y='2' solution='A' number='4'/>",
                                    "<cell x='1' y='2' solution='A' right-bar='true'/>"),
                            "<cell x='2' y='2' solution='R'/>", "<cell x='2' y='2' solution='R' number='4'/>"),
                    "<cells x='1' y='2'/>", "");
        const std::string barredDump = Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\nbars:\n...\n|..\n...\n");
        AddRow("bars move a number", "a.jpz", barred, barredDump);
        // The same edge as in the row before, but given as the left side of column 2. The puzzle
        // keeps the side the file named: [L] on column 2 here, '|' on column 1 there.
        AddRow("bars given on the next square", "a.jpz",
               Replace(Replace(barred, "right-bar='true'", ""), "number='4'/>", "number='4' left-bar='true'/>"),
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\nbars:\n...\n.[L].\n...\n"));
        // Row 2, column 1 has a bar on its right and continues a down word from above, so it
        // starts no word and can hold no number. The 4 the file puts there is refused rather than
        // moved.
        AddRow("numbers that ignore the bars", "a.jpz",
               Replace(Replace(barred, "solution='R' number='4'", "solution='R'"), "right-bar='true'/>",
                       "right-bar='true' number='4'/>"),
               "error: row 2, column 1: the file numbers this square 4, but the player gives it no number");
        // The refusal names the kind of puzzle from the element inside rectangular-puzzle,
        // although the grid holds no cells and there are no clues to complain about.
        AddRow("an acrostic", "a.jpz",
               "<crossword-compiler><rectangular-puzzle><metadata/><acrostic><grid width='3' height='1'/></acrostic>"
               "</rectangular-puzzle></crossword-compiler>",
               "error: this .jpz file holds an acrostic; RunKelvo plays crosswords");
        // The clue is quoted in the message because a word in the file has no other name a reader
        // would recognise.
        AddRow("words that run diagonally", "a.jpz",
               Replace(plain, "<word id='1' x='1-3' y='1'/>",
                       "<word id='1'><cells x='1' y='1'/><cells x='2' y='2'/><cells x='3' y='3'/></word>"),
               "error: this .jpz file has words that run other than across and down (the clue \"a\"); RunKelvo plays"
               " crosswords of across and down words");
        // What the player does not play is decided before any number is
        // compared: the word that runs diagonally comes after clues whose
        // words the player numbers otherwise.
        const std::string blocked =
            Replace(plain, "<cell x='3' y='1' solution='T' number='3'/>", "<cell x='3' y='1' type='block'/>");
        // With row 1, column 3 black the player gives the across word of row 2 the number 3, while
        // the file says 4. The expected text has no trace of that disagreement.
        AddRow("a diagonal word after words the player numbers otherwise", "a.jpz",
               Replace(blocked, "<word id='6' x='3' y='1-3'/>",
                       "<word id='6'><cells x='1' y='1'/><cells x='2' y='2'/><cells x='3' y='3'/></word>"),
               "error: this .jpz file has words that run other than across and down (the clue \"f\"); RunKelvo plays"
               " crosswords of across and down words");
        // This list has no word to follow, so its title alone decides.
        AddRow("a list neither across nor down after words the player numbers otherwise", "a.jpz",
               Replace(blocked, "</crossword>", "<clues><title>Diagonal</title><clue number='1'>g</clue></clues></crossword>"),
               "error: this .jpz file has a clue list \"Diagonal\" that is neither across nor down; RunKelvo plays"
               " crosswords of across and down words");
        AddRow("no clues", "a.jpz", Jpz("crossword-compiler", "", JPZ_CELLS, JPZ_WORDS, ""),
               "error: this .jpz file holds a crossword without clues; RunKelvo plays crosswords with clues");
        // The name brings this file to the .jpz reader, although its root is not one the reader
        // knows; the message then names the root element it found.
        AddRow("other XML", "a.jpz", "<html><body/></html>",
               "error: not a .jpz file: its XML holds <html>, not a crossword-compiler puzzle");
        AddRow("a number the grid does not have", "a.jpz", Replace(plain, "solution='R'/>", "solution='R' number='6'/>"),
               "error: row 2, column 2: the file numbers this square 6, but the player gives it no number");
        // The first line comes from a length of 3 against 2, the second from a down word that the
        // file starts in a square that is black. The row also pins what is not reported: the
        // file's 4 at row 2, column 1, where the player counts 3, adds no third line.
        AddRow("a word longer than the player's", "a.jpz",
               Replace(plain, "<cell x='3' y='1' solution='T' number='3'/>", "<cell x='3' y='1' type='block'/>"),
               "error: row 1, column 1: the file's across word here is 3 squares long, but the player's is 2\n"
               "row 1, column 3: the file starts a down word here (the clue \"f\"), but the player starts no down word"
               " in this square");
    }
    void jpz() { Check(); }

    // The solve the applet saved: solve-state letters, the revealed among
    // them, and the timer of its settings.
    void jpzSolveIsRead_data()
    {
        // `solve` lists what must be found in the squares, row by row, parted by "; ". An empty
        // `warning` demands that there be none, and -1 in `seconds` stands for no time read.
        QTest::addColumn<QByteArray>("settings"); // inside <applet-settings>
        QTest::addColumn<QByteArray>("from");     // a part of the cells ...
        QTest::addColumn<QByteArray>("to");       // ... and what replaces it
        QTest::addColumn<QString>("solve");       // "ROW COL ENTRY" and "ROW COL mMARKS"
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("warning");
        // The small r is stored as R, and the revealed letter carries the mark 4. The empty XML
        // comment after the cell must be passed over without harm.
        QTest::newRow("letters in any case, one revealed")
            << QByteArray() << QByteArray("solution='R'/>")
            << QByteArray("solution='R' solve-state='r' solve-status='revealed'/><!---->")
            << "2 2 R; 2 2 m4" << -1 << "";
        // The mark hangs on the letter: with no solve-state the square stays empty and the status
        // is dropped without a warning.
        QTest::newRow("a revealed square without a letter is not marked")
            << QByteArray() << QByteArray("solution='R'/>") << QByteArray("solution='R' solve-status='revealed'/>")
            << "" << -1 << "";
        QTest::newRow("the timer") << QByteArray("<timer initial-value='95' start-on-load='true'/>")
                                   << QByteArray("solution='N'/>") << QByteArray("solution='N' solve-state='N'/>")
                                   << "3 3 N" << 95 << "";
        // "1:35" is not a plain count of seconds. It is not turned into 95; the time stays unread
        // and a warning mentions the timer. `from` and `to` are equal, so the cells are unchanged.
        QTest::newRow("a timer that is no time")
            << QByteArray("<timer initial-value='1:35'/>") << QByteArray("solution='N'/>")
            << QByteArray("solution='N'/>") << "" << -1 << "timer";
        // &#9; is a tab once the XML is decoded. The whole entry is left out, not trimmed to its
        // letters, and the puzzle still loads with a warning naming the square.
        QTest::newRow("a control character")
            << QByteArray() << QByteArray("solution='N'/>") << QByteArray("solution='N' solve-state='A&#9;B'/>") << ""
            << -1 << "row 3, column 3";
    }

    void jpzSolveIsRead()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, solve);
        QFETCH(int, seconds);
        QFETCH(QString, warning);
        // The settings go in first and the cell is edited afterwards, so `from` is searched in the
        // finished document, and its first occurrence has to be the cell that is meant.
        const std::string bytes =
            Replace(Replace(Jpz("crossword-compiler-applet", ""), "<rectangular-puzzle",
                            "<applet-settings>" + settings.toStdString() + "</applet-settings><rectangular-puzzle"),
                    from.toStdString(), to.toStdString());
        // The kind is given outright here, so these rows do not depend on detection.
        const TImportResult read = ReadPuzzleSource(TSourceKind::Jpz, bytes, {});
        QVERIFY2(read.Ok(), qPrintable(JoinedWithKnownLines(read.Errors)));
        QStringList parts;
        for (int row = 1; row <= read.Full.Height; ++row)
            for (int col = 1; col <= read.Full.Width; ++col) {
                // Index takes the column first, then the row, both counted from 1; the output puts
                // the row first.
                const size_t at = read.Full.Index(col, row);
                if (!read.Full.Entries[at].empty())
                    parts << QStringLiteral("%1 %2 %3").arg(row).arg(col).arg(QString::fromStdString(read.Full.Entries[at]));
                // Marks may hold fewer elements than the grid has squares, so its size is checked
                // before the access. Entries is read without such a check and must have an element
                // for each square.
                if (at < read.Full.Solve.Marks.size() && read.Full.Solve.Marks[at] != 0)
                    parts << QStringLiteral("%1 %2 m%3").arg(row).arg(col).arg(read.Full.Solve.Marks[at]);
            }
        QCOMPARE(parts.join(QStringLiteral("; ")), solve);
        QCOMPARE(read.Full.Solve.Seconds, seconds);
        const QString warnings = JoinedWithKnownLines(read.Warnings);
        // A fragment is enough for an expected warning, so its wording may change while it still
        // names the timer or the square.
        QVERIFY2(warning.isEmpty() ? warnings.isEmpty() : warnings.contains(warning), qPrintable(warnings));
    }

    void xd_data()
    {
        AddColumns();
        // Two blank lines part the sections. The rebus key makes C1T into C[ROSE]T, and a small
        // letter is a marked square, so aRE puts a circle on row 2, column 1. The answers after
        // '~' spell the rebus out: ROSERE is ROSE, R, E.
        AddRow("classic layout: rebus, circles, markup", "a.xd",
               "Title: Xd\nAuthor: Bo\nCopyright: Pub\nNotes: A note\nRebus: 1=ROSE\nSpecial: circle\n\n\n"
               "C1T\naRE\nTEN\n\n\n"
               "A1. {/Big/} cat ~ CROSET\nA4. {*Bold*} ~ ARE\nA5. Ten ~ TEN\n\n"
               "D1. Cat ~ CAT\nD2. Ere ~ ROSERE\nD3. Ten ~ TEN\n",
               Dump("title: Xd\nauthor: Bo\ncopyright: Pub\nnotes: A note\n",
                    "grid:\nC[ROSE]T\nARE\nTEN\ncircles:\n...\nO..\n...\n", "1 {/Big/} cat\n4 {*Bold*}\n5 Ten\n",
                    "1 Cat\n2 Ere\n3 Ten\n"));
        // With "##" headings a single blank line no longer ends a section. One style letter sets
        // two things here: B gives row 2, column 2 a shading and a bar on its right, so the clue
        // A4 answers AR.
        AddRow("headed sections, bars from the design", "f",
               "## Metadata\nTitle: Barred\n\n## Grid\nCAT\nARE\nTEN\n\n## Clues\n"
               "A1. a ~ CAT\nA4. b ~ AR\nA5. c ~ TEN\nD1. d ~ CAT\nD2. e ~ ARE\nD3. f ~ TEN\n\n"
               "## Design\n<style>\nB { border-right: 3px solid; background: #FFCC00 }\n</style>\n...\n.B.\n...\n",
               Dump("title: Barred\n", "grid:\nCAT\nARE\nTEN\nshading:\n...\n.[FFCC00].\n...\nbars:\n...\n.|.\n...\n"));
        // The bar right of row 2, column 1 leaves A alone, so 4 moves to column 2 and its answer
        // is RE.
        AddRow("a bar that moves a number", "a.xd",
               "Title: Tiny\nAuthor: Ann\n\n\nCAT\nARE\nTEN\n\n\nA1. a ~ CAT\nA4. b ~ RE\nA5. c ~ TEN\n\n"
               "D1. d ~ CAT\nD2. e ~ ARE\nD3. f ~ TEN\n\n\n## Design\nB { border-right: 3px solid }\n...\nB..\n...\n",
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\nbars:\n...\n|..\n...\n"));
        // '_' is a square left out, shown as '#' with a V in the voids map. The ^Refs line belongs
        // to clue A4 but adds nothing to its text.
        AddRow("no metadata, a void square, clue references", "a.xd",
               "CAT\nARE\nTE_\n\n\nA1. a ~ CAT\nA4. b ~ ARE\nA4 ^Refs: D1\nA5. c ~ TE\n\nD1. d ~ CAT\nD2. e ~ ARE\nD3. f ~ TE\n",
               Dump("", "grid:\nCAT\nARE\nTE#\nvoids:\n...\n...\n..V\n"));
        AddRow("a diagonal clue", "a.xd", "Title: X\n\n\nCAT\nARE\nTEN\n\n\nA1. a ~ CAT\nX1. diagonal ~ CRN\n",
               "error: 10: this .xd file has clues other than across and down (X); RunKelvo plays crosswords of across"
               " and down words");
        AddRow("a clue the grid has no word for", "a.xd", "CAT\nARE\nTEN\n\n\nA1. a\nA2. b\nA4. c\nA5. d\n",
               "error: 7: wrong clue number: the grid has no across word 2; the next across word is 4\n"
               "9: missing down clues 1, 2 and 3");
    }
    void xd() { Check(); }

    // The forms publishers and converters write today.
    void xdAsWrittenToday_data()
    {
        AddColumns();
        // '.' and '#' both make black squares in one grid. The comment between two rows must
        // vanish without ending the grid or counting as rows, the second metadata section adds to
        // the first, and a heading the player has no use for passes without an error.
        AddRow("'.' is black, keys in any case, a comment, a second metadata section", "a.xd",
               "## METADATA\ntitle: Dots\nAUTHOR: Ann\n<!-- made by hand -->\n\n## grid\nCAT.\nARE.\n<!--\nnot a row\n-->\n"
               "TEN#\n\n## Clues\nA1. a ~ CAT\nA4. <!-- b --> b ~ ARE\nA5. c ~ TEN\nD1. d ~ CAT\nD2. e ~ ARE\nD3. f ~ TEN\n"
               "## Metadata\nCopyright: Pub\n## Metapuzzle\nWhat?\n",
               Dump("title: Dots\nauthor: Ann\ncopyright: Pub\n", "grid:\nCAT#\nARE#\nTEN#\n"));
        // Of the two backgrounds the light one is kept, with its digits in capitals. Q has no rule
        // in the style block and leaves its square plain. L sits on row 2, column 2, so the bar is
        // on that square's left and the answer of A4 is RE.
        AddRow("a <style> block over lines: circle, light and dark shading, bars; an undefined letter", "a.xd",
               "Title: Tiny\nAuthor: Ann\n\n\nCAT\nARE\nTEN\n\n\nA1. a ~ CAT\nA4. b ~ RE\nA5. c ~ TEN\n\n"
               "D1. d ~ CAT\nD2. e ~ ARE\nD3. f ~ TEN\n\n\n## Design\n<style>\nO { background: circle }\n"
               "S { background-light: #c0c0c0; background-dark: #0c0c0c }\nL { bar-left: true }\n</style>\n\nO..\n.L.\nS.Q\n",
               Dump("title: Tiny\nauthor: Ann\n", "grid:\nCAT\nARE\nTEN\ncircles:\nO..\n...\n...\n"
                    "shading:\n...\n...\n[C0C0C0]..\nbars:\n...\n.[L].\n...\n"));
        // Two rules share one line, and B is defined though the map does not use it. The bar above
        // row 3, column 1 ends the first down word after CA.
        AddRow("a <style> block on one line, top bars", "a.xd",
               "CAT\nARE\nTEN\n\n\nA1. a ~ CAT\nA4. b ~ ARE\nA5. c ~ TEN\nD1. d ~ CA\nD2. e ~ ARE\nD3. f ~ TEN\n\n\n"
               "## Design\n<style>T { bar-top: true } B { bar-bottom: true }</style>\n...\n...\nT..\n",
               Dump("", "grid:\nCAT\nARE\nTEN\nbars:\n...\n...\n[T]..\n"));
        // A letter at a place in the Start map makes that square a given one: A in row 1, column 2
        // and N in row 3, column 3.
        AddRow("## Start gives letters", "a.xd",
               "## Grid\nCAT\nARE\nTEN\n## Clues\nA1. a ~ CAT\nA4. b ~ ARE\nA5. c ~ TEN\nD1. d ~ CAT\nD2. e ~ ARE\n"
               "D3. f ~ TEN\n## Start\n.A.\n...\n..N\n",
               Dump("", "grid:\nCAT\nARE\nTEN\ngiven:\n.G.\n...\n..G\n"));
        // The line reported is the one where the comment opens, not the end of the file where the
        // search gave up.
        AddRow("an unclosed comment", "a.xd", "Title: X\n<!-- never closed\n\n\nCAT\n",
               "error: 2: the comment that opens here ('<!--') is never closed with '-->'");
        AddRow("an unclosed <style>", "a.xd", "CAT\nARE\nTEN\n\n\nA1. a\n\n\n## Design\n<style>\nO { background: circle }\n",
               "error: 10: the design's '<style>' is never closed with '</style>'");
        AddRow("a design map of the wrong shape", "a.xd",
               "CAT\nARE\nTEN\n\n\nA1. a\n\n\n## Design\n<style>O { background: circle }</style>\nO..\n...\n",
               "error: 11: the design has 2 rows, but the grid has 3");
        AddRow("a rebus key with no value", "a.xd", "Rebus: 1=\n\n\nC1T\n",
               "error: 1: a rebus reads KEY=ANSWER, such as 1=ONE, not '1='");
        // A1 has no answer after '~', and the down clue through the square is not there, so
        // nothing can fill '*'. Compare the next test, where the answers of the clues do fill it.
        AddRow("a '*' square that no clue answers", "a.xd", "C*T\nARE\nTEN\n\n\nA1. a\nA4. b ~ ARE\n",
               "error: 1: column 2: the square '*' takes its answer from its clues, but none gives one");
    }
    void xdAsWrittenToday() { Check(); }

    // What the text form does not show: hints, further answers, the styles
    // beyond bold and italic, and what the solver never sees.
    void xdHintsAnswersAndMarkup()
    {
        // Further answers come from three places: the repeated key 1 (O, then A), the '|' in key 2
        // (M or F), and ^Alt beside the answer of A5, which gives the '*' square E and I. The same
        // '|', named as SplitCharacter, also parts CM|T into the enumeration 2,1.
        const std::string source
            = "Title: X\nSplitCharacter: |\nRebus: 1=O 1=A 2=M|F\n\n\nC1T\n2RE\nT*N\n\n\n"
              "A1. {/Big/} {_cat_} {@site|https://x.test/a@} {!https://x.test/i.png|a picture|3|4!} ~ COT\n"
              "A1 ^Hint: It {*meows*}\nA1 ^Refs: D1\nA4. {-old-}{~2~}{^3^} {=caps=} {#red|#f00|#0f0#} ~ MRE\n"
              "A5. c ~ TEN\nA5 ^Alt: TIN\nD1. d ~ CM|T\nD2. e ~ ORE\nD3. f ~ TEN\nD9 ^Hint: nowhere\n";
        const TImportResult read = ReadPuzzleSource(TSourceKind::Xd, source, {});
        QVERIFY2(read.Ok(), qPrintable(JoinedWithKnownLines(read.Errors)));
        const TFullPuzzle &full = read.Full;
        // Puts the main answer first and the others after it in their stored order, so the
        // comparisons below check the order as well.
        const auto answers = [&full](int col, int row) {
            QStringList all{QString::fromStdString(full.Answer(col, row))};
            for (const std::string &other : full.Cell(col, row).OtherAnswers)
                all << QString::fromStdString(other);
            return all.join('|');
        };
        QCOMPARE(answers(2, 1), QString("O|A"));
        QCOMPARE(answers(1, 2), QString("M|F"));
        QCOMPARE(answers(2, 3), QString("E|I"));
        QCOMPARE(answers(1, 1), QString("C"));
        // Markup leaves its words behind: the link shows its text and the image its description,
        // while addresses and image sizes disappear.
        QCOMPARE(QString::fromStdString(full.Across[0].Text), QString("Big cat site a picture"));
        QCOMPARE(QString::fromStdString(full.Across[0].Hint), QString("It meows"));
        // The hint line names A1, so the second across clue must not pick it up.
        QVERIFY(full.Across[1].Hint.empty());
        QCOMPARE(QString::fromStdString(full.Across[1].Text), QString("old23 caps red"));
        // A run is a start, a length and a style, counted in the text without marks: in "Big cat
        // site a picture" Big is at 0 and cat at 4. The link and the image add no run.
        const std::vector<TTextRun> styles{{0, 3, STYLE_ITALIC}, {4, 3, STYLE_UNDERLINE}};
        QVERIFY(full.Across[0].Styles == styles);
        // In "old23 caps red" the pieces touch: old takes 0 to 2, the lowered 2 is at 3, the
        // raised 3 at 4, and after the space caps starts at 6. The coloured word red leaves no
        // run.
        const std::vector<TTextRun> more{{0, 3, STYLE_STRIKE}, {3, 1, STYLE_SUBSCRIPT}, {4, 1, STYLE_SUPERSCRIPT},
                                         {6, 4, STYLE_SMALL_CAPS}};
        QVERIFY(full.Across[1].Styles == more);
        // The split answer CM|T has parts of 2 and 1 letters, and that is where the enumeration
        // comes from, as the clue itself states none.
        QCOMPARE(QString::fromStdString(full.Down[0].Enumeration), QString("2,1"));
        // A puzzle program's record copy keeps one answer a square, and says
        // what else it leaves out.
        std::vector<TPuzzleError> losses;
        const TPuzzleRecord record = ProjectRecord(full, &losses);
        QCOMPARE(char(record.Solution(2, 1)), 'O');
        QStringList lost;
        for (const TPuzzleError &loss : losses)
            lost << QString::fromStdString(loss.Message);
        // QStringList::contains compares whole entries, not fragments, so these three sentences
        // must match to the letter. Other losses may stand in the list without failing the test.
        QVERIFY2(lost.contains("styled clue text (bold, italic, underlined and the like) is plain in the record copy")
                     && lost.contains("the clues' hints are left out of the record copy")
                     && lost.contains("squares with more than one right answer take only their first in the record copy"),
                 qPrintable(lost.join('\n')));
        // The hint of a clue that is not there is a warning, and play goes on.
        QCOMPARE(JoinedWithKnownLines(read.Warnings),
                 QString("20: the line adds to the clue D9, which the clues do not have; it is left out"));
    }

    // Covers markup that is nested, broken off or not markup at all. An opening mark without its
    // end is still removed, but a closing mark with nothing open, and braces around ordinary text,
    // are the clue's own characters and stay.
    void xdMarkupNeverShowsItsMarks_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nested") << "{/a {*b {_c_}*}/}" << "a b c";
        QTest::newRow("unclosed style") << "{/open" << "open";
        QTest::newRow("unclosed link") << "{@text|https://x.test" << "text";
        // An image with no description has nothing to show. The space after it belongs to the text
        // and remains.
        QTest::newRow("image by address alone") << "{!!https://x.test/i.png!} x" << " x";
        QTest::newRow("close with nothing open") << "a/} b" << "a/} b";
        QTest::newRow("braces of the text") << "{a} b" << "{a} b";
    }
    void xdMarkupNeverShowsItsMarks()
    {
        QFETCH(QString, markup);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ReadXdMarkup(markup.toStdString()).Text), shown);
    }

    void acrossLite_data()
    {
        AddColumns();
        // The clues carry no numbers: the order of the lines assigns them to the words. The
        // leading space on each is indentation and is not kept.
        const std::string clues = "<ACROSS>\n a\n b\n c\n<DOWN>\n d\n e\n f\n";
        // The byte E9 is not valid UTF-8 in this place and has to be taken as Windows-1252, giving
        // the two bytes C3 A9. The second notepad line becomes a continuation line of the notes.
        AddRow("version 1, Windows-1252 text, notepad", "a.txt",
               "<ACROSS PUZZLE>\n<TITLE>\n Caf\xE9\n<AUTHOR>\n Cy\n<COPYRIGHT>\n 2026 Cy\n<SIZE>\n 3x3\n<GRID>\n CAT\n ARE\n TEN\n"
                   + clues + "<NOTEPAD>\nLine one\nLine two\n",
               Dump("title: Caf\xC3\xA9\nauthor: Cy\ncopyright: 2026 Cy\nnotes: Line one\n| Line two\n"));
        // "MARK;" is what turns small letters into circled squares, and "1:ROSE:R" gives the key 1
        // its answer. The header part ends its lines with CR LF and the clues with LF alone, so
        // both endings must work in one file, as must a value with no indentation.
        AddRow("version 2: rebus and marked squares", "a.txt",
               "<ACROSS PUZZLE V2>\r\n<TITLE>\r\n\tLite\r\n<SIZE>\r\n3x3\r\n<GRID>\r\nC1T\r\naRE\r\nTEN\r\n<REBUS>\r\nMARK;\r\n"
               "1:ROSE:R\r\n" + clues,
               Dump("title: Lite\n", "grid:\nC[ROSE]T\nARE\nTEN\ncircles:\n...\nO..\n...\n"));
        // With the centre black the across words are 1 and 3 and the down words 1 and 2, so the
        // second line of each list gets 3 and 2 respectively.
        AddRow("black squares", "a.txt", "<ACROSS PUZZLE>\n<SIZE>\n3x3\n<GRID>\nCAT\nA.E\nTEN\n<ACROSS>\na\nc\n<DOWN>\nd\nf\n",
               Dump("", "grid:\nCAT\nA#E\nTEN\n", "1 a\n3 c\n", "1 d\n2 f\n"));
        AddRow("a size the grid does not have", "a.txt",
               "<ACROSS PUZZLE>\n<SIZE>\n4x3\n<GRID>\nCAT\nARE\nTEN\n" + clues,
               "error: 4: the grid is 3x3 squares, but <SIZE> says 4x3");
        AddRow("a clue too many", "a.txt", "<ACROSS PUZZLE>\n<GRID>\nCAT\nARE\nTEN\n<ACROSS>\na\nb\nc\nx\n<DOWN>\nd\ne\nf\n",
               "error: 10: extra across clue: the grid has only 3 across words");
        AddRow("an unknown section", "a.txt", "<ACROSS PUZZLE>\n<GRID>\nCAT\n<DIAGONAL>\nx\n",
               "error: 4: unknown section <DIAGONAL>; the sections are <TITLE>, <AUTHOR>, <COPYRIGHT>, <SIZE>, <GRID>,"
               " <REBUS>, <ACROSS>, <DOWN> and <NOTEPAD>");
    }
    void acrossLite() { Check(); }

    void ipuz_data()
    {
        AddColumns();
        // Ends after the comma that follows the dimensions; a row adds the remaining members and
        // the closing brace.
        const std::string head = "{\"kind\": [\"http://ipuz.org/crossword#1\"], \"dimensions\": {\"width\": 3, \"height\": 3},";
        // null is a square left out, and a cell with a "value" is a given letter. In the clues <i>
        // and <em> both become italic and <strong> bold. The barred "R" after row 2, column 2
        // makes the across word AR, which agrees with its enumeration 2.
        AddRow("bars, void and given squares, markup, enumerations", "a.ipuz",
               head + "\"puzzle\": [[1, 2, 3], [4, {\"cell\": 0, \"style\": {\"barred\": \"R\"}}, {\"cell\": 0, \"value\": \"E\"}],"
                      " [5, 0, null]],"
                      "\"solution\": [[\"C\", \"A\", \"T\"], [\"A\", \"R\", \"E\"], [\"T\", \"E\", null]],"
                      "\"clues\": {\"Across\": [[1, \"<i>a</i>\"], {\"number\": 4, \"clue\": \"b\", \"enumeration\": \"2\"},"
                      " [5, \"c &amp; <em>d</em>\"]], \"Down\": [[1, \"d\"], [2, \"<strong>e</strong>\"], [3, \"f\"]]}}",
               Dump("", "grid:\nCAT\nARE\nTE#\nbars:\n...\n.|.\n...\nvoids:\n...\n...\n..V\ngiven:\n...\n..G\n..#\n",
                    "1 {/a/}\n4 b {2}\n5 c & {/d/}\n", "1 d\n2 {*e*}\n3 f\n"));
        // The 0 in the barred cell means no number, and the 4 stands in the next cell, where the
        // player also begins the word.
        AddRow("a bar that moves a number", "a.ipuz",
               head + "\"puzzle\": [[1, 2, 3], [{\"cell\": 0, \"style\": {\"barred\": \"R\"}}, 4, 0], [5, 0, 0]],"
                      "\"solution\": [[\"C\", \"A\", \"T\"], [\"A\", \"R\", \"E\"], [\"T\", \"E\", \"N\"]],"
                      "\"clues\": {\"Across\": [[1, \"a\"], [4, \"b\"], [5, \"c\"]], \"Down\": [[1, \"d\"], [2, \"e\"], [3, \"f\"]]}}",
               Dump("", "grid:\nCAT\nARE\nTEN\nbars:\n...\n|..\n...\n"));
        AddRow("a diagonal clue list", "a.ipuz",
               head + "\"solution\": [[\"C\", \"A\", \"T\"], [\"A\", \"R\", \"E\"], [\"T\", \"E\", \"N\"]],"
                      "\"clues\": {\"Diagonal\": [[1, \"x\"]]}}",
               "error: clues of the direction \"Diagonal\" cannot be played: the player has across and down only");
        // Kinds of puzzle the player does not play: one sentence names the
        // kind, however many squares carry numbers the player does not give.
        const std::string solution = "\"solution\": [[\"C\", \"A\", \"T\"], [\"A\", \"R\", \"E\"], [\"T\", \"E\", \"N\"]]";
        // Numbers repeat across this grid (2, 3 and 5 occur twice), as they do not in a crossword
        // numbered by its words.
        const std::string codes = "\"puzzle\": [[1, 2, 3], [2, 4, 5], [3, 5, 6]], " + solution;
        const std::string dimensions = "\"dimensions\": {\"width\": 3, \"height\": 3},";
        const std::string coded = "\"http://crosswordnexus.com/ipuz/coded#1\"";
        // Here the coded kind stands alone, so the kind itself is enough for the refusal.
        AddRow("a coded puzzle", "a.ipuz", "{\"kind\": [" + coded + "], " + dimensions + codes + ", \"clues\": {}}",
               "error: this ipuz file holds a coded puzzle; RunKelvo plays crosswords");
        const std::string both = "{\"kind\": [\"http://ipuz.org/crossword#1\", " + coded + "], " + dimensions;
        AddRow("a coded puzzle that is called a crossword too", "a.ipuz", both + codes + ", \"clues\": {}}",
               "error: this ipuz file holds a coded puzzle; RunKelvo plays crosswords");
        // A clue list does not rescue the file: the numbers in its grid are still not the ones the
        // player gives.
        AddRow("a coded puzzle with clues whose numbers are not the player's", "a.ipuz",
               both + codes + ", \"clues\": {\"Across\": [[1, \"a\"]]}}",
               "error: this ipuz file holds a coded puzzle; RunKelvo plays crosswords");
        const std::string numbered = "\"puzzle\": [[1, 2, 3], [4, 0, 0], [5, 0, 0]], " + solution;
        // The same two kinds as in the rows before, yet this file is read, because its numbers and
        // its clues fit the player's own. The mere mention of another kind must not lead to a
        // refusal.
        AddRow("another kind beside a crossword that plays", "a.ipuz",
               both + numbered + ", \"clues\": {\"Across\": [[1, \"a\"], [4, \"b\"], [5, \"c\"]],"
                                 " \"Down\": [[1, \"d\"], [2, \"e\"], [3, \"f\"]]}}",
               Dump(""));
        AddRow("no clues", "a.ipuz", head + numbered + "}",
               "error: this ipuz file holds a crossword without clues; RunKelvo plays crosswords with clues");
        // Lists that are there but empty count the same as no "clues" member, with the same
        // sentence.
        AddRow("empty clue lists", "a.ipuz", head + numbered + ", \"clues\": {\"Across\": [], \"Down\": []}}",
               "error: this ipuz file holds a crossword without clues; RunKelvo plays crosswords with clues");
    }
    void ipuz() { Check(); }


    // The text form's own marks: each text reads into a puzzle whose dump is
    // the text again.
    void textForm_data()
    {
        AddColumns();
        // For texts already in the form the dump writes: the input serves as the expected output,
        // so a changed space or order fails the row.
        auto same = [](const char *name, const std::string &text) { AddRow(name, "a.txt", text, text); };
        // The marks are '|' for right, '_' for bottom and letters in brackets for the rest. Row 1
        // is CA and a lone T, row 2 is AR and E. The bar below T makes the last down word start at
        // E in row 2, which takes 4 after the 3 of AR.
        same("bars on every edge", Dump("", "grid:\nCAT\nARE\nTEN\nbars:\n[TL]|_\n.[BR].\n...\n", "1 a\n3 b\n5 c\n",
                                        "1 d\n2 e\n4 f\n"));
        same("given letters without a solution",
             "language: 0\nsolution: none\ngrid:\n.A.\n...\n..N\ngiven:\n.G.\n...\n..G\n\nacross:\n1 a\n4 b\n5 c\n"
             "\ndown:\n1 d\n2 e\n3 f\n");
        // With the corner left out, row 1 begins in column 2, which takes 1; column 3 takes 2, and
        // rows 2 and 3 start across words 3 and 4.
        same("void squares", Dump("", "grid:\n#AT\nARE\nTEN\nvoids:\nV..\n...\n...\n", "1 a\n3 b\n4 c\n",
                                  "1 d\n2 e\n3 f\n"));
        // A backslash makes the next sign plain text, and the C++ literal doubles it once more:
        // four in the source are two in the file and one in the clue. Escapes must hold inside a
        // styled run as well, as in the last clue.
        same("markup signs as text",
             Dump("", "grid:\nCAT\nARE\nTEN\n", "1 a \\{/b and \\{*c \\\\\n4 {*{/both/}*} x/\\} *\\}\n5 {/a\\{/}{*\\}*}\n"));
        // Reading is more lenient than writing: a lone brace or backslash is taken as text, and
        // the dump then escapes it. Input and output therefore differ, which is why `same` does
        // not fit.
        AddRow("braces of older texts", "a.txt", Dump("", "grid:\nCAT\nARE\nTEN\n", "1 a {b} c\n4 {\n5 c\\d\n"),
               Dump("", "grid:\nCAT\nARE\nTEN\n", "1 a \\{b\\} c\n4 \\{\n5 c\\\\d\n"));
        // Braces at the end of a clue hold its enumeration, even an unusual one such as =*.
        // Numbers in round brackets, and escaped braces, are ordinary text.
        same("enumerations, odd ones too", Dump("", "grid:\nCAT\nARE\nTEN\n", "1 a {3}\n4 b {=*}\n5 Set (4,3)\n",
                                                "1 x \\{y\\}\n2 e\n3 f {1-2}\n"));
        AddRow("a void square must be black", "a.txt", Dump("", "grid:\nCAT\nARE\nTEN\nvoids:\nV..\n...\n...\n"),
               "error: 7: column 1 of the voids map marks a white square; a square left out is '#' in the grid");
        AddRow("a given letter must be white", "a.txt", Dump("", "grid:\n#AT\nARE\nTEN\ngiven:\nG..\n...\n...\n"),
               "error: 7: column 1 of the given map marks a black square; only a letter can be given");
        // Inside brackets a ']' is written twice, so "[CA][]]]T" is three squares: CA, a single
        // ']' and T. Ending the second square at the first ']' would break the row into the wrong
        // number of squares.
        same("a ']' answer beside a square in brackets", Dump("", "grid:\n[CA][]]]T\nARE\nTEN\n"));
        same("squares with more than one right answer, hints, every brace mark",
             Dump("", "grid:\nC[O|A]T\n[A||]RE\nTEN\n",
                  "1 {_a_} {-b-} {~c~} {^d^} {%e%} {*/f/*}\nhint: {/Purrs/}\n4 b {=-}\n5 c\nhint: the end\n"));
    }
    void textForm() { Check(); }

    void knowsFilesByContent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        // The name says .jpz and the content wins. The ZIP row below does the same with a name
        // ending in .xd.
        QTest::newRow("Across Lite") << "a.jpz" << QByteArray("<ACROSS PUZZLE>\n<GRID>\n") << int(TSourceKind::AcrossLite);
        QTest::newRow("Across Lite V2, indented") << "a" << QByteArray(" <ACROSS PUZZLE V2>\n") << int(TSourceKind::AcrossLite);
        // The length is passed because the bytes are binary; a QByteArray made from a bare literal
        // ends at its first NUL, which several rows below contain.
        QTest::newRow("ZIP archive") << "a.xd" << QByteArray("PK\x03\x04rest", 8) << int(TSourceKind::Jpz);
        QTest::newRow("XML of a jpz root") << "a.txt" << QByteArray("<?xml version='1.0'?><crossword-compiler/>")
                                           << int(TSourceKind::Jpz);
        QTest::newRow("a web page") << "a.jpeg" << QByteArray("<!DOCTYPE html><html></html>")
                                    << int(TSourceKind::Unknown);
        QTest::newRow("xd clues") << "a" << QByteArray("Title: x\n\n\nAB\n\n\nA1. x ~ AB\n") << int(TSourceKind::Xd);
        // The content tells nothing here, so the name decides, whatever the case of its ending.
        QTest::newRow("xd by name") << "a.XD" << QByteArray("anything") << int(TSourceKind::Xd);
        QTest::newRow("jpz by name") << "a.jpz" << QByteArray("anything") << int(TSourceKind::Jpz);
        QTest::newRow("the text form") << "a" << QByteArray("author: x\ngrid:\nAB\n") << int(TSourceKind::Text);
        // Blank lines alone count as the text form, so such a file reaches a reader instead of
        // being unknown.
        QTest::newRow("an empty text") << "a" << QByteArray("\n \n") << int(TSourceKind::Text);
        // The ending .txt is not enough; the content has to look like one of the text formats.
        QTest::newRow("prose") << "a.txt" << QByteArray("Dear solver,\nhere it is.\n") << int(TSourceKind::Unknown);
        QTest::newRow("binary") << "a" << QByteArray("\x01\x02\x00\x03", 4) << int(TSourceKind::Unknown);
        // A program is known by its content, never by its size alone.
        const int programSize = 579717;
        // The pieces add up to programSize exactly: 17818 bytes are held back here, and the next
        // line supplies them as 2 + 17816.
        QByteArray program(programSize - 17818, 'x');
        program += QByteArray("\x05\x00", 2) + QByteArray(17816, '\0'); // a record of a 5 x 5 grid
        QTest::newRow("a program of a stand-in player") << "a" << program << int(TSourceKind::Program);
        QByteArray text("author: x\ngrid:\nAB\n");
        // Padding with newlines brings a short text to the size of a program without changing what
        // it says. The archive row below does the same with NUL bytes.
        QTest::newRow("a text of a program's size") << "a.run" << text.leftJustified(programSize, '\n')
                                                    << int(TSourceKind::Text);
        QTest::newRow("a ZIP archive of a program's size")
            << "a" << QByteArray("PK\x03\x04", 4).leftJustified(programSize, '\0') << int(TSourceKind::Jpz);
        // A stray byte is the reader's to report at its line.
        QTest::newRow("the text form with a NUL byte") << "a" << QByteArray("grid:\nAB\nacross:\n1 A\0B\n", 23)
                                                      << int(TSourceKind::Text);
        QTest::newRow("xd clues with a NUL byte") << "a" << QByteArray("Title: x\n\n\nAB\n\n\nA1. x\0 ~ AB\n", 28)
                                                 << int(TSourceKind::Xd);
    }
    void knowsFilesByContent()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        // Compared as int, like the column, so the enum needs no registration with QTest; a
        // failure prints the two numbers.
        QCOMPARE(int(DetectSourceKind(bytes.toStdString(), file.toStdString())), kind);
    }

    // A prefix of a zipped puzzle is refused in one sentence, never read.
    void cutZipIsRefused()
    {
        const QByteArray zipped = Zip({{"p.jpz", Jpz("crossword-compiler", "")}});
        // The four cuts end after the signature, after the 30 fixed bytes of the local header, in
        // the middle, and one byte short of the end. The last is the hardest to notice, since just
        // the closing record is incomplete.
        for (int length : {4, 30, int(zipped.size()) / 2, int(zipped.size()) - 1}) {
            const TImportResult read = ReadPuzzleSource(TSourceKind::Jpz, zipped.left(length).toStdString(), {});
            QVERIFY(!read.Ok());
            QCOMPARE(read.Errors.size(), size_t(1));
            QVERIFY2(QString::fromStdString(read.Errors[0].Message).startsWith("the ZIP archive is cut short or damaged"),
                     read.Errors[0].Message.c_str());
        }
    }

    // What the archive says of its one file, changed in the local header and
    // the table of contents alike; the file is read or refused in one
    // sentence.
    void zipMembers_data()
    {
        QTest::addColumn<QByteArray>("zipped");
        QTest::addColumn<QString>("message"); // how the one error begins; empty when the puzzle is read

        const std::string jpz = Jpz("crossword-compiler", "");
        const QByteArray zipped = Zip({{"p.jpz", jpz}});
        // A 16-bit field at `local` in the local header and `central` in the
        // table of contents.
        auto with = [&zipped](int local, int central, quint32 value, int bytes) {
            // Each call changes a fresh copy, so the rows do not add up. `central` counts from the
            // start of the table's entry, found by its signature, and `local` from the start of
            // the file, where the one local header stands.
            QByteArray changed = zipped;
            const qsizetype table = changed.indexOf(QByteArray("PK\x01\x02", 4));
            for (const qsizetype at : {qsizetype(local), table + central})
                for (int i = 0; i < bytes; ++i)
                    changed[at + i] = char((value >> (8 * i)) & 0xFF);
            // The bytes are written lowest first, as ZIP stores numbers. Both places must get the
            // same value, or the archive would be refused for contradicting itself and not for the
            // property under test.
            return changed;
        };
        QByteArray garbled = zipped;
        // The deflated data follow the local header, its name and its extra field.
        const int data = 30 + 5 + (uchar(zipped[28]) | uchar(zipped[29]) << 8);
        // Deflate reads the lowest bits first: in FF the first is "last block" and the next two
        // are block type 3, which the format reserves, so inflating fails at once. Sizes and
        // checksum are left as they were.
        for (int i = 0; i < 16; ++i)
            garbled[data + i] = char(0xFF);

        // As streaming writers lay it out: the local header without sizes or
        // checksum (flag 8), which follow the data in a descriptor.
        QByteArray streamed = with(6, 8, 8, 2);
        {
            // The steps below depend on their order: `table` is measured first, the header is
            // blanked without changing any length, and only then is the descriptor inserted at
            // `table`, directly after the data.
            const qsizetype table = streamed.indexOf(QByteArray("PK\x01\x02", 4));
            // Bytes 16 to 27 of the table's entry are the checksum, the packed size and the full
            // size, in the very order a descriptor wants them, so they are copied in one piece
            // after its signature.
            const QByteArray descriptor = QByteArray("PK\x07\x08", 4) + streamed.mid(table + 16, 12);
            // Clears the same three fields in the local header, bytes 14 to 25. The table keeps
            // them, so the true sizes can still be found there and in the descriptor.
            streamed.replace(14, 12, QByteArray(12, '\0'));
            streamed.insert(table, descriptor);
            // Looked for after the insertion, which has pushed the closing record 16 bytes further
            // back.
            const qsizetype end = streamed.indexOf(QByteArray("PK\x05\x06", 4));
            // The closing record stores where the table starts, at its byte 16. The descriptor
            // moved the table, so the old value would now point at the descriptor.
            const quint32 moved = quint32(table + descriptor.size());
            for (int i = 0; i < 4; ++i)
                streamed[end + 16 + i] = char((moved >> (8 * i)) & 0xFF);
        }

        QTest::newRow("stored, not deflated") << Zip({{"p.jpz", jpz}}, true) << "";
        QTest::newRow("sizes in a data descriptor") << streamed << "";
        // Sets flag bit 0, which marks an encrypted member. The data are in fact plain, so the
        // refusal must come from the flag.
        QTest::newRow("encrypted") << with(6, 8, 1, 2) << "the file in the ZIP archive is encrypted";
        // Method 12 is bzip2 in the ZIP format; the data stay deflated, so the method field alone
        // has to cause the refusal.
        QTest::newRow("compressed with bzip2")
            << with(8, 10, 12, 2) << "the file in the ZIP archive is compressed in a way that cannot be read";
        // The data inflate correctly here and fail afterwards, when the result is compared with
        // the stored checksum.
        QTest::newRow("a checksum that does not match")
            << with(14, 16, 0x12345678, 4) << "the ZIP archive is cut short or damaged: its file does not match its checksum";
        QTest::newRow("deflated data that is not")
            << garbled << "the ZIP archive is cut short or damaged: its file cannot be inflated";
    }

    void zipMembers()
    {
        QFETCH(QByteArray, zipped);
        QFETCH(QString, message);
        const TImportResult read = ReadPuzzleSource(TSourceKind::Jpz, zipped.toStdString(), {});
        if (message.isEmpty()) {
            // The first message is looked up only when there is one, as indexing an empty list
            // would be undefined.
            QVERIFY2(read.Ok(), read.Errors.empty() ? "" : read.Errors[0].Message.c_str());
            // Shows that a real grid came out of the archive and not an empty puzzle that reports
            // success.
            QCOMPARE(read.Full.Width, 3);
            return;
        }
        // Must stand before the next line, which reads Errors[0]; a failed comparison leaves the
        // test here.
        QCOMPARE(read.Errors.size(), size_t(1));
        QVERIFY2(QString::fromStdString(read.Errors[0].Message).startsWith(message), read.Errors[0].Message.c_str());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(FormatImportTest)
#include "FormatImportTest.moc"
