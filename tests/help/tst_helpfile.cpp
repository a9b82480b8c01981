// The help file as shipped: every link leads to a topic that exists, and every menu entry and
// message the program shows is explained in it.
#include "help/HelpDocument.h"
#include "mainwindow/MainWindowDriver.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

// Reads the shipped help file once: m_text serves the plain substring checks, m_topics the checks
// on topic names and links.
class TestHelpFile : public QObject
{
    Q_OBJECT

private:
    QString m_text;
    QList<HelpTopic> m_topics;

    // The "&&" pair is parked as \x01 because removing single ampersands first would delete both
    // of its characters. Example: "Save && &Exit" becomes "Save \x01 &Exit", then "Save \x01
    // Exit", then "Save & Exit".
    static QString menuText(QString caption)
    {
        // "&&" shows one ampersand; a single "&" only marks the access key.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return caption;
    }

    // Walks depth-first: each entry's caption is added, then the captions of its submenu, in the
    // order the menu holds them.
    static void collectCaptions(const QMenu *menu, QStringList &out)
    {
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            out << menuText(action->text());
            if (action->menu())
                collectCaptions(action->menu(), out);
        }
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QFile file(QFINDTESTDATA("../../resources/Jottero.hlp"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        m_text = QString::fromUtf8(file.readAll());
        m_topics = parseHelpDocument(m_text);
        // More than ten topics guards against a parse that finds almost nothing, which would let
        // the loops below pass on an empty list.
        QVERIFY(m_topics.size() > 10);
    }

    void topicsHaveUniqueNamesAndText()
    {
        QSet<QString> ids;
        for (const HelpTopic &topic : std::as_const(m_topics)) {
            QVERIFY2(!ids.contains(topic.id), qPrintable(topic.id));
            ids.insert(topic.id);
            // The trimmed text must be over 40 characters longer than the title; a topic titled
            // "Options" (7 characters) needs at least 48, so a topic holding little more than its
            // heading fails.
            QVERIFY2(topic.markdown.trimmed().size() > topic.title.size() + 40,
                     qPrintable(topic.id));
        }
        // The contents topic has to come first, because everyTopicIsListedInContents reads its
        // links from the first topic.
        QCOMPARE(m_topics.first().id, QStringLiteral("contents"));
    }

    // One row per link, named "topic -> target" so a failure names both ends; requiring over 30
    // rows catches link extraction that silently finds none.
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
        QVERIFY(rows > 30);
    }

    void linkLeadsToATopic()
    {
        QFETCH(QString, target);
        QVERIFY2(target.startsWith(QLatin1Char('#')), "links stay inside the help file");
        // Strips the leading "#" to get the topic id the link points at.
        const QString id = target.mid(1);
        const bool found = std::any_of(m_topics.cbegin(), m_topics.cend(),
                                       [&](const HelpTopic &t) { return t.id == id; });
        QVERIFY2(found, qPrintable(QStringLiteral("no topic named ") + id));
    }

    // Only links written in the contents topic count, so a topic reached solely through another
    // topic still fails.
    void everyTopicIsListedInContents()
    {
        const QStringList listed = helpLinkTargets(m_topics.first().markdown);
        for (const HelpTopic &topic : std::as_const(m_topics).mid(1))
            QVERIFY2(listed.contains(QLatin1Char('#') + topic.id), qPrintable(topic.id));
    }

    // Each string is checked as a plain substring of the whole file, so an entry such as "Selected
    // Group (" only needs that opening part to appear.
    void mentions_data()
    {
        QTest::addColumn<QString>("text");
        // Menu entries, as the menus show them.
        for (const char *caption :
             { "File", "Options...", "Print Task", "Exit", "Help", "Contents", "About Jottero...",
               "Rename Group", "Add Group", "Sort Alphabetically", "Delete", "This One",
               "Selected Group (", "All Records", "Confirmed", "Rename Task", "Add Task",
               "Delete Task" })
            QTest::newRow(caption) << QString::fromUtf8(caption);
        // Message boxes.
        QTest::newRow("load failure") << QStringLiteral("The program cannot run becouse ");
        QTest::newRow("save failure") << QStringLiteral("The program cannot save changes becouse ");
        QTest::newRow("group limit") << QStringLiteral(
            "You have reached the limit for groups (50). The program wil not add a new group");
        QTest::newRow("no help file")
            << QStringLiteral("Unable to display Help Contents. Help file not found.");
        // Status messages a user reads while working.
        for (const char *status :
             { "Ready", "Please wait...", "Saving data. Please wait", "Sorting. Please Wait...",
               "Printing... Please wait.", "Enter new name", "Enter alert date",
               "Not a valid date yet..." })
            QTest::newRow(status) << QString::fromUtf8(status);
        // Option captions.
        for (const char *option :
             { "Ignore alerts :", "Delete tasks :", "Never", "more than 2 weekdays old",
               "more than 1 week old", "1 week or more overdue", "1 month or more overdue",
               "Change Font", "Apply", "Cancel" })
            QTest::newRow(option) << QString::fromUtf8(option);
    }

    void mentions()
    {
        QFETCH(QString, text);
        // QString::contains compares case-sensitively by default, so the help must use the same
        // capitals as the program.
        QVERIFY2(m_text.contains(text), qPrintable(text));
    }

    // The table above is checked against the menus the program really builds.
    void everyMenuEntryOfTheProgramIsMentioned()
    {
        Driver::WindowFixture fixture;
        QVERIFY(fixture.open({ Driver::group(QStringLiteral("G"), 1) }));
        QStringList captions;
        // findChildren also returns nested menus. Menus without a parent widget are skipped, menus
        // under a menu are reached through collectCaptions, and only menu-bar menus add their own
        // title.
        for (const QMenu *menu : fixture.window()->findChildren<QMenu *>()) {
            if (!menu->parentWidget() || qobject_cast<QMenu *>(menu->parentWidget()))
                continue; // submenus are walked from their parent menu
            if (qobject_cast<QMenuBar *>(menu->parentWidget()))
                captions << menuText(menu->title());
            collectCaptions(menu, captions);
        }
        // At least 15 captions shows the walk found the menus at all, so the loop below is not
        // checking an empty list.
        QVERIFY(captions.size() >= 15);
        for (const QString &caption : std::as_const(captions))
            QVERIFY2(m_text.contains(caption), qPrintable(caption));
    }
};

QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
