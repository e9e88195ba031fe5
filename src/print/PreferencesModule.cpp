// SPDX-License-Identifier: MIT
// Edit > Preferences…, in the module the player loads on demand: one row a
// setting, each change taken at once, as desktop preferences usually are,
// and a Close button.
#include "PrintModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

namespace {
// The rows, in the order of PREFERENCE_KEYS: the label and what the two
// values do; a row without the two texts is a check box.
struct TPreferenceRow {
    const char *Label;
    const char *Choices[2];
};
const TPreferenceRow PREFERENCE_ROWS[PREFERENCE_COUNT] = {
    {"&Space bar:", {"Clears the square", "Switches between across and down"}},
    {"&Backspace:", {"Steps back", "Erases and steps back"}},
    {"&Arrow keys:", {"Move", "Turn to their direction first"}},
    {"At a &word's end:", {"Stay", "Go on to the next clue"}},
    {"S&kip filled squares", {}},
    {"&Downs only (hide the across clues)", {}},
    {"&Hide the puzzle while paused", {}},
};
} // namespace

void RunKelvoPreferences(QWidget *parent, const TPreferences *current, TApplyPreferences apply)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Preferences"));
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    auto *rows = new QFormLayout(&dialog);
    TPreferences chosen = *current;
    for (int i = 0; i < PREFERENCE_COUNT; ++i) {
        const TPreferenceKey &key = PREFERENCE_KEYS[i];
        const TPreferenceRow &row = PREFERENCE_ROWS[i];
        auto change = [&chosen, field = key.Field, parent, apply](bool on) {
            chosen.*field = on;
            apply(parent, &chosen);
        };
        QWidget *control = nullptr;
        if (row.Choices[0]) {
            auto *box = new QComboBox(&dialog);
            box->addItems({QString::fromUtf8(row.Choices[0]), QString::fromUtf8(row.Choices[1])});
            box->setCurrentIndex(chosen.*key.Field ? 1 : 0);
            QObject::connect(box, &QComboBox::currentIndexChanged, &dialog,
                             [change](int index) { change(index == 1); });
            auto *label = new QLabel(QString::fromUtf8(row.Label), &dialog);
            label->setBuddy(box);
            rows->addRow(label, box);
            control = box;
        } else {
            auto *check = new QCheckBox(QString::fromUtf8(row.Label), &dialog);
            check->setChecked(chosen.*key.Field);
            QObject::connect(check, &QCheckBox::toggled, &dialog, change);
            rows->addRow(check);
            control = check;
        }
        control->setObjectName(QString::fromLatin1(key.Key));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    rows->addRow(buttons);
    dialog.exec();
}
