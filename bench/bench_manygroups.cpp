// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a notebook with many groups: the time from reading the file to the first painted
// window, offscreen in a temporary folder. Usage: bench_manygroups [GROUPS...] (default 2000).
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cstdio>
#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QByteArray notebookFile(int groups)
{
    QByteArray out = QByteArray::number(groups) + ",\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    for (int g = 1; g <= groups; ++g)
        out += "1,\"Group " + QByteArray::number(g) + "\",1\r\n\"Task\",#1962-01-01#,\"\"\r\n";
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts << 2000;

    for (const int groups : counts) {
        QTemporaryDir dir;
        if (!dir.isValid() || !QDir::setCurrent(dir.path()))
            return 1;
        QFile file(QStringLiteral("Jottero.dat"));
        if (!file.open(QIODevice::WriteOnly) || file.write(notebookFile(groups)) < 0)
            return 1;
        file.close();

        QElapsedTimer wall;
        wall.start();
        const double cpu = processCpuSeconds();
        {
            Notebook notebook;
            NotebookStore store(
                QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
            QUndoStack windowHistory;
            MainWindow window(notebook, store, windowHistory);
            if (!store.LoadData(notebook, window))
                return 1;
            window.Load();
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return 1;
            window.repaint();
            std::printf("%6d groups: %8.1f ms wall, %8.1f ms CPU to the painted window\n", groups,
                        double(wall.nsecsElapsed()) / 1e6, (processCpuSeconds() - cpu) * 1e3);
            std::fflush(stdout);
        }
    }
    return 0;
}
