// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box bound to a task's text: what it shows, when it stores, and in which form.
#include "core/notebook/DataFile.h"
#include "core/notebook/DocumentText.h"
#include "core/notebook/Notebook.h"
#include "gui/mainwindow/TextBinding.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <utility>

class TestTextBinding : public QObject
{
    Q_OBJECT

    Notebook m_nb;

    void seed(const QString &text)
    {
        m_nb.sizeFor(1);
        m_nb.GroupCount = 1;
        m_nb.TaskCount(1) = 2;
        m_nb.TaskText(1, 1) = text;
        m_nb.TaskText(1, 2) = QStringLiteral("other");
    }

    static QString nameOf(int g, int t) { return QStringLiteral("%1/%2").arg(g).arg(t); }

    // `groups` groups of five tasks, each text naming its place, read from a file so that the
    // texts are the file's bytes.
    void seedMany(int groups)
    {
        Notebook nb;
        nb.sizeFor(qint16(groups));
        nb.GroupCount = qint16(groups);
        for (int g = 1; g <= groups; ++g) {
            nb.TaskCount(g) = MaxTasks;
            nb.CurrentTask(g) = 1;
            for (int t = 1; t <= MaxTasks; ++t)
                nb.TaskText(g, t) = nameOf(g, t);
        }
        QVERIFY(DataFile::read(DataFile::write(nb), m_nb, nullptr));
    }

private slots:
    void showsAndKeepsUnedited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone lf") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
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
        const quint64 changes = m_nb.changeCount();
        binding.show(1, 1);
        QCOMPARE(box.toPlainText(), shown);
        QVERIFY(!binding.edited());
        QCOMPARE(m_nb.changeCount(), changes);
        // Leaving the task without an edit stores nothing: the text stays byte for byte.
        binding.show(1, 2);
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
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        binding.show(1, 1);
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
        for (int round = 0; round < 2; ++round) {
            binding.show(1, 1);
            QCOMPARE(box.toPlainText(), QStringLiteral("caf\u00E9\n\"one\""));
            binding.show(1, 2);
            QCOMPARE(box.toPlainText(), QStringLiteral("two"));
        }
        QVERIFY(m_nb.storedTaskText(1, 1).hasUtf8());
        QCOMPARE(DataFile::write(m_nb), file);
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("!"));
        binding.show(1, 1);
        QVERIFY(!m_nb.storedTaskText(1, 2).hasUtf8());
        QVERIFY(m_nb.storedTaskText(1, 1).hasUtf8());
        QCOMPARE(std::as_const(m_nb).TaskText(1, 1), QStringLiteral("caf\u00E9\r\n\"one\""));
        QCOMPARE(std::as_const(m_nb).TaskText(1, 2), QStringLiteral("two!"));
    }

    // The stored form of what the box holds: its lines joined by CR LF, every other character
    // as it is, including those the plain-text conversion would change.
    void storedForm_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("ends") << QStringLiteral("\na\n") << QStringLiteral("\r\na\r\n");
        QTest::newRow("doubled") << QStringLiteral("a\n\nb") << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no-break spaces") << QStringLiteral("10\u00A0\u20AC\n\u00A0")
                                         << QStringLiteral("10\u00A0\u20AC\r\n\u00A0");
        QTest::newRow("narrow and other spaces")
            << QStringLiteral("\u202F\u2002\u2007\u3000\u200B\u2060\uFEFF")
            << QStringLiteral("\u202F\u2002\u2007\u3000\u200B\u2060\uFEFF");
        QTest::newRow("tabs") << QStringLiteral("\ta\t\n\t") << QStringLiteral("\ta\t\r\n\t");
        QTest::newRow("line separators")
            << QStringLiteral("a\u2028b\u2028\nc") << QStringLiteral("a\u2028b\u2028\r\nc");
        QTest::newRow("surrogate pair")
            << QString::fromUtf16(u"\U0001F600\n") << QString::fromUtf16(u"\U0001F600\r\n");
    }

    void storedForm()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QTextDocument document;
        document.setPlainText(shown);
        QCOMPARE(DocumentText::stored(document), stored);
        QString walked;
        DocumentText::walk(document, [&walked](QStringView piece) { walked += piece; });
        QCOMPARE(walked, stored);
        // A save's snapshot takes the raw characters, converted on its own thread.
        QCOMPARE(DocumentText::storedFromRaw(document.toRawText()), stored);
        // Edits leave the document in pieces; the raw characters are the same text.
        QTextCursor(&document).insertText(QStringLiteral("x\ny"));
        QCOMPARE(DocumentText::storedFromRaw(document.toRawText()), DocumentText::stored(document));
    }

    // Tasks only looked at keep no document of their own: the box loads each text into the one
    // it has, so looking through a notebook costs what it did.
    void lookingKeepsOneDocument()
    {
        seedMany(4);
        QPlainTextEdit box;
        TextBinding binding(&box, m_nb);
        for (int g = 1; g <= 4; ++g) {
            for (int t = 1; t <= MaxTasks; ++t) {
                binding.show(g, t);
                QCOMPARE(box.toPlainText(), nameOf(g, t));
                QCOMPARE(box.findChildren<QTextDocument *>().size(), 1);
                QVERIFY(m_nb.storedTaskText(g, t).hasUtf8());
            }
        }
    }

    // Each edited task keeps its history while others are edited, up to a limit: the tasks
    // left longest ago lose theirs first, and the documents kept stay within the limit.
    void editedTasksKeepTheirHistoriesWithinALimit()
    {
        seedMany(4);
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        QList<QPair<int, int>> edited;
        for (int g = 1; g <= 4; ++g) {
            for (int t = 1; t <= MaxTasks; ++t) {
                binding.show(g, t);
                box.moveCursor(QTextCursor::End);
                QTest::keyClicks(&box, QStringLiteral("+"));
                edited.append({ g, t });
                QVERIFY(box.findChildren<QTextDocument *>().size()
                        <= TextBinding::KeptDocuments + 1);
            }
        }
        binding.show(1, 1);
        QCOMPARE(box.findChildren<QTextDocument *>().size(), TextBinding::KeptDocuments + 1);
        // From the most recently left back: those within the limit undo, the others do not.
        for (qsizetype i = edited.size() - 1; i >= 0; --i) {
            const auto [g, t] = edited.at(i);
            binding.show(g, t);
            QCOMPARE(box.toPlainText(), nameOf(g, t) + QLatin1Char('+'));
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
            const bool kept = i >= edited.size() - TextBinding::KeptDocuments;
            QCOMPARE(box.toPlainText(), kept ? nameOf(g, t) : nameOf(g, t) + QLatin1Char('+'));
        }
    }

    // A reload that brings another text for a task drops that task's history; the same text
    // keeps it.
    void reloadKeepsHistoriesOfUnchangedTextsOnly()
    {
        seedMany(1);
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        for (int t = 1; t <= 2; ++t) {
            binding.show(1, t);
            box.moveCursor(QTextCursor::End);
            QTest::keyClicks(&box, QStringLiteral("+"));
        }
        binding.show(1, 3);
        QByteArray file = DataFile::write(m_nb);
        file.replace("1/2+", "changed elsewhere");
        Notebook fresh;
        QVERIFY(DataFile::read(file, fresh, nullptr));
        m_nb.replaceWith(std::move(fresh));

        binding.show(1, 2);
        QCOMPARE(box.toPlainText(), QStringLiteral("changed elsewhere"));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.toPlainText(), QStringLiteral("changed elsewhere"));
        binding.show(1, 1);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.toPlainText(), QStringLiteral("1/1"));
        binding.flush();
        QCOMPARE(std::as_const(m_nb).TaskText(1, 1), QStringLiteral("1/1"));
        QCOMPARE(std::as_const(m_nb).TaskText(1, 2), QStringLiteral("changed elsewhere"));
    }

    // A text changed from outside the box is shown as it is now, never an older document.
    void textChangedElsewhereIsShownAfresh()
    {
        seedMany(1);
        QPlainTextEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        TextBinding binding(&box, m_nb);
        binding.show(1, 1);
        QTest::keyClicks(&box, QStringLiteral("+"));
        binding.show(1, 2);
        m_nb.TaskText(1, 1) = QStringLiteral("new");
        binding.show(1, 1);
        QCOMPARE(box.toPlainText(), QStringLiteral("new"));
        QVERIFY(!box.document()->isUndoAvailable());
        QCOMPARE(box.findChildren<QTextDocument *>().size(), 1);
    }
};

QTEST_MAIN(TestTextBinding)
#include "tst_textbinding.moc"
