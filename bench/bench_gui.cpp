// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Window costs against bare Qt widgets doing the same, measured alternately in one process.
//
//   bench_gui typing MEGABYTES RUNS   one key typed into a task text of that size
//   bench_gui inline RUNS             one key typed in the middle of a task text that is one
//                                     line of 1,000,000 characters, against the same key typed
//                                     in the middle of a one-line task text of 60 characters
//   bench_gui strip RUNS              refilling the group strip at 50 groups
//   bench_gui exit FILE RUNS          a close with nothing changed, over the notebook FILE
//                                     (an absolute path)
//   bench_gui idle jottero|bare MS    an idle window for MS milliseconds (one program per run)
//   bench_gui autosave FILE MEGABYTES RUNS
//                                     keys typed through an autosave of the notebook FILE with a
//                                     task text of that size shown; the longest the window thread
//                                     is held by one key (and whatever ran before it was
//                                     handled), against a bare text box under the same keys
//   bench_gui writevolume FILE SECONDS
//                                     typing in bursts with pauses for SECONDS, with the real
//                                     autosave intervals: bytes written to the notebook per
//                                     minute, and bytes the process wrote to any file per minute
//
// Prints one "sample KEY CPU_MS WALL_MS" line per run; KEY is the row name, with "floor" in
// front for the bare widget.
#include "BenchClock.h"
#include "core/notebook/Journal.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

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

// A main window of its own showing `text` as its one task's text, its cursor in the middle.
struct TextWindow
{
    explicit TextWindow(const QString &folder, const QString &text)
        : store(QDir(folder).absoluteFilePath(QString::fromLatin1(DataFileName)))
        , window(nb, store, history)
    {
        ok = QDir().mkpath(folder) && store.LoadData(nb, window);
        nb.TaskText(1, 1) = text;
        window.Load();
        // Nothing but the keys is measured.
        window.autoSave()->setIntervals(3600000, 3600000);
        window.show();
        QApplication::processEvents();
        QTextCursor cursor(window.textBox()->document());
        cursor.setPosition(window.textBox()->document()->characterCount() / 2);
        window.textBox()->setTextCursor(cursor);
        QApplication::processEvents();
    }

    Notebook nb;
    NotebookStore store;
    QUndoStack history;
    MainWindow window;
    bool ok = false;
};

int typingInLine(int runs)
{
    // Letters and digits, no space: a pasted blob of data.
    const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString line(1000000, QChar());
    quint32 state = 29;
    for (QChar &c : line) {
        state = state * 1664525u + 1013904223u;
        c = alphabet.at(int((state >> 8) % quint32(alphabet.size())));
    }
    TextWindow longLine(QStringLiteral("long"), line);
    TextWindow shortLine(QStringLiteral("short"), line.left(60));
    if (!longLine.ok || !shortLine.ok)
        return 1;
    typeKey(longLine.window.textBox()); // warm-up
    typeKey(shortLine.window.textBox());
    for (int run = 0; run < runs; ++run) {
        sample("floorkeyinline", [&shortLine] { typeKey(shortLine.window.textBox()); });
        sample("keyinline", [&longLine] { typeKey(longLine.window.textBox()); });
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

// A bare Qt window with the controls of the main window, as bench_barewindow builds it.
std::unique_ptr<QMainWindow> bareWindow()
{
    auto window = std::make_unique<QMainWindow>();
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), window.get(), &QWidget::close);
    window->menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    auto *client = new QWidget(window.get());
    window->setCentralWidget(client);
    auto *groups = new QTabBar(client);
    groups->addTab(QStringLiteral("Group 1"));
    groups->setGeometry(0, 0, 433, 65);
    auto *text = new QPlainTextEdit(client);
    text->setGeometry(0, 49, 433, 261);
    auto *tasks = new QTabBar(client);
    tasks->addTab(QStringLiteral("Task 1"));
    tasks->setGeometry(3, 24, 209, 33);
    for (int i = 1; i <= 5; ++i) {
        auto *panel = new QLabel(QStringLiteral("Panel %1").arg(i));
        if (i == 1)
            window->statusBar()->addWidget(panel, 1);
        else
            window->statusBar()->addPermanentWidget(panel);
    }
    window->resize(433, 433);
    return window;
}

QByteArray fileIdentity(const QString &name)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return QByteArray("missing");
    return QByteArray::number(quint64(st.st_ino)) + ' '
        + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

// A copy of a notebook file in the current folder, loaded into a window as the program does.
struct LoadedCopy
{
    LoadedCopy(Notebook &nb, const QString &file)
        : dataFile(file)
        , store(file)
        , window(nb, store, history)
    {
        // The journal as the program keeps it, in a state folder of the run's own.
        store.setJournal(Journal::fileFor(state.path(), file));
    }
    QString dataFile;
    QTemporaryDir state;
    NotebookStore store;
    QUndoStack history;
    MainWindow window;
};

