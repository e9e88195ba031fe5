// SPDX-License-Identifier: MIT
// The solve written into the ipuz or .jpz file it came from
// (WriteSolveIntoIpuz, WriteSolveIntoJpz and runkelvo-pack --save OUT
// --into): the file is the original with only the solve's values changed
// (each fixture is a template whose slots hold the solve, and the patched
// file is the same template with other slots), RunKelvo's readers give the
// letters, marks and time back, Python's json and xml.etree read the file,
// and another puzzle or a damaged file is refused in one sentence.
#include "CommandRunner.h"
#include "SolveRows.h"
#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "JpzFile.h"
#include "ZipArchive.h"
#include "ZipWriter.h"
#include "puzzle/FullPuzzleCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>

#include <sys/stat.h>

Q_DECLARE_METATYPE(TSourceKind)

namespace {
// A crossword of 3 x 3 squares, "CAT", "O#O", "WEN", written by hand in
// three styles. {{N}} is a slot for the solve.
const char *const PRETTY_IPUZ = R"({
  "version": "http://ipuz.org/v2",
  "kind": [ "http://ipuz.org/crossword#1" ],
  "com.example.tricky": {"text": "\"saved\": [1, 2] }", "list": [[1, {"a": "]"}], []]},
  "dimensions": { "width": 3, "height": 3 },
  "block": "@",
  "puzzle": [ [1, 0, 2], [0, "@", 0], [3, 0, 0] ],
  "solution": [ ["C", "A", "T"], ["O", "@", "O"], ["W", "E", "N"] ],
  "saved": {{1}},
  "clues": { "Across": [ [1, "Feline"], [3, "Gloomy"] ], "Down": [ [1, "Bovine"], [2, "Heavy weight"] ] },
  "title": "Caf\u00e9"{{2}}
}
)";

// A BOM and a call around the object, no blanks, a void square.
const char *const WRAPPED_IPUZ =
    "\xEF\xBB\xBFipuz({\"version\":\"http://ipuz.org/v2\",\"kind\":[\"http://ipuz.org/crossword#1\"],"
    "\"dimensions\":{\"width\":3,\"height\":3},\"puzzle\":[[1,0,2],[0,null,0],[3,0,0]],"
    "\"solution\":[[\"C\",\"A\",\"T\"],[\"O\",null,\"O\"],[\"W\",\"E\",\"N\"]],"
    "\"clues\":{\"Across\":[[1,\"Feline\"],[3,\"Gloomy\"]],\"Down\":[[1,\"Bovine\"],[2,\"Heavy weight\"]]}{{1}}});\n";

// RunKelvo's field before "saved", indented by four.
const char *const FIELD_IPUZ = R"({
    "kind": ["http://ipuz.org/crossword#1"],
    "version": "http://ipuz.org/v2",
    "dimensions": {"width": 3, "height": 3},
    "puzzle": [[1, 0, 2], [0, "#", 0], [3, 0, 0]],
    "solution": [["C", "A", "T"], ["O", "#", "O"], ["W", "E", "N"]],
    "clues": {"Across": [[1, "Feline"], [3, "Gloomy"]], "Down": [[1, "Bovine"], [2, "Heavy weight"]]}{{1}},
    "saved": {{2}}
})";

