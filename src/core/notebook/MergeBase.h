// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of a merge: the notebook as this program last read or wrote its file, kept in the
// program's state folder (never beside the notebook) and in memory.
#pragma once

#include "core/notebook/Notebook.h"
#include "core/notebook/SafeFile.h"

#include <QList>
#include <QString>

#include <optional>

class MergeBase
{
public:
    // Remembers in memory only.
    MergeBase() = default;
    // Also keeps the base in the file `file`.
    explicit MergeBase(const QString &file);

    // The file for the notebook at `dataFile` under `stateHome` ($XDG_STATE_HOME/jottero), named
    // like its version history's folder.
    static QString fileFor(const QString &stateHome, const QString &dataFile);

    const QString &file() const { return m_file; }

    // The notebook now matches its data file. Returns an empty string, or why the base could
    // not be written (the one in memory is kept all the same).
    // `written`, when given, is the data file just written with exactly the bytes of `nb` and
    // found with `stamp`: the base is then a hard link to it, which costs no second write.
    QString remember(const Notebook &nb, const QString &written = QString(),
                     const SafeFile::Stamp &stamp = SafeFile::Stamp());
    // The notebook holds again what the base already holds (its file read back unchanged): it
    // is kept in place of the copy in memory, so the older bytes can go, and nothing is
    // written.
    void rememberUnchanged(const Notebook &nb);
    // Whether the base's file already holds exactly the bytes of `nb` (as at a start after a
    // clean end), found without writing anything.
    bool fileHolds(const Notebook &nb) const;
    // Whether the base's file is the file found with `stamp` (linked to it at a save) and
    // unchanged since: then it holds that file's bytes.
    bool isLinkTo(const SafeFile::Stamp &stamp) const;
    // The two halves of remember, for a save that writes on another thread: the base in memory
    // (on the thread that owns this object), and the base's file, which touches nothing of the
    // object and may run anywhere.
    void rememberInMemory(const Notebook &nb);
    static QString storeFile(const QString &file, const Notebook &nb,
                             const QString &written = QString(),
                             const SafeFile::Stamp &stamp = SafeFile::Stamp());
    // The last base remembered in this run, or else the one in the state file, if any.
    std::optional<Notebook> recall() const;

    // Earlier bases, newest first (at most KeptEarlier): a conflict copy was made from one of
    // them, which then serves as its base.
    static constexpr int KeptEarlier = 8;
    QList<Notebook> earlier() const;

private:
    QString earlierFolder() const;

    QString m_file;
    std::optional<Notebook> m_base;
    QList<Notebook> m_earlier;
};
