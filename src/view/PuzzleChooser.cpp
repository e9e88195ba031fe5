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

// Both candidates are tested with isDir, so an empty, stale or unmounted path falls through to the
// next one and the home folder needs no test.
QString ChooserStartFolder()
{
    const QSettings settings(SETTINGS_NAME, SETTINGS_NAME);
    const QString last = settings.value(LAST_FOLDER_KEY).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString home = QDir::homePath();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // When the platform reports the home folder itself as the download location, the comparison
    // skips it and the last return gives the same folder.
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
    // The second test keeps constFirst below from being called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    QSettings settings(SETTINGS_NAME, SETTINGS_NAME);
    // Only the folder is stored: choosing /a/b/c.puz saves /a/b. A cancelled dialog returns
    // earlier and leaves the old value.
    settings.setValue(LAST_FOLDER_KEY, QFileInfo(chosen).absolutePath());
    return chosen;
}
