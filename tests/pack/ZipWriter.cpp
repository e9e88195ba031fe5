// SPDX-License-Identifier: MIT
#include "ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

// Packs the members into a ZIP file in a temporary folder, which goes away on return, and hands
// back the bytes.
QByteArray Zip(const std::vector<std::pair<std::string, std::string>> &members, bool stored)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("archive.zip"));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot write a ZIP archive");
    for (const auto &[name, content] : members) {
        // The content is not copied, and the 0 leaves it with the caller; libzip reads it in
        // zip_close, so the members must live until then.
        zip_source_t *source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        if (stored && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            qFatal("cannot store a file in a ZIP archive");
    }
    // The archive is written on closing, so it can be read only after this.
    if (zip_close(archive) != 0)
        qFatal("cannot write a ZIP archive");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the ZIP archive written");
    return file.readAll();
}
