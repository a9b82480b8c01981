// The text box bound to a task's text: what it shows, when it stores, and in which form.
#include "mainwindow/TextBinding.h"
#include "notebook/DataFile.h"
#include "notebook/Notebook.h"

#include <QPlainTextEdit>
#include <QTest>

#include <utility>

class TestTextBinding : public QObject
{
    Q_OBJECT

    Notebook m_nb;

    // Rewrites group 1 as exactly two tasks before each row, so every row starts from the same
    // shape; task 2 holds a fixed neighbour text that checks that only task 1 is ever changed.
    void seed(const QString &text)
    {
        m_nb.sizeFor(1);
        m_nb.GroupCount = 1;
        m_nb.TaskCount(1) = 2;
        m_nb.TaskText(1, 1) = text;
        m_nb.TaskText(1, 2) = QStringLiteral("other");
    }

private slots:
    void showsAndKeepsUnedited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone lf") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
        // Each break form is shown as a lone LF: "a\r\n\rb\nc\r" reads as a, CRLF to LF, CR to LF,
        // b, LF, c, CR to LF, giving "a\n\nb\nc\n".
        QTest::newRow("mixed") << QStringLiteral("a\r\n\rb\nc\r") << QStringLiteral("a\n\nb\nc\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << QStringLiteral("one, \"two\"") << QStringLiteral("one, \"two\"");
    }

    void showsAndKeepsUnedited()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        seed(stored);
        QPlainTextEdit box;
        TextBinding binding(&box, m_nb);
        // Taken before show, so the comparison below proves that displaying a text, even one whose
        // breaks were converted, records no change.
        const quint64 changes = m_nb.changeCount();
        binding.show(1, 1);
        QCOMPARE(box.toPlainText(), shown);
        QVERIFY(!binding.edited());
        QCOMPARE(m_nb.changeCount(), changes);
        // Leaving the task without an edit stores nothing: the text stays byte for byte.
        binding.show(1, 2);
        // Nothing is pending after an unedited visit, so the stored text keeps its CR-only or
        // LF-only breaks instead of being rewritten as CRLF.
        binding.flush();
        QCOMPARE(m_nb.TaskText(1, 1), stored);
        QCOMPARE(box.toPlainText(), QStringLiteral("other"));
    }

    void editMarksAndFlushStoresCrLf_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nbx\r\ny");
        QTest::newRow("lone lf") << QStringLiteral("a\nb") << QStringLiteral("a\r\nbx\r\ny");
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringLiteral("a\r\nbx\r\ny");
        QTest::newRow("empty") << QString() << QStringLiteral("x\r\ny");
    }

    void editMarksAndFlushStoresCrLf()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        seed(stored);
        QPlainTextEdit box;
        // QTest key clicks only reach a box that is shown and exposed on screen.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        binding.show(1, 1);
        // Counted after show(1, 1), so only the keystrokes are measured; the checks below expect
        // one change per key: +1 after X, +3 after X, Return and Y.
        const quint64 changes = m_nb.changeCount();
        box.moveCursor(QTextCursor::End);
        QTest::keyClick(&box, Qt::Key_X);
        // A key only marks the task: the notebook still holds the old text.
        QVERIFY(binding.edited());
        QCOMPARE(m_nb.TaskText(1, 1), stored);
        QCOMPARE(m_nb.changeCount(), changes + 1);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Y);
        QCOMPARE(m_nb.changeCount(), changes + 3);
        binding.flush();
        QVERIFY(!binding.edited());
        // For "a\nb" the box shows "a\nb", the cursor at the end gets x, Return and y to make
        // "a\nbx\ny", and flush stores every LF as CRLF: "a\r\nbx\r\ny"; an empty text gives
        // "x\r\ny".
        QCOMPARE(m_nb.TaskText(1, 1), expected);
        QCOMPARE(m_nb.TaskText(1, 2), QStringLiteral("other"));
    }

    void leavingTheTaskStoresTheEdit()
    {
        seed(QStringLiteral("start"));
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        binding.show(1, 1);
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("ed"));
        // Moving to task 2 stores the pending edit of task 1 first ("start" plus "ed" is
        // "started"), clears the edited mark and makes task 2 current.
        binding.show(1, 2);
        QCOMPARE(m_nb.TaskText(1, 1), QStringLiteral("started"));
        QCOMPARE(m_nb.TaskText(1, 2), QStringLiteral("other"));
        QCOMPARE(binding.task(), 2);
        QVERIFY(!binding.edited());
    }

    // Texts read from the file stay its bytes while they are only looked at: shown, left and
    // shown again, they are written back unchanged; only the edited one is stored anew.
    void shownTextsOfAFileStayItsBytes()
    {
        // The first task's text holds a UTF-8 accented letter, a quoted CRLF and doubled quotes,
        // so showing it converts both its encoding and its line break.
        const QByteArray file("1,\"F\",10,#FALSE#,#FALSE#,0,0\r\n"
                              "2,\"G\",1\r\n"
                              "\"a\",#1962-01-01#,\"caf\xC3\xA9\r\n\"\"one\"\"\"\r\n"
                              "\"b\",#1962-01-01#,\"two\"\r\n");
        QString error;
        QVERIFY2(DataFile::read(file, m_nb, &error), qPrintable(error));
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        // Two rounds of showing and leaving each task unedited; the write below must still
        // reproduce the input byte for byte.
        for (int round = 0; round < 2; ++round) {
            binding.show(1, 1);
            QCOMPARE(box.toPlainText(), QStringLiteral("caf\u00E9\n\"one\""));
            binding.show(1, 2);
            QCOMPARE(box.toPlainText(), QStringLiteral("two"));
        }
        QVERIFY(m_nb.storedTaskText(1, 1).hasUtf8());
        QCOMPARE(DataFile::write(m_nb), file);
        // After the loop task 2 is on screen, so "!" edits task 2, and showing task 1 stores it
        // anew as "two!" without its file bytes, while task 1 keeps them.
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("!"));
        binding.show(1, 1);
        QVERIFY(!m_nb.storedTaskText(1, 2).hasUtf8());
        QVERIFY(m_nb.storedTaskText(1, 1).hasUtf8());
        // std::as_const picks the const TaskText overload, so these reads use the read-only
        // accessor rather than the one that hands out a writable reference.
        QCOMPARE(std::as_const(m_nb).TaskText(1, 1), QStringLiteral("caf\u00E9\r\n\"one\""));
        QCOMPARE(std::as_const(m_nb).TaskText(1, 2), QStringLiteral("two!"));
    }

    void storedForm_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("ends") << QStringLiteral("\na\n") << QStringLiteral("\r\na\r\n");
        QTest::newRow("doubled") << QStringLiteral("a\n\nb") << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("empty") << QString() << QString();
    }

    void storedForm()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        // toStored turns each LF into CRLF: "\na\n" becomes "\r\na\r\n"; text without breaks, and
        // the empty text, stay as they are.
        QCOMPARE(TextBinding::toStored(shown), stored);
    }
};

QTEST_MAIN(TestTextBinding)
#include "tst_textbinding.moc"
