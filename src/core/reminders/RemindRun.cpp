// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder run: a read of the data file, the notices, and a wait for their answers.
#include "core/reminders/RemindRun.h"

#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/platform/DesktopNotifications.h"
#include "core/platform/StateFolder.h"
#include "core/reminders/DueNotifier.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

// Reads the notebook, posts its due notices, then runs a local event loop until they are answered
// or the wait runs out. Only a read failure returns 1; no data file, nothing due, a missing server
// and a timeout all return 0.
int RemindRun::run(const QString &folder, const QString &program, const QDBusConnection &bus,
                   int longestWaitMs, QTextStream &err)
{
    const QString dataPath = QDir(folder).absoluteFilePath(QString::fromLatin1(DataFileName));
    QFile file(dataPath);
    // No notebook yet: nothing is due.
    if (!file.exists())
        return 0;
    Notebook nb;
    QString error;
    // The message is the reader's own error when it gave one, otherwise the file's error string,
    // which also covers a failed open.
    if (!file.open(QIODevice::ReadOnly) || !DataFile::read(file, nb, &error)) {
        err << "jottero: cannot read " << dataPath << ": "
            << (error.isEmpty() ? file.errorString() : error) << '\n';
        err.flush();
        return 1;
    }
    file.close();

    DesktopNotifications notifications(bus);
    // The notice record is named from the state folder and the data file's canonical path, so the
    // same notebook reached by another path shares one record of what was told today; false
    // because this run only reads the notebook.
    DueNotifier notifier(nb, notifications,
                         NoticeRecord(NoticeRecord::fileFor(
                             StateFolder::path(), QFileInfo(dataPath).canonicalFilePath())),
                         false);
    QEventLoop loop;
    // Quits once nothing waits for the server and either every notice is closed or the server
    // offers no actions.
    const auto quitWhenAnswered = [&] {
        // Informational notices (no actions) leave nothing to wait for once they are shown.
        if (notifier.waitingCount() == 0
            && (notifier.openCount() == 0 || !notifications.serverOffersActions()))
            loop.quit();
    };
    QObject::connect(&notifications, &DesktopNotifications::serverMissing, &loop,
                     &QEventLoop::quit);
    // Queued, so the check runs from the loop after the notifier's emitting code has finished,
    // with the counts as it leaves them.
    QObject::connect(&notifier, &DueNotifier::taken, &loop, quitWhenAnswered, Qt::QueuedConnection);
    QObject::connect(&notifier, &DueNotifier::closed, &loop, quitWhenAnswered,
                     Qt::QueuedConnection);
    // Only the "default" action on a notice this notifier posted starts the program; other notices
    // on the bus are ignored.
    QObject::connect(&notifications, &DesktopNotifications::actionInvoked, &loop,
                     [&](uint id, const QString &action) {
                         if (notifier.isPosted(id) && action == QLatin1String("default"))
                             QProcess::startDetached(program, { folder });
                     });
    // Nothing was posted, so there is nothing to wait for.
    if (notifier.tellDue() == 0)
        return 0;
    // Bounds the wait even if the server never answers or closes a notice.
    QTimer::singleShot(longestWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return 0;
}
