// SPDX-License-Identifier: MIT
// The main of a folder's test program: `PROGRAM CLASS [QT TEST ARGUMENT...]`
// runs the test class CLASS as its own Qt Test program would, with the
// arguments that follow (see TestSuite.h). Without a known class it lists
// the classes and fails.
#include "TestSuite.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace runkelvo_tests {

static std::map<std::string, TestMain> &Registry()
{
    static std::map<std::string, TestMain> tests;
    return tests;
}

int RegisterTest(const char *testClass, TestMain entry)
{
    Registry()[testClass] = entry;
    return 0;
}

} // namespace runkelvo_tests

int main(int argc, char **argv)
{
    const auto &tests = runkelvo_tests::Registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST-CLASS [QT TEST ARGUMENT...]\nTest classes:\n", argv[0]);
        for (const auto &test : tests)
            std::fprintf(stderr, "  %s\n", test.first.c_str());
        return 2;
    }
    // The class's main sees the program's name and the arguments after the class.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