// Copies `source` into the current folder and loads it; null when either fails.
std::unique_ptr<LoadedCopy> loadCopy(Notebook &nb, const QString &source)
{
    const QString dataFile = QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName));
    if (!QFile::copy(source, dataFile))
        return nullptr;
    auto loaded = std::make_unique<LoadedCopy>(nb, dataFile);
    if (!loaded->store.LoadData(nb, loaded->window))
        return nullptr;
    return loaded;
}

// A close with nothing changed against a bare window's close; afterwards how many bytes of the
// notebook were written over all runs (a rewrite counts the whole file).
int exitUnchanged(Notebook &nb, const QString &source, int runs)
{
    const std::unique_ptr<LoadedCopy> loaded = loadCopy(nb, source);
    if (!loaded)
        return 1;
    const QString &dataFile = loaded->dataFile;
    MainWindow &window = loaded->window;
    window.Load();
    window.show();
    const std::unique_ptr<QMainWindow> bare = bareWindow();
    bare->show();
    QApplication::processEvents();
    double written = 0;
    for (int run = 0; run < runs; ++run) {
        sample("floorexit", [&bare] { bare->close(); });
        const QByteArray before = fileIdentity(dataFile);
        sample("exit", [&window] { window.close(); });
        if (fileIdentity(dataFile) != before)
            written += double(QFileInfo(dataFile).size());
        bare->show();
        window.show();
        QApplication::processEvents();
    }
    std::printf("sample exitwritten %.0f %.0f\n", written, written);
    return 0;
}

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Keys typed into `target` one every 15 ms until `enough` says so; each key's span runs from
// the key to the end of what the event loop then had to do (a save's snapshot, its end), the
// gaps between keys hold nothing. Prints the longest span's window-thread CPU and wall time.
template<typename Enough> void stallProbe(const QByteArray &key, QWidget *target, Enough enough)
{
    double longestWall = 0;
    double longestCpu = 0;
    for (int typed = 0; !enough(typed); ++typed) {
        QThread::msleep(15);
        QElapsedTimer wall;
        const double cpu0 = threadCpuMs();
        wall.start();
        typeKey(target);
        QApplication::processEvents();
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        if (wallMs > longestWall) {
            longestWall = wallMs;
            longestCpu = threadCpuMs() - cpu0;
        }
    }
    std::printf("sample %s %.3f %.3f\n", key.constData(), longestCpu, longestWall);
    std::fflush(stdout);
}

