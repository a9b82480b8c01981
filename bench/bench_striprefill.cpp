// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Refilling a shown strip of 50 tabs: TabStrip's rebuild (clear, add, caption, image, select)
// against the same rebuild of a bare QTabBar, alternately, medians of CPU and wall time.
// Usage: bench_striprefill [TABS] [RUNS]   (defaults 50, 400)
#include "gui/mainwindow/LampIcons.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Reads only the calling thread's CPU clock, so work on other threads is left out, and returns
// seconds times 1e9 plus the nanoseconds.
double threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Takes its own copy to sort and picks the upper middle element, so with 4 values it returns the
// one at index 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Times
{
    std::vector<double> cpu;
    std::vector<double> wall;
};

// Times one rebuild in milliseconds. Each call appends one entry to both vectors, so cpu and wall
// stay the same length.
void measure(Times &times, const std::function<void()> &rebuild)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuNs();
    rebuild();
    times.cpu.push_back((threadCpuNs() - cpu) / 1e6);
    times.wall.push_back(double(wall.nsecsElapsed()) / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tabs = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 400;

    QWidget window;
    window.resize(433, 120);
    // Both bars as the group strip is set up: small icons, no base line, natural widths.
    auto *bare = new QTabBar(&window);
    bare->setGeometry(0, 0, 433, 40);
    bare->setIconSize(QSize(6, 16));
    bare->setDrawBase(false);
    bare->setExpanding(false);
    auto *strip = new TabStrip(&window);
    strip->setGeometry(0, 60, 433, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    QStringList names;
    for (int i = 1; i <= tabs; ++i)
        names << QStringLiteral("Group %1").arg(i);

    Times bareTimes;
    Times stripTimes;
    // Bare and strip rebuilds take turns within each run, so any drift in the machine's load
    // weighs on both alike. Events are processed after each pair, so pending paints run outside
    // the measured spans.
    for (int run = 0; run < runs; ++run) {
        measure(bareTimes, [&] {
            while (bare->count() > 0)
                bare->removeTab(bare->count() - 1);
            for (int i = 0; i < tabs; ++i)
                bare->addTab(lampIcon(1 + i % 7), names.at(i));
            // The selected tab moves on each run: with 50 tabs, run 53 selects index 3. TabStrip
            // counts positions from 1, so it gets 1 + run % tabs to match.
            bare->setCurrentIndex(run % tabs);
        });
        measure(stripTimes, [&] {
            strip->Clear();
            for (int p = 1; p <= tabs; ++p) {
                strip->Add();
                strip->setCaption(p, names.at(p - 1));
                // The image numbers cycle through 1 to 7, the same as the bare bar's icons.
                // Position 9 gets 1 + 8 % 7 = 2, as bare index 8 does.
                strip->setImage(p, 1 + (p - 1) % 7);
            }
            strip->select(1 + run % tabs);
        });
        QCoreApplication::processEvents();
    }
    const double bareCpu = median(bareTimes.cpu), stripCpu = median(stripTimes.cpu);
    const double bareWall = median(bareTimes.wall), stripWall = median(stripTimes.wall);
    std::printf("%d tabs, %d runs each (medians)\n", tabs, runs);
    std::printf("bare QTabBar: %7.3f ms CPU %7.3f ms wall\n", bareCpu, bareWall);
    std::printf("TabStrip:     %7.3f ms CPU %7.3f ms wall\n", stripCpu, stripWall);
    // A ratio above 1 means TabStrip's rebuild costs that many times the bare bar's.
    std::printf("ratio:        %7.2f     CPU %7.2f      wall\n", stripCpu / bareCpu,
                stripWall / bareWall);
    return 0;
}
