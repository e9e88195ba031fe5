// SPDX-License-Identifier: MIT
// The entries a test program records under names while it starts (its test
// classes, its fuzz targets), for its main to find the one its first
// argument names.
#pragma once

#include <cstdio>
#include <map>
#include <string>

template <typename Entry>
class TNamedEntries {
public:
    static std::map<std::string, Entry> &All()
    {
        static std::map<std::string, Entry> entries;
        return entries;
    }

    // Records `entry`; the value only serves to run this at start-up.
    static int Add(const char *name, Entry entry)
    {
        All()[name] = entry;
        return 0;
    }

    // The entry argv[1] names, or null after a usage line and the names on
    // standard error.
    static Entry Find(int argc, char **argv, const char *usage, const char *what)
    {
        const auto found = argc > 1 ? All().find(argv[1]) : All().end();
        if (found != All().end())
            return found->second;
        std::fprintf(stderr, "usage: %s %s\n%s:\n", argv[0], usage, what);
        for (const auto &entry : All())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return nullptr;
    }
};
