// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Due tasks for notifications: chosen by the same status the lamps show.
#include "core/reminders/DueNotices.h"

#include "core/notebook/Notebook.h"
#include "core/operations/AlertStatus.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Two tasks with the same group name and task name share one key, so the record cannot tell them
// apart; for group "Home" and task "Bins" the key is "Home\tBins".
QString DueTask::key() const
{
    // A tab character never appears in a name typed into a tab.
    return groupName + QLatin1Char('\t') + taskName;
}

QList<DueTask> dueTasks(const Notebook &nb)
{
    QList<DueTask> due;
    // Groups and tasks are numbered from 1 up to their counts inclusive, and these indices go into
    // the DueTask as they are.
    for (int g = 1; g <= nb.GroupCount; ++g) {
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            const qint16 status = TaskStatus(nb, g, t);
            // Only the today and overdue statuses pass; the overdue flag is taken from the same
            // status.
            if (status != AlertToday && status != AlertOverdue)
                continue;
            due.append({ g, t, nb.GroupName(g), nb.TaskName(g, t), status == AlertOverdue });
        }
    }
    return due;
}

QString escapeForNotice(const QString &text)
{
    return text.toHtmlEscaped();
}

NoticeText noticeFor(const DueTask &task)
{
    // Names are escaped before being put into the text, so a name holding "<b>" shows literally.
    const QString title
        = task.overdue ? QStringLiteral("Overdue: %1") : QStringLiteral("Due today: %1");
    return { title.arg(escapeForNotice(task.taskName)),
             QStringLiteral("Task \u201C%1\u201D in group \u201C%2\u201D")
                 .arg(escapeForNotice(task.taskName), escapeForNotice(task.groupName)) };
}

NoticeText summaryFor(const QList<DueTask> &tasks)
{
    QStringList names;
    // With five fresh tasks this lists the first three names and adds " and 2 more", under the
    // title "5 tasks are due".
    for (int i = 0; i < tasks.size() && i < MostSingleNotices; ++i)
        names.append(escapeForNotice(tasks.at(i).taskName));
    QString body = names.join(QStringLiteral(", "));
    if (tasks.size() > MostSingleNotices)
        body += QStringLiteral(" and %1 more").arg(tasks.size() - MostSingleNotices);
    return { QStringLiteral("%1 tasks are due").arg(tasks.size()), body };
}

NoticeRecord::NoticeRecord(QString file)
    : m_file(std::move(file))
{
}

QSet<QString> NoticeRecord::toldOn(const QDate &day) const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // First line the day in ISO form, then one key per line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A first line that is not an ISO date equal to `day`, such as yesterday's date or garbage,
    // gives an empty set, so the record starts over each day.
    if (lines.isEmpty()
        || QDate::fromString(QString::fromLatin1(lines.first()), Qt::ISODate) != day)
        return {};
    QSet<QString> keys;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty lines, such as the one after the final line break, are skipped; "\n" sequences are
        // turned back into line breaks, undoing add's escaping.
        if (!lines.at(i).isEmpty())
            keys.insert(QString::fromUtf8(lines.at(i))
                            .replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    }
    return keys;
}

bool NoticeRecord::add(const QDate &day, const QStringList &keys)
{
    // When the file holds another day, toldOn returns nothing, so rewriting it drops that day's
    // keys.
    QSet<QString> all = toldOn(day);
    for (const QString &key : keys)
        all.insert(key);
    QByteArray bytes = day.toString(Qt::ISODate).toLatin1() + '\n';
    for (const QString &key : std::as_const(all)) {
        // Names hold no line breaks, but the record must stay one key per line regardless.
        QString line = key;
        bytes += line.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8() + '\n';
    }
    // The folder may not exist yet, so it is created before the file is opened.
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(bytes);
    // QSaveFile replaces the old file only if commit succeeds; on failure the old file is left as
    // it was.
    return out.commit();
}

QString NoticeRecord::fileFor(const QString &stateFolder, const QString &canonicalDataPath)
{
    // The name uses the first 16 hex characters of the SHA-256 of the UTF-8 path, so a different
    // path string gives its own record file.
    const QByteArray hash
        = QCryptographicHash::hash(canonicalDataPath.toUtf8(), QCryptographicHash::Sha256);
    return QDir(stateFolder)
        .filePath(QStringLiteral("told-%1.txt").arg(QString::fromLatin1(hash.toHex().left(16))));
}
