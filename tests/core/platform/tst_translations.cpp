// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The German translation: every message translated, with the same placeholders, accelerators,
// line breaks and outer spaces as its English text; up to date with the sources; compiled in
// and loaded with Qt's own for a German locale, and nothing loaded for an English one.
#include "core/platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// One translated message, holding the context set by the nearest preceding name element.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: empty when finished
};

// Reads a .ts file as a stream. If the file can't be opened, it sets *error and returns an empty
// list. On an XML error it sets *error and returns the messages read so far. A message is listed
// when its translation element is reached, so a message without a translation is not listed. error
// must not be null.
QList<Message> readTs(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Resets every field, so a source from the message before can't carry over.
            message = Message { context, {}, {}, {} };
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read first, because readElementText() moves the reader past the
            // start element.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// The %1..%99 placeholders of a text, sorted.
QStringList placeholders(const QString &text)
{
    // Matches % and one or two digits, keeping the % in the capture. Sorting makes the order
    // irrelevant: "&Open %1 of %2" and "%2: %1 &öffnen" both give [%1, %2].
    static const QRegularExpression marker(QStringLiteral("%(\\d{1,2})"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    return found;
}

// How many accelerator marks a text has ("&&" is a plain ampersand).
int accelerators(const QString &text)
{
    int count = 0;
    // Scans each ampersand. A doubled one is skipped as a literal, and a single one counts. For
    // example, "A && B" gives 0 and "&Da&tei" gives 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == u'&')
            ++i;
        else
            ++count;
    }
    return count;
}

// The run of whitespace at the start. For an all-whitespace text it is the whole text.
QString leading(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.left(n);
}

// The run of whitespace at the end, counted back from the last character.
QString trailing(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n).isSpace())
        ++n;
    return text.right(n);
}

