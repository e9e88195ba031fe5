// SPDX-License-Identifier: MIT
// The preferences as the settings file gives them: two values a key, and
// anything else the default.
#include "logic/Preferences.h"

#include <QTest>

#include <map>
#include <sstream>

namespace {
// The value of every key in PREFERENCE_KEYS' order, as the file would say it.
std::string Values(const TPreferences &preferences)
{
    std::string values;
    // The space goes in front of a value once something is there, so the list has no blank at
    // either end and compares as one string.
    for (const TPreferenceKey &key : PREFERENCE_KEYS)
        values += (values.empty() ? "" : " ") + std::string(PreferenceValue(preferences, key));
    return values;
}
} // namespace

// QTest pairs a slot with the slot of the same name ending in _data, and runs the test once for
// each row that one adds.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyTakesOnlyItsTwoValues_data();
    void eachKeyTakesOnlyItsTwoValues();
};

void PreferencesTest::eachKeyTakesOnlyItsTwoValues_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<std::string>("values");

    // The words stand in the order of PREFERENCE_KEYS, so adding or moving a key there means
    // changing this string and the written-out rows below.
    const std::string defaults = "clear step move stay false false true";
    QTest::newRow("nothing set") << std::string() << defaults;
    QTest::newRow("every second value")
        << std::string("SpaceBar=turn\nBackspace=erase\nArrowKeys=turn\nWordEnd=next\nSkipFilledSquares=true\n"
                       "DownsOnly=true\nPauseHidesPuzzle=false")
        << std::string("turn erase turn next true true false");
    // The first values are the defaults, so this row expects the same string as the row with
    // nothing set.
    QTest::newRow("every first value")
        << std::string("SpaceBar=clear\nBackspace=step\nArrowKeys=move\nWordEnd=stay\nSkipFilledSquares=false\n"
                       "DownsOnly=false\nPauseHidesPuzzle=true")
        << defaults;
    // One bad value does not spoil the rest: sideways leaves SpaceBar at clear, while Backspace
    // still becomes erase.
    QTest::newRow("an unknown value keeps the default beside a good one")
        << std::string("SpaceBar=sideways\nBackspace=erase") << std::string("clear erase move stay false false true");
    // Values are the exact words: neither capitals nor other spellings of true.
    QTest::newRow("near misses") << std::string("SpaceBar=Turn\nWordEnd= next\nDownsOnly=1\nPauseHidesPuzzle=no\n"
                                                "SkipFilledSquares=yes\nArrowKeys=")
                                 << defaults;
    QTest::newRow("unknown and misspelt keys") << std::string("Spacebar=turn\nColour=red\nBackSpace=erase")
                                               << defaults;
}

void PreferencesTest::eachKeyTakesOnlyItsTwoValues()
{
    QFETCH(std::string, file);
    QFETCH(std::string, values);
    std::map<std::string, std::string> settings;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);)
        settings[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    const TPreferences read = ReadPreferences([&settings](const char *key) {
        const auto found = settings.find(key);
        // A key that is not in the file and a key with nothing after its '=' both come out as an
        // empty string, so the reader must take empty as not set.
        return found == settings.end() ? std::string() : found->second;
    });
    QCOMPARE(Values(read), values);
}

QTEST_APPLESS_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
