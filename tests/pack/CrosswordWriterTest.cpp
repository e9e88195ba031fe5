// SPDX-License-Identifier: MIT
// The writers of .puz, .ipuz and .jpz files: what they write reads back
// through RunKelvo's own readers as the same puzzle, Python's own parsers
// and an independent checksum accept it, what a format cannot hold is
// refused in one sentence, and runkelvo-pack -o OUT.puz|.ipuz|.jpz writes
// the file safely, as --save OUT does for the puzzle RunKelvo hands over.
#include "CommandRunner.h"
#include "ImportedPuzzle.h"
#include "PackFixtures.h"
#include "ProgramWriter.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TSourceKind)

namespace {
// Rebus, circles, shading, a given letter, styled clues with enumerations,
// markup characters in the texts.
const char *const FIXTURE =
    "title: Bats & \"Cats\" <1>\n"
    "author: Jane O'Doe\n"
    "copyright: \xC2\xA9 2026 Jane Doe\n"
    "notes: The circled squares spell a word.\n"
    "grid:\n"
    "CAT#\n"
    "A#OX\n"
    "[BE]EAR\n"
    "#ENS\n"
    "circles:\n"
    "O...\n"
    "....\n"
    "..O.\n"
    "...O\n"
    "shading:\n"
    "..*.\n"
    "...[FFCC00]\n"
    "....\n"
    "....\n"
    "given:\n"
    ".G..\n"
    "....\n"
    "....\n"
    "....\n"
    "across:\n"
    "1 {*Feline*} friend {3}\n"
    "3 Cattle <two> & {/more/}\n"
    "5 Bruin {4}\n"
    "7 Finishes\n"
    "down:\n"
    "1 Taxi\n"
    "2 Steer\n"
    "4 Question\n"
    "6 Nothing\n";

TFullPuzzle Read(TSourceKind kind, const std::string &bytes)
{
    const TImportResult result = ReadPuzzleSource(kind, bytes, {});
    if (!result.Ok())
        qFatal("the fixture does not read: %s", result.Errors.front().Message.c_str());
    return result.Full;
}

// The fixture, partly filled in: a letter, a wrong one, a rebus entry, a
// revealed square, and 75 seconds on a stopped timer.
TFullPuzzle Fixture()
{
    TFullPuzzle puzzle = Read(TSourceKind::Text, FIXTURE);
    puzzle.SetEntry(1, 1, "C");
    puzzle.SetEntry(3, 1, "X");
    puzzle.SetEntry(1, 3, "BE");
    puzzle.SetEntry(4, 4, "S");
    puzzle.Solve.Marks.assign(16, 0);
    puzzle.Solve.Marks[puzzle.Index(3, 1)] = SOLVE_WRONG;
    puzzle.Solve.Marks[puzzle.Index(4, 4)] = SOLVE_REVEALED;
    puzzle.Solve.Marks[puzzle.Index(1, 1)] = SOLVE_CHECKED;
    puzzle.Solve.Seconds = 75;
    puzzle.Solve.TimerStopped = true;
    return puzzle;
}

// The puzzle as an ipuz file gives it back: all of it, the solve too.
TFullPuzzle AsIpuz(TFullPuzzle puzzle)
{
    return puzzle;
}

// The puzzle as a .jpz file gives it back: the letters and the revealed
// squares; the other marks and the time are gone.
TFullPuzzle AsJpz(TFullPuzzle puzzle)
{
    for (uint8_t &mark : puzzle.Solve.Marks)
        mark &= SOLVE_REVEALED;
    puzzle.Solve.Seconds = -1;
    puzzle.Solve.TimerStopped = false;
    return puzzle;
}

// What a .puz file has no place for: shading, given letters, clue styles
// and enumerations. The solver's letters, marks and time come back.
TFullPuzzle AsPuz(TFullPuzzle puzzle)
{
    for (TFullCell &cell : puzzle.Cells) {
        cell.Shade = NO_SHADE;
        cell.Given = false;
    }
    for (auto *list : {&puzzle.Across, &puzzle.Down})
        for (TFullClue &clue : *list) {
            clue.Styles.clear();
            clue.Enumeration.clear();
        }
    return puzzle;
}

QString WriteTemporary(const QTemporaryDir &folder, const QString &name, const std::string &bytes)
{
    const QString path = folder.filePath(name);
    WriteFile(path, QByteArray::fromStdString(bytes));
    return path;
}

// The .puz file's checksums (PUZ_CHECK_PY), then the player grid, the
// sections and the clues as Python reads them.
const std::string CHECK_PUZ = std::string(PUZ_CHECK_PY) + R"(
sections = [name + '=' + (body.hex() if name in ('GRBS', 'GEXT') else repr(body)[2:-1]) for name, body in sections]
print('checksums ' + ('right' if ok else 'wrong'))
print('state ' + state.decode('cp1252'))
print('title ' + title.decode('cp1252'))
print('clues ' + '|'.join(c.decode('cp1252') for c in clues))
print('\n'.join(sections))
)";

