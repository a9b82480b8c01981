// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data file written in pieces: the pieces joined are exactly the bytes of the whole-buffer
// writer, whatever the texts hold, and a failing sink stops the writer.
#include "core/notebook/DataFile.h"
#include "core/notebook/NotebookStore.h"
#include "core/operations/FakeWindowPort.h"

#include <QFile>
#include <QRandomGenerator>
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

// A seeded text of `chars` characters: words, line ends, now and then a quote or an accent.
QString randomText(QRandomGenerator &random, qsizetype chars)
{
    static const QString pieces[] = {
        QStringLiteral("paper "),    QStringLiteral("call "),
        QStringLiteral("\r\n"),      QStringLiteral("caf\u00e9 "),
        QStringLiteral("\""),        QStringLiteral("\U0001F600"),
        QStringLiteral("printer, "), QStringLiteral("#1962-01-01# "),
    };
    // Most texts hold no quote, as most texts of a real notebook.
    const bool quotes = random.bounded(4) == 0;
    QString text;
    while (text.size() < chars) {
        const int i = random.bounded(8);
        if (i != 4 || quotes)
            text += pieces[i];
    }
    return text;
}

// The same notebook with every text held as characters only, so that writing it takes none of
// the read buffer's bytes.
Notebook asCharacters(const Notebook &nb)
{
    Notebook copy = nb;
    for (int g = 1; g <= copy.GroupCount; ++g)
        for (int t = 1; t <= copy.TaskCount(g); ++t)
            copy.setTaskText(g, t, nb.TaskText(g, t));
    return copy;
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

    // A notebook read from a file and then changed here and there: its pieces are the bytes its
    // texts as characters make, none larger than a megabyte, and the texts nobody touched are
    // handed on from the buffer the file was read into.
    void readTextsAreWrittenFromTheirBuffer_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("changes");
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("seed %u, %d changes", seed, int(seed % 4) * 3)
                << seed << int(seed % 4) * 3;
    }

    void readTextsAreWrittenFromTheirBuffer()
    {
        QFETCH(quint32, seed);
        QFETCH(int, changes);
        QRandomGenerator random(seed);
        const int groups = 2 + random.bounded(6);
        Notebook made = notebookWith(QString(), groups);
        for (int g = 1; g <= groups; ++g) {
            made.TaskCount(g) = qint16(1 + random.bounded(MaxTasks));
            for (int t = 1; t <= made.TaskCount(g); ++t) {
                // Empty, short and long texts, some over a megabyte.
                const int kind = random.bounded(4);
                const qsizetype chars = kind == 0 ? 0
                    : kind == 1                   ? random.bounded(200)
                    : kind == 2                   ? random.bounded(200000)
                                                  : 300000 + random.bounded(900000);
                made.TaskText(g, t) = randomText(random, chars);
            }
        }
        const QByteArray file = DataFile::write(made);
        Notebook nb;
        QString error;
        QVERIFY2(DataFile::read(file, nb, &error), qPrintable(error));
        for (int i = 0; i < changes; ++i) {
            const int g = 1 + random.bounded(int(nb.GroupCount));
            const int t = 1 + random.bounded(int(nb.TaskCount(g)));
            switch (random.bounded(5)) {
            case 0:
                nb.TaskText(g, t) += QStringLiteral("more \"words\"");
                break;
            case 1:
                nb.TaskName(g, t) = QStringLiteral("Renamed %1").arg(i);
                break;
            case 2:
                nb.exchangeGroups(g, 1 + random.bounded(int(nb.GroupCount)));
                break;
            case 3:
                nb.swapTaskTexts(g, t, 1, 1);
                break;
            default:
                nb.setTaskText(g, t, randomText(random, random.bounded(70000)));
                break;
            }
        }
        QByteArray joined;
        qsizetype fromBuffer = 0;
        QVERIFY(DataFile::write(nb, [&](QByteArrayView piece) {
            if (piece.size() > 1024 * 1024)
                return false;
            if (piece.constData() >= file.constData()
                && piece.constData() + piece.size() <= file.constData() + file.size())
                fromBuffer += piece.size();
            joined += piece;
            return true;
        }));
        const QByteArray expected = DataFile::write(asCharacters(nb));
        QCOMPARE(joined.size(), expected.size());
        QVERIFY(joined == expected);
        if (changes == 0) {
            // Unchanged, the notebook is its file, and its long texts are not copied.
            QVERIFY(joined == file);
            qsizetype longTexts = 0;
            for (int g = 1; g <= nb.GroupCount; ++g)
                for (int t = 1; t <= nb.TaskCount(g); ++t)
                    longTexts += nb.storedTaskText(g, t).utf8().size();
            QVERIFY(fromBuffer >= longTexts / 2);
        }
    }

    void aFailingSinkStopsTheWriterInAReadText()
    {
        Notebook nb;
        QString error;
        QVERIFY(DataFile::read(DataFile::write(notebookWith(QString(3000000, QLatin1Char('a')), 2)),
                               nb, &error));
        int calls = 0;
        QVERIFY(!DataFile::write(nb, [&calls](QByteArrayView piece) {
            ++calls;
            return piece.size() < 1000;
        }));
        QCOMPARE(calls, 2);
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
