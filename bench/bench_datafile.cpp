// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Load, save and memory of large notebooks, each against its floor measured in the same run.
//
//   bench_datafile timing SMALL.dat LARGE.dat RUNS   interleaved load/save samples of both files
//   bench_datafile peak [FILE.dat]                   peak memory of the shown window (kB)
//   bench_datafile peakall FILE.dat                  the same after every task was shown once
//   bench_datafile repeat FILE.dat NAME RUNS         loads of one notebook again and again in one
//                                                    process ("loadagainNAME" samples)
//   bench_datafile loop load|save|stream FILE RUNS  only that, for a profiler
//   bench_datafile quotes RUNS                       a task text of 12.8 million double quotes:
//                                                    writing its bytes and saving it
//
// Prints one "sample KEY CPU_MS WALL_MS" line per run, or "peak KB"; bench.sh makes the table.
#include "BenchClock.h"
#include "core/notebook/DataFile.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using BenchClock::sample;

// The floor of a load: the file's bytes read into memory, nothing else.
void readBytes()
{
    QFile file(QString::fromLatin1(DataFileName));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        std::abort();
}

// The floor a load is held to: the file's bytes read into fresh memory backed by huge pages
// (aligned to a huge page, so every page of it is one), then scanned once for the quotes that
// delimit the texts.
void readHugeAndScan()
{
    const int fd = ::open(DataFileName, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        std::abort();
    constexpr size_t huge = 2 * 1024 * 1024;
    const size_t size = (size_t(st.st_size) + huge - 1) / huge * huge;
    // Twice a huge page more than needed, so an aligned start can be cut out of it.
    char *const raw = static_cast<char *>(
        ::mmap(nullptr, size + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (raw == MAP_FAILED)
        std::abort();
    char *const aligned = reinterpret_cast<char *>((uintptr_t(raw) + huge - 1) / huge * huge);
    ::madvise(aligned, size, MADV_HUGEPAGE);
    size_t done = 0;
    while (done < size_t(st.st_size)) {
        const ssize_t n = ::read(fd, aligned + done, size_t(st.st_size) - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
    size_t quotes = 0;
    for (const char *p = aligned, *end = aligned + done;
         (p = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)))) != nullptr; ++p)
        ++quotes;
    if (quotes == 0)
        std::abort();
    ::munmap(raw, size + huge);
}

// The floor of a save that never holds the whole file: the file's bytes handed over through one
// reused buffer of a megabyte, written to a new file, synced, renamed over the old one, and the
// folder synced so the rename lasts.
void streamSyncRename(const QByteArray &bytes)
{
    static QByteArray piece(1024 * 1024, Qt::Uninitialized);
    const int fd = ::open("floor.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    for (qsizetype from = 0; from < bytes.size(); from += piece.size()) {
        const qsizetype n = qMin(piece.size(), bytes.size() - from);
        std::memcpy(piece.data(), bytes.constData() + from, size_t(n));
        qsizetype done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, piece.constData() + done, size_t(n - done));
            if (w <= 0)
                std::abort();
            done += w;
        }
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("floor.tmp", "floor.dat") != 0)
        std::abort();
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0 || ::close(folder) != 0)
        std::abort();
}

// The floor of a save: the same bytes written to a new file, synced, renamed over the old one.
void writeSyncRename(const QByteArray &bytes)
{
    const int fd = ::open("floor.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            std::abort();
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("floor.tmp", "floor.dat") != 0)
        std::abort();
}