// The same crossword as .jpz, with a comment, an internal entity, both
// quotes, an element closed apart and a given letter in row 3, column 2.
// {{0}}: the XML declaration; {{1}}: the applet settings' content; {{2}}
// to {{8}}: the attributes that end the white cells' start tags.
const char *const JPZ = R"({{0}}
<!-- by hand: <cell x="1" y="1" solve-state="Z"/> -->
<!DOCTYPE crossword-compiler-applet [ <!ENTITY note "a > b"> ]>
<crossword-compiler-applet xmlns="http://crossword.info/xml/crossword-compiler-applet">
<applet-settings width="720" height="600">{{1}}</applet-settings>
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
<metadata><title>Caf&#233; &note;</title></metadata>
<crossword>
<grid width="3" height="3">
<grid-look numbering-scheme="normal"/>
<cell x="1" y="1" solution="C" number="1"{{2}}/>
<cell  y='1'  x='2'  solution='A'{{3}} ></cell>
<cell x="3" y="1" solution="T" number="2"{{4}}/>
<cell x="1" y="2" solution="O"{{5}}/>
<cell x="2" y="2" type="block"/>
<cell x="3" y="2" solution="O"{{6}}/>
<cell x="1" y="3" solution="W" number="3"{{7}}/>
<cell x="2" y="3" solution="E" type="clue"/>
<cell x="3" y="3" solution="N"{{8}}/>
</grid>
<word id="1" x="1-3" y="1"/>
<word id="2" x="1-3" y="3"/>
<word id="3" x="1" y="1-3"/>
<word id="4" x="3" y="1-3"/>
<clues ordering="normal"><title><b>Across</b></title>
<clue word="1" number="1">Feline &amp; <i>friend</i></clue>
<clue word="2" number="3">Gloomy</clue>
</clues>
<clues ordering="normal"><title><b>Down</b></title>
<clue word="3" number="1">Bovine</clue>
<clue word="4" number="2">Heavy weight</clue>
</clues>
</crossword>
</rectangular-puzzle>
</crossword-compiler-applet>
)";

const QString UTF8_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The template with its slots filled, the Nth slot by fills[N - first];
// slots beyond the fills are left empty.
std::string Filled(const char *layout, const QStringList &fills, int first = 1)
{
    QString text = QString::fromUtf8(layout);
    for (int i = 0; i < fills.size(); ++i)
        text.replace(QString("{{%1}}").arg(i + first), fills[i]);
    return text.remove(QRegularExpression("\\{\\{\\d\\}\\}")).toStdString();
}

// The solve a .jpz file gives back: the letters and the revealed squares.
TFileSolve JpzSolve(const TFullPuzzle &puzzle, int seconds)
{
    TFileSolve solve;
    solve.Seconds = seconds;
    for (size_t i = 0; i < puzzle.Solve.Marks.size(); ++i)
        if ((puzzle.Solve.Marks[i] & SOLVE_REVEALED) && !puzzle.Entries[i].empty()) {
            solve.Marks.resize(puzzle.Cells.size(), 0);
            solve.Marks[i] = SOLVE_REVEALED;
        }
    return solve;
}

// Each square of "saved" as Python's json reads it (its text, '~' for null,
// '=' for anything else), then RunKelvo's field.
const char *const CHECK_IPUZ = R"(
import json, sys
text = open(sys.argv[1], encoding='utf-8-sig').read().strip().rstrip(';')
if text.startswith('ipuz('):
    text = text[5:-1]
doc = json.loads(text)
def shown(square):
    value = square.get('value') if isinstance(square, dict) else square
    return '~' if value is None else value if isinstance(value, str) and value else '='
print(' / '.join(' '.join(shown(s) for s in row) for row in doc['saved']))
print(json.dumps(doc.get('org.runkelvo.solve'), sort_keys=True))
)";

// Each cell with a solve, as xml.etree reads it: x, y, solve-state,
// solve-status; then the timer's initial-value.
const char *const CHECK_JPZ = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = {'r': 'http://crossword.info/xml/rectangular-puzzle', 'a': 'http://crossword.info/xml/crossword-compiler-applet'}
cells = root.findall('.//r:grid/r:cell', ns)
print(' '.join(c.get('x') + c.get('y') + ':' + c.get('solve-state', '') + ':' + c.get('solve-status', '')
               for c in cells if c.get('solve-state') or c.get('solve-status')))
timer = root.find('a:applet-settings/a:timer', ns)
print(timer.get('initial-value') if timer is not None else 'no timer')
)";