const char *const CHECK_IPUZ = R"(
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'))
print(doc['version'], doc['kind'][0], doc['dimensions']['width'], doc['dimensions']['height'])
print(json.dumps(doc['saved']))
print(json.dumps(doc['puzzle'][0]))
print(json.dumps(doc['clues']['Across'][0]))
print(doc['notes'])
)";

const char *const CHECK_JPZ = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = {'r': 'http://crossword.info/xml/rectangular-puzzle'}
print(root.tag)
print(root.find('r:rectangular-puzzle/r:metadata/r:title', ns).text)
cells = root.findall('.//r:grid/r:cell', ns)
print(' '.join(c.get('x') + c.get('y') + ':' + (c.get('solve-state') or c.get('type') or '-') for c in cells))
print(len(root.findall('.//r:word', ns)), len(root.findall('.//r:clues/r:clue', ns)))
)";
} // namespace

class CrosswordWriterTest : public QObject {
    Q_OBJECT

private slots:
    // A written file read back by RunKelvo's reader of its format gives the
    // same puzzle, less what the format (or, for the solver's letters, that
    // reader) does not keep.
    void fileReadsBackAsThePuzzle_data()
    {
        QTest::addColumn<TSourceKind>("kind");
        QTest::addColumn<std::function<TFullPuzzle(TFullPuzzle)>>("kept");
        QTest::newRow(".puz") << TSourceKind::Puz << std::function<TFullPuzzle(TFullPuzzle)>(AsPuz);
        QTest::newRow(".ipuz") << TSourceKind::Ipuz << std::function<TFullPuzzle(TFullPuzzle)>(AsIpuz);
        QTest::newRow(".jpz") << TSourceKind::Jpz << std::function<TFullPuzzle(TFullPuzzle)>(AsJpz);
    }

    void fileReadsBackAsThePuzzle()
    {
        QFETCH(TSourceKind, kind);
        QFETCH(std::function<TFullPuzzle(TFullPuzzle)>, kept);
        const TFullPuzzle puzzle = Fixture();
        const TWrittenFile file = WritePuzzleFile(kind, puzzle);
        QVERIFY2(file.Ok(), file.Error.c_str());
        const TFullPuzzle back = Read(kind, file.Bytes);
        const TFullPuzzle expected = kept(puzzle);
        QCOMPARE(DumpFullPuzzle(back), DumpFullPuzzle(expected));
        QVERIFY(back == expected);
    }

    void puzIsWhatAnIndependentReaderExpects()
    {
        QTemporaryDir folder;
        const TWrittenFile file = WritePuzzleFile(TSourceKind::Puz, Fixture());
        QVERIFY2(file.Ok(), file.Error.c_str());
        const QString checked = RunPython(CHECK_PUZ.c_str(), WriteTemporary(folder, "x.puz", file.Bytes));
        QCOMPARE(checked,
                 QStringLiteral("checksums right\n"
                                "state C-X.-.--B---.--S\n"
                                "title Bats & \"Cats\" <1>\n"
                                // By square, across before down.
                                "clues Feline friend|Taxi|Steer|Cattle <two> & more|Question|Bruin|Nothing|Finishes\n"
                                "GRBS=00000000000000000100000000000000\n"
                                "RTBL= 0:BE;\n"
                                "LTIM=75,1\n"
                                // Circled 0x80, wrong 0x20, revealed 0x40, checked 0x10.
                                "GEXT=900020000000000000008000000000c0\n"
                                "RUSR=\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00BE\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"));
    }

