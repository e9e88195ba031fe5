// SPDX-License-Identifier: MIT
// The file chooser of --choose (the menu entry's way in): where it opens,
// what it offers, and the folder it remembers.
#include "PlayerFixture.h"
#include "view/PuzzleChooser.h"

#include <QTest>

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QTemporaryDir>
#include <functional>

// Checks the puzzle file chooser against a throwaway home and settings folder, so the user's own
// files and remembered folder play no part. The environment is redirected once, then the home and
// the settings are emptied before each test or data row. A test builds the folders it needs, may
// store a last folder, and either asks for the start folder directly or drives a real dialog. The
// stored setting links one chooser to the next, so the tests read it back afterwards.
class ChooserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensInTheLastFolderElseDownloadsElseHome_data();
    void opensInTheLastFolderElseDownloadsElseHome();
    void typingANameChoosesTheFileAndRemembersItsFolder();
    void cancellingChoosesNothingAndKeepsTheFolder();

private:
    // Runs the chooser; `drive` gets the dialog once it is shown.
    QString Choose(const std::function<void(QFileDialog *)> &drive);
    // Gives the path only; the folder itself exists once init() has made it.
    QString Home() const { return Root.filePath(QStringLiteral("home")); }
    void Remember(const QString &folder);

    // Holds both the home and the settings folder, and deletes them when the test object goes.
    QTemporaryDir Root;
};

void ChooserTest::initTestCase()
{
    // A failure here ends the run before any test, so nothing is removed or cleared outside the
    // temporary folder.
    QVERIFY(Root.isValid());
    // Before the first QSettings: it reads where settings live only once.
    qputenv("HOME", Home().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Root.filePath(QStringLiteral("config")).toLocal8Bit());
}

void ChooserTest::init()
{
    // Folders made by the previous row would otherwise survive: a leftover Downloads would break
    // the rows that expect home.
    QDir(Home()).removeRecursively();
    QVERIFY(QDir().mkpath(Home()));
    QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo")).clear();
}

void ChooserTest::Remember(const QString &folder)
{
    QSettings settings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
    settings.setValue(QStringLiteral("chooser/lastFolder"), folder);
}

void ChooserTest::opensInTheLastFolderElseDownloadsElseHome_data()
{
    QTest::addColumn<QString>("last");     // relative to home; empty: none remembered
    QTest::addColumn<bool>("lastExists");
    QTest::addColumn<bool>("downloads");   // ~/Downloads exists
    QTest::addColumn<QString>("expected"); // relative to home

    QTest::newRow("nothing: home") << "" << false << false << "";
    QTest::newRow("Downloads") << "" << false << true << "Downloads";
    // Both folders exist here, so this row shows that the remembered one wins over Downloads.
    QTest::newRow("the last folder") << "puzzles/2026" << true << true << "puzzles/2026";
    QTest::newRow("a last folder since removed") << "gone" << false << true << "Downloads";
    QTest::newRow("a removed one without Downloads") << "gone" << false << false << "";
}

void ChooserTest::opensInTheLastFolderElseDownloadsElseHome()
{
    QFETCH(QString, last);
    QFETCH(bool, lastExists);
    QFETCH(bool, downloads);
    QFETCH(QString, expected);
    const QDir home(Home());
    if (downloads)
        QVERIFY(home.mkpath(QStringLiteral("Downloads")));
    // An empty name leaves the setting absent, which is a different case from a stored folder that
    // no longer exists.
    if (!last.isEmpty()) {
        Remember(home.filePath(last));
        if (lastExists)
            QVERIFY(home.mkpath(last));
    }
    // Compared as QDir, not as text, so a trailing slash or a symbolic link in the path makes no
    // difference.
    QCOMPARE(QDir(ChooserStartFolder()), QDir(home.filePath(expected)));
}

QString ChooserTest::Choose(const std::function<void(QFileDialog *)> &drive)
{
    QString chosen;
    // Qt's own dialog is asked for because its widgets can be found and sent keys, which a native
    // one does not allow. The first lambda fills chosen when the dialog closes.
    if (!Fixture::AnswerFileDialog([&] { chosen = ChoosePuzzleFile(QFileDialog::DontUseNativeDialog); }, drive))
        qWarning("the chooser was never shown");
    return chosen;
}

void ChooserTest::typingANameChoosesTheFileAndRemembersItsFolder()
{
    const QDir home(Home());
    QVERIFY(home.mkpath(QStringLiteral("Downloads")));
    const QString puzzle = home.filePath(QStringLiteral("Downloads/sunday.ipuz"));
    QFile file(puzzle);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString directory;
    QStringList filters;
    // The folder and filters are copied while the dialog is open, since the pointer is not to be
    // used after Choose() returns.
    const QString chosen = Choose([&](QFileDialog *dialog) {
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("sunday.ipuz"));
        // The completer's list of names takes the first Return, as it does
        // for the user.
        if (name->completer() && name->completer()->popup()->isVisible())
            QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(QDir(directory), QDir(home.filePath(QStringLiteral("Downloads"))));
    QCOMPARE(filters.value(0), QStringLiteral("Crossword files (*.puz *.ipuz *.jpz *.xd *.txt *.run)"));
    QCOMPARE(chosen, puzzle);
    // The next chooser opens where this one ended.
    const QSettings settings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
    // init() cleared this key and the test never sets it, so the value can only come from the
    // chooser.
    QCOMPARE(QDir(settings.value(QStringLiteral("chooser/lastFolder")).toString()),
             QDir(home.filePath(QStringLiteral("Downloads"))));
}

void ChooserTest::cancellingChoosesNothingAndKeepsTheFolder()
{
    const QDir home(Home());
    QVERIFY(home.mkpath(QStringLiteral("xwords")));
    Remember(home.filePath(QStringLiteral("xwords")));
    QString directory;
    const QString chosen = Choose([&](QFileDialog *dialog) {
        directory = dialog->directory().absolutePath();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(chosen, QString());
    QCOMPARE(QDir(directory), QDir(home.filePath(QStringLiteral("xwords"))));
    // Without the remembered folder the answer would be home, as no Downloads was made, so this
    // proves the setting survived the cancel.
    QCOMPARE(QDir(ChooserStartFolder()), QDir(home.filePath(QStringLiteral("xwords"))));
}

QTEST_MAIN(ChooserTest)
#include "tst_chooser.moc"
