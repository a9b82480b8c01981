// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The clocks of the benchmarks: process CPU time, and one printed sample of a piece of work in the
// "sample KEY CPU_MS WALL_MS" form that bench.sh reads.
#pragma once

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

namespace BenchClock {

inline double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs `work` once and prints its CPU and wall time under `key`.
template<typename Work> void sample(const char *key, Work work)
{
    QElapsedTimer wall;
    const double cpu0 = cpuMs();
    wall.start();
    work();
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    std::printf("sample %s %.3f %.3f\n", key, cpuMs() - cpu0, wallMs);
    std::fflush(stdout);
}

} // namespace BenchClock
