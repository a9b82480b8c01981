// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module is loaded at the first print and found where the program finds it; a
// missing, broken or foreign module is told in a message box, the window goes on as before.
#include "core/print/PrintService.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/print/PrintModule.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Triggers Print Task on the window and answers the box it shows; returns the box's text, or
// an empty string when no box came.
QString printAndAnswer(MainWindow &window)
{
    QAction *print = window.findChild<QAction *>(QStringLiteral("mnuPrint"));
    if (!print)
        return QString();
    QString text;
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = true;
    });
    poll.start();
    print->trigger();
    if (!QTest::qWaitFor([&] { return answered; }, 20000))
        return QString();
    return text;
}

} // namespace

class TestPrintModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foundBesideTheProgram();
    void unusableModuleIsTold_data();
    void unusableModuleIsTold();

private:
    QTemporaryDir m_cupsDir;
};

void TestPrintModule::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // No printer at all, and the machine's own CUPS is never asked.
    QVERIFY(m_cupsDir.isValid());
    qputenv("CUPS_SERVER", m_cupsDir.filePath(QStringLiteral("cups.sock")).toLocal8Bit());
}

// The tests lie one folder below the top of the build tree, as an installed program lies in
// bin/: the same relative path leads both to the module.
void TestPrintModule::foundBesideTheProgram()
{
    const QStringList folders = PrintModule::foldersFor(QCoreApplication::applicationDirPath());
    QVERIFY(!folders.isEmpty());
    QVERIFY2(QFileInfo::exists(QDir(folders.first()).filePath(PrintModule::fileName())),
             qPrintable(folders.join(QLatin1Char(' '))));
    for (const QString &folder : folders)
        QVERIFY2(QDir::isAbsolutePath(folder), qPrintable(folder));

    PrintModule module(folders);
    QString error;
    PrintService *service = module.service(&error);
    QVERIFY2(service, qPrintable(error));
    // Loaded once for the run.
    QCOMPARE(module.service(&error), service);
    // The service is the real one: with no printer it says so.
    ShownTask shown;
    shown.text = QStringLiteral("text");
    QCOMPARE(service->printOnDefaultPrinter(shown, {}), PrintOutcome::NoPrinter);
}

void TestPrintModule::unusableModuleIsTold_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("detail");
    QTest::newRow("missing") << QByteArray("missing") << PrintModule::fileName();
    QTest::newRow("not a library") << QByteArray("garbage") << PrintModule::fileName();
    QTest::newRow("empty file") << QByteArray("empty") << PrintModule::fileName();
    QTest::newRow("another plugin")
        << QByteArray("foreign") << QStringLiteral("is not Jottero's printing module");
}

void TestPrintModule::unusableModuleIsTold()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = QDir(dir.path()).filePath(PrintModule::fileName());
    if (kind == "garbage" || kind == "empty") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (kind == "garbage")
            out.write(QByteArray(4096, 'x'));
    } else if (kind == "foreign") {
        // A real Qt plugin of another kind: it loads, but offers no printing.
        const QString gif = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                                .filePath(QStringLiteral("imageformats/libqgif.so"));
        if (!QFileInfo::exists(gif))
            QSKIP("Qt's GIF image plugin is not installed");
        QVERIFY(QFile::copy(gif, file));
    }

    PrintModule module({ dir.path() });
    QString error;
    QVERIFY(!module.service(&error));
    QVERIFY2(error.contains(detail), qPrintable(error));

    Driver::WindowFixture fixture;
    QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
    MainWindow &window = *fixture.window();
    window.setPrintModule(&module);
    const QString text = printAndAnswer(window);
    QVERIFY2(text.startsWith(QStringLiteral("Nothing was printed: Jottero could not load its "
                                            "printing module.")),
             qPrintable(text));
    QVERIFY2(text.contains(detail), qPrintable(text));
    QTRY_COMPARE(window.statusPanels()->panelText(1), QStringLiteral("Ready"));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!QApplication::activeModalWidget());
    // The window goes on: the next print asks again, and tells again.
    QVERIFY(!printAndAnswer(window).isEmpty());
}

QTEST_MAIN(TestPrintModule)
#include "tst_printmodule.moc"