    void ipuzIsJsonWithTheSolve()
    {
        QTemporaryDir folder;
        TFullPuzzle puzzle = Fixture();
        puzzle.Notes = "Line one & <two>\nLine three";
        const TWrittenFile file = WritePuzzleFile(TSourceKind::Ipuz, puzzle);
        QVERIFY2(file.Ok(), file.Error.c_str());
        QCOMPARE(RunPython(CHECK_IPUZ, WriteTemporary(folder, "x.ipuz", file.Bytes)),
                 QStringLiteral("http://ipuz.org/v2 http://ipuz.org/crossword#1 4 4\n"
                                "[[\"C\", \"\", \"X\", \"#\"], [\"\", \"#\", \"\", \"\"], [\"BE\", \"\", \"\", \"\"],"
                                " [\"#\", \"\", \"\", \"S\"]]\n"
                                "[{\"cell\": 1, \"style\": {\"shapebg\": \"circle\"}}, {\"cell\": 0, \"value\": \"A\"},"
                                " {\"cell\": 2, \"style\": {\"color\": \"C0C0C0\"}}, \"#\"]\n"
                                "{\"clue\": \"<b>Feline</b> friend\", \"enumeration\": \"3\", \"number\": 1}\n"
                                // The notes are HTML: a line break is a tag.
                                "Line one &amp; &lt;two&gt;<br>Line three"));
    }

    void jpzIsWellFormedXml()
    {
        QTemporaryDir folder;
        const TWrittenFile file = WritePuzzleFile(TSourceKind::Jpz, Fixture());
        QVERIFY2(file.Ok(), file.Error.c_str());
        QCOMPARE(RunPython(CHECK_JPZ, WriteTemporary(folder, "x.jpz", file.Bytes)),
                 QStringLiteral("{http://crossword.info/xml/crossword-compiler-applet}crossword-compiler-applet\n"
                                // Markup of the title's HTML, escaped.
                                "Bats &amp; &quot;Cats&quot; &lt;1&gt;\n"
                                "11:C 21:- 31:X 41:block 12:- 22:block 32:- 42:- 13:BE 23:- 33:- 43:- "
                                "14:block 24:- 34:- 44:S\n"
                                "8 8"));
    }