int timing(const QString &small, const QString &large, int runs)
{
    // Every sample gets its large buffers fresh from the system, as a starting program does.
    // Left to itself the allocator keeps some freed blocks for reuse, and whichever sample
    // inherits one skips its page faults: the ratios would measure the allocator's history.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    QTemporaryDir dir;
    const QString sizes[2] = { small, large };
    const char *const names[2] = { "10", "30" };
    for (int s = 0; s < 2; ++s) {
        QDir(dir.path()).mkdir(QString::fromLatin1(names[s]));
        if (!QFile::copy(sizes[s],
                         dir.filePath(QString::fromLatin1(names[s])) + QStringLiteral("/")
                             + QString::fromLatin1(DataFileName)))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        for (int s = 0; s < 2; ++s) {
            QDir::setCurrent(dir.filePath(QString::fromLatin1(names[s])));
            const QByteArray key = names[s];
            Notebook nb;
            NotebookStore store(
                QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
            QUndoStack windowHistory;
            MainWindow window(nb, store, windowHistory);
            sample(("read" + key).constData(), readBytes);
            sample(("readhuge" + key).constData(), readHugeAndScan);
            sample(("load" + key).constData(), [&nb, &store, &window] {
                if (!store.LoadData(nb, window))
                    std::abort();
            });
            const QByteArray bytes = DataFile::write(nb);
            sample(("floorsave" + key).constData(), [&bytes] { writeSyncRename(bytes); });
            sample(("streamsave" + key).constData(), [&bytes] { streamSyncRename(bytes); });
            // The store's first save also keeps the previous version (a link, then a read of
            // it into the version history); the saves measured are the ones that follow, as
            // every autosave of a session after its first (each run has a fresh store).
            if (!store.SaveData(nb, window))
                std::abort();
            sample(("save" + key).constData(), [&nb, &store, &window] {
                if (!store.SaveData(nb, window))
                    std::abort();
            });
        }
    }
    return 0;
}

// One process loading the same notebook again and again, as adding or deleting a group does
// (a save, then a load), left to the allocator's own settings; each load against its huge-page
// floor taken just before it.
int repeat(const QString &file, const char *name, int runs)
{
    QTemporaryDir dir;
    if (!QFile::copy(file, dir.filePath(QString::fromLatin1(DataFileName))))
        return 1;
    QDir::setCurrent(dir.path());
    Notebook nb;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    // As the program keeps it: the base for merging in its own file.
    store.setMergeBase(MergeBase(dir.filePath(QStringLiteral("state/merge-base.dat"))));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    const QByteArray key = name;
    for (int run = 0; run < runs; ++run) {
        sample(("readhugeagain" + key).constData(), readHugeAndScan);
        sample(("loadagain" + key).constData(), [&nb, &store, &window] {
            if (!store.LoadData(nb, window))
                std::abort();
        });
    }
    return 0;
}

// The worst text for the writer: every character doubles.
int quotes(int runs)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    Notebook nb;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    if (!store.LoadData(nb, window))
        return 1;
    nb.TaskText(1, 1) = QString(12800000, QLatin1Char('"'));
    for (int run = 0; run < runs; ++run) {
        sample("quoteswrite", [&nb] {
            if (DataFile::write(nb).size() < 25600000)
                std::abort();
        });
        sample("quotessave", [&nb, &store, &window] {
            if (!store.SaveData(nb, window))
                std::abort();
        });
    }
    return 0;
}

// Only loads, only saves or only streaming floors of one notebook, one sample each, for a
// profiler to look at one of them alone.
int loop(const QString &what, const QString &file, int runs)
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    QTemporaryDir dir;
    if (!QFile::copy(file, dir.filePath(QString::fromLatin1(DataFileName))))
        return 1;
    QDir::setCurrent(dir.path());
    Notebook nb;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    if (!store.LoadData(nb, window) || !store.SaveData(nb, window))
        return 1;
    const QByteArray bytes = DataFile::write(nb);
    for (int run = 0; run < runs; ++run) {
        if (what == QLatin1String("load")) {
            Notebook fresh;
            sample("load", [&fresh, &store, &window] {
                if (!store.LoadData(fresh, window))
                    std::abort();
            });
        } else if (what == QLatin1String("stream")) {
            sample("stream", [&bytes] { streamSyncRename(bytes); });
        } else {
            sample("save", [&nb, &store, &window] {
                if (!store.SaveData(nb, window))
                    std::abort();
            });
        }
    }
    return 0;
}

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int peak(const QString &file, bool showEveryTask)
{
    QTemporaryDir dir;
    if (!file.isEmpty() && !QFile::copy(file, dir.filePath(QString::fromLatin1(DataFileName))))
        return 1;
    QDir::setCurrent(dir.path());
    Notebook nb;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    MainWindow window(nb, store, windowHistory);
    if (!store.LoadData(nb, window))
        return 1;
    window.Load();
    window.show();
    QApplication::processEvents();
    if (showEveryTask) {
        // As a user who looks at every task once.
        for (int g = 1; g <= nb.GroupCount; ++g) {
            window.selectGroup(g);
            QApplication::processEvents();
            for (int t = 0; t < window.taskTab()->count(); ++t) {
                window.taskTab()->setCurrentIndex(t);
                QApplication::processEvents();
            }
        }
    }
    std::printf("peak %ld\n", peakKb());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.value(1) == QLatin1String("timing") && args.size() == 5)
        return timing(args.at(2), args.at(3), args.at(4).toInt());
    if (args.value(1) == QLatin1String("repeat") && args.size() == 5)
        return repeat(args.at(2), qPrintable(args.at(3)), args.at(4).toInt());
    if (args.value(1) == QLatin1String("quotes") && args.size() == 3)
        return quotes(args.at(2).toInt());
    if (args.value(1) == QLatin1String("loop") && args.size() == 5)
        return loop(args.at(2), args.at(3), args.at(4).toInt());
    if (args.value(1) == QLatin1String("peak"))
        return peak(args.value(2), false);
    if (args.value(1) == QLatin1String("peakall"))
        return peak(args.value(2), true);
    std::fprintf(
        stderr,
        "usage: bench_datafile timing SMALL LARGE RUNS | repeat FILE NAME RUNS | peak [FILE] "
        "| peakall FILE | loop load|save|stream FILE RUNS\n");
    return 2;
}
