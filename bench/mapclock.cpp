// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the programs bench/startup.sh starts: notes the process's CPU time at the
// moment it asks the X server to map its first window, so that the figure is the work done
// before the window appears and nothing the program does after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

namespace {

// The two types of libxcb's call, by layout, so that no X development files are needed.
struct Cookie
{
    unsigned int sequence;
};
using MapWindow = Cookie (*)(void *connection, std::uint32_t window);

} // namespace

extern "C" __attribute__((visibility("default"))) Cookie xcb_map_window(void *connection,
                                                                        std::uint32_t window)
{
    static bool noted = false;
    if (!noted) {
        noted = true;
        timespec cpu {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        if (const char *path = std::getenv("JOTTERO_BENCH_MAPCLOCK")) {
            if (FILE *out = std::fopen(path, "w")) {
                std::fprintf(out, "%lld\n",
                             static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000);
                std::fclose(out);
            }
        }
    }
    static const auto next = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    return next(connection, window);
}
