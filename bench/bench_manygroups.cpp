// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a notebook with many groups, offscreen in a temporary folder: the time from reading
// the file to the first painted window, its growth per doubling of the groups, and a click on a
// group tab near the end of the strip (the strip repainted) against the same click on a plain
// QTabBar of 50 tabs, which is what a strip ought to cost whatever it holds.
// Usage: bench_manygroups [samples] [GROUPS...]   (default 2000 4000 8000 16000 32767)
// Every count is started 11 times, the counts taking turns, and each figure is a median.
// With "samples", every start and click is also printed as a "sample KEY CPU_MS WALL_MS" line
// for bench.sh: groupsN, groupclickN and floorgroupclick.
#include "BenchClock.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Starts = 11;
constexpr int Clicks = 21;

QByteArray notebookFile(int groups)
{
    QByteArray out = QByteArray::number(groups) + ",\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n";
    for (int g = 1; g <= groups; ++g)
        out += "1,\"Group " + QByteArray::number(g) + "\",1\r\n\"Task\",#1962-01-01#,\"\"\r\n";
    return out;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Figure
{
    std::vector<double> cpu;
    std::vector<double> wall;
};

// Clicks alternately on two tabs of the bar, each click followed by the bar's repaint.
void clickTabs(QTabBar *bar, int first, int second, Figure &figure)
{
    for (int i = 0; i < Clicks; ++i) {
        const int index = i % 2 ? second : first;
        const QPoint at = bar->tabRect(index).center();
        QElapsedTimer wall;
        wall.start();
        const double cpu = BenchClock::cpuMs();
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        bar->repaint();
        figure.cpu.push_back(BenchClock::cpuMs() - cpu);
        figure.wall.push_back(double(wall.nsecsElapsed()) / 1e6);
    }
}

// The floor of a click: a plain QTabBar of 50 tabs, shown as the group strip is.
Figure floorClick()
{
    QWidget window;
    window.resize(433, 60);
    auto *bar = new QTabBar(&window);
    bar->setGeometry(0, 0, 433, 40);
    bar->setIconSize(QSize(6, 16));
    bar->setDrawBase(false);
    bar->setExpanding(false);
    for (int i = 1; i <= 50; ++i)
        bar->addTab(QStringLiteral("Group %1").arg(i));
    window.show();
    Figure figure;
    if (!QTest::qWaitForWindowExposed(&window))
        return figure;
    bar->setCurrentIndex(49);
    clickTabs(bar, 48, 47, figure);
    return figure;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QList<int> counts;
    bool samples = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "samples")
            samples = true;
        else
            counts << QByteArray(argv[i]).toInt();
    }
    const auto printSamples = [samples](const QByteArray &key, const Figure &figure) {
        for (size_t i = 0; samples && i < figure.cpu.size(); ++i)
            std::printf("sample %s %.3f %.3f\n", key.constData(), figure.cpu[i], figure.wall[i]);
    };
    if (counts.isEmpty())
        counts = { 2000, 4000, 8000, 16000, 32767 };

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // One file for each count, each in a folder of its own.
    QStringList paths;
    for (const int groups : counts) {
        const QString folder = dir.filePath(QString::number(groups));
        QDir().mkpath(folder);
        paths << QDir(folder).absoluteFilePath(QString::fromLatin1(DataFileName));
        QFile file(paths.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(notebookFile(groups)) < 0)
            return 1;
    }
    const Figure floor = floorClick();
    printSamples("floorgroupclick", floor);
    std::printf("Median of %d starts and of %d clicks; a click's floor is a plain QTabBar of 50 "
                "tabs: %.2f ms wall, %.2f ms CPU\n",
                Starts, Clicks, median(floor.wall), median(floor.cpu));
    // The counts take turns, forwards and backwards, so that whatever else the machine does
    // meanwhile weighs on every count alike rather than on the ones measured while it lasted.
    std::vector<Figure> starts(size_t(counts.size()));
    std::vector<Figure> clicks(size_t(counts.size()));
    for (int run = 0; run < Starts; ++run) {
        for (qsizetype k = 0; k < counts.size(); ++k) {
            const qsizetype i = run % 2 ? counts.size() - 1 - k : k;
            const int groups = counts.at(i);
            QElapsedTimer wall;
            wall.start();
            const double cpu = BenchClock::cpuMs();
            Notebook notebook;
            NotebookStore store(paths.at(i));
            QUndoStack windowHistory;
            MainWindow window(notebook, store, windowHistory);
            if (!store.LoadData(notebook, window))
                return 1;
            window.Load();
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return 1;
            window.repaint();
            starts[size_t(i)].cpu.push_back(BenchClock::cpuMs() - cpu);
            starts[size_t(i)].wall.push_back(double(wall.nsecsElapsed()) / 1e6);
            if (run == 0) {
                // Near the end, where finding the clicked tab looks at the most tabs.
                TabStrip *strip = window.upTab();
                strip->select(groups);
                QCoreApplication::processEvents();
                clickTabs(strip, groups - 2, groups - 3, clicks[size_t(i)]);
            }
        }
    }
    std::vector<double> startCpu;
    std::vector<double> startWall;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const int groups = counts.at(i);
        const Figure &start = starts[size_t(i)];
        const Figure &click = clicks[size_t(i)];
        printSamples("groups" + QByteArray::number(groups), start);
        printSamples("groupclick" + QByteArray::number(groups), click);
        startCpu.push_back(median(start.cpu));
        startWall.push_back(median(start.wall));
        std::printf("%6d groups: %8.1f ms wall, %8.1f ms CPU to the painted window; a group click "
                    "%6.2f ms wall, %6.2f ms CPU (%.2fx, %.2fx the floor)\n",
                    groups, median(start.wall), median(start.cpu), median(click.wall),
                    median(click.cpu), median(click.wall) / median(floor.wall),
                    median(click.cpu) / median(floor.cpu));
        std::fflush(stdout);
    }
    // Growth per doubling: the ratio of the times raised to one over the doublings between them.
    const auto perDoubling = [&](size_t from, size_t to, const std::vector<double> &times) {
        return std::pow(times[to] / times[from],
                        1.0 / std::log2(double(counts[int(to)]) / counts[int(from)]));
    };
    for (size_t i = 1; i < startCpu.size(); ++i)
        std::printf("growth per doubling %6d -> %6d groups: %.2f wall, %.2f CPU\n",
                    counts[int(i - 1)], counts[int(i)], perDoubling(i - 1, i, startWall),
                    perDoubling(i - 1, i, startCpu));
    if (startCpu.size() > 2)
        std::printf("growth per doubling %6d -> %6d groups: %.2f wall, %.2f CPU\n", counts.first(),
                    counts.last(), perDoubling(0, startCpu.size() - 1, startWall),
                    perDoubling(0, startCpu.size() - 1, startCpu));
    return 0;
}
