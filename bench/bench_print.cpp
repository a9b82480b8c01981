// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Printing time against text size: 0.25, 0.5 and 1 MB of text through the printout, once to
// the recording printer and once to a PDF file through the real printer. Prints the CPU times
// (steadier than wall time on a shared machine; the wall time of the PDF follows) and the ratio
// of each doubling (linear cost keeps it near 2).
//
//   bench_print samples RUNS   1 MB to a PDF through the printout, against QTextDocument::print
//                              of the same text in the same font: "sample print|floorprint
//                              CPU_MS WALL_MS" lines for bench.sh
#include "BenchClock.h"
#include "core/print/PrintToDefault.h"
#include "core/print/RecordingPrinter.h"
#include "modules/print/Printing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <ctime>

namespace {

// Words of 1 to 12 letters, a line break now and then, an empty line between paragraphs.
QString sampleText(qsizetype size)
{
    QRandomGenerator random(42);
    QString text;
    text.reserve(size + 16);
    int wordsOnLine = 0;
    while (text.size() < size) {
        const int letters = 1 + int(random.bounded(12));
        for (int i = 0; i < letters; ++i)
            text += QChar(u'a' + char16_t(random.bounded(26)));
        if (++wordsOnLine > 25 && random.bounded(4) == 0) {
            text += random.bounded(5) == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n");
            wordsOnLine = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    text.truncate(size);
    return text;
}

ShownTask shownTask(qsizetype size)
{
    ShownTask shown;
    shown.groupCaption = QStringLiteral("Benchmark");
    shown.taskCaption = QStringLiteral("Long text");
    shown.alertText = QStringLiteral("None");
    shown.fontName = QStringLiteral("Arial");
    shown.fontSize = 10;
    shown.text = sampleText(size);
    return shown;
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

double recordingSeconds(const ShownTask &shown, qsizetype *lines)
{
    RecordingPrinter printer(11520, 15120);
    const double start = cpuSeconds();
    PrintToDefault job(printer, shown);
    job.PrintTask();
    const double seconds = cpuSeconds() - start;
    *lines = printer.printed().size();
    return seconds;
}

double pdfSeconds(const ShownTask &shown, const QString &file, qint64 *bytes, double *wall)
{
    QElapsedTimer timer;
    timer.start();
    const double start = cpuSeconds();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    if (!printOn(printer, shown))
        std::fprintf(stderr, "printing to %s failed\n", qPrintable(file));
    const double seconds = cpuSeconds() - start;
    *wall = double(timer.nsecsElapsed()) / 1e9;
    *bytes = QFileInfo(file).size();
    return seconds;
}

void pdfPrinter(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

int samples(int runs, const QTemporaryDir &dir)
{
    const ShownTask shown = shownTask(1024 * 1024);
    const QString file = dir.filePath(QStringLiteral("sample.pdf"));
    for (int run = 0; run < runs; ++run) {
        BenchClock::sample("floorprint", [&] {
            QPrinter printer(QPrinter::HighResolution);
            pdfPrinter(printer, file);
            QTextDocument document;
            document.setDefaultFont(QFont(shown.fontName, shown.fontSize));
            document.setPlainText(shown.text);
            document.print(&printer);
        });
        BenchClock::sample("print", [&] {
            QPrinter printer(QPrinter::HighResolution);
            pdfPrinter(printer, file);
            printOn(printer, shown);
        });
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (argc == 3 && QByteArray(argv[1]) == "samples")
        return samples(QByteArray(argv[2]).toInt(), dir);

    const qsizetype sizes[] = { 256 * 1024, 512 * 1024, 1024 * 1024 };
    double previousRecording = 0;
    double previousPdf = 0;
    std::printf("%10s %14s %6s %12s %6s %12s %10s %7s\n", "text", "recording cpu", "ratio",
                "PDF cpu", "ratio", "PDF wall", "PDF bytes", "lines");
    for (const qsizetype size : sizes) {
        const ShownTask shown = shownTask(size);
        qsizetype lines = 0;
        qint64 bytes = 0;
        double wall = 0;
        const double recording = recordingSeconds(shown, &lines);
        const double pdf = pdfSeconds(shown, dir.filePath(QStringLiteral("bench-%1.pdf").arg(size)),
                                      &bytes, &wall);
        const auto ratio = [](double now, double before) {
            return before > 0 ? QString::number(now / before, 'f', 2) : QStringLiteral("-");
        };
        std::printf("%8.2fMB %13.3fs %6s %11.3fs %6s %11.3fs %10lld %7lld\n",
                    double(size) / (1024 * 1024), recording,
                    qPrintable(ratio(recording, previousRecording)), pdf,
                    qPrintable(ratio(pdf, previousPdf)), wall, static_cast<long long>(bytes),
                    static_cast<long long>(lines));
        previousRecording = recording;
        previousPdf = pdf;
    }
    return 0;
}