QString CheckWithPython(const char *script, const std::string &bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x");
    WriteFile(path, QByteArray::fromStdString(bytes));
    return RunPython(script, path);
}

// Damaged and cut-short files are refused in one sentence or patched into
// a file the reader takes; nothing is read outside the bytes.
void CheckDamagedFiles(TSourceKind kind, const std::string &file, const TFullPuzzle &solved)
{
    std::vector<std::string> damaged;
    for (size_t at = 0; at < file.size(); ++at) {
        damaged.push_back(file.substr(0, at));
        std::string flipped = file;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    for (const std::string &bytes : damaged) {
        const TWrittenFile patched = WriteSolveIntoFile(kind, bytes, solved);
        if (patched.Ok()) {
            QVERIFY(ReadPuzzleSource(kind, patched.Bytes, TImportOptions{}).Ok());
        } else {
            QVERIFY(patched.Bytes.empty());
            QVERIFY(!patched.Error.empty() && patched.Error.find('\n') == std::string::npos);
        }
    }
}
} // namespace

class IpuzJpzSolveIntoTest : public QObject {
    Q_OBJECT

private slots:
    void solveIsWrittenIntoTheIpuzFile_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("before"); // the slots of the original
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QStringList>("after"); // the slots once patched
        QTest::addColumn<QString>("python");

