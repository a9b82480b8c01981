// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which help file a locale gets: the file in its language first, wherever it lies among the
// places looked in, then the English one; and the help window shows what was found.
#include "core/help/HelpLookup.h"
#include "gui/help/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Opening WriteOnly truncates an existing file. The result is true only when the file opened and
// every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Tests how a help file name is chosen for a locale and searched for across three temporary
// folders, and which file the help window then shows.
class HelpLanguageTest : public QObject
{
    Q_OBJECT

private:
    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir m_root;
    // The three subfolders "first", "second" and "third", in search order; index 0 is tried first.
    QStringList m_places;

private slots:
    // The folders are made once. cleanup empties them of files after each test.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        for (const char *name : { "first", "second", "third" }) {
            const QString place = m_root.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(place));
            m_places << place;
        }
    }

    // Runs after every test function and data row. instance() is polled so the event loop can run
    // until the closed viewer is gone. The search folders and the default locale are reset so no
    // row's settings leak into the next. Only files are removed; subfolders are left in place.
    void cleanup()
    {
        if (HelpViewer *viewer = HelpViewer::instance()) {
            viewer->close();
            QTRY_VERIFY(!HelpViewer::instance());
        }
        HelpViewer::setSearchFoldersForTesting({});
        QLocale::setDefault(QLocale::c());
        for (const QString &place : std::as_const(m_places))
            for (const QString &name : QDir(place).entryList(QDir::Files))
                QFile::remove(QDir(place).filePath(name));
    }

    // Only the language part counts ("de_AT" gives "de"), and it goes before the extension, or at
    // the end if there is none ("Notes" gives "Notes.de"). English and C locales get only the
    // plain name, and a name with a folder in it is used unchanged.
    void namesForALocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("German") << u"de_DE"_s << u"Jottero.hlp"_s
                                << QStringList { u"Jottero.de.hlp"_s, u"Jottero.hlp"_s };
        QTest::newRow("Austrian German") << u"de_AT"_s << u"Jottero.hlp"_s
                                         << QStringList { u"Jottero.de.hlp"_s, u"Jottero.hlp"_s };
        QTest::newRow("French") << u"fr_FR"_s << u"Jottero.hlp"_s
                                << QStringList { u"Jottero.fr.hlp"_s, u"Jottero.hlp"_s };
        QTest::newRow("US English")
            << u"en_US"_s << u"Jottero.hlp"_s << QStringList { u"Jottero.hlp"_s };
        QTest::newRow("British English")
            << u"en_GB"_s << u"Jottero.hlp"_s << QStringList { u"Jottero.hlp"_s };
        QTest::newRow("C") << u"C"_s << u"Jottero.hlp"_s << QStringList { u"Jottero.hlp"_s };
        QTest::newRow("other name")
            << u"de_DE"_s << u"Notes.help"_s << QStringList { u"Notes.de.help"_s, u"Notes.help"_s };
        QTest::newRow("no extension")
            << u"de_DE"_s << u"Notes"_s << QStringList { u"Notes.de"_s, u"Notes"_s };
        QTest::newRow("a path is taken as it stands")
            << u"de_DE"_s << u"/some/where/Jottero.hlp"_s
            << QStringList { u"/some/where/Jottero.hlp"_s };
    }

    void namesForALocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QFETCH(QStringList, names);
        // The comparison covers order too: the translated name comes first.
        QCOMPARE(HelpLookup::namesFor(name, QLocale(locale)), names);
    }

    // Each case: which places hold the German and the English file; which one is found.
    void lookupOrder_data()
    {
        QTest::addColumn<QString>("locale");
        // A file placed at -1 is not written at all.
        QTest::addColumn<int>("germanAt"); // -1: nowhere
        QTest::addColumn<int>("englishAt");
        QTest::addColumn<QString>("found"); // "de", "en" or "" (none)
        QTest::newRow("German locale, both in one place") << u"de_DE"_s << 1 << 1 << u"de"_s;
        // German wins even though the English file is in an earlier place, because the German name
        // is tried in all the places before the English one.
        QTest::newRow("German locale, German in a later place") << u"de_DE"_s << 2 << 0 << u"de"_s;
        QTest::newRow("German locale, German in an earlier place")
            << u"de_DE"_s << 0 << 2 << u"de"_s;
        QTest::newRow("German locale, only English") << u"de_DE"_s << -1 << 1 << u"en"_s;
        QTest::newRow("German locale, only German") << u"de_DE"_s << 2 << -1 << u"de"_s;
        QTest::newRow("German locale, neither") << u"de_DE"_s << -1 << -1 << u""_s;
        QTest::newRow("English locale, both") << u"en_US"_s << 0 << 1 << u"en"_s;
        // For an English locale no German name is tried, so a German file alone finds nothing.
        QTest::newRow("English locale, only German") << u"en_US"_s << 0 << -1 << u""_s;
        // A French locale looks for "Jottero.fr.hlp" and the English file, never the German one.
        QTest::newRow("French locale, German and English") << u"fr_FR"_s << 0 << 1 << u"en"_s;
    }

    void lookupOrder()
    {
        QFETCH(QString, locale);
        QFETCH(int, germanAt);
        QFETCH(int, englishAt);
        QFETCH(QString, found);
        if (germanAt >= 0)
            QVERIFY(
                writeFile(m_places.at(germanAt) + QStringLiteral("/Jottero.de.hlp"), "# Hilfe\n"));
        if (englishAt >= 0)
            QVERIFY(writeFile(m_places.at(englishAt) + QStringLiteral("/Jottero.hlp"), "# Help\n"));

        // Result gives the path found (empty if none) and the paths looked at, in order.
        const HelpLookup::Result result
            = HelpLookup::find(QStringLiteral("Jottero.hlp"), m_places, QLocale(locale));
        if (found == QLatin1String("de"))
            QCOMPARE(result.path, m_places.at(germanAt) + QStringLiteral("/Jottero.de.hlp"));
        else if (found == QLatin1String("en"))
            QCOMPARE(result.path, m_places.at(englishAt) + QStringLiteral("/Jottero.hlp"));
        else
            QVERIFY(result.path.isEmpty());

        // The places are tried in order, the file in the locale's language in all of them first.
        const QStringList names
            = HelpLookup::namesFor(QStringLiteral("Jottero.hlp"), QLocale(locale));
        // For de_DE this is six paths: first, second and third with Jottero.de.hlp, then the same
        // three with Jottero.hlp.
        QStringList expected;
        for (const QString &name : names)
            for (const QString &place : std::as_const(m_places))
                expected << place + QLatin1Char('/') + name;
        // The paths looked at must be a prefix of that order. For "German in a later place" that
        // is three entries, ending at third/Jottero.de.hlp.
        QCOMPARE(result.looked, expected.mid(0, result.looked.size()));
        // With nothing found every candidate was tried; otherwise the search stopped at its hit,
        // which is the last path looked at.
        if (result.path.isEmpty())
            QCOMPARE(result.looked, expected);
        else
            QCOMPARE(result.looked.constLast(), result.path);
    }

    // A German file that is not a readable file is passed over, with the reason.
    void anUnusableTranslationFallsBackToEnglish()
    {
        // A folder under the German name exists there but is not a readable file.
        QVERIFY(QDir().mkpath(m_places.at(0) + QStringLiteral("/Jottero.de.hlp")));
        QVERIFY(writeFile(m_places.at(1) + QStringLiteral("/Jottero.hlp"), "# Help\n"));
        const HelpLookup::Result result = HelpLookup::find(QStringLiteral("Jottero.hlp"), m_places,
                                                           QLocale(QStringLiteral("de_DE")));
        // The folder is removed right after find and before the comparisons, since a failed
        // QCOMPARE returns at once and cleanup removes files only.
        QVERIFY(QDir(m_places.at(0)).rmdir(QStringLiteral("Jottero.de.hlp")));
        QCOMPARE(result.path, m_places.at(1) + QStringLiteral("/Jottero.hlp"));
        // The first passed-over entry must give a reason.
        QVERIFY(!result.passedOver.at(0).isEmpty());
    }

    // Each translated help file has the English one's topics, in the same order under the same
    // names, so links and the topic list work alike.
    void theTranslatedHelpHasTheSameTopics()
    {
        // Reads from the source tree. A file that cannot be opened gives an empty list, so a
        // missing translation fails the comparison below rather than stopping the test.
        const auto topicNames = [](const QString &name) {
            QFile file(QStringLiteral(JOTTERO_SOURCE_DIR "/resources/") + name);
            QStringList names;
            if (!file.open(QIODevice::ReadOnly))
                return names;
            // Only level-one headings ending in an anchor count: "# Inhalt {#inhalt}" gives
            // "inhalt", while "## Sub {#sub}" does not match because the second character is not a
            // space. \s* also lets a trailing carriage return through.
            static const QRegularExpression heading(
                QStringLiteral("^# .*\\{#([A-Za-z0-9_-]+)\\}\\s*$"));
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QRegularExpressionMatch match = heading.match(QString::fromUtf8(line));
                if (match.hasMatch())
                    names << match.captured(1);
            }
            return names;
        };
        const QStringList english = topicNames(QStringLiteral("Jottero.hlp"));
        // More than 20 names guards against a pattern that matches nothing, since two empty lists
        // would compare equal.
        QVERIFY(english.size() > 20);
        QCOMPARE(topicNames(QStringLiteral("Jottero.de.hlp")), english);
    }

    // The help window follows the program's locale.
    void theWindowShowsTheHelpOfTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("topic");
        // The English file sits in the first place and the German one in the third, so the German
        // row also shows that the locale's language wins across places.
        QTest::newRow("German") << u"de_DE"_s << u"Jottero.de.hlp"_s << u"inhalt"_s;
        QTest::newRow("English") << u"en_US"_s << u"Jottero.hlp"_s << u"contents"_s;
    }

    void theWindowShowsTheHelpOfTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, fileName);
        QFETCH(QString, topic);
        QVERIFY(writeFile(m_places.at(0) + QStringLiteral("/Jottero.hlp"),
                          "# Contents {#contents}\n\nEnglish.\n"));
        QVERIFY(writeFile(m_places.at(2) + QStringLiteral("/Jottero.de.hlp"),
                          "# Inhalt {#inhalt}\n\nDeutsch.\n"));
        // These folders replace the usual search places for the viewer.
        HelpViewer::setSearchFoldersForTesting(m_places);
        QLocale::setDefault(QLocale(locale));
        // The topic checked afterwards is the first heading of the file that was shown.
        HelpViewer *viewer = HelpViewer::openContents(QStringLiteral("Jottero.hlp"), nullptr);
        QVERIFY(viewer);
        QCOMPARE(QFileInfo(viewer->filePath()).fileName(), fileName);
        QCOMPARE(viewer->currentTopic(), topic);
    }
};

// Creates the application object and runs the slots in declaration order.
QTEST_MAIN(HelpLanguageTest)
#include "tst_helplanguage.moc"
