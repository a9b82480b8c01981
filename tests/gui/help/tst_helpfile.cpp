// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help file as shipped: every link leads to a topic that exists, and every menu entry, key,
// command-line option and message the program shows is explained in it.
#include "core/help/HelpDocument.h"
#include "core/platform/CommandLine.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

// Checks the shipped help file against the program: initTestCase reads and parses it once, and
// each later slot searches that text or those topics, some of them against a main window built by
// the fixture.
class TestHelpFile : public QObject
{
    Q_OBJECT

private:
    // The whole help file as UTF-8 text. The mention checks search it with a plain, case-sensitive
    // contains, so a phrase split by Markdown markup or reworded in the help no longer counts.
    QString m_text;
    // Topics in file order. topicsHaveUniqueNamesAndText and everyTopicIsListedInContents both
    // rely on the first one being the contents topic.
    QList<HelpTopic> m_topics;

    // Gives the caption as the menu draws it. For example "&Save && Exit" becomes "&Save \x01
    // Exit", then "Save \x01 Exit", then "Save & Exit". Removing the single ampersands before
    // holding the doubled ones aside would drop both characters of a "&&".
    static QString menuText(QString caption)
    {
        // "&&" shows one ampersand; a single "&" only marks the access key.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return caption;
    }

    // Depth first: each entry's text goes in before the entries of its submenu, so a submenu's
    // title is added through the action that opens it.
    static void collectCaptions(const QMenu *menu, QStringList &out)
    {
        for (const QAction *action : menu->actions()) {
            // Separators have no text to look for in the help.
            if (action->isSeparator())
                continue;
            out << menuText(action->text());
            if (action->menu())
                collectCaptions(action->menu(), out);
        }
    }

private slots:
    // Runs once before the other slots. QFINDTESTDATA finds the resource file relative to the
    // test, and a failed open reports the path it tried.
    void initTestCase()
    {
        // Standard-path test mode sends the fixtures' file locations to test folders instead of
        // the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
        QFile file(QFINDTESTDATA("../../resources/Jottero.hlp"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        m_text = QString::fromUtf8(file.readAll());
        m_topics = parseHelpDocument(m_text);
        // More than 10 topics guards against a parse that yields almost nothing, which would let
        // the per-topic checks pass on an empty list.
        QVERIFY(m_topics.size() > 10);
    }

    // Ids must be unique because links name topics by id. Each topic also needs more than 40
    // characters of trimmed text beyond its title's length: a title "Find" needs at least 45, so a
    // bare heading fails.
    void topicsHaveUniqueNamesAndText()
    {
        QSet<QString> ids;
        for (const HelpTopic &topic : std::as_const(m_topics)) {
            QVERIFY2(!ids.contains(topic.id), qPrintable(topic.id));
            ids.insert(topic.id);
            QVERIFY2(topic.markdown.trimmed().size() > topic.title.size() + 40,
                     qPrintable(topic.id));
        }
        // The first topic is taken as the table of contents by everyTopicIsListedInContents.
        QCOMPARE(m_topics.first().id, QStringLiteral("contents"));
    }

    // One row per link, named "topic -> target", so a failure names the topic that holds the
    // broken link.
    void linkLeadsToATopic_data()
    {
        QTest::addColumn<QString>("target");
        int rows = 0;
        for (const HelpTopic &topic : std::as_const(m_topics)) {
            for (const QString &target : helpLinkTargets(topic.markdown)) {
                const QByteArray name = (topic.id + QStringLiteral(" -> ") + target).toUtf8();
                QTest::newRow(name.constData()) << target;
                ++rows;
            }
        }
        // More than 30 rows shows that helpLinkTargets found the links at all.
        QVERIFY(rows > 30);
    }

    void linkLeadsToATopic()
    {
        QFETCH(QString, target);
        // Only links inside the help file are looked up; a web address fails here rather than
        // being searched for as a topic.
        QVERIFY2(target.startsWith(QLatin1Char('#')), "links stay inside the help file");
        // "#find" gives the id "find".
        const QString id = target.mid(1);
        const bool found = std::any_of(m_topics.cbegin(), m_topics.cend(),
                                       [&](const HelpTopic &t) { return t.id == id; });
        QVERIFY2(found, qPrintable(QStringLiteral("no topic named ") + id));
    }

    void everyTopicIsListedInContents()
    {
        // The targets keep their '#', so each topic is looked for as '#' plus its id. mid(1)
        // leaves the contents topic out of its own list.
        const QStringList listed = helpLinkTargets(m_topics.first().markdown);
        for (const HelpTopic &topic : std::as_const(m_topics).mid(1))
            QVERIFY2(listed.contains(QLatin1Char('#') + topic.id), qPrintable(topic.id));
    }

    // Each row is one exact, case-sensitive substring. An entry such as "Selected Group (" matches
    // whatever text follows it. Messages are copied as the program shows them, so changing one in
    // the program means changing it here and in the help file too.
    void mentions_data()
    {
        QTest::addColumn<QString>("text");
        // Menu entries, as the menus show them.
        for (const char *caption : { "File",         "Options...", "Print Task",
                                     "Exit",         "Edit",       "Find...",
                                     "Help",         "Contents",   "About Jottero...",
                                     "Rename Group", "Add Group",  "Sort Alphabetically",
                                     "Delete",       "This One",   "Selected Group (",
                                     "All Records",  "Confirmed",  "Rename Task",
                                     "Add Task",     "Delete Task" })
            QTest::newRow(caption) << QString::fromUtf8(caption);
        // Message boxes.
        QTest::newRow("load failure") << QStringLiteral("The program cannot run becouse ");
        QTest::newRow("save failure") << QStringLiteral("The program cannot save changes becouse ");
        // The limit's number is part of the text, so a change to the limit changes this row and
        // the help.
        QTest::newRow("group limit") << QStringLiteral(
            "You have reached the limit for groups (50). The program wil not add a new group");
        QTest::newRow("no help file")
            << QStringLiteral("Unable to display Help Contents. Help file not found.");
        QTest::newRow("changed file") << QStringLiteral(
            "Another program has changed Jottero.dat since Jottero last opened or saved it.");
        QTest::newRow("load changed file") << QStringLiteral("Load the changed file");
        QTest::newRow("keep notebook") << QStringLiteral("Keep Jottero's notebook");
        QTest::newRow("no printer") << QStringLiteral(
            "There is no default printer. Set one up in the system's printer settings and try "
            "again.");
        QTest::newRow("printer refused") << QStringLiteral(
            "The printer did not accept the task. Check the printer and try again.");
        QTest::newRow("notebook in use") << QStringLiteral(
            "The notebook in this folder is already open in another Jottero, which does not "
            "answer. Close that one, then start Jottero again.");
        // This is the end of the viewer's not-found sentence; the quoted file name in front of it
        // varies.
        QTest::newRow("help file missing") << QStringLiteral("was not found.");
        // Files beside the notebook, and how to get the previous version back.
        for (const char *file : { "Jottero.dat~", "cp Jottero.dat~ Jottero.dat",
                                  "Jottero.dat.other", "~/.local/share/Jottero" })
            QTest::newRow(file) << QString::fromUtf8(file);
        // When saves happen.
        for (const char *saving :
             { "about 2 seconds after you stop typing", "at least every 30 seconds",
               "loses the focus", "log out", "`kill`" })
            QTest::newRow(saving) << QString::fromUtf8(saving);
        // Keys that no menu shows.
        for (const char *key : { "Shift+F10", "**Menu** key", "F2", "Ctrl+Tab", "Ctrl+Shift+Tab",
                                 "Ctrl+V", "Shift+Tab" })
            QTest::newRow(key) << QString::fromUtf8(key);
        // Status messages a user reads while working.
        for (const char *status :
             { "Ready", "Please wait...", "Saving data. Please wait", "Sorting. Please Wait...",
               "Printing... Please wait.", "Enter new name", "Enter alert date",
               "Not a valid date yet...", "Loading data. Please wait...", "Not saved: " })
            QTest::newRow(status) << QString::fromUtf8(status);
        // Where the earlier versions are kept, and how one is brought back.
        for (const char *versions :
             { "~/.local/state/jottero/versions/", "$XDG_STATE_HOME/jottero/versions/",
               "notebook-path.txt", "gunzip -c ", "last 10 different versions" })
            QTest::newRow(versions) << QString::fromUtf8(versions);
        // Option captions.
        for (const char *option :
             { "Ignore alerts :", "Delete tasks :", "Never", "more than 2 weekdays old",
               "more than 1 week old", "1 week or more overdue", "1 month or more overdue",
               "Change Font", "Apply", "Cancel" })
            QTest::newRow(option) << QString::fromUtf8(option);
    }

    // Plain substring search over the raw file, Markdown included; this is why the key row
    // "**Menu** key" carries its bold markers.
    void mentions()
    {
        QFETCH(QString, text);
        QVERIFY2(m_text.contains(text), qPrintable(text));
    }

    // Every key the main window's actions answer to, as the platform spells it.
    void everyShortcutOfTheProgramIsMentioned()
    {
        // The window is opened with one group named "G". findChildren collects the actions
        // anywhere under the window, and an action with several shortcuts has each of them checked
        // in the platform's own spelling.
        Driver::WindowFixture fixture;
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
        QStringList keys;
        for (const QAction *action : fixture.window()->findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
        }
        // At least four keys guards against a window that built no shortcuts, which would pass the
        // loop trivially.
        QVERIFY(keys.size() >= 4);
        for (const QString &key : std::as_const(keys))
            QVERIFY2(m_text.contains(key), qPrintable(key));
    }

    // Every option the command line takes, as its help lists it.
    void everyCommandLineOptionIsMentioned()
    {
        QString usage;
        QString errors;
        QTextStream out(&usage);
        QTextStream err(&errors);
        // With "--help" the usage goes into usage, and apply must return 0.
        QCOMPARE(CommandLine::apply({ QStringLiteral("--help") }, out, err), 0);
        // Takes an option token when it follows the start of the text or any whitespace, a newline
        // included. "  -u, --user NAME" gives "-u" and "--user", while a word such as "well-known"
        // does not match because its dash follows a letter.
        static const QRegularExpression option(QStringLiteral("(?:^|\\s)(--?[a-z][a-z-]*)"));
        QStringList options;
        for (const QRegularExpressionMatch &match : option.globalMatch(usage))
            options << match.captured(1);
        // Requiring "--user" shows that the pattern matched the real usage; on failure the whole
        // usage is printed.
        QVERIFY2(options.contains(QStringLiteral("--user")), qPrintable(usage));
        // Each option must follow a backtick, as it does when the help writes it as code, for
        // example "`--user`" or "`--user NAME`".
        for (const QString &name : std::as_const(options))
            QVERIFY2(m_text.contains(QLatin1Char('`') + name), qPrintable(name));
    }

    // The table above is checked against the menus the program really builds.
    void everyMenuEntryOfTheProgramIsMentioned()
    {
        Driver::WindowFixture fixture;
        // The window is built the same way as for the shortcut check.
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
        QStringList captions;
        for (const QMenu *menu : fixture.window()->findChildren<QMenu *>()) {
            // Menus with no parent widget are left out entirely. Menus parented to a menu bar add
            // their title, and menus under other widgets add only their entries.
            if (!menu->parentWidget() || qobject_cast<QMenu *>(menu->parentWidget()))
                continue; // submenus are walked from their parent menu
            if (qobject_cast<QMenuBar *>(menu->parentWidget()))
                captions << menuText(menu->title());
            collectCaptions(menu, captions);
        }
        // At least 15 captions shows that the walk reached the real menus.
        QVERIFY(captions.size() >= 15);
        for (const QString &caption : std::as_const(captions))
            QVERIFY2(m_text.contains(caption), qPrintable(caption));
    }
};

// Creates the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
