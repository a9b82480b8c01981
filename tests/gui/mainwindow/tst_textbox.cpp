// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's text box as a person uses it: what is typed and erased again leaves the
// saved file as it was, and each task keeps its own undo history while others are edited.
#include "core/operations/GroupOperations.h"
#include "core/operations/TaskOperations.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/TextBinding.h"

#include <QPlainTextEdit>
#include <QStandardPaths>

using namespace Driver;

namespace {

QByteArray readData(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two groups; the texts of group 1 are "@FIRST@", "@SECOND@" and a plain one.
const QByteArray Form("2,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                      "3,\"Caf\xC3\xA9s\",1\r\n"
                      "\"one\",#1962-01-01#,\"@FIRST@\"\r\n"
                      "\"two\",#2027-03-05#,\"@SECOND@\"\r\n"
                      "\"three\",#1962-01-01#,\"plain\"\r\n"
                      "1,\"\xE6\x97\xA5\xE6\x9C\xAC\",1\r\n"
                      "\"\xE2\x82\xAC"
                      "5\",#1962-01-01#,\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"
                      "5\"\r\n");

QByteArray fill(const QByteArray &first, const QByteArray &second)
{
    return QByteArray(Form).replace("@FIRST@", first).replace("@SECOND@", second);
}

} // namespace

class TestTextBox : public QObject
{
    Q_OBJECT

    WindowFixture m_fixture;

    QPlainTextEdit *textBox() const { return m_fixture.window()->textBox(); }

    void clickTask(int position)
    {
        TabStrip *tasks = m_fixture.window()->taskTab();
        QTest::mouseClick(tasks, Qt::LeftButton, {}, tasks->tabRect(position - 1).center());
        QCOMPARE(tasks->selectedPosition(), position);
    }

    void focusText()
    {
        textBox()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(textBox()->hasFocus());
    }

    void type(const QString &keys)
    {
        for (const QChar key : keys)
            QTest::keyClick(textBox(), key.toLatin1());
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanup()
    {
        cancelPendingPolls();
        m_fixture.close();
    }

    // A character typed at each end of the text and erased again is an edit: the text goes back
    // through the box into the file, which must hold the very bytes it held.
    void editedBackToItselfSavesTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("task");
        // What the saved file holds in place of `second`, when not the same bytes.
        QTest::addColumn<QByteArray>("secondSaved");

        QTest::newRow("no-break spaces")
            << QByteArray("Prix\xC2\xA0: 10\xC2\xA0\xE2\x82\xAC\r\n\xC2\xA0\xC2\xA0")
            << QByteArray() << 1 << QByteArray();
        QTest::newRow("narrow no-break spaces")
            << QByteArray("\xC2\xAB\xE2\x80\xAFoui\xE2\x80\xAF\xC2\xBB 10\xE2\x80\xAF"
                          "000")
            << QByteArray() << 1 << QByteArray();
        QTest::newRow("other spaces") << QByteArray("a\xE2\x80\x82"
                                                    "b\xE2\x80\x87"
                                                    "c\xE2\x80\x89"
                                                    "d\xE3\x80\x80"
                                                    "e\xE2\x80\x8B"
                                                    "f\xE2\x81\xA0"
                                                    "g\xEF\xBB\xBF"
                                                    "h")
                                      << QByteArray() << 1 << QByteArray();
        QTest::newRow("tabs") << QByteArray("\tone\t\ttwo\r\n\t\r\nend\t") << QByteArray() << 1
                              << QByteArray();
        QTest::newRow("line separators")
            << QByteArray("one\xE2\x80\xA8two\r\nthree\xE2\x80\xA8\xE2\x80\xA8") << QByteArray()
            << 1 << QByteArray();
        QTest::newRow("mixed encoding, a UTF-8 task edited")
            << QByteArray("caf\xC3\xA9\xC2\xA0\xE2\x80\xA8\t\xE2\x80\xAF!")
            << QByteArray("na\xEFve") << 1 << QByteArray("na\xC3\xAFve");
        QTest::newRow("mixed encoding, the Windows-1252 task edited")
            << QByteArray("caf\xC3\xA9\xC2\xA0\xE2\x80\xA8\t\xE2\x80\xAF!")
            << QByteArray("na\xEFve\xA0\x80\r\nx") << 2
            << QByteArray("na\xC3\xAFve\xC2\xA0\xE2\x82\xAC\r\nx");
    }

