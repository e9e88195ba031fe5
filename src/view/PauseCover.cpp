// SPDX-License-Identifier: MIT
// The pause cover of the desktop application: one plain widget over the
// whole window below the menu bar, raised above the grid, the clue lists,
// the clue bar and the headings, so that a paused puzzle cannot be read; the
// texts screen readers are given go blank with it. A puzzle program has no
// menu bar and is never covered.
#include "RunKelvoUnit1.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWindow>
#include <QMenuBar>

void TRunKelvoForm1::WatchFocusForCover()
{
    // The application's active window has changed when this is called.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { UpdatePauseCover(); });
}

void TRunKelvoForm1::UpdatePauseCover()
{
    // Another program has the focus: a window of this application (a dialog,
    // the help window) keeps the puzzle in view.
    const bool away = EverActive && !Timer.IsActive() && !QApplication::activeWindow();
    const bool cover = MenuBar && FullPuzzle.Width >= 1 && !Timer.IsSolved() && !Closing
        && (Timer.IsPaused() || away) && Preferences.PauseHidesPuzzle;
    if (cover != Covered && !PauseCover) {
        // Rich text: a heading, and how to go on below it.
        PauseCover = new QLabel(QStringLiteral("<h1>Paused</h1>Press any key or click to resume"), this);
        PauseCover->setObjectName(QStringLiteral("PauseCover"));
        PauseCover->setAlignment(Qt::AlignCenter);
        PauseCover->setAutoFillBackground(true);
        PauseCover->setAccessibleName(QStringLiteral("Paused"));
        PauseCover->setAccessibleDescription(QStringLiteral("Press any key or click to resume"));
    }
    if (PauseCover)
        PauseCover->setGeometry(0, MenuBar->height(), width(), height() - MenuBar->height());
    if (cover == Covered)
        return;
    Covered = cover;
    if (cover) {
        EndKeyReveal();
        PauseCover->raise();
    }
    PauseCover->setVisible(cover);
    AcrList->HideTexts(cover);
    DwnList->HideTexts(cover);
    RepaintClueBar();
    // The squares' names come and go with the grid's rows and columns.
    QAccessibleTableModelChangeEvent reset(GridBox, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
}

void TRunKelvoForm1::EndPauseCover()
{
    if (Timer.IsPaused())
        PauseClick();
    else
        UpdatePauseCover();
}
