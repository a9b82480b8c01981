// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Window costs against bare Qt widgets doing the same, measured alternately in one process.
//
//   bench_gui typing MEGABYTES RUNS   one key typed into a task text of that size
//   bench_gui strip RUNS              refilling the group strip at 50 groups
//
// Prints one "sample KEY CPU_MS WALL_MS" line per run; KEY is the row name, with "floor" in
// front for the bare widget.
#include "BenchClock.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <ctime>

namespace {

// Runs `work`, lets the event loop finish what it queued, and prints the CPU and wall time.
template<typename Work> void sample(const QByteArray &key, Work work)
{
    QApplication::processEvents();
    BenchClock::sample(key.constData(), [&work] {
        work();
        QApplication::processEvents();
    });
}

void typeKey(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A task text of about `bytes` bytes: lines of words ending in CR LF, as the file holds them.
QString largeText(qint64 bytes)
{
    const QString line
        = QStringLiteral("call the printer about paper, bring keys and check notes\r\n");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

int typing(Notebook &nb, double megabytes, int runs)
{
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    if (!store.LoadData(nb, window))
        return 1;
    nb.TaskText(1, 1) = largeText(qint64(megabytes * 1000 * 1000));
    window.Load();
    window.show();
    QPlainTextEdit bare;
    bare.setPlainText(
        QString(nb.TaskText(1, 1)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    bare.resize(window.textBox()->size());
    bare.show();
    QApplication::processEvents();
    window.textBox()->moveCursor(QTextCursor::End);
    bare.moveCursor(QTextCursor::End);
    const QByteArray key = "typing" + QByteArray::number(megabytes);
    for (int run = 0; run < runs; ++run) {
        sample("floor" + key, [&bare] { typeKey(&bare); });
        sample(key, [&window] { typeKey(window.textBox()); });
    }
    return 0;
}

int strip(Notebook &nb, int runs)
{
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    if (!store.LoadData(nb, window))
        return 1;
    nb.TextFontName = QStringLiteral("MS Sans Serif");
    nb.TextFontSize = 10;
    nb.sizeFor(MaxGroups);
    nb.GroupCount = MaxGroups;
    for (int g = 1; g <= MaxGroups; ++g) {
        nb.GroupName(g) = QStringLiteral("Group %1").arg(g);
        nb.TaskCount(g) = 1;
        nb.CurrentTask(g) = 1;
        nb.TaskName(g, 1) = QStringLiteral("Task 1");
        nb.AlertDate(g, 1) = NoAlertDate;
    }
    window.Load();
    window.show();
    QTabBar bare;
    bare.resize(window.upTab()->size());
    bare.show();
    QApplication::processEvents();
    for (int run = 0; run < runs; ++run) {
        sample("floorstrip", [&bare, &nb] {
            while (bare.count() > 0)
                bare.removeTab(bare.count() - 1);
            for (int g = 1; g <= nb.GroupCount; ++g)
                bare.addTab(nb.GroupName(g));
            bare.setCurrentIndex(0);
        });
        sample("strip", [&window] { window.FillGroupTabs(); });
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    Notebook nb;
    const QStringList args = QApplication::arguments();
    if (args.value(1) == QLatin1String("typing") && args.size() == 4)
        return typing(nb, args.at(2).toDouble(), args.at(3).toInt());
    if (args.value(1) == QLatin1String("strip") && args.size() == 3)
        return strip(nb, args.at(2).toInt());
    std::fprintf(stderr, "usage: bench_gui typing MEGABYTES RUNS | strip RUNS\n");
    return 2;
}
