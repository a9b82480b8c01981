// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Find-as-you-type benchmark: from a key typed in the find bar of the real window over a large
// notebook until its results are shown, against a plain byte search of the same text over the
// same file's bytes, measured alternately in one process.
//
//   bench_find FILE RUNS
//
// Each run types two words key by key: one found in every task, one found nowhere (every text
// scanned to its end), and clears the field after each. Prints "sample find KEY-CPU WALL" per
// key, "sample floorfind ..." for the byte search of the same text, and "sample findkey ..."
// for the share of the interface thread (the key's own handling, which typing waits for), and
// once "sample findprepare ..." for folding the texts when the bar opens.
#include "BenchClock.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/FindBar.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <cstdio>
#include <cstring>

namespace {

void typeCharacter(QWidget *field, QChar c)
{
    const int key = c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - u'a') : Qt::Key_unknown;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

// Every place of `needle` in `bytes`, as a plain search finds them.
qsizetype byteSearch(const QByteArray &bytes, const QByteArray &needle)
{
    qsizetype found = 0;
    const char *at = bytes.constData();
    const char *end = at + bytes.size();
    while (at < end) {
        const void *hit = ::memmem(at, size_t(end - at), needle.constData(), size_t(needle.size()));
        if (!hit)
            break;
        ++found;
        at = static_cast<const char *>(hit) + needle.size();
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_find FILE RUNS\n");
        return 2;
    }
    const int runs = args.at(2).toInt();
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = source.readAll();
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    {
        QFile copy(QString::fromLatin1(DataFileName));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            return 1;
    }

    Notebook nb;
    NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
    QUndoStack history;
    MainWindow window(nb, store, history);
    if (!store.LoadData(nb, window))
        return 1;
    window.Load();
    window.show();
    QApplication::processEvents();
    FindBar *bar = window.findBar();
    bar->open();
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    // The texts are folded once, after the bar opens and before the first key (a person takes
    // longer than that to type it); that one time is printed apart.
    BenchClock::sample("findprepare", [&] {
        while (!bar->prepared())
            QThread::msleep(1);
    });

    for (int run = 0; run < runs; ++run) {
        for (const QString &word : { QStringLiteral("invoice"), QStringLiteral("zebra") }) {
            for (qsizetype length = 1; length <= word.size(); ++length) {
                const QByteArray needle = word.left(length).toUtf8();
                qsizetype places = 0;
                BenchClock::sample("floorfind", [&] { places = byteSearch(bytes, needle); });
                QElapsedTimer wall;
                const double cpu0 = BenchClock::cpuMs();
                wall.start();
                typeCharacter(field, word[length - 1]);
                const double keyWall = double(wall.nsecsElapsed()) / 1e6;
                const double keyCpu = BenchClock::cpuMs() - cpu0;
                // Shown: the results of this very text are in the list and the count.
                while (bar->searching() || field->text() != word.left(length))
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                QApplication::processEvents();
                std::printf("sample find %.3f %.3f\n", BenchClock::cpuMs() - cpu0,
                            double(wall.nsecsElapsed()) / 1e6);
                std::printf("sample findkey %.3f %.3f\n", keyCpu, keyWall);
                std::fprintf(stderr, "%s: %s, %lld places in the file\n", needle.constData(),
                             qPrintable(bar->countText()), static_cast<long long>(places));
            }
            field->clear();
            while (bar->searching())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    std::fflush(stdout);
    return 0;
}
