// SPDX-License-Identifier: MIT
// Whole files written and read back in one call, for the tests of the
// progress file and its folders.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes, or "<unreadable>".
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
