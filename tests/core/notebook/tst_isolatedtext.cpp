// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text from the data file inside our sentences: set apart so that its direction controls cannot
// reorder the words around it, checked on the strings and on how they are laid out.
#include "core/notebook/NotebookStore.h"
#include "core/notebook/VisibleText.h"
#include "core/operations/FakeWindowPort.h"

#include <QFontDatabase>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Fsi(QChar(0x2068));
const QString Pdi(QChar(0x2069));
const QString Rlo(QChar(0x202E));
const QString Rli(QChar(0x2067));

// The x at which each word of `words` starts in `sentence` laid out as one left-to-right line.
QList<qreal> wordPositions(const QString &sentence, const QStringList &words)
{
    QTextLayout layout(sentence, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    QList<qreal> xs;
    qsizetype from = 0;
    for (const QString &word : words) {
        const qsizetype at = sentence.indexOf(word, from);
        if (at < 0)
            return {};
        xs << line.cursorToX(int(at));
        from = at + word.size();
    }
    return xs;
}

} // namespace

class TestIsolatedText : public QObject
{
    Q_OBJECT

private slots:
    void isolated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"Work"_s << Fsi + u"Work"_s + Pdi;
        QTest::newRow("empty") << QString() << QString(Fsi) + Pdi;
        QTest::newRow("override kept inside") << Rlo + u"abc"_s << Fsi + Rlo + u"abc"_s + Pdi;
        QTest::newRow("stray pop shown, not obeyed")
            << u"a"_s + Pdi + Rlo + u"b"_s << Fsi + u"a\\u2069"_s + Rlo + u"b"_s + Pdi;
        QTest::newRow("own isolate closed before ours")
            << Rli + u"a"_s << Fsi + Rli + u"a"_s + Pdi + Pdi;
        QTest::newRow("balanced isolate kept")
            << Rli + u"a"_s + Pdi << Fsi + Rli + u"a"_s + Pdi + Pdi;
        QTest::newRow("line breaks shown")
            << u"a\r\nb\u2029c"_s << Fsi + u"a\\r\\nb\\u2029c"_s + Pdi;
        QTest::newRow("no-break space kept")
            << u"10\u00a0\u20ac"_s << Fsi + u"10\u00a0\u20ac"_s + Pdi;
    }

    void isolated()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::isolated(text), shown);
    }

    // The load failure box for each kind of item a data file can get wrong, with a direction
    // override in the item: the quoted item is isolated and the box's own words read in order.
    void loadFailureReadsInOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("quoted");
        QTest::addColumn<QStringList>("words");
        const QByteArray rlo = QString(Rlo).toUtf8();
        QTest::newRow("number") << QByteArray(rlo + "abc\r\n") << Rlo + u"abc"_s
                                << QStringList { u"cannot"_s, u"becouse"_s, u"line"_s, u"holds"_s,
                                                 u"where a number belongs"_s };
        QTest::newRow("true or false")
            << QByteArray("1,\"MS Sans Serif\",10," + rlo + "yes,#FALSE#,0,0\r\n") << Rlo + u"yes"_s
            << QStringList { u"cannot"_s, u"holds"_s, u"where #TRUE# or #FALSE#"_s, u"belongs"_s };
        QTest::newRow("date") << QByteArray("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n"
                                            "1,\"G\",1\r\n\"T\",#"
                                            + rlo + "1962#,\"\"\r\n")
                              << u"#"_s + Rlo + u"1962#"_s
                              << QStringList { u"cannot"_s, u"line 3"_s, u"holds"_s,
                                               u"where a date belongs"_s };
    }

    void loadFailureReadsInOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, quoted);
        QFETCH(QStringList, words);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile data(dir.filePath(QString::fromLatin1(DataFileName)));
        QVERIFY(data.open(QIODevice::WriteOnly));
        QCOMPARE(data.write(file), file.size());
        data.close();
        Notebook nb;
        FakePort port(nb);
        NotebookStore store(data.fileName());
        const bool loaded = store.LoadData(nb, port, port).ok();
        QVERIFY(!loaded);
        QCOMPARE(port.questions.size(), 1);
        const QString box = port.questions.first();
        QVERIFY2(box.contains(u"\""_s + Fsi + quoted + Pdi + u"\""_s), qPrintable(box));

        // The box's words, laid out as the box lays them out, run left to right.
        const QList<qreal> xs = wordPositions(box, words);
        QCOMPARE(xs.size(), words.size());
        for (qsizetype i = 1; i < xs.size(); ++i)
            QVERIFY2(xs.at(i) > xs.at(i - 1),
                     qPrintable(words.at(i) + u" before "_s + words.at(i - 1)));
    }

    // The same layout check catches the fault: without the isolation the words are reordered.
    void withoutIsolationTheWordsTurn()
    {
        const QString sentence
            = u"line 1 of the data file holds \""_s + Rlo + u"abc\" where a number belongs"_s;
        const QList<qreal> xs = wordPositions(sentence, { u"holds"_s, u"where"_s, u"belongs"_s });
        QCOMPARE(xs.size(), 3);
        QVERIFY(!(xs.at(0) < xs.at(1) && xs.at(1) < xs.at(2)));
    }
};

QTEST_MAIN(TestIsolatedText)
#include "tst_isolatedtext.moc"
