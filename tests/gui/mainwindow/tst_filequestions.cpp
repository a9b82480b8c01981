// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's questions about the data file, answered by clicking their buttons, and a
// start-up that cannot write the data file at all.
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "gui/mainwindow/Main.h"
#include "gui/mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a message box showed, recorded before the click closes it. defaultButton stays empty when
// the box has no default button.
struct SeenBox
{
    QString objectName;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QString defaultButton;
};

// Waits for the next modal message box, records it and clicks the button named `button`.
void clickInNextBox(const QString &button, SeenBox *seen)
{
    // With a zero delay, the lambda runs once the caller's event loop turns, which is inside the
    // box's modal loop. QTRY_VERIFY keeps processing events until the box is active. A failed
    // check returns only from the lambda. `seen` must outlive the box.
    QTimer::singleShot(0, qApp, [=] {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        seen->objectName = box->objectName();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        if (QPushButton *def = box->defaultButton())
            seen->defaultButton = def->objectName();
        auto *pressed = box->findChild<QPushButton *>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

} // namespace

class TestFileQuestions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every test gets a new empty directory, which cleanup deletes, so no data file is left over
    // from an earlier test.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void changedFileQuestion_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("load");
        // Each row gives a button's object name and the value askLoadChangedFile must return when
        // that button is clicked.
        QTest::newRow("load") << QStringLiteral("LoadChangedFile") << true;
        QTest::newRow("keep") << QStringLiteral("KeepNotebook") << false;
    }

    void changedFileQuestion()
    {
        QFETCH(QString, button);
        QFETCH(bool, load);
        Notebook nb;
        // The store only names a file in the empty directory; nothing is loaded or written before
        // the question.
        NotebookStore store(m_dir->filePath(QString::fromLatin1(DataFileName)));
        QUndoStack windowHistory;
        MainWindow window(nb, store, windowHistory);
        SeenBox seen;
        // The click is queued before the call because askLoadChangedFile does not return while its
        // box is open.
        clickInNextBox(button, &seen);
        QCOMPARE(window.askLoadChangedFile(QStringLiteral("Jottero.dat"),
                                           QStringLiteral("<b>Jottero.dat.other</b>")),
                 load);
        QCOMPARE(seen.objectName, QStringLiteral("ChangedFileQuestion"));
        QCOMPARE(seen.title, QStringLiteral("Jottero"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        // Plain text format means the markup passed in appears as written, as the check on
        // seen.text confirms.
        QCOMPARE(seen.format, Qt::PlainText);
        // KeepNotebook is the default button, so the button pressed by default keeps the notebook.
        QCOMPARE(seen.defaultButton, QStringLiteral("KeepNotebook"));
        QVERIFY2(seen.text.contains(QStringLiteral("<b>Jottero.dat.other</b>")),
                 qPrintable(seen.text));
    }

    void retryQuestionIsPlainText()
    {
        Notebook nb;
        NotebookStore store(m_dir->filePath(QString::fromLatin1(DataFileName)));
        QUndoStack windowHistory;
        MainWindow window(nb, store, windowHistory);
        SeenBox seen;
        // Cancel must make askRetry return false. The text is compared whole, so it must show
        // exactly as passed, tags included.
        QTimer::singleShot(0, qApp, [&seen] {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
            seen.format = box->textFormat();
            seen.text = box->text();
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        });
        QVERIFY(!window.askRetry(QStringLiteral("because <i>x</i>")));
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.text, QStringLiteral("because <i>x</i>"));
    }

    void sizeLimitAtStartUpIsAFailedWriteNotAKill()
    {
        // A child starts as the program does, with no file and a size limit of zero bytes: the
        // default file cannot be written, the load question comes and is cancelled.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The default action for SIGXFSZ ends the process. A write past the limit that the
            // program does not handle therefore shows as a signal in the parent's check.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit {};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is set to zero; the hard limit stays as it was.
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
            QTimer::singleShot(0, qApp, [] {
                // The lambda waits up to 500 tries of 10 ms for the box. Exit 3 means the box had
                // the wrong text, 4 means no box came, 5 means Main returned nonzero, and 0 means
                // success.
                for (int i = 0; i < 500; ++i) {
                    if (auto *box
                        = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        // The text must end with the system's "File too large" message, wrapped in
                        // the Unicode first-strong-isolate and pop-directional-isolate marks.
                        const bool right
                            = box->text().endsWith(QStringLiteral("\u2068File too large\u2069"));
                        box->button(QMessageBox::Cancel)->click();
                        if (!right)
                            ::_exit(3);
                        return;
                    }
                    QTest::qWait(10);
                }
                ::_exit(4);
            });
            ::_exit(Main(m_dir->path()) == 0 ? 0 : 5);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status),
                 qPrintable(QStringLiteral("killed by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        // Nothing could be written, so no data file may be left behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QString::fromLatin1(DataFileName))));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestFileQuestions)
#include "tst_filequestions.moc"