    void editedBackToItselfSavesTheSameBytes()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, task);
        QFETCH(QByteArray, secondSaved);
        if (second.isEmpty())
            second = secondSaved = "second";
        QVERIFY(m_fixture.open(fill(first, second)));
        clickTask(task);
        focusText();
        textBox()->moveCursor(QTextCursor::End);
        QTest::keyClick(textBox(), Qt::Key_X);
        QTest::keyClick(textBox(), Qt::Key_Backspace);
        textBox()->moveCursor(QTextCursor::Start);
        QTest::keyClick(textBox(), Qt::Key_Y);
        QTest::keyClick(textBox(), Qt::Key_Left);
        QTest::keyClick(textBox(), Qt::Key_Delete);
        QVERIFY(m_fixture.window()->textBinding()->edited());
        // Leaving the task stores the edit (and brings the selection back where the file had
        // it); closing saves.
        clickTask(task == 1 ? 2 : 1);
        clickTask(1);
        m_fixture.window()->close();
        QCOMPARE(readData(m_fixture.dataFilePath()), fill(first, secondSaved));
    }

    // Shift+Enter gives the same line break as Enter, not a line separator character.
    void shiftEnterBreaksTheLine()
    {
        QVERIFY(m_fixture.open(fill("ab", "second")));
        focusText();
        textBox()->moveCursor(QTextCursor::Start);
        textBox()->moveCursor(QTextCursor::Right);
        QTest::keyClick(textBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(textBox(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        m_fixture.window()->close();
        QCOMPARE(readData(m_fixture.dataFilePath()), fill("a\r\n\r\nb", "second"));
    }

    void undoSurvivesSwitchingTasks()
    {
        QVERIFY(m_fixture.open(fill("first", "second")));
        focusText();
        textBox()->moveCursor(QTextCursor::End);
        type(QStringLiteral(" one"));
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first one"));

        clickTask(2);
        focusText();
        textBox()->moveCursor(QTextCursor::End);
        type(QStringLiteral(" two"));
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("second two"));

        clickTask(1);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first one"));
        focusText();
        QTest::keyClick(textBox(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first"));
        // And redone, and undone again: the whole history is there.
        QTest::keyClick(textBox(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first one"));
        QTest::keyClick(textBox(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first"));

        clickTask(2);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("second two"));
        clickTask(1);
        m_fixture.window()->close();
        QCOMPARE(readData(m_fixture.dataFilePath()), fill("first", "second two"));
    }

    // Adding a group saves and reads the file back: the texts come back the same, so their
    // histories stay. A task moved elsewhere takes its history along; a deleted one leaves none
    // behind for the task that takes its place.
    void undoFollowsTheTaskThroughReloadAndMoves()
    {
        QVERIFY(m_fixture.open(fill("first", "second")));
        MainWindow *window = m_fixture.window();
        focusText();
        textBox()->moveCursor(QTextCursor::End);
        type(QStringLiteral(" one"));
        clickTask(2);
        focusText();
        textBox()->moveCursor(QTextCursor::End);
        type(QStringLiteral(" two"));
        clickTask(3);

        when([window] { return window->entryRunning(); },
             [window] { QTest::keyClick(window->upTab(), Qt::Key_Escape); });
        window->findChild<QAction *>(QStringLiteral("mnuAddMember"))->trigger();
        runQueuedCommands(window);
        QTRY_VERIFY(!window->entryRunning());
        QCOMPARE(m_fixture.notebook().GroupCount, qint16(3));
        window->selectGroup(1);

        // "one" goes to the end; "two" is deleted, and "three" moves into its place.
        MoveTask(m_fixture.notebook(), *window, 1, 1, 3, MoveToPosition);
        QCOMPARE(taskNames(m_fixture.notebook(), 1),
                 (QStringList { QStringLiteral("two"), QStringLiteral("three"),
                                QStringLiteral("one") }));
        clickTask(1);
        DeleteTask(m_fixture.notebook(), 1, 1);
        window->FillGroupTabs();
        QCOMPARE(taskNames(m_fixture.notebook(), 1),
                 (QStringList { QStringLiteral("three"), QStringLiteral("one") }));

        clickTask(1);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("plain"));
        focusText();
        QTest::keyClick(textBox(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("plain"));
        QVERIFY(!textBox()->document()->isRedoAvailable());

        clickTask(2);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first one"));
        focusText();
        QTest::keyClick(textBox(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textBox()->toPlainText(), QStringLiteral("first"));
        window->close();
        QCOMPARE(readData(m_fixture.dataFilePath()),
                 "3,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                 "2,\"Caf\xC3\xA9s\",2\r\n"
                 "\"three\",#1962-01-01#,\"plain\"\r\n"
                 "\"one\",#1962-01-01#,\"first\"\r\n"
                 "1,\"Group 2\",1\r\n"
                 "\"Task 1\",#1962-01-01#,\"\"\r\n"
                 "1,\"\xE6\x97\xA5\xE6\x9C\xAC\",1\r\n"
                 "\"\xE2\x82\xAC"
                 "5\",#1962-01-01#,\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"
                 "5\"\r\n");
    }
};

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
