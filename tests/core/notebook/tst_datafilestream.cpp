// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data file written in pieces: the pieces joined are exactly the bytes of the whole-buffer
// writer, whatever the texts hold, and a failing sink stops the writer.
#include "core/notebook/DataFile.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

Notebook notebookWith(const QString &text, int groups)
{
    Notebook nb;
    nb.sizeFor(qint16(groups));
    nb.GroupCount = qint16(groups);
    nb.TextFontName = QStringLiteral("MS \"Sans\" Serif");
    nb.TextFontSize = 10;
    for (int g = 1; g <= groups; ++g) {
        nb.GroupName(g) = QStringLiteral("Group \"%1\"").arg(g);
        nb.TaskCount(g) = MaxTasks;
        nb.CurrentTask(g) = 1;
        for (int t = 1; t <= MaxTasks; ++t) {
            nb.TaskName(g, t) = QStringLiteral("Task %1").arg(t);
            nb.AlertDate(g, t) = NoAlertDate;
            nb.TaskText(g, t) = text;
        }
    }
    return nb;
}

// `unit` repeated to at least `chars` characters.
QString repeated(const QString &unit, qsizetype chars)
{
    return unit.repeated((chars + unit.size() - 1) / unit.size());
}

} // namespace

class TestDataFileStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void piecesMakeTheSameBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("groups");
        QTest::newRow("empty texts") << QString() << 3;
        QTest::newRow("plain lines, several megabytes")
            << repeated(QStringLiteral("call the printer about paper\r\n"), 150000) << 4;
        QTest::newRow("only quotes") << QString(300000, QLatin1Char('"')) << 2;
        QTest::newRow("quotes among words")
            << repeated(QStringLiteral("say \"yes\" or \"\"no\"\" "), 200000) << 2;
        // An odd start puts the halves of pairs on both sides of every internal slice end.
        QTest::newRow("surrogate pairs across slices")
            << QStringLiteral("x") + repeated(QStringLiteral("\U0001F600"), 100000) << 2;
        QTest::newRow("lone surrogates")
            << repeated(QString(QChar(0xD800)) + QStringLiteral("a\"") + QChar(0xDC00), 70000) << 2;
        QTest::newRow("accents and quotes")
            << repeated(QStringLiteral("caf\u00e9 \"na\u00efve\" \u20ac"), 120000) << 3;
    }

    void piecesMakeTheSameBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, groups);
        const Notebook nb = notebookWith(text, groups);
        QByteArray joined;
        int pieces = 0;
        QVERIFY(DataFile::write(nb, [&](QByteArrayView piece) {
            joined += piece;
            ++pieces;
            return true;
        }));
        const QByteArray whole = DataFile::write(nb);
        QCOMPARE(joined.size(), whole.size());
        QVERIFY(joined == whole);
        // A large notebook is handed on in more than one piece.
        QVERIFY(pieces >= 1 + whole.size() / (2 * 1024 * 1024));
    }

    void aFailingSinkStopsTheWriter()
    {
        const Notebook nb = notebookWith(QString(400000, QLatin1Char('a')), 4);
        int calls = 0;
        QVERIFY(!DataFile::write(nb, [&calls](QByteArrayView) {
            ++calls;
            return false;
        }));
        QCOMPARE(calls, 1);
    }

    void aSavedLargeNotebookIsTheWholeBuffer()
    {
        OperationScene scene;
        QVERIFY(scene.isReady());
        scene.nb = notebookWith(repeated(QStringLiteral("line \"quoted\"\r\n"), 100000), 5);
        QVERIFY(scene.store.SaveData(scene.nb, scene.port));
        QFile file(scene.store.dataFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written == DataFile::write(scene.nb));
        QVERIFY(written.size() > 2 * 1000 * 1000);
    }
};

QTEST_GUILESS_MAIN(TestDataFileStream)
#include "tst_datafilestream.moc"
