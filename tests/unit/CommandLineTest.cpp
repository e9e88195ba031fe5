// SPDX-License-Identifier: MIT
// The player's command line (read before any window exists) and the title
// of a puzzle file it opens.
#include "TestPrinting.h"
#include "puzzle/CommandLine.h"
#include "puzzle/StartUp.h"

#include <QTest>

// Feeds tables of command lines to ParseCommandLine and compares the fields of the TCommandLine it
// returns, then does the same for paths and DeriveFileTitle. Each slot ending in _data fills a
// table, and Qt Test runs the slot of the same name once per row, where QFETCH reads the columns
// by name and type. Args turns a row's text into the argument vector, and also the expected Qt
// arguments. Rows share no state. The declaration here lets a table column hold a TRunMode.
Q_DECLARE_METATYPE(TRunMode)

namespace {
// Empty parts are dropped, so "" gives an empty vector and "-platform offscreen x.puz" gives three
// strings. No program name is put in front. An argument that is empty or contains a space cannot
// be written this way.
std::vector<std::string> Args(const QString &line)
{
    std::vector<std::string> args;
    for (const QString &arg : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        args.push_back(arg.toStdString());
    return args;
}
} // namespace

// Qt Test finds a table by its slot's name plus "_data", so the two must be renamed together.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsChooseWhatThePlayerDoes_data();
    void argumentsChooseWhatThePlayerDoes();
    void wrongUsageSaysWhatIsWrong_data();
    void wrongUsageSaysWhatIsWrong();
    void anEmptyFileNameIsWrongUsage();
    void pdfNamesItsOutputAndMayAskForTheLetters_data();
    void pdfNamesItsOutputAndMayAskForTheLetters();
    void fileTitleIsTheUpperCasedNameWithoutItsExtension_data();
    void fileTitleIsTheUpperCasedNameWithoutItsExtension();
};

void CommandLineTest::argumentsChooseWhatThePlayerDoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<TRunMode>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("qt"); // what the application object is given

    // An empty vector is not the same as one empty argument, which is wrong usage (see
    // anEmptyFileNameIsWrongUsage).
    QTest::newRow("nothing: the program's own puzzle") << "" << TRunMode::OwnPuzzle << "" << "";
    QTest::newRow("a file") << "x.puz" << TRunMode::File << "x.puz" << "";
    QTest::newRow("choose") << "--choose" << TRunMode::Choose << "" << "";
    QTest::newRow("choose a given file") << "--choose /home/a/x.ipuz" << TRunMode::Choose << "/home/a/x.ipuz" << "";
    QTest::newRow("file before --choose") << "x.txt --choose" << TRunMode::Choose << "x.txt" << "";
    QTest::newRow("help") << "--help" << TRunMode::Help << "" << "";
    QTest::newRow("short help") << "-h" << TRunMode::Help << "" << "";
    // Help changes only the mode: the file named before it is still expected in File.
    QTest::newRow("help wins over a file") << "x.puz --help" << TRunMode::Help << "x.puz" << "";
    QTest::newRow("version") << "--version" << TRunMode::Version << "" << "";
    QTest::newRow("help wins over version") << "--version -h" << TRunMode::Help << "" << "";
    // The "--" itself is consumed and does not turn up in File or in the Qt arguments.
    QTest::newRow("-- makes a dashed name a file") << "-- -x.puz" << TRunMode::File << "-x.puz" << "";
    QTest::newRow("a lone dash is a file name") << "-" << TRunMode::File << "-" << "";
    // Qt's options and their values are the application object's.
    QTest::newRow("-platform takes its value") << "-platform offscreen x.puz" << TRunMode::File << "x.puz" << "-platform offscreen";
    // The double dash is handed on as typed, not shortened to "-platform".
    QTest::newRow("--platform too") << "--platform xcb" << TRunMode::OwnPuzzle << "" << "--platform xcb";
    QTest::newRow("value after =") << "-style=Fusion x.puz" << TRunMode::File << "x.puz" << "-style=Fusion";
    // ":3" belongs to -display, while -reverse takes no value, so the x.puz after it is still the
    // puzzle file.
    QTest::newRow("-display and -reverse") << "-display :3 -reverse x.puz" << TRunMode::File << "x.puz" << "-display :3 -reverse";
    // -qwindowtitle takes the next argument whatever it looks like. No file is left, so the mode
    // falls back to OwnPuzzle.
    QTest::newRow("a value that looks like a file") << "-qwindowtitle x.puz" << TRunMode::OwnPuzzle << "" << "-qwindowtitle x.puz";
    QTest::newRow("Qt option with --choose") << "--choose -platform xcb" << TRunMode::Choose << "" << "-platform xcb";
    // Only Qt's own options reach the application object.
    QTest::newRow("-- keeps a Qt-like name a file") << "-- -style" << TRunMode::File << "-style" << "";
}