        // A square that reads as it should keeps its value (the lower-case
        // circled c); a row a line, one step in from the key.
        QTest::newRow("pretty, saved replaced, field added")
            << PRETTY_IPUZ
            << QStringList{"[[{\"value\": \"c\", \"style\": {\"shapebg\": \"circle\"}}, 0, \"\"], [\"\", \"@\", \"\"], [\"\", \"\", \"\"]]", ""}
            << QStringList{"C A T", "O . -", "- E N"} << "010" "000" "004" << 75 << true
            << QStringList{"[\n"
                           "    [{\"style\":{\"shapebg\":\"circle\"},\"value\":\"c\"}, \"A\", \"T\"]," "\n"
                           "    [\"O\", \"@\", \"\"]," "\n"
                           "    [\"\", \"E\", \"N\"]" "\n"
                           "  ]",
                           ",\n  \"org.runkelvo.solve\": {\"marks\":[\"010\",\"000\",\"004\"],\"seconds\":75,\"stopped\":true}"}
            << "c A T / O @ = / = E N" "\n"
               "{\"marks\": [\"010\", \"000\", \"004\"], \"seconds\": 75, \"stopped\": true}";
        // "saved" added after the last member, on one line as the file is;
        // a rebus entry, a letter beyond Windows-1252, null for the void square.
        QTest::newRow("wrapped, saved added")
            << WRAPPED_IPUZ << QStringList{""} << QStringList{"C - \u0416", "- . -", "WE - -"} << QString() << -1
            << false << QStringList{",\"saved\":[[\"C\", \"\", \"Ж\"], [\"\", null, \"\"], [\"WE\", \"\", \"\"]]"}
            << "C = \u0416 / = ~ = / WE = =\nnull";
        // Nothing left to say: the field goes, with the comma before it.
        QTest::newRow("field removed, saved emptied")
            << FIELD_IPUZ
            << QStringList{",\n    \"org.runkelvo.solve\": {\"marks\": [\"100\", \"000\", \"000\"], \"seconds\": 30}",
                           "[[\"C\", \"\", \"\"], [\"\", \"#\", \"\"], [\"\", \"\", \"\"]]"}
            << QStringList{"- - -", "- . -", "- - -"} << QString() << -1 << false
            << QStringList{"", "[\n"
                               "        [\"\", \"\", \"\"]," "\n"
                               "        [\"\", \"#\", \"\"]," "\n"
                               "        [\"\", \"\", \"\"]" "\n"
                               "    ]"}
            << "= = = / = # = / = = =\nnull";
        QTest::newRow("field replaced")
            << FIELD_IPUZ
            << QStringList{",\n    \"org.runkelvo.solve\": {\"marks\": [\"100\", \"000\", \"000\"], \"seconds\": 30}",
                           "[[\"C\", \"\", \"\"], [\"\", \"#\", \"\"], [\"\", \"\", \"\"]]"}
            << QStringList{"C - -", "- . -", "- - -"} << "800" "000" "000" << 31 << false
            << QStringList{",\n    \"org.runkelvo.solve\": {\"marks\":[\"800\",\"000\",\"000\"],\"seconds\":31,\"stopped\":false}",
                           "[[\"C\", \"\", \"\"], [\"\", \"#\", \"\"], [\"\", \"\", \"\"]]"}
            << "C = = / = # = / = = =\n"
               "{\"marks\": [\"800\", \"000\", \"000\"], \"seconds\": 31, \"stopped\": false}";
    }

    void solveIsWrittenIntoTheIpuzFile()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, before);
        QFETCH(QStringList, entries);
        QFETCH(QString, marks);
        QFETCH(int, seconds);
        QFETCH(bool, stopped);
        QFETCH(QStringList, after);
        QFETCH(QString, python);
        const QByteArray layoutBytes = layout.toUtf8();
        const std::string original = Filled(layoutBytes.constData(), before);
        const TFullPuzzle read = ReadBack(TSourceKind::Ipuz, original);
        QVERIFY(!read.Cells.empty());
        const TFullPuzzle solved = WithSolve(read, entries, marks, seconds, stopped);

        const TWrittenFile patched = WriteSolveIntoIpuz(original, solved);
        QVERIFY2(patched.Ok(), patched.Error.c_str());
        QCOMPARE(patched.Losses, std::vector<std::string>());
        QCOMPARE(QString::fromStdString(patched.Bytes), QString::fromStdString(Filled(layoutBytes.constData(), after)));
        const TFullPuzzle back = ReadBack(TSourceKind::Ipuz, patched.Bytes);
        QCOMPARE(back.Entries, solved.Entries);
        QVERIFY(back.Solve == solved.Solve);
        QVERIFY(back.Cells == read.Cells);
        QCOMPARE(CheckWithPython(CHECK_IPUZ, patched.Bytes), python);
        // Writing the same solve again changes nothing.
        QCOMPARE(WriteSolveIntoIpuz(patched.Bytes, solved).Bytes, patched.Bytes);
    }

    void solveIsWrittenIntoTheJpzFile_data()
    {
        QTest::addColumn<QStringList>("before"); // slots 0 to 8 of JPZ
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("secondsBack"); // the time the file gives back
        QTest::addColumn<QStringList>("losses");
        QTest::addColumn<QString>("python");

        const QString timer = "<timer start-on-load='true' initial-value=\"5\" />";
        // Attributes replaced in their own quotes, added in the quotes of
        // the tag's first, removed with the blanks before them; a square
        // that already reads right (lower-case o) keeps its attribute.
        QTest::newRow("letters, reveals and timer")
            << QStringList{UTF8_DECLARATION, timer, " solve-state=\"C\"", " solve-state='B' solve-status='revealed'",
                           "", " solve-state=\"o\"", "", " solve-status=\"revealed\"", ""}
            << QStringList{"C A T", "O . -", "W E -"} << "041" "000" "200" << 90
            << QStringList{UTF8_DECLARATION, "<timer start-on-load='true' initial-value=\"90\" />",
                           " solve-state=\"C\"", " solve-state='A' solve-status='revealed'", " solve-state=\"T\"",
                           " solve-state=\"o\"", "", " solve-state=\"W\"", ""}
            << 90 << QStringList{"the pencil and check marks of 2 squares"}
            << "11:C: 21:A:revealed 31:T: 12:o: 13:W:\n90";
        // Emptied squares lose their attributes; the timer gets an
        // initial-value in the quotes of its other attribute.
        QTest::newRow("emptied, timer without a value")
            << QStringList{UTF8_DECLARATION, "<timer start-on-load='true'/>", " solve-state=\"C\" solve-status=\"revealed\"",
                           "", "", "", " solve-state = \"Q\"", "", " solve-state=\"N\""}
            << QStringList{"- - -", "- . -", "- - N"} << "000" "000" "004" << 12
            << QStringList{UTF8_DECLARATION, "<timer start-on-load='true' initial-value='12'/>", "", "", "", "", "", "",
                           " solve-state=\"N\" solve-status=\"revealed\""}
            << 12 << QStringList() << "33:N:revealed\n12";
        // A file in another encoding gets references for what ASCII lacks;
        // without a timer the time is left out.
        const QString latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        QTest::newRow("latin-1, no timer")
            << QStringList{latin1, "", "", "", "", "", "", "", ""} << QStringList{"\u00C9 & -", "- . \u0416", "- - -"}
            << QString() << 40
            << QStringList{latin1, "", " solve-state=\"&#201;\"", " solve-state='&amp;'", "", "", " solve-state=\"&#1046;\"", "", ""}
            << -1 << QStringList{"the solving time"} << "11:\u00C9: 21:&: 32:\u0416:\nno timer";
    }

    void solveIsWrittenIntoTheJpzFile()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, entries);
        QFETCH(QString, marks);
        QFETCH(int, seconds);
        QFETCH(QStringList, after);
        QFETCH(int, secondsBack);
        QFETCH(QStringList, losses);
        QFETCH(QString, python);
        const std::string original = Filled(JPZ, before, 0);
        const TFullPuzzle read = ReadBack(TSourceKind::Jpz, original);
        QVERIFY(!read.Cells.empty());
        const TFullPuzzle solved = WithSolve(read, entries, marks, seconds, false);

        const TWrittenFile patched = WriteSolveIntoJpz(original, solved);
        QVERIFY2(patched.Ok(), patched.Error.c_str());
        QCOMPARE(QString::fromStdString(patched.Bytes), QString::fromStdString(Filled(JPZ, after, 0)));
        std::vector<std::string> expectedLosses;
        for (const QString &loss : losses)
            expectedLosses.push_back(loss.toStdString());
        QCOMPARE(patched.Losses, expectedLosses);
        const TFullPuzzle back = ReadBack(TSourceKind::Jpz, patched.Bytes);
        QCOMPARE(back.Entries, solved.Entries);
        QVERIFY(back.Solve == JpzSolve(solved, secondsBack));
        QVERIFY(back.Cells == read.Cells);
        QCOMPARE(CheckWithPython(CHECK_JPZ, patched.Bytes), python);
        QCOMPARE(WriteSolveIntoJpz(patched.Bytes, solved).Bytes, patched.Bytes);
    }

    // A zipped .jpz file is zipped again: one file under its name, stored or
    // deflated as it was, holding the XML patched as a bare file is.
    void zippedJpzIsZippedAgain_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("deflated") << false;
        QTest::newRow("stored") << true;
    }

    void zippedJpzIsZippedAgain()
    {
        QFETCH(bool, stored);
        const std::string xml = Filled(JPZ, {UTF8_DECLARATION, "<timer initial-value='3'/>"}, 0);
        const std::string zipped = Zip({{"puzzles/Monday.jpz", xml}}, stored).toStdString();
        const TFullPuzzle solved =
            WithSolve(ReadBack(TSourceKind::Jpz, zipped), {"C A T", "O . O", "- - -"}, "400" "000" "000", 61, false);

        const TWrittenFile patched = WriteSolveIntoJpz(zipped, solved);
        QVERIFY2(patched.Ok(), patched.Error.c_str());
        std::string content;
        TZipMember member;
        QCOMPARE(QString::fromStdString(ReadSingleZipMember(patched.Bytes, content, member)), QString());
        QCOMPARE(content, WriteSolveIntoJpz(xml, solved).Bytes);
        QCOMPARE(member.Name, std::string("puzzles/Monday.jpz"));
        QCOMPARE(member.Deflated, !stored);
        const TFullPuzzle back = ReadBack(TSourceKind::Jpz, patched.Bytes);
        QCOMPARE(back.Entries, solved.Entries);
        QVERIFY(back.Solve == JpzSolve(solved, 61));
        // Python's zipfile reads the archive, and its CRC.
        QCOMPARE(CheckWithPython("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(z.namelist(), z.testzip())",
                                 patched.Bytes),
                 QString("['puzzles/Monday.jpz'] None"));
    }

    // Damaged and cut-short files are refused in one sentence or patched
    // into a readable file, for each format and a zipped .jpz.
    void damagedFilesAreRefusedOrPatched()
    {
        const std::string ipuz = Filled(PRETTY_IPUZ, {"[[\"C\", 0, \"\"], [\"\", \"@\", \"\"], [\"\", \"\", \"\"]]", ""});
        CheckDamagedFiles(TSourceKind::Ipuz, ipuz,
                          WithSolve(ReadBack(TSourceKind::Ipuz, ipuz), {"C A -", "- . -", "- - N"}, "100" "000" "000", 9, false));
        const std::string wrapped = Filled(WRAPPED_IPUZ, {""});
        CheckDamagedFiles(TSourceKind::Ipuz, wrapped,
                          WithSolve(ReadBack(TSourceKind::Ipuz, wrapped), {"C A -", "- . -", "- - N"}, QString(), -1, false));
        const std::string jpz = Filled(JPZ, {UTF8_DECLARATION, "<timer initial-value='3'/>", " solve-state=\"C\""}, 0);
        const TFullPuzzle solved =
            WithSolve(ReadBack(TSourceKind::Jpz, jpz), {"- A T", "- . -", "W - -"}, "040" "000" "000", 8, false);
        CheckDamagedFiles(TSourceKind::Jpz, jpz, solved);
        CheckDamagedFiles(TSourceKind::Jpz, Zip({{"x.jpz", jpz}}).toStdString(), solved);
    }

    // A file that does not hold the puzzle, is not of the format, or cannot
    // hold a letter is refused in one sentence, with nothing written.
    void anotherPuzzleIsRefused_data()
    {
        const std::string ipuz = Filled(WRAPPED_IPUZ, {""});
        const std::string jpz = Filled(JPZ, {UTF8_DECLARATION}, 0);
        const TFullPuzzle ipuzPuzzle = ReadBack(TSourceKind::Ipuz, ipuz);
        const TFullPuzzle jpzPuzzle = ReadBack(TSourceKind::Jpz, jpz);
        QTest::addColumn<TSourceKind>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("puzzle");
        QTest::addColumn<QString>("error");
        TFullPuzzle wider = jpzPuzzle;
        wider.Resize(4, 3);
        QTest::newRow(".jpz of another size") << TSourceKind::Jpz << QByteArray::fromStdString(jpz)
                                              << QByteArray::fromStdString(EncodeFullPuzzle(wider))
                                              << "the file holds a grid of 3 x 3 squares, not the puzzle's 4 x 3";
        TFullPuzzle black = ipuzPuzzle;
        black.Cells[black.Index(3, 2)].Black = true;
        black.Cells[black.Index(3, 2)].Answer.clear();
        QTest::newRow("ipuz with another black square")
            << TSourceKind::Ipuz << QByteArray::fromStdString(ipuz) << QByteArray::fromStdString(EncodeFullPuzzle(black))
            << "row 2, column 3 is black in one of the file and the puzzle but not in the other";
        TFullPuzzle answer = jpzPuzzle;
        answer.Cells[answer.Index(3, 3)].Answer = "D";
        QTest::newRow(".jpz with another answer")
            << TSourceKind::Jpz << QByteArray::fromStdString(jpz) << QByteArray::fromStdString(EncodeFullPuzzle(answer))
            << "row 3, column 3 has another answer in the file than in the puzzle";
        QTest::newRow("a .jpz file as ipuz")
            << TSourceKind::Ipuz << QByteArray::fromStdString(jpz) << QByteArray::fromStdString(EncodeFullPuzzle(jpzPuzzle))
            << "the file cannot be read as an ipuz crossword (not valid JSON: illegal value at byte 1)";
        QTest::newRow("an ipuz file as .jpz")
            << TSourceKind::Jpz << QByteArray::fromStdString(ipuz) << QByteArray::fromStdString(EncodeFullPuzzle(ipuzPuzzle))
            << "the file cannot be read as a .jpz crossword (not a .jpz file: it is neither a ZIP archive nor XML)";
        TFullPuzzle blank = ipuzPuzzle;
        blank.Entries[blank.Index(1, 1)] = " ";
        QTest::newRow("an ipuz letter that does not read back")
            << TSourceKind::Ipuz << QByteArray::fromStdString(ipuz) << QByteArray::fromStdString(EncodeFullPuzzle(blank))
            << "the solver's letter in row 1, column 1 cannot be written so that it reads back";
    }

    void anotherPuzzleIsRefused()
    {
        QFETCH(TSourceKind, kind);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, puzzle);
        QFETCH(QString, error);
        TFullPuzzle decoded;
        std::string message;
        QVERIFY2(DecodeFullPuzzle(puzzle.toStdString(), decoded, message), message.c_str());
        const TWrittenFile patched = WriteSolveIntoFile(kind, file.toStdString(), decoded);
        QCOMPARE(QString::fromStdString(patched.Error), error);
        QVERIFY(patched.Bytes.empty());
    }

    // --save OUT --into writes the solve into an existing ipuz or .jpz file,
    // keeping its permissions and warning of what it leaves out; a file
    // that holds another puzzle is left alone.
    void saveIntoPatchesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("warnings");
        QTest::newRow("ipuz") << "old.ipuz" << QByteArray::fromStdString(Filled(WRAPPED_IPUZ, {""})) << QByteArray();
        QTest::newRow("zipped .jpz")
            << "old.JPZ" << Zip({{"old.jpz", Filled(JPZ, {UTF8_DECLARATION}, 0)}})
            << QByteArray("old.JPZ: warning: the file leaves out the pencil and check marks of 1 square\n"
                          "old.JPZ: warning: the file leaves out the solving time\n");
    }

    void saveIntoPatchesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, warnings);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        WriteFile(path, original);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const TSourceKind kind = WrittenKindOf(name.toStdString());
        const TFullPuzzle solved = WithSolve(ReadBack(kind, original.toStdString()), {"C A T", "- . -", "- - N"},
                                             "000" "000" "002", 61, true);
        TStreams streams;
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(solved));
        TRun run = RunPacker(folder.path(), {"--save", name, "--into"}, streams);
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(run.Err, warnings);
        QCOMPARE(ReadFile(path).toStdString(), WriteSolveIntoFile(kind, original.toStdString(), solved).Bytes);
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
        QCOMPARE(FolderContents(folder.path()), QStringList{name});

        TFullPuzzle other = solved;
        other.Cells[other.Index(1, 1)].Answer = "B";
        const QByteArray patched = ReadFile(path);
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(other));
        run = RunPacker(folder.path(), {"--save", name, "--into"}, streams);
        QCOMPARE(run.Exit, 1);
        QCOMPARE(QString::fromUtf8(run.Err),
                 name + ": row 1, column 1 has another answer in the file than in the puzzle; nothing is written\n");
        QCOMPARE(ReadFile(path), patched);
    }
};

QTEST_GUILESS_MAIN(IpuzJpzSolveIntoTest)
#include "IpuzJpzSolveIntoTest.moc"
