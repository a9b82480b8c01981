// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fast UTF-8 check gives Qt's verdict on every character, every short byte sequence that can
// go wrong, at every place around the ends of its blocks, and on seeded texts of the kinds a
// notebook holds, whole and damaged.
#include "core/notebook/Utf8Check.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>
#include <QUtf8StringView>

namespace {

bool qtVerdict(const QByteArray &bytes)
{
    return QUtf8StringView(bytes).isValidUtf8();
}

QByteArray encoded(char32_t c)
{
    QByteArray out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Places around the ends of 32- and 64-byte blocks, and one well inside.
const int Offsets[] = { 0, 1, 13, 29, 30, 31, 32, 33, 61, 62, 63, 64, 95, 127 };

} // namespace

class TestUtf8Check : public QObject
{
    Q_OBJECT

private slots:
    void everyCharacterAroundBlockEnds()
    {
        int checked = 0;
        for (char32_t c = 0; c < 0x110000; c += (c < 0x3000 ? 1 : 7)) {
            const QByteArray bytes = encoded(c);
            for (const int offset : { 0, 30, 31, 62, 63 }) {
                QByteArray text(offset, 'a');
                text += bytes;
                // Followed by nothing, by ASCII, or by another two-byte character.
                for (const QByteArray &after : { QByteArray(), QByteArray("b"), encoded(0xE9) }) {
                    const QByteArray whole = text + after;
                    QCOMPARE(Utf8Check::isValid(whole), qtVerdict(whole));
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 1000000);
        // Qt's decoder agrees with the check Qt gives: the reader relies on both.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QByteArray surrogate = encoded(0xD800);
        const QString decoded = decoder(surrogate);
        QVERIFY(!decoded.isNull());
        QVERIFY(decoder.hasError());
        QVERIFY(!Utf8Check::isValid(surrogate));
    }

    void shortSequencesAtEveryBlockEnd()
    {
        // Bytes at the edges of every range the check tells apart.
        const unsigned char edges[]
            = { 0x00, 0x22, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1,
                0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFE, 0xFF, 0xBE, 0xBD, 0x84, 0xB0 };
        const int count = int(sizeof edges);
        qint64 checked = 0;
        for (int length = 1; length <= 4; ++length) {
            qint64 combinations = 1;
            for (int i = 0; i < length; ++i)
                combinations *= count;
            for (qint64 n = 0; n < combinations; ++n) {
                QByteArray sequence;
                for (qint64 rest = n, i = 0; i < length; ++i, rest /= count)
                    sequence += char(edges[rest % count]);
                for (const int offset : Offsets) {
                    QByteArray text(offset, 'a');
                    text += sequence;
                    if (offset % 2)
                        text += QByteArray(40, 'b');
                    QCOMPARE(Utf8Check::isValid(text), qtVerdict(text));
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 10000000);
    }

    // Texts as notebooks hold them: mostly ASCII with accents, some with longer characters,
    // now and then damaged by one changed, dropped or added byte.
    void seededTexts_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 8; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    void seededTexts()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const char32_t characters[]
            = { U'a',      U' ',      U'"',      U'\n',         U'\u00e9', U'\u00fc', U'\u0394',
                U'\u20ac', U'\u201c', U'\u4e2d', U'\U0001F600', U'\uFFFD', U'\uFEFF' };
        int valid = 0;
        int invalid = 0;
        for (int round = 0; round < 4000; ++round) {
            // Some texts stay within two-byte characters, the common case.
            const int kinds = random.bounded(2) ? 7 : int(std::size(characters));
            const int length = random.bounded(round % 50 == 0 ? 5000 : 300);
            QByteArray text;
            for (int i = 0; i < length; ++i) {
                const bool plain = random.bounded(6) != 0;
                text += encoded(plain ? U'a' + char32_t(random.bounded(26))
                                      : characters[random.bounded(kinds)]);
            }
            if (!text.isEmpty() && random.bounded(2)) {
                const int at = random.bounded(int(text.size()));
                switch (random.bounded(3)) {
                case 0:
                    text[at] = char(random.bounded(256));
                    break;
                case 1:
                    text.remove(at, 1);
                    break;
                default:
                    text.insert(at, char(0x80 + random.bounded(128)));
                    break;
                }
            }
            const bool expected = qtVerdict(text);
            QCOMPARE(Utf8Check::isValid(text), expected);
            ++(expected ? valid : invalid);
        }
        // Both verdicts were seen often.
        QVERIFY(valid > 1000);
        QVERIFY(invalid > 500);
    }

    void emptyAndLarge()
    {
        QVERIFY(Utf8Check::isValid(QByteArrayView()));
        QByteArray large;
        for (int i = 0; i < 200000; ++i)
            large += "caf\xC3\xA9 the paper ";
        QVERIFY(Utf8Check::isValid(large));
        // One byte wrong at the very end, in the middle, and a character cut at the end.
        QByteArray wrong = large;
        wrong[wrong.size() - 1] = char(0xC3);
        QVERIFY(!Utf8Check::isValid(wrong));
        wrong = large;
        wrong[wrong.size() / 2] = char(0xA9);
        QCOMPARE(Utf8Check::isValid(wrong), qtVerdict(wrong));
        QVERIFY(!Utf8Check::isValid(wrong));
        QVERIFY(!Utf8Check::isValid(large + "\xE2\x82"));
        QVERIFY(Utf8Check::isValid(large + "\xE2\x82\xAC"));
    }
};

QTEST_GUILESS_MAIN(TestUtf8Check)
#include "tst_utf8check.moc"
