// SPDX-License-Identifier: MIT
#include "MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

// Builds the box on the stack and blocks the caller in its event loop until it is dismissed.
QString ApplicationTitle = QStringLiteral("RunKelvo");

void ShowMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("RunKelvoMessage"));
    // Sized before it is placed, since centring uses the box's own rect.
    box.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - box.rect().center());
    }
    box.exec();
}
