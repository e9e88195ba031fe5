// SPDX-License-Identifier: MIT
// Print…: the player loads the printing module, which opens Qt's print
// dialog with the "Print the letters" choice; accepted with a PDF file as
// the printer, the page is printed there, with the letters when chosen.
#include "FullPuzzleFixture.h"
#include "view/Printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {
TFullPuzzle Puzzle(bool withEntry)
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing("CAT/A#O/RAT");
    puzzle.Title = "Printed Cats";
    puzzle.Across = {{1, "Feline"}, {4, "Rodent"}};
    puzzle.Down = {{1, "Auto"}, {3, "Carry-all"}};
    if (withEntry)
        puzzle.SetEntry(1, 1, "C");
    return puzzle;
}

// Runs `act` on the print dialog once it is open.
void WhenDialogOpens(const std::function<void(QPrintDialog *)> &act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(20);
}
} // namespace

class PrintDialogTest : public QObject {
    Q_OBJECT

private slots:
    void printDialogOffersTheLettersTickedOnlyWhenThereAreAny();
    void acceptedToAPdfFileThePageIsPrintedThere();
};

void PrintDialogTest::printDialogOffersTheLettersTickedOnlyWhenThereAreAny()
{
    for (const bool withEntry : {false, true}) {
        bool seen = false;
        bool ticked = !withEntry;
        WhenDialogOpens([&](QPrintDialog *dialog) {
            const auto *letters = dialog->findChild<QCheckBox *>(QStringLiteral("printLetters"));
            seen = letters != nullptr && letters->text().contains(QStringLiteral("letters"));
            ticked = letters && letters->isChecked();
            dialog->reject();
        });
        PrintPuzzle(nullptr, Puzzle(withEntry));
        QVERIFY(seen);
        QCOMPARE(ticked, withEntry);
    }
}

void PrintDialogTest::acceptedToAPdfFileThePageIsPrintedThere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    bool toFile = false;
    WhenDialogOpens([&](QPrintDialog *dialog) {
        // With no printer set up, printing to a file is what the dialog offers.
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        toFile = file && file->isEnabled();
        if (file)
            file->setText(path);
        dialog->accept();
    });
    PrintPuzzle(nullptr, Puzzle(true));
    if (!toFile)
        QSKIP("a printer is set up here: the dialog does not print to a file by default");
    QFile printed(path);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(5) == "%PDF-");
    QVERIFY(printed.size() > 1000);
}

QTEST_MAIN(PrintDialogTest)
#include "tst_printdialog.moc"