    // Each thing a format cannot hold is refused in one sentence naming it.
    void whatTheFormatCannotHoldIsRefused_data()
    {
        using TChange = std::function<void(TFullPuzzle &)>;
        QTest::addColumn<TSourceKind>("kind");
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("sentence");
        QTest::newRow(".puz: a grid over 255 wide") << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Resize(256, 2); })
                                               << "the grid is 256 x 2 squares; a .puz file holds at most 255 a side";
        QTest::newRow(".puz: no solution") << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.HasSolution = false; })
                                          << "the puzzle has no solution, and a .puz file always carries one";
        QTest::newRow(".puz: a void square")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(4, 1)].Void = true; })
            << "row 1, column 4 is left out of the grid, and a .puz file has no such squares";
        QTest::newRow(".puz: a bar")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(2, 3)].Bars = BAR_BOTTOM; })
            << "row 3, column 2 has a bar on an edge, and a .puz file has no bars";
        QTest::newRow(".puz: two right answers")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(3, 2)].OtherAnswers = {"U"}; })
            << "row 2, column 3 has more than one right answer, and a .puz file holds one a square";
        QTest::newRow(".puz: the title outside Windows-1252")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Title = "Cats \xCE\xA9"; })
            << "the title holds a character (U+03A9) outside Windows-1252, the only text a .puz file holds";
        QTest::newRow(".puz: the notes outside Windows-1252")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Notes = "\xE2\x86\x92"; })
            << "the notes holds a character (U+2192) outside Windows-1252, the only text a .puz file holds";
        QTest::newRow(".puz: a clue outside Windows-1252")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Down[2].Text = "Quest \xCE\xA9"; })
            << "the clue 4 down holds a character (U+03A9) outside Windows-1252, the only text a .puz file holds";
        QTest::newRow(".puz: an answer outside Windows-1252")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(2, 3)].Answer = "\xCE\xA9"; })
            << "the answer in row 3, column 2 holds a character (U+03A9) outside Windows-1252, the only text a .puz"
               " file holds";
        QTest::newRow(".puz: a solver's letter outside Windows-1252")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Entries[p.Index(2, 3)] = "\xCE\xA9"; })
            << "the solver's letter in row 3, column 2 holds a character (U+03A9) outside Windows-1252, the only"
               " text a .puz file holds";
        QTest::newRow(".puz: an answer that reads as black")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(2, 3)].Answer = ".E"; })
            << "row 3, column 2's answer begins with '.' or ':', which a .puz file reads as a black square";
        QTest::newRow(".puz: a rebus answer with ';'")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(1, 3)].Answer = "B;E"; })
            << "row 3, column 1's rebus answer holds ':' or ';', which the rebus table of a .puz file cannot hold";
        QTest::newRow(".puz: a NUL in a clue")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) { p.Across[2].Text = std::string("Br\0uin", 6); })
            << "the clue 5 across holds the character U+0000, which ends a text in a .puz file";
        QTest::newRow(".puz: every answer X and nothing filled in")
            << TSourceKind::Puz << TChange([](TFullPuzzle &p) {
                   for (TFullCell &cell : p.Cells)
                       if (!cell.Black)
                           cell.Answer = "X";
                   std::fill(p.Entries.begin(), p.Entries.end(), std::string());
               })
            << "every answer is X and no square is filled in, which a .puz file gives players as a puzzle without"
               " its solution";
        QTest::newRow(".ipuz: two right answers")
            << TSourceKind::Ipuz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(3, 2)].OtherAnswers = {"U"}; })
            << "row 2, column 3 has more than one right answer, and an ipuz file holds one a square";
        QTest::newRow(".jpz: two right answers")
            << TSourceKind::Jpz << TChange([](TFullPuzzle &p) { p.Cells[p.Index(3, 2)].OtherAnswers = {"U"}; })
            << "row 2, column 3 has more than one right answer, and a .jpz file holds one a square";
        QTest::newRow(".jpz: a control character")
            << TSourceKind::Jpz << TChange([](TFullPuzzle &p) { p.Across[1].Text = "Cat\x01tle"; })
            << "the clue 3 across holds a control character, which the XML of a .jpz file cannot hold";
    }

    void whatTheFormatCannotHoldIsRefused()
    {
        using TChange = std::function<void(TFullPuzzle &)>;
        QFETCH(TSourceKind, kind);
        QFETCH(TChange, change);
        QFETCH(QString, sentence);
        TFullPuzzle puzzle = Fixture();
        change(puzzle);
        const TWrittenFile file = WritePuzzleFile(kind, puzzle);
        QCOMPARE(QString::fromStdString(file.Error), sentence);
        QVERIFY(file.Bytes.empty());
    }

    // A square whose answer is "#" stays a white square: the block is then
    // written as another text.
    void ipuzBlockIsNoSquaresAnswer()
    {
        TFullPuzzle puzzle = Fixture();
        puzzle.Cells[puzzle.Index(1, 3)].Answer = "#";
        puzzle.Alphabet.clear();
        puzzle.CollectAlphabet();
        const TWrittenFile file = WritePuzzleFile(TSourceKind::Ipuz, puzzle);
        QVERIFY2(file.Ok(), file.Error.c_str());
        const TFullPuzzle back = Read(TSourceKind::Ipuz, file.Bytes);
        QCOMPARE(DumpFullPuzzle(back), DumpFullPuzzle(AsIpuz(puzzle)));
        QVERIFY(back == AsIpuz(puzzle));
    }

    // What the format has no place for is named, so that the packer can warn.
    void puzNamesWhatItLeavesOut()
    {
        const TWrittenFile file = WritePuzzleFile(TSourceKind::Puz, Fixture());
        QCOMPARE(file.Losses, (std::vector<std::string>{"the shading of 2 squares", "the given letters of 1 square",
                                                        "the bold, italic and other styles of 2 clues",
                                                        "the enumerations of 2 clues"}));
    }

    // The extension of -o, in any case, picks the file written; any other
    // name still gets a program.
    void outputExtensionPicksTheFile_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("start"); // the bytes the file begins with, from offset 2 for .puz
        QTest::newRow(".puz") << "x.puz" << QByteArray("ACROSS&DOWN\0", 12);
        QTest::newRow(".PUZ") << "x.PUZ" << QByteArray("ACROSS&DOWN\0", 12);
        QTest::newRow(".ipuz") << "x.Ipuz" << QByteArray("{");
        QTest::newRow(".jpz") << "x.jpz" << QByteArray("<?xml");
        QTest::newRow(".run") << "x.run" << QByteArray("\x7f" "ELF");
    }

    void outputExtensionPicksTheFile()
    {
        QFETCH(QString, output);
        QFETCH(QByteArray, start);
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), FIXTURE);
        // A program is packed with a small stand-in player: the one built
        // beside the packer is too large for a program under the sanitizers.
        QStringList arguments{"in.txt", "-o", output};
        if (output.endsWith(".run")) {
            WriteFile(folder.filePath("player"), QByteArray("\x7f" "ELF") + FakePlayer(100));
            arguments << "--player" << "player";
        }
        const TRun run = RunPacker(folder.path(), arguments);
        QVERIFY2(run.Exit == 0, run.Err.constData());
        const QByteArray written = ReadFile(folder.filePath(output));
        QCOMPARE(written.mid(output.endsWith("puz", Qt::CaseInsensitive) && !output.endsWith("ipuz", Qt::CaseInsensitive) ? 2 : 0,
                             start.size()),
                 start);
        if (!output.endsWith(".run"))
            QCOMPARE(FolderContents(folder.path()), (QStringList{"in.txt", output}));
    }

    // Any source the packer reads converts, a puzzle program too.
    void programConvertsToPuz()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), FIXTURE);
        WriteFile(folder.filePath("player"), QByteArray("\x7f" "ELF") + FakePlayer(100));
        QCOMPARE(RunPacker(folder.path(), {"in.txt", "-o", "in.run", "--player", "player"}).Exit, 0);
        const TRun run = RunPacker(folder.path(), {"in.run", "-o", "out.puz"});
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(Read(TSourceKind::Puz, ReadFile(folder.filePath("out.puz")).toStdString()),
                 AsPuz(Read(TSourceKind::Text, FIXTURE)));
        QCOMPARE(run.Err, "out.puz: warning: the file leaves out the shading of 2 squares\n"
                          "out.puz: warning: the file leaves out the given letters of 1 square\n"
                          "out.puz: warning: the file leaves out the bold, italic and other styles of 2 clues\n"
                          "out.puz: warning: the file leaves out the enumerations of 2 clues\n");
    }

    // A new file takes what the umask leaves of 0666; a replaced one keeps
    // its permissions.
    void modeComesFromTheUmaskOrTheReplacedFile()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), FIXTURE);
        const mode_t mask = ::umask(022);
        QCOMPARE(RunPacker(folder.path(), {"in.txt", "-o", "new.ipuz"}).Exit, 0);
        WriteFile(folder.filePath("old.ipuz"), "old");
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath("old.ipuz")).constData(), 0600), 0);
        QCOMPARE(RunPacker(folder.path(), {"in.txt", "-o", "old.ipuz"}).Exit, 0);
        ::umask(mask);
        struct stat created {}, replaced {};
        QCOMPARE(::stat(QFile::encodeName(folder.filePath("new.ipuz")).constData(), &created), 0);
        QCOMPARE(::stat(QFile::encodeName(folder.filePath("old.ipuz")).constData(), &replaced), 0);
        QCOMPARE(created.st_mode & 07777, mode_t(0644));
        QCOMPARE(replaced.st_mode & 07777, mode_t(0600));
        QVERIFY(ReadFile(folder.filePath("old.ipuz")).startsWith("{"));
    }

    // A refusal or a failed write leaves the target as it was and no new file.
    void failureLeavesTheTargetAlone_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::newRow("a puzzle .puz cannot hold")
            << QString(FIXTURE).replace("title: Bats", "solution: none\ntitle: Bats") << "old.puz"
            << "old.puz: the puzzle has no solution, and a .puz file always carries one\n";
        QTest::newRow("a folder that does not exist")
            << QString(FIXTURE) << "gone/x.jpz" << "gone/x.jpz: cannot create a file in gone: No such file or directory\n";
        QTest::newRow("a read-only folder")
            << QString(FIXTURE) << "locked/x.puz" << "locked/x.puz: cannot create a file in locked: Permission denied\n";
    }

    void failureLeavesTheTargetAlone()
    {
        QFETCH(QString, source);
        QFETCH(QString, output);
        QFETCH(QString, message);
        if (output.startsWith("locked/") && ::geteuid() == 0)
            QSKIP("permissions do not stop root");
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), source.toUtf8());
        WriteFile(folder.filePath("old.puz"), "old");
        QDir(folder.path()).mkdir("locked");
        QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        const TRun run = RunPacker(folder.path(), {"in.txt", "-o", output});
        QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.Exit, 1);
        QCOMPARE(QString::fromUtf8(run.Err), message);
        QCOMPARE(ReadFile(folder.filePath("old.puz")), QByteArray("old"));
        QCOMPARE(FolderContents(folder.path()), (QStringList{"in.txt", "locked", "old.puz"}));
        QCOMPARE(FolderContents(folder.filePath("locked")), QStringList());
    }

    void helpTellsOfTheCrosswordFiles()
    {
        const TRun run = RunPacker(QDir::tempPath(), {"--help"});
        QCOMPARE(run.Exit, 0);
        QVERIFY(run.Out.contains("runkelvo-pack PUZZLE -o OUT.puz|OUT.ipuz|OUT.jpz"));
        QVERIFY(run.Out.contains("When OUT ends in .puz, .ipuz or .jpz"));
    }

    void convertingTakesNoPlayerOptions()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), FIXTURE);
        const TRun run = RunPacker(folder.path(), {"in.txt", "--record-only", "-o", "x.jpz"});
        QCOMPARE(run.Exit, 2);
        QVERIFY(run.Err.startsWith("runkelvo-pack: -o x.jpz writes a crossword file, not a program: --record-only"
                                   " has no use\n"));
        QCOMPARE(FolderContents(folder.path()), QStringList{"in.txt"});
    }

    // The player's puzzle, with the solver's letters, marks and time, comes
    // on the standard input and is written as the file OUT's extension names;
    // it reads back as -o writes it.
    void saveWritesWhatThePlayerHandsOver_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<TSourceKind>("kind");
        QTest::addColumn<std::function<TFullPuzzle(TFullPuzzle)>>("kept");
        QTest::newRow(".puz") << "x.puz" << TSourceKind::Puz << std::function<TFullPuzzle(TFullPuzzle)>(AsPuz);
        QTest::newRow(".IPUZ") << "x.IPUZ" << TSourceKind::Ipuz
                               << std::function<TFullPuzzle(TFullPuzzle)>(AsIpuz);
        QTest::newRow(".jpz") << "x.jpz" << TSourceKind::Jpz << std::function<TFullPuzzle(TFullPuzzle)>(AsJpz);
    }

    void saveWritesWhatThePlayerHandsOver()
    {
        QFETCH(QString, output);
        QFETCH(TSourceKind, kind);
        QFETCH(std::function<TFullPuzzle(TFullPuzzle)>, kept);
        QTemporaryDir folder;
        const TFullPuzzle puzzle = Fixture();
        TStreams streams;
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(puzzle));
        const TRun run = RunPacker(folder.path(), {"--save", output}, streams);
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(FolderContents(folder.path()), QStringList{output});
        const TFullPuzzle back = Read(kind, ReadFile(folder.filePath(output)).toStdString());
        QCOMPARE(DumpFullPuzzle(back), DumpFullPuzzle(kept(puzzle)));
        QVERIFY(back == kept(puzzle));
        // A warning for each thing the file leaves out, naming the file.
        QByteArray warnings;
        for (const std::string &loss : WritePuzzleFile(kind, puzzle).Losses)
            warnings += output.toUtf8() + ": warning: the file leaves out " + QByteArray::fromStdString(loss) + "\n";
        QCOMPARE(run.Err, warnings);
    }

    // Bytes that are not a puzzle, and a puzzle the format cannot hold, are
    // refused in one line; nothing is written and an existing file stays.
    void saveRefusesAndLeavesTheTargetAlone_data()
    {
        TFullPuzzle unsolvable = Fixture();
        unsolvable.HasSolution = false;
        const std::string whole = EncodeFullPuzzle(Fixture());
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("start"); // of the one line on the standard error
        const QString notAPuzzle = "standard input: not a puzzle as RunKelvo hands it over: ";
        QTest::newRow("nothing") << QByteArray() << notAPuzzle;
        QTest::newRow("a text") << QByteArray(FIXTURE) << notAPuzzle;
        QTest::newRow("cut short") << QByteArray::fromStdString(whole.substr(0, whole.size() / 2)) << notAPuzzle;
        QTest::newRow("a puzzle .puz cannot hold")
            << QByteArray::fromStdString(EncodeFullPuzzle(unsolvable))
            << "old.puz: the puzzle has no solution, and a .puz file always carries one\n";
    }

    void saveRefusesAndLeavesTheTargetAlone()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, start);
        QTemporaryDir folder;
        WriteFile(folder.filePath("old.puz"), "old");
        TStreams streams;
        streams.Input = input;
        const TRun run = RunPacker(folder.path(), {"--save", "old.puz"}, streams);
        QCOMPARE(run.Exit, 1);
        const QString err = QString::fromUtf8(run.Err);
        QVERIFY2(err.startsWith(start) && err.count('\n') == 1 && err.endsWith('\n'), run.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("old.puz")), QByteArray("old"));
        QCOMPARE(FolderContents(folder.path()), QStringList{"old.puz"});
    }

    // --save names a crossword file and takes nothing else.
    void saveUsageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("a program") << QStringList{"--save", "x.run"}
                                   << "runkelvo-pack: --save writes a .puz, .ipuz or .jpz file, not 'x.run'";
        QTest::newRow("a text") << QStringList{"--save=x.txt"}
                                << "runkelvo-pack: --save writes a .puz, .ipuz or .jpz file, not 'x.txt'";
        QTest::newRow("no extension") << QStringList{"--save", "puz"}
                                      << "runkelvo-pack: --save writes a .puz, .ipuz or .jpz file, not 'puz'";
        QTest::newRow("a puzzle too") << QStringList{"in.txt", "--save", "x.puz"}
                                      << "runkelvo-pack: --save takes a file name and no other argument (the puzzle"
                                         " comes on the standard input)";
        QTest::newRow("-o too") << QStringList{"--save", "x.puz", "-o", "y.puz"}
                                << "runkelvo-pack: --save takes a file name and no other argument (the puzzle"
                                   " comes on the standard input)";
        QTest::newRow("no name") << QStringList{"--save"} << "runkelvo-pack: --save needs a value";
    }

    void saveUsageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.txt"), FIXTURE);
        TStreams streams;
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(Fixture()));
        const TRun run = RunPacker(folder.path(), arguments, streams);
        QCOMPARE(run.Exit, 2);
        QCOMPARE(QString::fromUtf8(run.Err), message + "\nTry 'runkelvo-pack --help'.\n");
        QCOMPARE(FolderContents(folder.path()), QStringList{"in.txt"});
    }
};

QTEST_GUILESS_MAIN(CrosswordWriterTest)
#include "CrosswordWriterTest.moc"
