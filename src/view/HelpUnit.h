// SPDX-License-Identifier: MIT
// The help window: a small tool window that stays on top and shows the help
// picture.
#pragma once

#include "logic/Preferences.h"

#include <QLabel>
#include <QWidget>

class QKeyEvent;
class TRunKelvoForm1;

// The keys of the tools beyond the tool bar's, as the help window lists them.
QString ToolKeysText();
// The keys the desktop application's preferences set, as they are set.
QString PreferredKeysText(const TPreferences &preferences);

class THelpForm : public QWidget {
public:
    explicit THelpForm(TRunKelvoForm1 *owner);
    QLabel *Image1;

    void FormClose();
    // F1 or Escape closes the window and gives the keyboard back to the
    // main window; returns true for the keys it takes.
    bool KeyFromSolver(const QKeyEvent &event);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TRunKelvoForm1 *Owner;
};
