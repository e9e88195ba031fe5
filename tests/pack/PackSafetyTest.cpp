// SPDX-License-Identifier: MIT
// runkelvo-pack against hostile paths and files: only regular files are read
// or replaced, text taken from a file reaches the terminal escaped and on one
// line, '-' reads the standard input, and output that cannot be written is an
// error. Every run must leave what was in its folder as it was.
#include "CommandRunner.h"
#include "PackFixtures.h"
#include "PuzWriter.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// Extra things in a run's folder beside "player" and an earlier "out.run".
enum TSpecial { NO_SPECIAL = 0, NAMED_PIPE = 1, DEVICE_NODE = 2 };

// The example puzzle in ipuz form. Some rows change it with replace() on exact pieces such as [3,
// "Cattle"]; a piece that is spelled otherwise is not found, and the row would then test the
// unchanged file.
const char *const ONE_LINE_IPUZ =
    "{\"kind\": [\"http://ipuz.org/crossword#1\"], \"dimensions\": {\"width\": 4, \"height\": 4},"
    " \"puzzle\": [[1, 0, 2, \"#\"], [0, \"#\", 3, 4], [5, 6, 0, 0], [\"#\", 7, 0, 0]],"
    " \"solution\": [[\"C\", \"A\", \"T\", \"#\"], [\"A\", \"#\", \"O\", \"X\"], [\"B\", \"E\", \"A\", \"R\"],"
    " [\"#\", \"E\", \"N\", \"S\"]],"
    " \"clues\": {\"Across\": [[1, \"Feline\"], [3, \"Cattle\"], [5, \"Bruin\"], [7, \"Finishes\"]],"
    " \"Down\": [[1, \"Taxi\"], [2, \"Steer\"], [4, \"Question\"], [6, \"Nothing\"]]}}";

// A clue that would retitle and clear the terminal if it reached it raw.
const std::string TERMINAL_ATTACK = "\x1b]0;owned\x07\x1b[2J";
// The same text as it must appear in a message: the escape and bell bytes are written out as a
// backslash and hex digits, and the printable characters between them stay.
const QString TERMINAL_ATTACK_SHOWN = "\\x1b]0;owned\\x07\\x1b[2J";

// The example grid has 8 words with a clue each, so the added one is the ninth and has no word to
// belong to.
QByteArray PuzWithExtraClue(const std::string &clue)
{
    TPuzSource source = ExamplePuz();
    source.Clues.push_back(clue);
    return Q(WritePuz(source));
}

// What a folder holds: each entry's type and, for a regular file, its bytes.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // Two of these maps are compared before and after a run. An entry that was added, removed,
    // changed in type or rewritten makes them differ; permissions and times are not recorded.
    QMap<QString, QByteArray> entries;
    for (const QString &name : FolderContents(folder)) {
        struct stat st {};
        QByteArray state = "missing";
        // lstat describes a link itself instead of its target. Only regular files are read,
        // because opening a named pipe would wait for a writer, and a device is told by its device
        // number.
        if (::lstat(QFile::encodeName(folder + "/" + name).constData(), &st) == 0)
            state = QByteArray::number(st.st_mode & S_IFMT) + ":" + QByteArray::number(qulonglong(st.st_rdev))
                + (S_ISREG(st.st_mode) ? ":" + ReadFile(folder + "/" + name) : QByteArray());
        entries.insert(name, state);
    }
    return entries;
}

