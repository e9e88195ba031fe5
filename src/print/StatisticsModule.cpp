// SPDX-License-Identifier: MIT
// View > Statistics, in the module the player loads on demand: the record of
// solves as a table, newest first, below a summary of it overall and by grid
// size.
#include "PrintModule.h"
#include "SolveStatistics.h"

#include "logic/SolveTimer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {
// A read-only table with `headers`, filled with `rows` of texts.
QTableWidget *TextTable(QWidget *parent, const char *name, const QStringList &headers,
                        const std::vector<QStringList> &rows)
{
    // The parent owns the table, and the table owns the items given to setItem, so nothing is
    // deleted by hand. A row with fewer texts than headers leaves its last cells empty, and
    // surplus texts are ignored.
    auto *table = new QTableWidget(int(rows.size()), int(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < int(headers.size()) && column < rows[size_t(row)].size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(rows[size_t(row)][column]));
    // Has to follow the filling loop, since the widths are measured from the items present. The
    // last column then stretches over whatever width is left.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// A negative time means there is none, as in a summary row without clean solves, and shows as a
// dash.
QString TimeText(int64_t seconds)
{
    return seconds < 0 ? QStringLiteral("–") : QString::fromStdString(FormatSolveTime(seconds));
}

QString SizeText(int width, int height)
{
    return QStringLiteral("%1×%2").arg(width).arg(height);
}
} // namespace

// Reads the record once, builds both tables from that copy and blocks until the dialog is closed.
// A damaged record still opens the dialog. `recordPath` must not be null, as its first character
// is read at once; an empty path means there is no record to open.
void RunKelvoStatistics(QWidget *parent, const char *recordPath)
{
    if (!*recordPath) {
        QMessageBox::warning(parent, QStringLiteral("Statistics"),
                             QStringLiteral("There is no record of solves: RunKelvo has no folder to keep it in."));
        return;
    }
    const TSolveRecordRead read = ReadSolveRecord(recordPath);
    QString note;
    // An error comes with no entries, so the code below needs no separate path: the summary shows
    // just its "All" row and the table of solves is empty. The exact reason goes to stderr, while
    // the window only points there.
    if (!read.Error.empty()) {
        // Shown as empty; the record itself is left for the solver to mend.
        std::fprintf(stderr, "RunKelvo: the record of solves %s is shown as empty because %s.\n", recordPath,
                     read.Error.c_str());
        note = QStringLiteral("The record of solves cannot be read, so it shows as empty: see the messages "
                              "RunKelvo wrote.");
    } else if (read.Entries.empty()) {
        note = QStringLiteral("No puzzle has been finished yet.");
    }

    // The dialog lives on the stack and is the parent of the widgets made below, so they are
    // destroyed with it when this function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("StatisticsDialog"));
    dialog.setWindowTitle(QStringLiteral("Statistics"));
    auto *layout = new QVBoxLayout(&dialog);

    std::vector<QStringList> summaryRows;
    // The row with Width 0 is the overall one and comes first from SummarizeSolves, so "All" heads
    // the table.
    for (const TSolveSummary &summary : SummarizeSolves(read.Entries))
        summaryRows.push_back({summary.Width ? SizeText(summary.Width, summary.Height) : QStringLiteral("All"),
                               QString::number(summary.Solved), QString::number(summary.Clean),
                               TimeText(summary.BestSeconds), TimeText(summary.MedianSeconds)});
    QTableWidget *summary = TextTable(&dialog, "SummaryTable",
                                      {QStringLiteral("Size"), QStringLiteral("Solved"), QStringLiteral("Clean"),
                                       QStringLiteral("Best clean time"), QStringLiteral("Median clean time")},
                                      summaryRows);
    summary->setAccessibleName(QStringLiteral("Summary"));
    // Caps the table near the height of its header and rows, so that it does not take space from
    // the list of solves. The hidden vertical header still keeps the row heights, and its length()
    // is their sum, so this must come after the rows are in place.
    summary->setMaximumHeight(summary->horizontalHeader()->height() + 6
                              + summary->verticalHeader()->length());
    layout->addWidget(summary);

    std::vector<QStringList> solveRows;
    // Entries are stored oldest first; walking backwards puts the newest on top without sorting or
    // changing them.
    for (auto entry = read.Entries.rbegin(); entry != read.Entries.rend(); ++entry)
        solveRows.push_back({QString::fromStdString(entry->Finished.substr(0, 16)).replace(QLatin1Char('T'),
                                                                                          QLatin1Char(' ')),
                             QString::fromStdString(entry->Title), QString::fromStdString(entry->Author),
                             SizeText(entry->Width, entry->Height), TimeText(entry->Seconds),
                             entry->Help ? QString::fromStdString(HelpText(entry->Help)).replace(
                                 QLatin1Char(','), QStringLiteral(", "))
                                         : QStringLiteral("clean")});
    QTableWidget *solves = TextTable(&dialog, "SolvesTable",
                                     {QStringLiteral("Finished"), QStringLiteral("Title"), QStringLiteral("Author"),
                                      QStringLiteral("Size"), QStringLiteral("Time"), QStringLiteral("Help used")},
                                     solveRows);
    solves->setAccessibleName(QStringLiteral("Solves, newest first"));
    // The stretch factor of 1 gives this table the spare height when the dialog grows, as the
    // other widgets have none.
    layout->addWidget(solves, 1);

    if (!note.isEmpty()) {
        auto *label = new QLabel(note, &dialog);
        label->setObjectName(QStringLiteral("StatisticsNote"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close carries the reject role, so the button box emits rejected() rather than accepted().
    // Without this connection the button would not end exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(680, 420);
    dialog.exec();
}
