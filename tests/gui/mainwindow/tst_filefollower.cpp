// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Following the data file while the window is open: another process replaces it by rename, and
// the window reloads it quietly (keeping the selection and the cursor), merges it with unsaved
// edits, asks where no merge keeps everything, and merges in sync engines' conflict copies.
#include "core/notebook/DataFile.h"
#include "core/notebook/LineMerge.h"
#include "core/notebook/MergeBase.h"
#include "core/notebook/Notebook.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/NotebookHistory.h"
#include "gui/mainwindow/AutoSave.h"
#include "gui/mainwindow/FileFollower.h"
#include "gui/mainwindow/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

struct Task
{
    QString name;
    QString text;
};
struct Group
{
    QString name;
    QVector<Task> tasks;
};

QByteArray fileOf(const QVector<Group> &groups)
{
    Notebook nb;
    nb.TextFontName = QStringLiteral("Sans");
    nb.TextFontSize = 10;
    nb.sizeFor(qint16(groups.size()));
    nb.GroupCount = qint16(groups.size());
    for (int g = 1; g <= nb.GroupCount; ++g) {
        nb.GroupName(g) = groups.at(g - 1).name;
        nb.TaskCount(g) = qint16(groups.at(g - 1).tasks.size());
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= nb.TaskCount(g); ++t) {
            nb.TaskName(g, t) = groups.at(g - 1).tasks.at(t - 1).name;
            nb.AlertDate(g, t) = NoAlertDate;
            // Lines end as the text box ends them.
            QString text = groups.at(g - 1).tasks.at(t - 1).text;
            nb.setTaskText(g, t, text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        }
    }
    return DataFile::write(nb);
}

QVector<Group> start()
{
    return { { QStringLiteral("Home"),
               { { QStringLiteral("Shop"), QStringLiteral("milk\neggs\nbread") },
                 { QStringLiteral("Fix"), QStringLiteral("door") } } },
             { QStringLiteral("Work"),
               { { QStringLiteral("Mail"), QStringLiteral("reply to Ann") },
                 { QStringLiteral("Plan"), QStringLiteral("week one\nweek two\nweek three") } } } };
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Another process writes the file beside and renames it over, as sync engines do.
void replaceByRename(const QString &path, const QByteArray &bytes)
{
    const QString beside = path + QStringLiteral(".incoming");
    QFile f(beside);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), { QStringLiteral("-f"), beside, path }), 0);
}

} // namespace

