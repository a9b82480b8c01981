// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print Task on the real window: what it reads from the window, the message box when no
// printer is there, and the real printer writing a PDF.
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "modules/print/Printing.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Runs pdftotext on a single page, since -f and -l name the same page, and reads the result from
// standard output because the output file is "-". The -layout option keeps words that sit on one
// printed line on one text line, which lets the patterns below match runs of spaces such as
// "Group: +Home". Returns an empty string when the process has not finished within 30 seconds, or
// has not run at all.
QString pdfText(const QString &file, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-") });
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPrintCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatTheWindowShows();
    void noDefaultPrinter();
    void printsToPdf();
    void refusedJob();

private:
    // Lives as long as the test object, so the socket path put into CUPS_SERVER stays under a
    // folder that exists until the last test ends; the test itself never creates the socket.
    QTemporaryDir m_cupsDir;
};

void TestPrintCommand::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A scheduler socket that does not exist: no printer at all, and the machine's own CUPS is
    // never asked.
    QVERIFY(m_cupsDir.isValid());
    // Set in initTestCase so it is in place before any test slot asks for a printer.
    qputenv("CUPS_SERVER", m_cupsDir.filePath(QStringLiteral("cups.sock")).toLocal8Bit());
}

// The group name is far too long for its tab, so shownTask must return the full caption and not
// the elided tab text. The seed's task prefix gets a number, and the first task "A rather long
// task name 1" is the one shown.
void TestPrintCommand::readsWhatTheWindowShows()
{
    const QString longName
        = QStringLiteral("A group name much too long for any tab to show it whole");
    Driver::WindowFixture fixture;
    QVERIFY(
        fixture.open({ Driver::group(longName, 5, QStringLiteral("A rather long task name ")) }));
    MainWindow &window = *fixture.window();
    window.textBox()->setPlainText(QStringLiteral("first line\nsecond line"));

    const ShownTask shown = window.shownTask();
    QCOMPARE(shown.groupCaption, longName);
    QCOMPARE(shown.taskCaption, QStringLiteral("A rather long task name 1"));
    QCOMPARE(shown.alertText, QStringLiteral("None"));
    QCOMPARE(shown.text, QStringLiteral("first line\nsecond line"));
    QCOMPARE(shown.fontName, QStringLiteral("MS Sans Serif"));
    QCOMPARE(shown.fontSize, 10.0f);
    QCOMPARE(shown.fontBold, false);
    QCOMPARE(shown.fontItalic, false);
}

// trigger() shows the box inside its own nested event loop, so a 10 ms timer, which still fires in
// that loop, reads the window's state while the box is up and then answers it with OK.
void TestPrintCommand::noDefaultPrinter()
{
    Driver::WindowFixture fixture;
    QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
    MainWindow &window = *fixture.window();
    QAction *print = window.findChild<QAction *>(QStringLiteral("mnuPrint"));
    QVERIFY(print);
    QVERIFY(print->isEnabled());

    QString title;
    QString text;
    QString statusDuringBox;
    // Starts true, so the later check passes only if the timer really read the cursor.
    bool busyPointerDuringBox = true;
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        statusDuringBox = window.statusPanels()->panelText(1);
        busyPointerDuringBox = window.cursor().shape() == Qt::WaitCursor;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = true;
    });
    poll.start();
    print->trigger();
    QTRY_VERIFY(answered);

    QCOMPARE(title, QStringLiteral("Jottero"));
    QCOMPARE(text,
             QStringLiteral("There is no default printer. Set one up in the system's printer "
                            "settings and try again."));
    // While the box is up the status still reads as printing, but the wait cursor is already gone;
    // once it closes both return to their idle values.
    QCOMPARE(statusDuringBox, QStringLiteral("Printing... Please wait."));
    QVERIFY(!busyPointerDuringBox);
    QTRY_COMPARE(window.statusPanels()->panelText(1), QStringLiteral("Ready"));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPrintCommand::printsToPdf()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing (poppler-utils, installed by test.sh)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("task.pdf"));

    ShownTask shown;
    shown.groupCaption = QStringLiteral("Home");
    shown.taskCaption = QStringLiteral("Garden");
    shown.alertText = QStringLiteral("None");
    shown.fontName = QStringLiteral("Arial");
    shown.fontSize = 10;
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    shown.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');

    // A PDF output file means no printer or CUPS queue is involved in this test.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QVERIFY(printOn(printer, shown));
    // The job is named after the program, as the queue shows it.
    QCOMPARE(printer.docName(), QStringLiteral("Jottero"));

    const QString page1 = pdfText(file, 1);
    const QString page2 = pdfText(file, 2);
    QVERIFY2(page1.contains(QRegularExpression(QStringLiteral("Group: +Home"))), qPrintable(page1));
    QVERIFY(page1.contains(QRegularExpression(QStringLiteral("Task: +Garden"))));
    QVERIFY(page1.contains(QRegularExpression(QStringLiteral("Alert Date: +None +Page +1"))));
    QVERIFY(page1.contains(QRegularExpression(QStringLiteral("(^|\\n) *line 1\\n"))));
    QVERIFY(page2.contains(QRegularExpression(QStringLiteral("Alert Date: +None +Page +2"))));
    // The final line feed prints as nothing: the last line reads as it was typed.
    QVERIFY2(page2.contains(QRegularExpression(QStringLiteral("(^|\\n) *line 100\\n"))),
             qPrintable(page2));
}

// The output folder does not exist, so the PDF cannot be written and printOn has to report failure
// instead of success.
void TestPrintCommand::refusedJob()
{
    ShownTask shown;
    shown.text = QStringLiteral("text");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/of/jottero/task.pdf"));
    QVERIFY(!printOn(printer, shown));
}

QTEST_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
