// SPDX-License-Identifier: MIT
// The tests of a folder build into one program, a few sources to a unit, so
// that the headers and the templates the tests share are compiled once per
// unit rather than once per test. Each test source stays a Qt Test program
// of its own: it ends with QTEST_MAIN, QTEST_GUILESS_MAIN or
// QTEST_APPLESS_MAIN as usual. The build includes this header before each
// source, and it turns that main into an entry of the folder's program,
// started by the test class's name (see SuiteMain.cpp). The entry sets up the
// same application and runs the class exactly as the main it replaces.
#pragma once

#include "NamedEntries.h"

#include <QTest>

namespace runkelvo_tests {
using TestMain = int (*)(int argc, char **argv);
} // namespace runkelvo_tests

// Qt Test's own expansion of the three macros, but as a named function.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                       \
    static int TestObject##_main(int argc, char *argv[])                          \
    {                                                                             \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();        \
        __VA_ARGS__                                                               \
        TestObject tc;                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                \
        return QTest::qExec(&tc, argc, argv);                                     \
    }                                                                             \
    [[maybe_unused]] static const int TestObject##_registered =                   \
        TNamedEntries<runkelvo_tests::TestMain>::Add(#TestObject, TestObject##_main);