void CommandLineTest::argumentsChooseWhatThePlayerDoes()
{
    QFETCH(QString, line);
    QFETCH(TRunMode, mode);
    QFETCH(QString, file);
    QFETCH(QString, qt);
    const TCommandLine command = ParseCommandLine(Args(line));
    // Compared first because QCOMPARE leaves the function on failure: a line wrongly rejected then
    // shows its message instead of a mere mode mismatch.
    QCOMPARE(command.Error, std::string());
    QCOMPARE(int(command.Mode), int(mode));
    QCOMPARE(command.File, file.toStdString());
    // Number, order and spelling all count: "-display :3 -reverse" has to come back as exactly
    // three strings.
    QCOMPARE(command.QtArguments, Args(qt));
}

void CommandLineTest::wrongUsageSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown long option") << "--open x.puz" << "unknown option '--open'";
    QTest::newRow("unknown short option") << "-x" << "unknown option '-x'";
    QTest::newRow("two files") << "a.puz b.puz" << "one puzzle file at a time ('a.puz' and 'b.puz')";
    QTest::newRow("two files with --choose") << "--choose a.puz b.puz"
                                             << "one puzzle file at a time ('a.puz' and 'b.puz')";
    // The value must follow the option; the x.puz in front of it is not used as one.
    QTest::newRow("Qt option without its value") << "x.puz -platform" << "-platform needs a value";
    // The message quotes the whole argument, "=1" included.
    QTest::newRow("= on a Qt flag") << "-reverse=1" << "unknown option '-reverse=1'";
    QTest::newRow("--pdf without its output") << "x.puz --pdf" << "--pdf needs the name of the PDF file to write";
    // out.pdf is taken as the output's name, which leaves no puzzle to print.
    QTest::newRow("--pdf without a puzzle") << "--pdf out.pdf" << "--pdf needs the puzzle file to print";
    // "--pdf=" counts as a name that was given but is empty, so its message differs from that of a
    // bare --pdf at the end.
    QTest::newRow("--pdf= with an empty name") << "--pdf= x.puz" << "the PDF file's name is empty";
    QTest::newRow("--pdf with --choose") << "--choose --pdf out.pdf x.puz"
                                         << "--pdf prints one file; it cannot be used with --choose";
    QTest::newRow("--with-letters without --pdf") << "--with-letters x.puz" << "--with-letters goes with --pdf";
    // Wrong usage is reported even when help is asked for as well.
    QTest::newRow("help and an unknown option") << "--help --bogus" << "unknown option '--bogus'";
}

void CommandLineTest::wrongUsageSaysWhatIsWrong()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    const TCommandLine command = ParseCommandLine(Args(line));
    // Errors are reported through the Usage mode together with the text in Error, so both are
    // checked for each row.
    QCOMPARE(int(command.Mode), int(TRunMode::Usage));
    QCOMPARE(command.Error, error.toStdString());
}

