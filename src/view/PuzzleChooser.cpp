// SPDX-License-Identifier: MIT
#include "PuzzleChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// ~/.config/RunKelvo/RunKelvo.conf
const QLatin1String SETTINGS_NAME("RunKelvo");
const QLatin1String LAST_FOLDER_KEY("chooser/lastFolder");
} // namespace

QString ChooserStartFolder()
{
    const QSettings settings(SETTINGS_NAME, SETTINGS_NAME);
    const QString last = settings.value(LAST_FOLDER_KEY).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString home = QDir::homePath();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir(downloads) != QDir(home) && QFileInfo(downloads).isDir())
        return downloads;
    return home;
}

QString ChoosePuzzleFile(QFileDialog::Options options)
{
    QFileDialog dialog(nullptr, QStringLiteral("Open a Crossword"), ChooserStartFolder());
    dialog.setObjectName(QStringLiteral("PuzzleChooser"));
    dialog.setOptions(options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Crossword files (*.puz *.ipuz *.jpz *.xd *.txt *.run)"),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    QSettings settings(SETTINGS_NAME, SETTINGS_NAME);
    settings.setValue(LAST_FOLDER_KEY, QFileInfo(chosen).absolutePath());
    return chosen;
}

QString ChooseSaveFile(QWidget *parent, const QString &name)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), ChooserStartFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Across Lite (*.puz)"), QStringLiteral("ipuz (*.ipuz)"),
                           QStringLiteral("Crossword Compiler (*.jpz)")});
    // "Across Lite (*.puz)" gives "puz".
    auto suffixOf = [](const QString &filter) {
        return filter.mid(filter.lastIndexOf(QLatin1Char('.')) + 1).chopped(1);
    };
    dialog.setDefaultSuffix(QStringLiteral("puz"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().constFirst();
    // "notes.txt" is no crossword file: it becomes "notes.txt.puz".
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix != QLatin1String("puz") && suffix != QLatin1String("ipuz") && suffix != QLatin1String("jpz"))
        chosen += QLatin1Char('.') + suffixOf(dialog.selectedNameFilter());
    return chosen;
}
