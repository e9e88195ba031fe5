// SPDX-License-Identifier: MIT
// Readable QCOMPARE failures for the byte strings of the core: bytes outside
// printable ASCII are shown as \xNN, and string lists one element a line.
#pragma once

#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace unittest {
inline std::string Escaped(const std::string &bytes)
{
    std::string out = "\"";
    for (unsigned char b : bytes) {
        if (b == '\\' || b == '"') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b >= 32 && b < 127) {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out + "\"";
}
} // namespace unittest

namespace QTest {
template <>
inline char *toString(const std::string &bytes)
{
    return qstrdup(unittest::Escaped(bytes).c_str());
}

template <>
inline char *toString(const std::vector<std::string> &lines)
{
    std::string out = "{";
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? ",\n    " : "") + unittest::Escaped(lines[i]);
    return qstrdup((out + "}").c_str());
}
} // namespace QTest

// Grid rows of a data table, as the bytes of the record.
inline std::vector<std::string> Rows(const QByteArrayList &rows)
{
    std::vector<std::string> out;
    for (const QByteArray &row : rows)
        out.push_back(row.toStdString());
    return out;
}

inline std::string Bytes(const QByteArray &bytes)
{
    return bytes.toStdString();
}
