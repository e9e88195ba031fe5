// SPDX-License-Identifier: MIT
// Edit > Preferences… in the desktop application: the dialog of the module
// the player loads on demand, whose choices take effect at once, are kept in
// the settings and keep step with the View menu.
#include "PlayerFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace Fixture;

namespace {
QString Setting(const char *key)
{
    return QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo")).value(QLatin1String(key)).toString();
}

// Opens Edit > Preferences… and hands the dialog to `drive`, then closes it
// with its Close button. False when no dialog showed.
bool WithPreferences(TPlayer &p, const std::function<void(QDialog *)> &drive)
{
    QAction *item = MenuItem(p.Form(), QStringLiteral("Edit"), QStringLiteral("Preferences…"));
    return item && AnswerDialog(QDialog::staticMetaObject, [item] { item->trigger(); }, [&drive](QDialog *dialog) {
               drive(dialog);
               if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                   buttons->button(QDialogButtonBox::Close)->click();
           });
}
} // namespace

class PreferencesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void cleanup()
    {
        QCOMPARE(TakeUnexpectedBoxes(), QStringList());
        ForgetSettings();
    }

    void eachChoiceTakesEffectAtOnceAndIsKept();
    void dialogShowsTheSettingsAndTheViewMenusChoices();
};

void PreferencesDialogTest::eachChoiceTakesEffectAtOnceAndIsKept()
{
    ForgetSettings();
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 1);
    const QString firstAcross = form.AcrList->item(0)->text();
    QStringList seen;
    QVERIFY(WithPreferences(p, [&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
        for (const char *key : {"SpaceBar", "Backspace", "ArrowKeys", "WordEnd"}) {
            auto *box = dialog->findChild<QComboBox *>(QLatin1String(key));
            QVERIFY2(box && box->currentIndex() == 0 && box->count() == 2, key);
            box->setCurrentIndex(1);
            seen << QLatin1String(key) + QLatin1Char('=') + Setting(key);
        }
        for (const char *key : {"SkipFilledSquares", "DownsOnly", "PauseHidesPuzzle"}) {
            auto *check = dialog->findChild<QCheckBox *>(QLatin1String(key));
            QVERIFY2(check, key);
            check->click();
            seen << QLatin1String(key) + QLatin1Char('=') + Setting(key);
        }
        // While the dialog is open, the window behind it has changed.
        QCOMPARE(form.AcrList->item(0)->text(), QStringLiteral("  1"));
        QVERIFY(MenuItem(form, QStringLiteral("View"), QStringLiteral("Skip Filled Squares"))->isChecked());
        QVERIFY(MenuItem(form, QStringLiteral("View"), QStringLiteral("Downs Only"))->isChecked());
    }));
    QCOMPARE(seen, (QStringList{"SpaceBar=turn", "Backspace=erase", "ArrowKeys=turn", "WordEnd=next",
                                "SkipFilledSquares=true", "DownsOnly=true", "PauseHidesPuzzle=false"}));
    // Space now turns: A then B go down from (1,1).
    QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_Space);
    p.Type(QStringLiteral("ab"));
    QCOMPARE(p.Entries(1), QStringLiteral("A.#.."));
    QCOMPARE(p.Entries(2), QStringLiteral("B#..."));
    // Switched back in the dialog, the across clues come back.
    QVERIFY(WithPreferences(p, [](QDialog *dialog) { dialog->findChild<QCheckBox *>(QStringLiteral("DownsOnly"))->click(); }));
    QCOMPARE(form.AcrList->item(0)->text(), firstAcross);
    QCOMPARE(Setting("DownsOnly"), QStringLiteral("false"));
}

// A file with values the dialog does not know opens it at the defaults, and
// leaves those values alone until the solver chooses.
void PreferencesDialogTest::dialogShowsTheSettingsAndTheViewMenusChoices()
{
    ForgetSettings();
    {
        QSettings settings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
        settings.setValue(QStringLiteral("SpaceBar"), QStringLiteral("sideways"));
        settings.setValue(QStringLiteral("WordEnd"), QStringLiteral("next"));
        settings.setValue(QStringLiteral("PauseHidesPuzzle"), QStringLiteral("maybe"));
    }
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    MenuItem(p.Form(), QStringLiteral("View"), QStringLiteral("Skip Filled Squares"))->trigger();
    QVERIFY(WithPreferences(p, [](QDialog *dialog) {
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("SpaceBar"))->currentIndex(), 0);
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("WordEnd"))->currentIndex(), 1);
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("PauseHidesPuzzle"))->isChecked());
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("SkipFilledSquares"))->isChecked());
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("DownsOnly"))->isChecked());
    }));
    QCOMPARE(Setting("SpaceBar"), QStringLiteral("sideways"));
    QCOMPARE(Setting("PauseHidesPuzzle"), QStringLiteral("maybe"));
}

QTEST_MAIN(PreferencesDialogTest)
#include "tst_prefsdialog.moc"
