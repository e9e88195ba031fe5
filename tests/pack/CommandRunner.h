// SPDX-License-Identifier: MIT
// Running runkelvo-pack as the user does, and the files around it. The test
// target defines PACKER_PATH.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TRun {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

TRun RunPacker(const QString &folder, const QStringList &arguments);

// How the packer's standard streams are joined, and how long it may take.
struct TStreams {
    QByteArray Input;  // written to its standard input (a pipe), which is then closed
    QString OutputFile; // its standard output goes to this file instead of TRun::Out
    QString ErrorFile;  // likewise its standard error
    int TimeoutMs = 60000; // a run that takes longer is killed and gives Exit -1
    // A program and its arguments that run the packer (strace injecting a
    // fault, setpriv as another user); its exit status is taken as the packer's.
    QStringList Wrapper;
};
TRun RunPacker(const QString &folder, const QStringList &arguments, const TStreams &streams);

void WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
QStringList FolderContents(const QString &folder);

// A stand-in player: recognisable bytes, none of them zero at the end, so
// the padding that follows can be told apart. `seed` makes players differ.
QByteArray FakePlayer(int size, int seed = 0);

// Runs a Python 3 script on a file (its path the script's sys.argv[1]); its
// standard output, trimmed. A script that fails says why on the log.
QString RunPython(const char *script, const QString &path);

// The start of a Python 3 script that checks a .puz file independently of
// the packer: every checksum recomputed from the format's description into
// `ok`, and `state`, `title`, `clues` and `sections` (name and body pairs)
// read for the rest of the script to print.
extern const char *const PUZ_CHECK_PY;
