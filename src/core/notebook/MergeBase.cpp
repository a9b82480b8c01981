// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the base of a merge in the state folder, written atomically like the notebook.
#include "core/notebook/MergeBase.h"

#include "core/notebook/DataFile.h"
#include "core/notebook/SafeFile.h"
#include "core/notebook/VersionHistory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// A base linked to the data file shares its bytes with it: a program that rewrote that file in
// place would change the base too. Beside such a base lies the stamp its file had when linked;
// a base whose file no longer has that stamp is no base at all (a merge without one keeps both
// sides, which loses nothing).
QString stampFileOf(const QString &base)
{
    return base + QStringLiteral(".stamp");
}

QByteArray stampText(const SafeFile::Stamp &stamp)
{
    return QByteArray::number(stamp.device) + ' ' + QByteArray::number(stamp.inode) + ' '
        + QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.mtimeSec) + ' '
        + QByteArray::number(stamp.mtimeNsec) + '\n';
}

bool intact(const QString &base)
{
    QFile stamp(stampFileOf(base));
    if (!stamp.exists())
        return true;
    const SafeFile::Stamp now = SafeFile::stampOf(base);
    return now.exists && stamp.open(QIODevice::ReadOnly) && stamp.read(256) == stampText(now);
}

// Makes `base` a hard link to `written`, if it still has `stamp` (another program may have
// replaced it since it was written) and the file system allows links.
bool linkBase(const QString &base, const QString &written, const SafeFile::Stamp &stamp)
{
    if (written.isEmpty() || !stamp.exists)
        return false;
    const QByteArray temporary = QFile::encodeName(base + QStringLiteral(".jottero-link"));
    ::unlink(temporary.constData());
    if (::link(QFile::encodeName(written).constData(), temporary.constData()) != 0)
        return false;
    if (SafeFile::stampOf(QFile::decodeName(temporary)) != stamp) {
        ::unlink(temporary.constData());
        return false;
    }
    // The stamp goes first: a crash between the two renames leaves the old base with a stamp
    // that does not match, which only costs that base.
    const SafeFile::SaveOutcome kept
        = SafeFile::writeFileAtomically(stampFileOf(base), stampText(stamp));
    if (!kept.ok || ::rename(temporary.constData(), QFile::encodeName(base).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

MergeBase::MergeBase(const QString &file)
    : m_file(file)
{
}

QString MergeBase::fileFor(const QString &stateHome, const QString &dataFile)
{
    const QString key = QFileInfo(VersionHistory::folderFor(stateHome, dataFile)).fileName();
    return stateHome + QStringLiteral("/merge-base/") + key + QStringLiteral(".dat");
}

QString MergeBase::earlierFolder() const
{
    return m_file + QStringLiteral(".earlier");
}

QString MergeBase::remember(const Notebook &nb, const QString &written,
                            const SafeFile::Stamp &stamp)
{
    rememberInMemory(nb);
    return storeFile(m_file, nb, written, stamp);
}

void MergeBase::rememberInMemory(const Notebook &nb)
{
    Notebook copy = nb.detachedCopy();
    if (m_base && m_file.isEmpty()) {
        m_earlier.prepend(*m_base);
        while (m_earlier.size() > KeptEarlier)
            m_earlier.removeLast();
    }
    m_base = std::move(copy);
}

QString MergeBase::storeFile(const QString &file, const Notebook &nb, const QString &written,
                             const SafeFile::Stamp &stamp)
{
    if (file.isEmpty())
        return QString();
    const QString earlierName = file + QStringLiteral(".earlier");
    if (!QDir().mkpath(earlierName))
        return QStringLiteral("the folder %1 cannot be made").arg(earlierName);
    // The base it replaces goes among the earlier ones by a rename, which costs no writing.
    if (QFileInfo::exists(file)) {
        const QString name = QStringLiteral("%1.dat").arg(QDateTime::currentMSecsSinceEpoch(), 16,
                                                          10, QLatin1Char('0'));
        const QString earlier = QDir(earlierName).filePath(name);
        QFile::rename(file, earlier);
        if (QFileInfo::exists(stampFileOf(file)))
            QFile::rename(stampFileOf(file), stampFileOf(earlier));
        QDir folder(earlierName);
        const QStringList kept = folder.entryList({ QStringLiteral("*.dat") }, QDir::Files,
                                                  QDir::Name | QDir::Reversed);
        for (qsizetype i = KeptEarlier; i < kept.size(); ++i) {
            folder.remove(kept.at(i));
            folder.remove(kept.at(i) + QStringLiteral(".stamp"));
        }
    }
    if (linkBase(file, written, stamp))
        return QString();
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        file, [&nb](const SafeFile::Sink &sink) { return DataFile::write(nb, sink); });
    // A base of its own bytes needs no stamp; a stale one would only make it unusable.
    if (saved.ok)
        QFile::remove(stampFileOf(file));
    return saved.ok ? QString() : saved.error;
}

void MergeBase::rememberUnchanged(const Notebook &nb)
{
    m_base = nb.detachedCopy();
}

bool MergeBase::isLinkTo(const SafeFile::Stamp &stamp) const
{
    return !m_file.isEmpty() && stamp.exists && SafeFile::stampOf(m_file) == stamp
        && QFileInfo::exists(stampFileOf(m_file)) && intact(m_file);
}

bool MergeBase::fileHolds(const Notebook &nb) const
{
    if (m_file.isEmpty() || !intact(m_file))
        return false;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Compared piece by piece as the writer makes them; the first difference ends it.
    QByteArray kept;
    const bool same = DataFile::write(nb, [&file, &kept](QByteArrayView piece) {
        kept.resize(piece.size());
        return file.read(kept.data(), piece.size()) == piece.size()
            && QByteArrayView(kept) == piece;
    });
    return same && file.atEnd();
}

QList<Notebook> MergeBase::earlier() const
{
    if (m_file.isEmpty())
        return m_earlier;
    QList<Notebook> found;
    const QDir folder(earlierFolder());
    const QStringList kept
        = folder.entryList({ QStringLiteral("*.dat") }, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : kept) {
        if (!intact(folder.filePath(name)))
            continue;
        const SafeFile::ReadOutcome read = SafeFile::readRegularFile(folder.filePath(name));
        Notebook nb;
        QString error;
        if (read.ok && DataFile::read(read.bytes, nb, &error))
            found.append(nb);
    }
    return found;
}

std::optional<Notebook> MergeBase::recall() const
{
    if (m_base)
        return m_base;
    if (m_file.isEmpty() || !intact(m_file))
        return std::nullopt;
    const SafeFile::ReadOutcome read = SafeFile::readRegularFile(m_file);
    Notebook nb;
    QString error;
    if (!read.ok || !DataFile::read(read.bytes, nb, &error))
        return std::nullopt;
    return nb;
}