bool HoldsControlCharacter(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast the bytes of an umlaut would be negative,
        // count as less than 0x20 and make a correct message fail.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// A .jpz file of one across word over a grid `width` squares wide, whose
// clue is `clue`; `doctype` goes before the root.
std::string WideJpz(int width, const std::string &clue, const std::string &doctype = "")
{
    // One cell for each x from 1 to the width, so the word "1-width" below covers the whole row.
    std::string cells;
    for (int x = 1; x <= width; ++x)
        cells += "<cell x='" + std::to_string(x) + "' y='1' solution='A'/>";
    // The clue is put in without escaping, which lets a caller pass an entity reference such as
    // &lol9; that is declared in the doctype. For the same reason an ordinary clue must not hold <
    // or &.
    return "<?xml version='1.0'?>" + doctype + "<crossword-compiler><rectangular-puzzle><crossword><grid width='"
        + std::to_string(width) + "' height='1'>" + cells + "</grid><word id='1' x='1-" + std::to_string(width)
        + "' y='1'/><clues><title>Across</title><clue word='1'>" + clue
        + "</clue></clues></crossword></rectangular-puzzle></crossword-compiler>";
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated. The first byte is
// set by the caller, which keeps the data from starting like a ZIP archive or XML by chance. The
// size must be at least 1.
QByteArray RandomBytes(int size, char first)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(22);
    for (char &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    bytes[0] = first;
    return bytes;
}

// The archive with the sizes its headers give for its one member set to
// `size`: a member that inflates to more than it says.
QByteArray WithStatedSize(QByteArray zip, quint32 size)
{
    // ZIP stores numbers with the low byte first: 100 is written as 0x64 and three zero bytes.
    auto put = [&zip, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    put(22); // the local header's uncompressed size
    // The size is stated a second time in the central directory, 24 bytes behind its signature.
    // Both places are changed so that the headers agree with each other and just the data itself
    // contradicts them.
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    put(central + 24);
    return zip;
}
} // namespace

// Two table-driven tests run the real command on prepared folders. One compares a snapshot of the
// folder before and after packing, dumping or asking for help; the other opens damaged or
// oversized puzzle files and checks the single line of error. Both set a time limit, so a command
// that hangs becomes a failed row instead of a stuck test.
class PackSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // A row describes a whole run: what lies in the folder, the arguments, where the streams go,
    // and what must come out. The message is compared in full, so a change of wording in the
    // packer has to be made here too.
    void refusesWhatIsUnsafeAndChangesNothing_data()
    {
        QTest::addColumn<QString>("inputName"); // a file written into the folder; empty for none
        QTest::addColumn<QByteArray>("inputBytes");
        QTest::addColumn<int>("special");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("standardInput");
        QTest::addColumn<QString>("outputFile"); // where its standard output goes; empty: captured
        QTest::addColumn<QString>("errorFile");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message"); // the whole of its standard error, one line; empty for none
        QTest::addColumn<QByteArray>("printed"); // found in its standard output
        QTest::addColumn<QStringList>("created"); // puzzle programs it adds to the folder

        const QByteArray example = Q(ExampleText());
        const QStringList pack{"--player", "player"};
        // The system's text for the error that each write to /dev/full gives, which makes a full
        // disk testable without filling one.
        const QString lost = "runkelvo-pack: cannot write to the standard output: No space left on device";

        QTest::newRow("device node as output (as root)")
            << "ex.txt" << example << int(DEVICE_NODE) << QStringList{"ex.txt", "-o", "device"} + pack << QByteArray()
            << "" << "" << 1 << "device: is a device, not a regular file; only a regular file is ever replaced"
            << QByteArray() << QStringList{};
        QTest::newRow("named pipe as output")
            << "ex.txt" << example << int(NAMED_PIPE) << QStringList{"ex.txt", "-o", "pipe"} + pack << QByteArray()
            << "" << "" << 1 << "pipe: is a named pipe, not a regular file; only a regular file is ever replaced"
            << QByteArray() << QStringList{};
        // Opening a pipe that has no writer would block, so the file's type has to be checked
        // before it is opened. The message offers '-' as the way to read from a pipe.
        QTest::newRow("named pipe as input")
            << "" << QByteArray() << int(NAMED_PIPE) << QStringList{"pipe", "-o", "new.run"} + pack << QByteArray()
            << "" << "" << 1
            << "pipe: is a named pipe, not a regular file (to read a pipe, give '-' and redirect it to standard input)"
            << QByteArray() << QStringList{};
        QTest::newRow("named pipe as the player")
            << "ex.txt" << example << int(NAMED_PIPE) << QStringList{"ex.txt", "-o", "new.run", "--player", "pipe"}
            << QByteArray() << "" << "" << 1 << "pipe: is a named pipe, not a regular file" << QByteArray()
            << QStringList{};
        QTest::newRow("named pipe to --dump")
            << "" << QByteArray() << int(NAMED_PIPE) << QStringList{"--dump", "pipe"} << QByteArray() << "" << "" << 1
            << "pipe: is a named pipe, not a regular file" << QByteArray() << QStringList{};
        QTest::newRow("control characters in a key line of a text")
            << "ex.txt" << Q("language: 1" + TERMINAL_ATTACK + "\n" + ExampleText()) << int(NO_SPECIAL)
            << QStringList{"ex.txt"} + pack << QByteArray() << "" << "" << 1
            << "ex.txt:1: the language must be a number from 0 to 8, not '1" + TERMINAL_ATTACK_SHOWN + "'"
            << QByteArray() << QStringList{};
        QTest::newRow("control characters in a .puz clue beyond the words")
            << "ex.puz" << PuzWithExtraClue(TERMINAL_ATTACK) << int(NO_SPECIAL) << QStringList{"ex.puz"} + pack
            << QByteArray() << "" << "" << 1
            // The reader turns a clue's control characters into blanks.
            << "ex.puz: the file holds 9 clues but its grid has 8 words; the first clue without a word is"
               " \" ]0;owned  [2J\""
            << QByteArray() << QStringList{};
        QByteArray direction(ONE_LINE_IPUZ);
        direction.replace("\"Down\":", "\"Diagonal\\u001b[2J\": [], \"Down\":");
        QTest::newRow("control characters in an ipuz clue direction")
            << "ex.ipuz" << direction << int(NO_SPECIAL) << QStringList{"ex.ipuz"} + pack << QByteArray() << ""
            << "" << 1
            << "ex.ipuz: clues of the direction \"Diagonal\\x1b[2J\" cannot be played: the player has across and down"
                   " only"
            << QByteArray() << QStringList{};
        QByteArray number(ONE_LINE_IPUZ);
        // U+009B is a control character that terminals may take for the start of a command,
        // although it lies above 0x7F. Replacing the number 3 by 0 provokes an error that quotes
        // the clue.
        number.replace("[3, \"Cattle\"]", "[0, \"Cat\\u009b2Jtle\"]");
        QTest::newRow("C1 control in an ipuz clue with a wrong number")
            << "ex.ipuz" << number << int(NO_SPECIAL) << QStringList{"ex.ipuz"} + pack << QByteArray() << "" << ""
            << 1 << "ex.ipuz: across clue 2 (\"Cat\\u009b2Jtle\"): its number 0 is not a single clue number"
            << QByteArray() << QStringList{};
        // A newline is allowed in a file name. Left raw it would break the report into two lines,
        // so it has to appear as \n.
        QTest::newRow("control characters in a file name")
            << "bad\nname\x1b[2J.txt" << Q(ExampleWithout(11)) << int(NO_SPECIAL)
            << QStringList{"bad\nname\x1b[2J.txt"} + pack << QByteArray() << "" << "" << 1
            << "bad\\nname\\x1b[2J.txt:10: missing across clue 7" << QByteArray() << QStringList{};
        // The text has no name from which an output name could be made, so -o is given. The
        // created column lists new.run, the one change allowed in the folder.
        QTest::newRow("'-' reads a pipe to its end")
            << "" << QByteArray() << int(NO_SPECIAL) << QStringList{"-", "-o", "new.run"} + pack << example << ""
            << "" << 0 << "" << QByteArray() << QStringList{"new.run"};
        QTest::newRow("'-' names the standard input in messages")
            << "" << QByteArray() << int(NO_SPECIAL) << QStringList{"-", "-o", "new.run"} + pack
            << Q(ExampleWithout(11)) << "" << "" << 1 << "standard input:10: missing across clue 7" << QByteArray()
            << QStringList{};
        QTest::newRow("--dump of '-'")
            << "" << QByteArray() << int(NO_SPECIAL) << QStringList{"--dump", "-"} << QByteArray(ONE_LINE_IPUZ) << ""
            << "" << 0 << "" << QByteArray("grid:\nCAT#\n") << QStringList{};
        // Help that could not be written must not end with status 0, or a script would take the
        // missing output for success.
        QTest::newRow("--help to a full device")
            << "" << QByteArray() << int(NO_SPECIAL) << QStringList{"--help"} << QByteArray() << "/dev/full" << ""
            << 1 << lost << QByteArray() << QStringList{};
        QTest::newRow("--dump to a full device")
            << "ex.ipuz" << QByteArray(ONE_LINE_IPUZ) << int(NO_SPECIAL) << QStringList{"--dump", "ex.ipuz"}
            << QByteArray() << "/dev/full" << "" << 1 << lost << QByteArray() << QStringList{};
        // The program is made before the lost warning turns the status into 1, so new.run is
        // expected all the same. The message column is empty because the standard error goes to
        // the device and nothing is captured.
        QTest::newRow("a warning to a full standard error")
            << "ex.txt" << example << int(NO_SPECIAL) << QStringList{"ex.txt", "--key", "1234", "-o", "new.run"} + pack
            << QByteArray() << "" << "/dev/full" << 1 << "" << QByteArray() << QStringList{"new.run"};
    }


    // Files that are not what they say, or are built to exhaust the packer,
    // end with one line on the standard error; nothing of another file is
    // shown.
    void hostileFilesEndInOneSentence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message"); // how its one line of standard error begins; empty for none

        const std::string jpz = WideJpz(3, "Fine");
        const QByteArray zipped = Zip({{"p.jpz", jpz}});
        // 20 x 1024 x 1024 spaces are 20,971,520 bytes, well over the limit of 8,388,608, yet they
        // compress to a small archive.
        const QByteArray bomb = Zip({{"p.jpz", std::string(20 * 1024 * 1024, ' ')}});
        QTest::newRow("zipped") << "z.jpz" << zipped << 0 << "";
        QTest::newRow("truncated ZIP") << "t.jpz" << zipped.left(zipped.size() / 2) << 1
                                       << "t.jpz: the ZIP archive is cut short or damaged";
        QTest::newRow("ZIP bomb") << "bomb.jpz" << bomb << 1
                                  << "bomb.jpz: the file in the ZIP archive is 20971520 bytes; a puzzle file is at most"
                                     " 8388608";
        // The stated 100 bytes pass a check of the headers, so the limit has to be applied again
        // while the member is inflated.
        QTest::newRow("ZIP bomb that understates its size") << "liar.jpz" << WithStatedSize(bomb, 100) << 1
                                                            << "liar.jpz: the file in the ZIP archive inflates to more"
                                                               " than the 8388608 bytes a puzzle file may have";
        // Ten references in each step multiply the text: lol9 stands for 10 to the 9th copies of
        // "lol", about 3 billion characters. The reader has to refuse it rather than expand it.
        const std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol 'lol'>"
                                   "<!ENTITY lol1 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>"
                                   "<!ENTITY lol2 '&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;'>"
                                   "<!ENTITY lol3 '&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;'>"
                                   "<!ENTITY lol4 '&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;'>"
                                   "<!ENTITY lol5 '&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;'>"
                                   "<!ENTITY lol6 '&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;'>"
                                   "<!ENTITY lol7 '&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;'>"
                                   "<!ENTITY lol8 '&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;'>"
                                   "<!ENTITY lol9 '&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;'>]>";
        QTest::newRow("billion laughs") << "laughs.jpz" << QByteArray::fromStdString(WideJpz(3, "&lol9;", laughs)) << 1
                                        << "laughs.jpz: not a .jpz file: its XML is not well-formed: line 1: ";
        // The test really does write secret.txt into the folder, so a reader that followed the
        // entity would show its contents.
        QTest::newRow("external entity naming a local file")
            << "xxe.jpz"
            << QByteArray::fromStdString(WideJpz(3, "&xxe;", "<!DOCTYPE x [<!ENTITY xxe SYSTEM 'secret.txt'>]>")) << 1
            << "xxe.jpz: not a .jpz file: its XML declares the entity &xxe; as the file \"secret.txt\"; entities from"
               " other files are never read";
        QTest::newRow("grid over 64 squares wide (.jpz)") << "big.jpz" << QByteArray::fromStdString(WideJpz(65, "x"))
                                                        << 1
                                                        << "big.jpz: the grid is 65 x 1 squares; the player plays"
                                                           " grids of at most 64 x 64";
        QTest::newRow("grid over 64 squares wide (.xd)")
            << "big.xd" << QByteArray("Title: Big\n\n\n" + QByteArray(65, 'A') + "\n\n\nA1. x ~ A\n") << 1
            << "big.xd:4: the grid row is 65 squares wide; the player plays grids of at most 64";
        // Length alone is no reason to refuse a clue: this file has to open without a message.
        QTest::newRow("a clue of 100,000 characters") << "long.jpz"
                                                      << QByteArray::fromStdString(WideJpz(3, std::string(100000, 'x')))
                                                      << 0 << "";
        // 0x9C is neither the P of a ZIP archive nor the < of XML, so both guesses at the format
        // have to fail.
        QTest::newRow("random bytes named .jpz") << "r.jpz" << RandomBytes(4096, '\x9C') << 1
                                                 << "r.jpz: not a .jpz file: it is neither a ZIP archive nor XML";
        QTest::newRow("random bytes named .xd") << "r.xd" << RandomBytes(4096, '\x9C') << 1 << "r.xd: not an .xd file";
        QTest::newRow("prose") << "r.txt" << QByteArray("Dear solver,\nthe puzzle follows.\n") << 1
                               << "r.txt: not a crossword file RunKelvo reads: it reads .puz, .ipuz, .jpz";
        QTest::newRow("an acrostic") << "v.jpz"
                                     << QByteArray("<crossword-compiler-applet><rectangular-puzzle><acrostic/>"
                                                   "</rectangular-puzzle></crossword-compiler-applet>")
                                     << 1 << "v.jpz: this .jpz file holds an acrostic; RunKelvo plays crosswords";
    }

    // Opens the file and requires the stated exit status with either silence or one line that
    // begins as the table says.
    void hostileFilesEndInOneSentence()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, exit);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteFile(folder.filePath(name), bytes);
        // The marker for the entity row. It is written for the other rows too, so the check at the
        // end applies to them as well.
        WriteFile(folder.filePath("secret.txt"), "TOPSECRET");
        TStreams streams;
        streams.TimeoutMs = 20000;
        const TRun run = RunPacker(folder.path(), {"--open", name}, streams);
        QVERIFY2(run.Exit == exit, run.Err.constData());
        if (message.isEmpty()) {
            QVERIFY2(run.Err.isEmpty(), run.Err.constData());
        } else {
            // Exactly one newline means one sentence, however many faults the file has.
            QCOMPARE(run.Err.count('\n'), 1);
            QVERIFY2(QString::fromUtf8(run.Err).startsWith(message), run.Err.constData());
        }
        QVERIFY(!run.Out.contains("TOPSECRET") && !run.Err.contains("TOPSECRET"));
    }

    // Builds the folder that the row describes, records it, runs the command once and compares.
    // The earlier out.run lies there in every row so that a harmed bystander would show.
    void refusesWhatIsUnsafeAndChangesNothing()
    {
        QFETCH(QString, inputName);
        QFETCH(QByteArray, inputBytes);
        QFETCH(int, special);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, standardInput);
        QFETCH(QString, outputFile);
        QFETCH(QString, errorFile);
        QFETCH(int, exit);
        QFETCH(QString, message);
        QFETCH(QByteArray, printed);
        QFETCH(QStringList, created);
        // The values of special are bits, so a row could ask for a pipe and a device together.
        // Making a device node needs root, and other users skip the row.
        if ((special & DEVICE_NODE) && ::geteuid() != 0)
            QSKIP("only root can make a device node");

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteFile(folder.filePath("player"), FakePlayer(100));
        WriteFile(folder.filePath("out.run"), "earlier program");
        if (!inputName.isEmpty())
            WriteFile(folder.filePath(inputName), inputBytes);
        if (special & NAMED_PIPE)
            QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600), 0);
        if (special & DEVICE_NODE) // a copy of /dev/full
            QCOMPARE(::mknod(QFile::encodeName(folder.filePath("device")).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
        // Taken after the setup is complete, so that the files and nodes made above count as the
        // state to be kept.
        const QMap<QString, QByteArray> before = Snapshot(folder.path());

        TStreams streams;
        streams.Input = standardInput;
        streams.OutputFile = outputFile;
        streams.ErrorFile = errorFile;
        streams.TimeoutMs = 20000; // a packer that waits on a pipe never ends by itself
        const TRun run = RunPacker(folder.path(), arguments, streams);
        // Tells a run that had to be given up from one with a wrong status, which the next check
        // reports.
        QVERIFY2(run.Exit != -1, "runkelvo-pack did not end");
        QVERIFY2(run.Exit == exit, run.Err.constData());
        if (message.isEmpty()) {
            QVERIFY2(run.Err.isEmpty(), run.Err.constData());
        } else {
            // The final newline is cut off before the search, so a further newline inside the
            // message counts as a control character and fails. The test for the ending comes first
            // because chopped(1) needs at least one byte.
            QVERIFY2(run.Err.endsWith('\n') && !HoldsControlCharacter(run.Err.chopped(1)), run.Err.constData());
            QCOMPARE(QString::fromUtf8(run.Err.chopped(1)), message);
        }
        // Rows that expect no output text leave printed empty, and that is contained in any
        // output.
        QVERIFY2(run.Out.contains(printed), run.Out.constData());

        QMap<QString, QByteArray> after = Snapshot(folder.path());
        for (const QString &name : created) {
            // The new program has to be complete, 561,899 bytes of player and padding plus the
            // record of 17,818. It is then taken out of the second snapshot so that the rest must
            // equal the first.
            QCOMPARE(ReadFile(folder.filePath(name)).size(), 579717);
            after.remove(name);
        }
        QCOMPARE(after, before);
    }
};

// Runs with a QCoreApplication, so neither test needs a display; the rows that use a device node
// still depend on the user being root.
QTEST_GUILESS_MAIN(PackSafetyTest)
#include "PackSafetyTest.moc"
