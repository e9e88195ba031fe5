// SPDX-License-Identifier: MIT
// The simple message box: modal, the text, one OK button, no icon, the
// application title as caption, centred on the screen.
#pragma once

#include <QString>

// The application title that captions message boxes.
extern QString ApplicationTitle;

void ShowMessage(const QString &text);