int autosaveStall(Notebook &nb, const QString &source, double megabytes, int runs)
{
    const std::unique_ptr<LoadedCopy> loaded = loadCopy(nb, source);
    if (!loaded)
        return 1;
    NotebookStore &store = loaded->store;
    MainWindow &window = loaded->window;
    nb.TaskText(1, 1) = largeText(qint64(megabytes * 1000 * 1000));
    nb.CurrentTask(1) = 1;
    window.Load();
    window.show();
    // The file holds the large text before the runs; only the probe's own saves follow.
    if (!store.SaveData(nb, window))
        return 1;
    AutoSave *autoSave = window.autoSave();
    autoSave->start();
    autoSave->setIntervals(3600000, 3600000);
    QPlainTextEdit bare;
    bare.setPlainText(
        QString(nb.TaskText(1, 1)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    bare.resize(window.textBox()->size());
    bare.show();
    QApplication::processEvents();
    window.textBox()->moveCursor(QTextCursor::End);
    bare.moveCursor(QTextCursor::End);
    constexpr int Keys = 40;
    for (int run = 0; run < runs; ++run) {
        stallProbe("floorautosavestall", &bare, [](int typed) { return typed >= Keys; });
        // The save begins with the second key's turn of the event loop, as its timer would.
        bool written = false;
        const QMetaObject::Connection done
            = QObject::connect(autoSave, &AutoSave::written, [&written] { written = true; });
        stallProbe("autosavestall", window.textBox(), [&](int typed) {
            if (typed == 1)
                QTimer::singleShot(0, autoSave, [autoSave] { autoSave->saveIfChanged(); });
            return typed >= Keys && written;
        });
        QObject::disconnect(done);
    }
    return 0;
}

qint64 processWrittenBytes()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

// Typing as a person types: bursts of a few seconds, pauses longer than the autosave's quiet
// interval, for `seconds`; the notebook's rewrites are counted by its file's identity.
int writeVolume(Notebook &nb, const QString &source, int seconds)
{
    const std::unique_ptr<LoadedCopy> loaded = loadCopy(nb, source);
    if (!loaded)
        return 1;
    const QString &dataFile = loaded->dataFile;
    NotebookStore &store = loaded->store;
    MainWindow &window = loaded->window;
    window.Load();
    window.show();
    // The first save of a run also keeps the previous version: made before the count starts.
    nb.contentChanged();
    if (!store.SaveData(nb, window))
        return 1;
    window.autoSave()->start();
    window.textBox()->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    double notebookBytes = 0;
    QByteArray identity = fileIdentity(dataFile);
    // The journal's bytes: what each append added, and the whole of each fresh journal.
    const QString journal = loaded->store.journalFile();
    double journalBytes = 0;
    QByteArray journalIdentity = fileIdentity(journal);
    qint64 journalSize = QFileInfo(journal).size();
    const qint64 written0 = processWrittenBytes();
    QElapsedTimer clock;
    clock.start();
    const auto wait = [&](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
            const QByteArray now = fileIdentity(dataFile);
            if (now != identity) {
                identity = now;
                notebookBytes += double(QFileInfo(dataFile).size());
            }
            const QByteArray journalNow = fileIdentity(journal);
            if (journalNow != journalIdentity) {
                const qint64 size = QFileInfo(journal).size();
                const bool fresh = journalNow.left(journalNow.indexOf(' '))
                    != journalIdentity.left(journalIdentity.indexOf(' '));
                journalBytes += double(fresh ? size : qMax<qint64>(0, size - journalSize));
                journalIdentity = journalNow;
                journalSize = size;
            }
        }
    };
    while (clock.elapsed() < qint64(seconds) * 1000) {
        // About 3 s of typing at 8 keys a second, then a 2.5 s pause.
        for (int k = 0; k < 24; ++k) {
            typeKey(window.textBox());
            wait(125);
        }
        wait(2500);
    }
    const double minutes = double(clock.elapsed()) / 60000.0;
    const double all = double(processWrittenBytes() - written0);
    std::printf("sample writevolume %.0f %.0f\n", notebookBytes / minutes, notebookBytes / minutes);
    std::printf("sample writejournal %.0f %.0f\n", journalBytes / minutes, journalBytes / minutes);
    std::printf("sample writeall %.0f %.0f\n", all / minutes, all / minutes);
    return 0;
}

// An idle, shown window: CPU time and wake-ups (voluntary context switches) over `ms`.
int idle(Notebook &nb, bool jottero, int ms)
{
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack windowHistory;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QMainWindow> bare;
    if (jottero) {
        window = std::make_unique<MainWindow>(nb, store, windowHistory);
        if (!store.LoadData(nb, *window))
            return 1;
        window->Load();
        window->show();
    } else {
        bare = bareWindow();
        bare->show();
    }
    // Settled first: what the first show queued (the frame fit looks for 3 s) is not idling.
    QEventLoop settle;
    QTimer::singleShot(3500, &settle, &QEventLoop::quit);
    settle.exec();
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    BenchClock::sample(jottero ? "idle" : "flooridle", [ms] {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // The loop's own end is one wake-up in both programs.
    const long wakeups = after.ru_nvcsw - before.ru_nvcsw;
    std::printf("sample %s %ld %ld\n", jottero ? "idlewakeups" : "flooridlewakeups", wakeups,
                wakeups);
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
    if (args.value(1) == QLatin1String("inline") && args.size() == 3)
        return typingInLine(args.at(2).toInt());
    if (args.value(1) == QLatin1String("strip") && args.size() == 3)
        return strip(nb, args.at(2).toInt());
    if (args.value(1) == QLatin1String("exit") && args.size() == 4)
        return exitUnchanged(nb, QFileInfo(args.at(2)).absoluteFilePath(), args.at(3).toInt());
    if (args.value(1) == QLatin1String("idle") && args.size() == 4)
        return idle(nb, args.at(2) == QLatin1String("jottero"), args.at(3).toInt());
    if (args.value(1) == QLatin1String("autosave") && args.size() == 5)
        return autosaveStall(nb, QFileInfo(args.at(2)).absoluteFilePath(), args.at(3).toDouble(),
                             args.at(4).toInt());
    if (args.value(1) == QLatin1String("writevolume") && args.size() == 4)
        return writeVolume(nb, QFileInfo(args.at(2)).absoluteFilePath(), args.at(3).toInt());
    std::fprintf(stderr,
                 "usage: bench_gui typing MEGABYTES RUNS | inline RUNS | strip RUNS"
                 " | exit FILE RUNS | idle jottero|bare MS | autosave FILE MEGABYTES RUNS"
                 " | writevolume FILE SECONDS\n");
    return 2;
}
