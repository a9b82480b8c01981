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

QString MergeBase::remember(const Notebook &nb)
{
    // Copies share the texts' bytes, so keeping one costs little.
    Notebook copy;
    copy = nb;
    copy.setChangeObserver({});
    if (m_base && m_file.isEmpty()) {
        m_earlier.prepend(*m_base);
        while (m_earlier.size() > KeptEarlier)
            m_earlier.removeLast();
    }
    m_base = std::move(copy);
    if (m_file.isEmpty())
        return QString();
    if (!QDir().mkpath(earlierFolder()))
        return QStringLiteral("the folder %1 cannot be made").arg(earlierFolder());
    // The base it replaces goes among the earlier ones by a rename, which costs no writing.
    if (QFileInfo::exists(m_file)) {
        const QString name = QStringLiteral("%1.dat").arg(QDateTime::currentMSecsSinceEpoch(), 16,
                                                          10, QLatin1Char('0'));
        QFile::rename(m_file, QDir(earlierFolder()).filePath(name));
        QDir folder(earlierFolder());
        const QStringList kept = folder.entryList({ QStringLiteral("*.dat") }, QDir::Files,
                                                  QDir::Name | QDir::Reversed);
        for (qsizetype i = KeptEarlier; i < kept.size(); ++i)
            folder.remove(kept.at(i));
    }
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        m_file, [&nb](const SafeFile::Sink &sink) { return DataFile::write(nb, sink); });
    return saved.ok ? QString() : saved.error;
}

void MergeBase::rememberUnchanged(const Notebook &nb)
{
    Notebook copy;
    copy = nb;
    copy.setChangeObserver({});
    m_base = std::move(copy);
}

bool MergeBase::fileHolds(const Notebook &nb) const
{
    if (m_file.isEmpty())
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
    if (m_file.isEmpty())
        return std::nullopt;
    const SafeFile::ReadOutcome read = SafeFile::readRegularFile(m_file);
    Notebook nb;
    QString error;
    if (!read.ok || !DataFile::read(read.bytes, nb, &error))
        return std::nullopt;
    return nb;
}
