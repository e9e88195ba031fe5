// SPDX-License-Identifier: MIT
// End-to-end tests of `RunKelvo FILE`: the player opens a .puz, an ipuz, a
// puzzle text and a puzzle program directly, in the X server of
// run-in-xvfb.sh, driven with xdotool and judged by the screen's pixels.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>

namespace {
constexpr int Border = 8;      // the client area starts inside it
constexpr int GridSide = 475;
constexpr int CloseButton = 8 + 518 + 2 + 16; // y of the Close button's centre, client area
constexpr int CloseButtonX = 1 + 179 + 16;
constexpr int WaitMs = 20000;

const QByteArray Ipuz =
    "{\"version\": \"http://ipuz.org/v2\", \"kind\": [\"http://ipuz.org/crossword#1\"],\n"
    " \"dimensions\": {\"width\": 4, \"height\": 4}, \"author\": \"Jane Doe\",\n"
    " \"puzzle\": [[1, 0, 2, \"#\"], [0, \"#\", 3, 4], [5, 6, 0, 0], [\"#\", 7, 0, 0]],\n"
    " \"solution\": [[\"C\",\"A\",\"T\",\"#\"], [\"A\",\"#\",\"O\",\"X\"], [\"R\",\"A\",\"T\",\"E\"], [\"#\",\"T\",\"E\",\"N\"]],\n"
    " \"clues\": {\"Across\": [[1, \"Feline pet\"], [3, \"Yoked beast\"], [5, \"Speed\"], [7, \"Ten\"]],\n"
    "           \"Down\": [[1, \"Motor vehicle\"], [2, \"Carry-all bag\"], [4, \"Foreign\"], [6, \"Near\"]]}}\n";

struct TOutcome {
    bool Finished = false;
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

TOutcome RunToEnd(QProcess &process, int timeoutMs = WaitMs)
{
    TOutcome outcome;
    outcome.Finished = process.waitForFinished(timeoutMs);
    if (!outcome.Finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    outcome.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.Out = process.readAllStandardOutput();
    outcome.Err = process.readAllStandardError();
    return outcome;
}

TOutcome Command(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForStarted(WaitMs);
    return RunToEnd(process);
}

bool Xdotool(const QStringList &args)
{
    const TOutcome outcome = Command(QStringLiteral("xdotool"), args);
    return outcome.Finished && outcome.Status == 0;
}

QStringList Shown(const QString &captionPattern)
{
    const TOutcome outcome = Command(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), captionPattern});
    return QString::fromLatin1(outcome.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Caption(const QString &id)
{
    return QString::fromUtf8(Command(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).Out).trimmed();
}

// The screen position of a window's client area.
QPoint ClientOrigin(const QString &id)
{
    const TOutcome outcome = Command(QStringLiteral("xdotool"),
                                     {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    QPoint origin;
    for (const QString &line : QString::fromLatin1(outcome.Out).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            origin.setX(line.mid(2).toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            origin.setY(line.mid(2).toInt());
    }
    return origin + QPoint(Border, Border);
}

bool Eventually(const std::function<bool()> &holds)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > WaitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` pass `test`.
int Pixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool Dark(QRgb c) { return qRed(c) <= 20 && qGreen(c) <= 20 && qBlue(c) <= 20; }
bool Paper(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }
bool Ink(QRgb c) { return qRed(c) <= 50 && qGreen(c) <= 50 && qBlue(c) >= 90 && qBlue(c) <= 170; }

// A shown main window and the squares of its grid.
struct TBoard {
    QString Id;
    QPoint Origin;
    int Cell = 0;
    QRect Inside(int col, int row) const
    {
        return QRect(Origin + QPoint((col - 1) * Cell + 2, (row - 1) * Cell + 2), QSize(Cell - 3, Cell - 3));
    }
    QPoint Centre(int col, int row) const { return Inside(col, row).center(); }
};

QStringList ClickAt(const QPoint &p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
            QStringLiteral("1")};
}
} // namespace

#define ENSURE(call)                                                                               \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

class OpenEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void usageIsAnsweredWithoutAWindow();
    void eachKindOfFileIsPlayedAndKeepsItsLetters_data();
    void eachKindOfFileIsPlayedAndKeepsItsLetters();
    void brokenPuzIsReportedWithStatusOne();
    void shortenedCluesAreToldOnceBeforePlay();
    void chooserOpensInDownloadsAndPlaysTheFileTyped();

private:
    QString Put(const QString &name, const QByteArray &bytes);
    // Starts the player with TMPDIR in the test's folder, and HOME and
    // XDG_CONFIG_HOME there too when `ownHome`.
    QProcess *Launch(const QStringList &args, bool ownHome = false);
    void AwaitBoard(QProcess *player, const QString &caption, int size, TBoard &board);
    void CloseBoard(QProcess *player, const TBoard &board);
    void Dismiss(const QString &caption);

    std::unique_ptr<QTemporaryDir> Dir;
    std::vector<std::unique_ptr<QProcess>> Players;
};

void OpenEndToEnd::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void OpenEndToEnd::cleanup()
{
    for (auto &player : Players)
        if (player->state() != QProcess::NotRunning) {
            player->kill();
            player->waitForFinished(5000);
        }
    Players.clear();
    Dir.reset();
}

QString OpenEndToEnd::Put(const QString &name, const QByteArray &bytes)
{
    const QString path = Dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
    return path;
}

QProcess *OpenEndToEnd::Launch(const QStringList &args, bool ownHome)
{
    Players.push_back(std::make_unique<QProcess>());
    QProcess *player = Players.back().get();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), Dir->path());
    if (ownHome) {
        env.insert(QStringLiteral("HOME"), Dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir->filePath(QStringLiteral("home/.config")));
    }
    player->setProcessEnvironment(env);
    player->start(QStringLiteral(RUNKELVO_PLAYER), args);
    if (!player->waitForStarted(WaitMs))
        QTest::qFail("the player did not start", __FILE__, __LINE__);
    return player;
}

// Waits for the one main window with exactly this caption and for its grid
// to be painted.
void OpenEndToEnd::AwaitBoard(QProcess *player, const QString &caption, int size, TBoard &board)
{
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(caption));
    QStringList ids;
    QVERIFY2(Eventually([&] {
                 ids = Shown(pattern);
                 return !ids.isEmpty() || player->state() == QProcess::NotRunning;
             }),
             qPrintable(QStringLiteral("no window captioned \"%1\"").arg(caption)));
    QVERIFY2(ids.size() == 1, qPrintable(QStringLiteral("%1 windows captioned \"%2\"; stderr: %3")
                                             .arg(ids.size())
                                             .arg(caption, QString::fromLocal8Bit(player->readAllStandardError()))));
    QCOMPARE(Caption(ids.first()), caption);
    board.Id = ids.first();
    board.Cell = int(std::nearbyint(double(GridSide) / size)) - 1;
    QVERIFY2(Eventually([&] {
                 board.Origin = ClientOrigin(board.Id);
                 const QImage shot = Screen();
                 return Dark(shot.pixel(board.Origin + QPoint(0, board.Cell / 2)))
                     && Dark(shot.pixel(board.Origin + QPoint(board.Cell / 2, 0)));
             }),
             "the grid was not painted");
}

void OpenEndToEnd::CloseBoard(QProcess *player, const TBoard &board)
{
    QVERIFY(Xdotool(ClickAt(board.Origin + QPoint(CloseButtonX, CloseButton - Border))));
    const TOutcome outcome = RunToEnd(*player);
    QVERIFY2(outcome.Finished, "the player did not end after Close");
    QCOMPARE(outcome.Status, 0);
}

// Answers the one message box with this caption with Return.
void OpenEndToEnd::Dismiss(const QString &caption)
{
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(caption));
    QStringList ids;
    QVERIFY2(Eventually([&] { return !(ids = Shown(pattern)).isEmpty(); }),
             qPrintable(QStringLiteral("no message box captioned \"%1\"").arg(caption)));
    QCOMPARE(ids.size(), 1);
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("key"),
                     QStringLiteral("Return")}));
    QVERIFY2(Eventually([&] { return Shown(pattern).isEmpty(); }), "the message box stayed");
}

void OpenEndToEnd::usageIsAnsweredWithoutAWindow()
{
    const QString player = QStringLiteral(RUNKELVO_PLAYER);
    TOutcome outcome = Command(player, {QStringLiteral("--version")});
    QCOMPARE(outcome.Status, 0);
    QCOMPARE(outcome.Out, QByteArray("RunKelvo " RUNKELVO_VERSION "\n"));
    outcome = Command(player, {QStringLiteral("--help")});
    QCOMPARE(outcome.Status, 0);
    QVERIFY(outcome.Out.startsWith("Usage: RunKelvo [FILE]\n"));
    outcome = Command(player, {QStringLiteral("--open"), QStringLiteral("x.puz")});
    QCOMPARE(outcome.Status, 2);
    QCOMPARE(outcome.Err, QByteArray("RunKelvo: unknown option '--open'\nTry 'RunKelvo --help'.\n"));
    outcome = Command(player, {QStringLiteral("a.puz"), QStringLiteral("b.puz")});
    QCOMPARE(outcome.Status, 2);
    QVERIFY(outcome.Out.isEmpty());
}

void OpenEndToEnd::eachKindOfFileIsPlayedAndKeepsItsLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("grid");

    const QStringList minicat = {"CAT#", "A#OX", "RATE", "#TEN"};
    // 4 x 3, squared with a black row.
    QTest::newRow(".puz") << "some.puz" << "SOME by RunKelvo tests" << QStringList{"CATS", "O#AH", "WINE", "####"};
    QTest::newRow("ipuz") << "some.ipuz" << "SOME by Jane Doe" << minicat;
    QTest::newRow("puzzle text") << "puzzle.txt" << "PUZZLE by Jane Doe" << minicat;
    QTest::newRow("puzzle program") << "prog.run" << "PROG by Jane Doe" << minicat;
}

void OpenEndToEnd::eachKindOfFileIsPlayedAndKeepsItsLetters()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, grid);
    const QString minicat = QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    QString file;
    if (name.endsWith(QLatin1String(".puz"))) {
        QFile fixture(QStringLiteral(E2E_PUZ_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        ENSURE(file = Put(name, fixture.readAll()));
    } else if (name.endsWith(QLatin1String(".ipuz"))) {
        ENSURE(file = Put(name, Ipuz));
    } else if (name.endsWith(QLatin1String(".txt"))) {
        QVERIFY(QFile::copy(minicat, file = Dir->filePath(name)));
    } else {
        file = Dir->filePath(name);
        const TOutcome packed = Command(QStringLiteral(RUNKELVO_PACK), {minicat, QStringLiteral("-o"), file});
        QVERIFY2(packed.Status == 0, packed.Err.constData());
    }

    QProcess *player;
    ENSURE(player = Launch({file}));
    TBoard board;
    ENSURE(AwaitBoard(player, caption, int(grid.size()), board));
    QImage shot = Screen();
    const int half = board.Cell * board.Cell / 2;
    for (int row = 1; row <= grid.size(); ++row)
        for (int col = 1; col <= grid.size(); ++col) {
            const bool black = grid[row - 1][col - 1] == QLatin1Char('#');
            QVERIFY2(Pixels(shot, board.Inside(col, row), black ? Dark : Paper) > half,
                     qPrintable(QStringLiteral("square %1,%2 is not %3").arg(col).arg(row).arg(black ? "black" : "white")));
        }

    // A letter in the first square, kept when the window closes...
    QVERIFY(Xdotool(ClickAt(board.Centre(1, 1))));
    QVERIFY(Xdotool({QStringLiteral("type"), QStringLiteral("q")}));
    QVERIFY2(Eventually([&] { return Pixels(Screen(), board.Inside(1, 1), Ink) > 20; }),
             "the typed letter did not appear");
    ENSURE(CloseBoard(player, board));

    // ...and shown again at the next start with the same file.
    ENSURE(player = Launch({file}));
    ENSURE(AwaitBoard(player, caption, int(grid.size()), board));
    QVERIFY2(Eventually([&] {
                 shot = Screen();
                 return Pixels(shot, board.Inside(1, 1), Ink) > 20;
             }),
             "the letter was not restored");
    for (int col = 2; col <= grid.size(); ++col)
        QCOMPARE(Pixels(shot, board.Inside(col, 1), Ink), 0);
    ENSURE(CloseBoard(player, board));
}

void OpenEndToEnd::brokenPuzIsReportedWithStatusOne()
{
    QFile fixture(QStringLiteral(E2E_PUZ_FIXTURE));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QString file;
    ENSURE(file = Put(QStringLiteral("broken.puz"), fixture.readAll().left(60)));
    QProcess *player;
    ENSURE(player = Launch({file}));
    ENSURE(Dismiss(QStringLiteral("RunKelvo")));
    const TOutcome outcome = RunToEnd(*player);
    QVERIFY(outcome.Finished);
    QCOMPARE(outcome.Status, 1);
    QVERIFY2(outcome.Err.startsWith(file.toLocal8Bit() + ": "), outcome.Err.constData());
    QVERIFY(Shown(QStringLiteral("^BROKEN")).isEmpty());
}

void OpenEndToEnd::shortenedCluesAreToldOnceBeforePlay()
{
    QFile minicat(QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt"));
    QVERIFY(minicat.open(QIODevice::ReadOnly));
    QByteArray text = minicat.readAll();
    text.replace("1 Feline pet", "1 Feline pet" + QByteArray(" that purrs and sheds").repeated(5));
    QString file;
    ENSURE(file = Put(QStringLiteral("long.txt"), text));
    QProcess *player;
    ENSURE(player = Launch({file}));
    TBoard board;
    ENSURE(Dismiss(QStringLiteral("LONG")));
    ENSURE(AwaitBoard(player, QStringLiteral("LONG by Jane Doe"), 4, board));
    QThread::msleep(500);
    QVERIFY2(Shown(QStringLiteral("^LONG$")).isEmpty(), "a second message box opened");
    ENSURE(CloseBoard(player, board));
}

// What the menu entry runs when it is given no file.
void OpenEndToEnd::chooserOpensInDownloadsAndPlaysTheFileTyped()
{
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("home/Downloads")));
    ENSURE(Put(QStringLiteral("home/Downloads/weekend.ipuz"), Ipuz));
    const QString chooser = QStringLiteral("Open a Crossword");

    // Cancelled: nothing is played, status 0.
    QProcess *player;
    ENSURE(player = Launch({QStringLiteral("--choose")}, true));
    QStringList ids;
    QVERIFY2(Eventually([&] { return !(ids = Shown(QStringLiteral("^%1$").arg(chooser))).isEmpty(); }),
             "the file chooser did not open");
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("key"),
                     QStringLiteral("Escape")}));
    TOutcome outcome = RunToEnd(*player);
    QVERIFY(outcome.Finished);
    QCOMPARE(outcome.Status, 0);

    // The file name typed where the chooser opens (~/Downloads), then Return.
    ENSURE(player = Launch({QStringLiteral("--choose")}, true));
    QVERIFY2(Eventually([&] { return !(ids = Shown(QStringLiteral("^%1$").arg(chooser))).isEmpty(); }),
             "the file chooser did not open");
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("type"),
                     QStringLiteral("weekend.ipuz")}));
    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    TBoard board;
    ENSURE(AwaitBoard(player, QStringLiteral("WEEKEND by Jane Doe"), 4, board));
    ENSURE(CloseBoard(player, board));
    QFile settings(Dir->filePath(QStringLiteral("home/.config/RunKelvo/RunKelvo.conf")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY2(settings.readAll().contains("home/Downloads"), "the chooser's folder was not remembered");
}

QTEST_MAIN(OpenEndToEnd)
#include "e2e_open.moc"
