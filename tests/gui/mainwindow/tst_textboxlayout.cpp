// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's layout: ordinary texts wrap at word boundaries as before; a line of a million
// characters without a break shows and takes keys in linear time, its text unchanged.
#include "core/notebook/DocumentText.h"
#include "gui/mainwindow/TextBoxLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// Letters and digits as in encoded data: no place where a line may break.
QString blob(qsizetype length, quint32 seed)
{
    static const QString letters
        = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QRandomGenerator random(seed);
    QString out(length, Qt::Uninitialized);
    for (QChar &c : out)
        c = letters.at(random.bounded(int(letters.size())));
    return out;
}

QString words(qsizetype length, quint32 seed)
{
    QRandomGenerator random(seed);
    QString out;
    out.reserve(length);
    while (out.size() < length) {
        const int word = random.bounded(1, 12);
        for (int i = 0; i < word; ++i)
            out += QChar(u'a' + random.bounded(26));
        out += u' ';
    }
    out.truncate(length);
    return out;
}

// Bound on the time a million characters may take: quadratic layout took close to a minute on
// a quiet machine; linear layout takes a fraction of a second.
constexpr qint64 GenerousMs = 20000;

} // namespace

class TestTextBoxLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QPlainTextEdit> m_box;

    QTextLayout *firstLayout() const { return m_box->document()->firstBlock().layout(); }

private slots:
    void init()
    {
        m_box = std::make_unique<QPlainTextEdit>();
        TextBoxLayout::install(m_box.get());
        m_box->resize(420, 300);
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    }

    void cleanup() { m_box.reset(); }

    void unbreakableWork_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<qint64>("work");
        QTest::newRow("words") << words(200000, 1) << qint64(0);
        QTest::newRow("address of 300 characters")
            << u"see "_s + blob(300, 2) + u" now"_s << qint64(301) * 301;
        QTest::newRow("a line's worth") << blob(256, 3) << qint64(0);
        QTest::newRow("ideographs break anywhere") << QString(20000, QChar(0x6587)) << qint64(0);
        QTest::newRow("ten stretches of 1000")
            << (blob(1000, 4) + u' ').repeated(10) << qint64(10) * 1001 * 1001;
        QTest::newRow("no-break spaces do not break")
            << (blob(1000, 5) + QChar(0xA0)).repeated(3) << qint64(3003) * 3003;
        QTest::newRow("a million, cut at the budget") << blob(1000000, 6) << UnbreakableWorkLimit;
    }

    void unbreakableWork()
    {
        QFETCH(QString, paragraph);
        QFETCH(qint64, work);
        const qint64 measured = ::unbreakableWork(paragraph, UnbreakableWorkLimit);
        if (work >= UnbreakableWorkLimit)
            QVERIFY(measured >= UnbreakableWorkLimit);
        else
            QCOMPARE(measured, work);
    }

    // Ordinary text keeps wrapping at word boundaries: every line but the last ends in a space.
    void wordsWrapAtWordBoundaries()
    {
        const QString text = words(5000, 7);
        m_box->setPlainText(text);
        QTextLayout *layout = firstLayout();
        QVERIFY(layout->lineCount() > 5);
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QCOMPARE(text.at(line.textStart() + line.textLength() - 1), u' ');
        }
    }

    void aMillionCharacterLine()
    {
        const QString text = blob(1000000, 8);
        QElapsedTimer timer;
        timer.start();
        m_box->setPlainText(text);
        QCoreApplication::processEvents();
        QVERIFY2(timer.elapsed() < GenerousMs, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
        QTextLayout *layout = firstLayout();
        // Wrapped to the box, every line within its width.
        QVERIFY(layout->lineCount() > 1000);
        const qreal width = m_box->viewport()->width();
        for (int i = 0; i < layout->lineCount(); i += 97)
            QVERIFY(layout->lineAt(i).naturalTextWidth() <= width);
        QCOMPARE(m_box->toPlainText(), text);

        // A key at the start and one at the end, each laid out in time.
        timer.restart();
        QTest::keyClick(m_box.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(m_box.get(), 'Z');
        QTest::keyClick(m_box.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m_box.get(), 'Q');
        QCoreApplication::processEvents();
        QVERIFY2(timer.elapsed() < GenerousMs, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
        // The edited line is held in pieces from then on, which read as the one line.
        QVERIFY(m_box->document()->blockCount() > 100);
        QCOMPARE(DocumentText::plain(*m_box->document()).text, u'Z' + text + u'Q');

        // The next ordinary text wraps at word boundaries again.
        const QString plain = words(3000, 9);
        m_box->setPlainText(plain);
        QTextLayout *again = firstLayout();
        QVERIFY(again->lineCount() > 3);
        for (int i = 0; i + 1 < again->lineCount(); ++i) {
            const QTextLine line = again->lineAt(i);
            QCOMPARE(plain.at(line.textStart() + line.textLength() - 1), u' ');
        }
    }

    // A blob pasted into an ordinary text is laid out in time and kept exactly.
    void aPastedBlob()
    {
        const QString before = words(2000, 10) + u'\n';
        m_box->setPlainText(before);
        const QString pasted = blob(1000000, 11);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(m_box.get(), Qt::Key_End, Qt::ControlModifier);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(m_box.get(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY2(timer.elapsed() < GenerousMs, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
        QCOMPARE(DocumentText::plain(*m_box->document()).text, before + pasted);
        // In pieces of a few thousand characters; the one shown at the end is wrapped.
        for (QTextBlock block = m_box->document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() <= DocumentText::LongLine);
        QVERIFY(m_box->document()->blockCount() > 100);
        QVERIFY(m_box->document()->lastBlock().layout()->lineCount() > 10);
    }
};

QTEST_MAIN(TestTextBoxLayout)
#include "tst_textboxlayout.moc"
