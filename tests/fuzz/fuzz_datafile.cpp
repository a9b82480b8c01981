// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the data file reader: an accepted file must survive write -> read unchanged,
// with the same bytes whether written whole, in pieces or from decoded texts, and a refused one
// must leave the notebook it was read into untouched.
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    Notebook sentinel;
    sentinel.sizeFor(1);
    sentinel.GroupCount = 1;
    sentinel.GroupName(1) = QStringLiteral("untouched");
    Notebook nb = sentinel;
    QString error;
    if (!DataFile::read(bytes, nb, &error)) {
        if (!(nb == sentinel) || error.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = DataFile::write(nb);
    // Texts still held as the file's bytes are written as their decoded characters would be.
    Notebook decoded = nb;
    for (int g = 1; g <= decoded.GroupCount; ++g) {
        for (int t = 1; t <= decoded.TaskCount(g); ++t)
            decoded.TaskText(g, t) = QString(std::as_const(nb).TaskText(g, t));
    }
    if (DataFile::write(decoded) != written)
        std::abort();
    // The writer that hands its bytes on in pieces writes the very same bytes.
    QByteArray streamed;
    if (!DataFile::write(nb,
                         [&streamed](QByteArrayView piece) {
                             streamed += piece;
                             return true;
                         })
        || streamed != written)
        std::abort();
    Notebook again;
    QString againError;
    if (!DataFile::read(written, again, &againError))
        std::abort();
    again.FirstRun = nb.FirstRun;
    if (!(again == nb) || DataFile::write(again) != written)
        std::abort();
    return 0;
}