class TestFileFollower : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid() && m_state->isValid());
        m_file = m_dir->filePath(QString::fromLatin1(DataFileName));
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileOf(start()));
        f.close();
        m_store = std::make_unique<NotebookStore>(m_file);
        m_store->setMergeBase(MergeBase(MergeBase::fileFor(m_state->path(), m_file)));
        m_nb = std::make_unique<Notebook>();
        m_stack = std::make_unique<QUndoStack>();
        m_window = std::make_unique<MainWindow>(*m_nb, *m_store, *m_stack);
        QVERIFY(m_store->LoadData(*m_nb, *m_window));
        m_window->Load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Edits stay unsaved until a test saves them.
        m_window->autoSave()->setIntervals(600000, 600000);
        m_follower = std::make_unique<FileFollower>(*m_nb, *m_store, *m_window);
        QSignalSpy looked(m_follower.get(), &FileFollower::checked);
        m_follower->start();
        QVERIFY(looked.wait(2000));
    }

    void cleanup()
    {
        m_follower.reset();
        m_window.reset();
        m_stack.reset();
        m_nb.reset();
        m_store.reset();
        m_dir.reset();
        m_state.reset();
    }

    void idleReloadKeepsSelectionAndCursor()
    {
        m_window->selectGroup(2);
        m_nb->CurrentTask(2) = 2;
        m_window->FillTaskTabs();
        QCOMPARE(m_window->textBox()->toPlainText(),
                 QStringLiteral("week one\nweek two\nweek three"));
        QTextCursor cursor = m_window->textBox()->textCursor();
        cursor.setPosition(12);
        m_window->textBox()->setTextCursor(cursor);
        m_window->history().addTask(1);
        QTRY_VERIFY(!m_window->entryRunning() || (m_window->stopEntry(), true));
        m_window->autoSave()->saveIfChanged();
        m_window->autoSave()->finishWriting();
        QVERIFY(m_stack->count() > 0);

        QVector<Group> other = start();
        other.insert(0, { QStringLiteral("New"), { { QStringLiteral("First"), QString() } } });
        other[2].tasks[1].text = QStringLiteral("week zero\nweek one\nweek two\nweek three");
        other[2].tasks.insert(0, { QStringLiteral("Call"), QStringLiteral("Bob") });
        m_window->selectGroup(2);
        m_nb->CurrentTask(2) = 2;
        m_window->FillTaskTabs();
        m_window->textBox()->setTextCursor(cursor);
        QElapsedTimer waited;
        waited.start();
        replaceByRename(m_file, fileOf(other));
        QTRY_COMPARE_WITH_TIMEOUT(m_nb->GroupCount, qint16(3), 2000);
        QVERIFY(waited.elapsed() < 2000);
        // The same group and task by name, at their new places, and the cursor where it was.
        QCOMPARE(m_window->selectedGroup(), 3);
        QCOMPARE(m_window->selectedTask(), 3);
        QCOMPARE(m_window->textBox()->toPlainText(), other[2].tasks[2].text);
        QCOMPARE(m_window->textBox()->textCursor().position(), 12);
        QCOMPARE(m_window->panelText(1), QStringLiteral("Reloaded: changed on another machine"));
        // Undo steps would refer to positions that moved.
        QCOMPARE(m_stack->count(), 0);
        // Nothing was written back.
        QCOMPARE(bytesOf(m_file), fileOf(other));
        QVERIFY(!m_window->autoSave()->hasUnsaved());
    }

    void sameBytesAgainIsNoChange()
    {
        const quint64 generation = m_nb->layoutGeneration();
        QSignalSpy looked(m_follower.get(), &FileFollower::checked);
        replaceByRename(m_file, bytesOf(m_file));
        QVERIFY(looked.wait(2000));
        QCOMPARE(m_nb->layoutGeneration(), generation);
        QVERIFY(m_window->panelText(1) != QStringLiteral("Reloaded: changed on another machine"));
        // The new stamp is now the known one: a save asks nothing.
        QVERIFY(!m_store->changedByAnotherProgram());
    }

    void unsavedEditsAreMerged_data()
    {
        QTest::addColumn<bool>("sameTask");
        QTest::newRow("different tasks") << false;
        QTest::newRow("same line of one task") << true;
    }

    void unsavedEditsAreMerged()
    {
        QFETCH(bool, sameTask);
        m_window->selectGroup(1);
        m_window->textBox()->setFocus();
        QTextCursor cursor = m_window->textBox()->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_window->textBox()->setTextCursor(cursor);
        QTest::keyClicks(m_window->textBox(), QStringLiteral(" and tea"));
        m_window->flushEdits();
        QVERIFY(m_window->autoSave()->hasUnsaved());

        const QByteArray before = bytesOf(m_file);
        QVector<Group> other = start();
        if (sameTask)
            other[0].tasks[0].text = QStringLiteral("milk\neggs\nbread and jam");
        else
            other[1].tasks[0].text = QStringLiteral("reply to Ann\nand to Bo");
        replaceByRename(m_file, fileOf(other));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->panelText(1).startsWith(QStringLiteral("Merged")), 2000);

        QVector<Group> expected = start();
        if (sameTask) {
            QFile f(m_file);
            expected[0].tasks[0].text
                = QStringLiteral("milk\neggs\nbread and tea\n%1\nbread and jam\n%2")
                      .arg(LineMerge::startMarker(
                               QFileInfo(m_store->previousFile())
                                   .lastModified()
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                           LineMerge::endMarker());
            QVERIFY2(m_window->panelText(1).contains(QStringLiteral("Home / Shop")),
                     qPrintable(m_window->panelText(1)));
        } else {
            expected[0].tasks[0].text = QStringLiteral("milk\neggs\nbread and tea");
            expected[1].tasks[0].text = other[1].tasks[0].text;
        }
        // Saved at once; the version before the merge is kept beside it.
        QCOMPARE(bytesOf(m_file), fileOf(expected));
        QCOMPARE(bytesOf(m_store->previousFile()), fileOf(other));
        QVERIFY(bytesOf(m_file) != before);
        QVERIFY(!m_window->autoSave()->hasUnsaved());
        QCOMPARE(m_window->textBox()->toPlainText(), expected[0].tasks[0].text);
        QVERIFY(m_window->panelText(1).startsWith(QStringLiteral("Merged")));
    }

    void noMergeAsksAsBefore()
    {
        // Renames are saved at once; one not yet saved stands for any change no merge can join.
        m_nb->GroupName(2) = QStringLiteral("Office");
        m_nb->contentChanged();
        QVERIFY(m_window->autoSave()->hasUnsaved());
        QVector<Group> other = start();
        other[1].name = QStringLiteral("Job");
        const QByteArray otherBytes = fileOf(other);
        bool asked = false;
        // Looks for the box from the event loop, so the box's own loop runs it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&asked, &answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            asked = box->objectName() == QStringLiteral("ChangedFileQuestion");
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("KeepNotebook")),
                              Qt::LeftButton);
        });
        answer.start(50);
        replaceByRename(m_file, otherBytes);
        QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
        // Nothing lost: the other version beside the notebook, the notebook in the file.
        QTRY_COMPARE(bytesOf(m_file + QStringLiteral(".other")), otherBytes);
        QTRY_COMPARE(m_nb->GroupName(2), QStringLiteral("Office"));
        QTRY_COMPARE(bytesOf(m_file), DataFile::write(*m_nb));
    }

    void conflictCopiesAreMergedAndRemoved()
    {
        QVector<Group> copy = start();
        copy.append(
            { QStringLiteral("Garden"), { { QStringLiteral("Seeds"), QStringLiteral("beans") } } });
        copy[0].tasks[1].text = QStringLiteral("door\nwindow");
        const QString name
            = m_dir->filePath(QStringLiteral("Jottero.sync-conflict-20261213-101010-ABCDEFG.dat"));
        const QString unreadable
            = m_dir->filePath(QStringLiteral("Jottero (conflicted copy 2026-12-13 101010).dat"));
        const QByteArray before = bytesOf(m_file);
        {
            QFile bad(unreadable);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a notebook");
        }
        replaceByRename(name, fileOf(copy));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(name), 2000);
        QVector<Group> expected = start();
        expected[0].tasks[1].text = QStringLiteral("door\n%1\ndoor\nwindow\n%2");
        // Two-way: the copy's lines after this program's, marked.
        QCOMPARE(m_nb->GroupCount, qint16(3));
        QCOMPARE(m_nb->GroupName(3), QStringLiteral("Garden"));
        QVERIFY(m_nb->TaskText(1, 2).contains(QStringLiteral("window")));
        QCOMPARE(bytesOf(m_file), DataFile::write(*m_nb));
        QCOMPARE(bytesOf(m_store->previousFile()), before);
        // The copy that cannot be read stays, and is reported.
        QVERIFY(QFileInfo::exists(unreadable));
        QTRY_VERIFY(m_window->panelText(1).contains(QStringLiteral("cannot be read")));
    }

    // The engine kept this program's saved version as a copy and put the other machine's in
    // place: both came from the version read at start, so edits to different tasks join
    // without markers, on whichever side the copy appears.
    void lostRaceCopyMergesAgainstTheCommonVersion()
    {
        m_window->selectGroup(1);
        QTextCursor cursor = m_window->textBox()->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_window->textBox()->setTextCursor(cursor);
        QTest::keyClicks(m_window->textBox(), QStringLiteral(" and tea"));
        m_window->autoSave()->saveIfChanged();
        QVERIFY(m_window->autoSave()->finishWriting());
        // Another task shown since: the notebook's selection is no longer the file's.
        m_window->selectGroup(2);
        m_nb->CurrentTask(2) = 2;
        m_window->FillTaskTabs();

        QVector<Group> other = start();
        other[1].tasks[1].text = QStringLiteral("week one\nweek two\nweek three\nweek four");
        const QString copy
            = m_dir->filePath(QStringLiteral("Jottero.sync-conflict-20261213-101010-ABCDEFG.dat"));
        QVERIFY(QFile::rename(m_file, copy));
        replaceByRename(m_file, fileOf(other));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copy), 3000);
        QVector<Group> expected = other;
        expected[0].tasks[0].text = QStringLiteral("milk\neggs\nbread and tea");
        QTRY_VERIFY(m_nb->TaskText(1, 1) == QStringLiteral("milk\r\neggs\r\nbread and tea"));
        QCOMPARE(m_nb->TaskText(2, 2),
                 QStringLiteral("week one\r\nweek two\r\nweek three\r\nweek four"));
        QCOMPARE(bytesOf(m_file), DataFile::write(*m_nb));
        Notebook saved;
        QString error;
        QVERIFY(DataFile::read(bytesOf(m_file), saved, &error));
        saved.CurrentTask(2) = 1;
        QCOMPARE(DataFile::write(saved), fileOf(expected));
    }

    // While the engine has moved the file away to put another in its place, a copy of what the
    // notebook holds is not taken as merged: it goes only once the file is back.
    void copyWaitsWhileTheFileIsAway()
    {
        const QString copy
            = m_dir->filePath(QStringLiteral("Jottero.sync-conflict-20261213-101010-ABCDEFG.dat"));
        const QString away = m_dir->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QFile::rename(m_file, away));
        QVERIFY(QFile::copy(away, copy));
        m_follower->check();
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(QFile::rename(away, m_file));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(copy), 3000);
        QCOMPARE(bytesOf(m_file), fileOf(start()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_file;
    std::unique_ptr<NotebookStore> m_store;
    std::unique_ptr<Notebook> m_nb;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<FileFollower> m_follower;
};

QTEST_MAIN(TestFileFollower)
#include "tst_filefollower.moc"
