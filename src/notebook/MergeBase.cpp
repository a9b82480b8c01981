// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the base of a merge in the state folder, written atomically like the notebook.
#include "notebook/MergeBase.h"

#include "notebook/DataFile.h"
#include "notebook/SafeFile.h"
#include "notebook/VersionHistory.h"

#include <QDir>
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

QString MergeBase::remember(const Notebook &nb)
{
    // Copies share the texts' bytes, so keeping one costs little.
    Notebook copy;
    copy = nb;
    copy.setChangeObserver({});
    m_base = std::move(copy);
    if (m_file.isEmpty())
        return QString();
    if (!QDir().mkpath(QFileInfo(m_file).path()))
        return QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(m_file).path());
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        m_file, [&nb](const SafeFile::Sink &sink) { return DataFile::write(nb, sink); });
    return saved.ok ? QString() : saved.error;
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
