// SPDX-License-Identifier: MIT
// The main of a folder's test program: `PROGRAM CLASS [QT TEST ARGUMENT...]`
// runs the test class CLASS as its own Qt Test program would, with the
// arguments that follow (see TestSuite.h). Without a known class it lists
// the classes and fails.
#include "TestSuite.h"

int main(int argc, char **argv)
{
    const runkelvo_tests::TestMain entry =
        TNamedEntries<runkelvo_tests::TestMain>::Find(argc, argv, "TEST-CLASS [QT TEST ARGUMENT...]", "Test classes");
    if (!entry)
        return 2;
    // The class's main sees the program's name and the arguments after the class.
    argv[1] = argv[0];
    return entry(argc - 1, argv + 1);
}
