// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the CPU time of the idle main window against that of an idle open in-place entry.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <ctime>

namespace {

constexpr int MeasureMs = 5000;

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void spinEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "cannot use a temporary folder\n");
        return 1;
    }
    Notebook notebook;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(notebook, store, windowHistory);
    if (!store.LoadData(notebook, window))
        return 1;
    window.Load();
    window.show();
    window.activateWindow();
    window.upTab()->setFocus(Qt::OtherFocusReason);
    // Let showing, activation and focus settle before anything is measured.
    spinEventLoop(500);

    const double idleStart = processCpuSeconds();
    spinEventLoop(MeasureMs);
    const double idleCpu = processCpuSeconds() - idleStart;

    // The CPU time is read again when Enter is sent, so the work of applying the name and saving
    // the file is reported apart from the waiting.
    double atEnter = 0;
    QTimer::singleShot(MeasureMs, Qt::PreciseTimer, &window, [&window, &atEnter] {
        atEnter = processCpuSeconds();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(window.upTab(), &enter);
    });
    QElapsedTimer wall;
    wall.start();
    const double entryStart = processCpuSeconds();
    window.RenameTab(TabKind::Group);
    const double entryEnd = processCpuSeconds();
    const qint64 entryWallMs = wall.elapsed();
    const double entryCpu = atEnter - entryStart;

    std::printf("idle window:      %.4f s CPU over %d ms\n", idleCpu, MeasureMs);
    std::printf("idle open entry:  %.4f s CPU over %d ms\n", entryCpu, MeasureMs);
    std::printf("ending the entry: %.4f s CPU (apply, refill tabs, save); entry took %lld ms\n",
                entryEnd - atEnter, static_cast<long long>(entryWallMs));
    if (idleCpu > 0)
        std::printf("ratio entry/idle: %.2f\n", entryCpu / idleCpu);
    else
        std::printf("ratio entry/idle: n/a (idle CPU time was zero)\n");

    window.close();
    return 0;
}