void CommandLineTest::anEmptyFileNameIsWrongUsage()
{
    // The vector is written out here because Args drops empty parts and could not produce this
    // argument.
    const TCommandLine command = ParseCommandLine({""});
    QCOMPARE(int(command.Mode), int(TRunMode::Usage));
    QCOMPARE(command.Error, std::string("the puzzle file's name is empty"));
}

// Each row is a complete, valid PDF command, with the options and the file in varying order.
void CommandLineTest::pdfNamesItsOutputAndMayAskForTheLetters_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("letters");
    QTest::newRow("output then file") << "--pdf out.pdf x.puz" << "out.pdf" << "x.puz" << false;
    QTest::newRow("file first, with letters") << "x.puz --with-letters --pdf out.pdf" << "out.pdf" << "x.puz" << true;
    QTest::newRow("--pdf=OUT") << "--pdf=a/b.pdf x.ipuz" << "a/b.pdf" << "x.ipuz" << false;
    // The output's name is taken as given, even one that looks like a file.
    QTest::newRow("output named like a puzzle") << "--pdf x.puz y.puz" << "x.puz" << "y.puz" << false;
}

void CommandLineTest::pdfNamesItsOutputAndMayAskForTheLetters()
{
    QFETCH(QString, line);
    QFETCH(QString, pdf);
    QFETCH(QString, file);
    QFETCH(bool, letters);
    const TCommandLine command = ParseCommandLine(Args(line));
    QCOMPARE(int(command.Mode), int(TRunMode::Pdf));
    QCOMPARE(command.PdfFile, pdf.toStdString());
    QCOMPARE(command.File, file.toStdString());
    QCOMPARE(command.WithLetters, letters);
    // --help still wins.
    std::vector<std::string> withHelp = Args(line);
    // Appended after the row's own arguments, so rows here must not contain "--", after which
    // "--help" would be read as a file name.
    withHelp.push_back("--help");
    QCOMPARE(int(ParseCommandLine(withHelp).Mode), int(TRunMode::Help));
}

void CommandLineTest::fileTitleIsTheUpperCasedNameWithoutItsExtension_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("title");

    QTest::newRow(".puz") << QByteArray("/home/ann/Downloads/Sunday.puz") << QByteArray("SUNDAY");
    // Cutting a fixed four characters, enough for ".puz", would leave "CATS." here.
    QTest::newRow(".ipuz: the whole extension goes") << QByteArray("cats.ipuz") << QByteArray("CATS");
    QTest::newRow(".run: as the program itself") << QByteArray("dir/minicat.run") << QByteArray("MINICAT");
    QTest::newRow("only the last extension") << QByteArray("Puzzle.1.txt") << QByteArray("PUZZLE.1");
    QTest::newRow("no extension") << QByteArray("xword") << QByteArray("XWORD");
    // The dot starts the name, so nothing would remain if ".puz" were cut off as an extension.
    QTest::newRow("a leading dot is no extension") << QByteArray("/tmp/.puz") << QByteArray(".PUZ");
    // The only dot lies before the last slash. A search for the last dot in the whole path would
    // cut the title down to "A".
    QTest::newRow("a dot in the folder") << QByteArray("a.b/crossword") << QByteArray("CROSSWORD");
    // C3 A4 is one UTF-8 letter and must pass through byte for byte. A hex escape swallows all hex
    // digits after it, so the literal works only because "t" and "T" are not hex digits.
    QTest::newRow("only a to z are upper-cased")
        << QByteArray("r\xC3\xA4tsel_2.puz") << QByteArray("R\xC3\xA4TSEL_2");
}

void CommandLineTest::fileTitleIsTheUpperCasedNameWithoutItsExtension()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, title);
    QCOMPARE(DeriveFileTitle(path.toStdString()), title.toStdString());
}

// Supplies main without creating an application object; the functions tested here take plain
// standard strings.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