// The source tree's path, compiled in through JOTTERO_SOURCE_DIR.
QString sourceRoot()
{
    return QStringLiteral(JOTTERO_SOURCE_DIR);
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty type means the message is finished. The size check keeps an empty or cut-short read
    // from passing with no messages checked.
    void everyMessageIsTranslatedAlike()
    {
        QString error;
        const QList<Message> messages
            = readTs(sourceRoot() + QStringLiteral("/translations/jottero_de.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(messages.size() > 100);
        for (const Message &m : messages) {
            // Names the failing message by its context and English text.
            const QByteArray where = (m.context + QStringLiteral(": ") + m.source).toUtf8();
            QVERIFY2(m.type.isEmpty(), where + " is " + m.type.toUtf8());
            QVERIFY2(!m.translation.trimmed().isEmpty(), where);
            QVERIFY2(placeholders(m.source) == placeholders(m.translation), where);
            QVERIFY2(accelerators(m.source) == accelerators(m.translation), where);
            QVERIFY2(m.source.count(u'\n') == m.translation.count(u'\n'), where);
            QVERIFY2(leading(m.source) == leading(m.translation), where);
            QVERIFY2(trailing(m.source) == trailing(m.translation), where);
        }
    }

    // The checks above catch what they are meant to.
    void theChecksTellMismatches_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("placeholdersMatch");
        QTest::addColumn<bool>("acceleratorsMatch");
        // Each row gives a pair and whether the placeholder and accelerator checks should find
        // them alike.
        QTest::newRow("alike") << u"&Open %1 of %2"_s << u"%2: %1 &öffnen"_s << true << true;
        QTest::newRow("lost placeholder") << u"Delete %1"_s << u"Löschen"_s << false << true;
        QTest::newRow("extra placeholder") << u"Ready"_s << u"Bereit %1"_s << false << true;
        QTest::newRow("lost accelerator") << u"&File"_s << u"Datei"_s << true << false;
        QTest::newRow("two accelerators") << u"&File"_s << u"&Da&tei"_s << true << false;
        QTest::newRow("escaped ampersand") << u"A && B"_s << u"A && B"_s << true << true;
        QTest::newRow("escaped is no accelerator")
            << u"&File"_s << u"Datei && Co"_s << true << false;
    }

    void theChecksTellMismatches()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(bool, placeholdersMatch);
        QFETCH(bool, acceleratorsMatch);
        QCOMPARE(placeholders(source) == placeholders(translation), placeholdersMatch);
        QCOMPARE(accelerators(source) == accelerators(translation), acceleratorsMatch);
    }

    // lupdate over the sources finds nothing new and nothing gone: every text the program
    // shows through the translation functions is in the file, translated.
    void theTranslationIsUpToDate()
    {
        // Uses the lupdate that belongs to the Qt in use.
        const QString lupdate
            = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
        if (!QFile::exists(lupdate))
            QSKIP("lupdate is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("jottero_de.ts"));
        // Works on a copy, so running lupdate never rewrites the file in the source tree.
        QVERIFY(QFile::copy(sourceRoot() + QStringLiteral("/translations/jottero_de.ts"), copy));
        // The copy keeps the source file's permissions, which may not allow writing, and lupdate
        // has to write it.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess run;
        // -no-obsolete drops texts that are gone from the sources, and "-locations none" keeps
        // line numbers out of the file.
        run.start(lupdate,
                  { QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                    QStringLiteral("none"), QStringLiteral("-extensions"), QStringLiteral("cpp,h"),
                    sourceRoot() + QStringLiteral("/src"), QStringLiteral("-ts"), copy });
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        const QString report = QString::fromUtf8(run.readAllStandardOutput());
        // lupdate's summary must report no new texts.
        QVERIFY2(report.contains(QStringLiteral("(0 new and ")), qPrintable(report));
        QString error;
        const QList<Message> before
            = readTs(sourceRoot() + QStringLiteral("/translations/jottero_de.ts"), &error);
        // readTs only ever sets error, so a failure in either read is still seen by the check
        // below.
        const QList<Message> after = readTs(copy, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The same count shows that no text was dropped as gone from the sources.
        QCOMPARE(after.size(), before.size());
        for (const Message &m : after)
            QVERIFY2(m.type.isEmpty(), qPrintable(m.context + QStringLiteral(": ") + m.source));
    }

    // Checks a text from this program and texts from Qt's own standard buttons. The Qt part is
    // skipped if Qt's translations aren't installed.
    void aGermanLocaleLoadsOursAndQts()
    {
        const Translations translations(QLocale(QStringLiteral("de_DE")),
                                        Translations::qtTranslationsFolder());
        QVERIFY(translations.ownLoaded());
        if (!translations.qtLoaded())
            QSKIP("Qt's own translations (qt6-translations-l10n) are not installed");
        QCOMPARE(QCoreApplication::translate("MainWindow", "&File"), QStringLiteral("&Datei"));
        QCOMPARE(QCoreApplication::translate("NotebookStore", "Ready"), QStringLiteral("Bereit"));
        // Qt's standard buttons, as message boxes show them.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Retry"),
                 QStringLiteral("Wiederholen"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    // Destroying the Translations object removes what it loaded, so the English texts come back.
    void theTranslationsGoWithTheObject()
    {
        {
            const Translations translations(QLocale(QStringLiteral("de_DE")),
                                            Translations::qtTranslationsFolder());
            QVERIFY(translations.ownLoaded());
        }
        QCOMPARE(QCoreApplication::translate("MainWindow", "&File"), QStringLiteral("&File"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Retry"), QStringLiteral("Retry"));
    }

    void otherLocalesKeepTheEnglishTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("US English") << u"en_US"_s;
        QTest::newRow("British English") << u"en_GB"_s;
        QTest::newRow("C") << u"C"_s;
        QTest::newRow("a language without our translation") << u"fi_FI"_s;
    }

    // Locales with no German translation of ours load nothing, and English texts pass through
    // unchanged.
    void otherLocalesKeepTheEnglishTexts()
    {
        QFETCH(QString, locale);
        const Translations translations(QLocale(locale), Translations::qtTranslationsFolder());
        QVERIFY(!translations.ownLoaded());
        QCOMPARE(QCoreApplication::translate("MainWindow", "&File"), QStringLiteral("&File"));
        QCOMPARE(QCoreApplication::translate("MainWindow", "None"), QStringLiteral("None"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
