// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Typing benchmark: the cost of one key typed at the end of a large task text, in the real main
// window and in a bare QPlainTextEdit holding the same text, for texts of 1, 2 and 5 MB.
// Offscreen, in a temporary folder; keys are sent alternately to both; CPU and wall medians.
#include "BenchClock.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using BenchClock::cpuMs;

double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A text of about `bytes` bytes in lines of 60 characters, CR LF between them.
QByteArray bigText(qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + 64);
    const QByteArray line = "The quick brown fox jumps over the lazy dog, again and again.";
    while (out.size() < bytes)
        out += line + "\r\n";
    return out;
}

struct Sample
{
    double cpu;
    double wall;
};

Sample typeKey(QWidget *box)
{
    const double c0 = cpuMs();
    const double w0 = wallMs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    // The repaint and relayout the key causes belong to its cost.
    QCoreApplication::processEvents();
    return { cpuMs() - c0, wallMs() - w0 };
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = 40;
    std::printf("%-6s %12s %12s %12s %12s %8s %8s\n", "text", "window cpu", "bare cpu",
                "window wall", "bare wall", "cpu x", "wall x");
    for (const int megabytes : { 1, 2, 5 }) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        const QByteArray text = bigText(qsizetype(megabytes) << 20);
        QFile file(QString::fromLatin1(DataFileName));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(
            "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n1,\"G\",1\r\n\"T\",#1962-01-01#,\""
            + text + "\"\r\n");
        file.close();

        Notebook nb;
        NotebookStore store(QDir::current().absoluteFilePath(QString::fromLatin1(DataFileName)));
        QUndoStack windowHistory;
        MainWindow window(nb, store, windowHistory);
        if (!store.LoadData(nb, window))
            return 1;
        window.Load();
        // Nothing but the keys is measured.
        window.autoSave()->setIntervals(3600000, 3600000);
        window.show();
        QPlainTextEdit *box = window.textBox();

        QPlainTextEdit bare;
        bare.resize(box->size());
        bare.setPlainText(QString::fromUtf8(text));
        bare.show();
        QCoreApplication::processEvents();

        for (QPlainTextEdit *edit : { box, &bare }) {
            edit->activateWindow();
            edit->setFocus();
            edit->moveCursor(QTextCursor::End);
            typeKey(edit); // warm-up
        }
        std::vector<double> wc, bc, ww, bw;
        for (int i = 0; i < keys; ++i) {
            const Sample w = typeKey(box);
            const Sample b = typeKey(&bare);
            wc.push_back(w.cpu);
            ww.push_back(w.wall);
            bc.push_back(b.cpu);
            bw.push_back(b.wall);
        }
        std::printf("%4d MB %10.3f ms %9.3f ms %10.3f ms %9.3f ms %8.2f %8.2f\n", megabytes,
                    median(wc), median(bc), median(ww), median(bw), median(wc) / median(bc),
                    median(ww) / median(bw));
        std::printf(
            "        ranges: window cpu %.3f-%.3f, bare cpu %.3f-%.3f ms\n",
            *std::min_element(wc.begin(), wc.end()), *std::max_element(wc.begin(), wc.end()),
            *std::min_element(bc.begin(), bc.end()), *std::max_element(bc.begin(), bc.end()));
        QDir::setCurrent(QDir::tempPath());
    }
    return 0;
}
