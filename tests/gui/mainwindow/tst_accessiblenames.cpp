// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told: distinct names for the status panels, names for the lamp picture,
// the size grip, the welcome window and the help window's parts, and an alert date entry that
// tells its typed text as editable text without a name change at each blink of its cursor.
#include "gui/dialogs/WelcomeWindow.h"
#include "gui/help/HelpViewer.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowDriver.h"
#include "gui/mainwindow/StatusBar.h"
#include "gui/mainwindow/TabStrip.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

struct Heard
{
    QObject *object;
    QAccessible::Event type;
};
std::vector<Heard> heard;

void listen(QAccessibleEvent *event)
{
    heard.push_back({ event->object(), event->type() });
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : u"<no interface>"_s;
}

QAccessible::Role roleOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private:
    Driver::WindowFixture m_fixture;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QAccessible::installUpdateHandler(listen);
    }

    void cleanup()
    {
        Driver::cancelPendingPolls();
        m_fixture.close();
        heard.clear();
    }

    void mainWindowParts()
    {
        QVERIFY(m_fixture.open({ Driver::group(u"G"_s, 1) }));
        // The strips, the first of them too, speak through their own interface: named by what
        // they hold, with the menu hint as their description.
        for (const auto &[strip, name] :
             { std::pair { m_fixture.window()->upTab(), u"Groups"_s },
               std::pair { m_fixture.window()->taskTab(), u"Tasks"_s } }) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(strip);
            QCOMPARE(iface->text(QAccessible::Name), name);
            QCOMPARE(iface->text(QAccessible::Description), u"Right-click on a tab for options"_s);
            QCOMPARE(iface->child(0)->text(QAccessible::Name), strip->caption(1));
        }
        StatusBar *bar = m_fixture.window()->statusPanels();
        QStringList names;
        for (int panel = 1; panel <= StatusBar::PanelCount; ++panel)
            names << nameOf(bar->panelWidget(panel));
        QCOMPARE(names,
                 QStringList({ u"Status"_s, u"Alert"_s, u"Alert date"_s, u"Date"_s, u"Time"_s }));
        auto *lamps = bar->findChild<QLabel *>(u"AlertPicture"_s);
        QVERIFY(lamps);
        QCOMPARE(nameOf(lamps), u"Alert lamps"_s);
        auto *grip = bar->findChild<QSizeGrip *>();
        QVERIFY(grip);
        QCOMPARE(nameOf(grip), u"Resize the window"_s);
    }

    void welcomeWindow()
    {
        QWidget owner;
        WelcomeWindow welcome(&owner, QString(), QString());
        QCOMPARE(nameOf(&welcome), u"Welcome to Jottero"_s);
    }

    void helpWindow()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(u"Named.hlp"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# Contents {#contents}\nText.\n");
        file.close();
        HelpViewer::setSearchFoldersForTesting({ folder.path() });
        HelpViewer *viewer = HelpViewer::openContents(u"Named.hlp"_s, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCOMPARE(roleOf(viewer), QAccessible::Window);
        QCOMPARE(nameOf(viewer), u"Jottero Help"_s);
        QCOMPARE(nameOf(viewer->findChild<QListWidget *>(u"contentsList"_s)), u"Help topics"_s);
        QCOMPARE(nameOf(viewer->findChild<QTextBrowser *>(u"topicView"_s)), u"Help page"_s);
        QCOMPARE(nameOf(viewer->findChild<QLineEdit *>(u"findEdit"_s)), u"Find in this topic"_s);
        viewer->close();
        QTRY_VERIFY(!HelpViewer::instance());
        HelpViewer::setSearchFoldersForTesting({});
    }

    // The echo blinks every 300 ms; a screen reader must not hear a new name each time, and it
    // reads the typed text, not the cursor. (e2e_accessibility listens on the bus as well.)
    void alertEntryTellsTheTypedText()
    {
        QVERIFY(m_fixture.open({ Driver::group(u"G"_s, 1) }));
        MainWindow *w = m_fixture.window();
        QWidget *panel = w->statusPanels()->panelWidget(3);
        auto *echo = panel->findChild<QLabel *>();
        QVERIFY(echo);
        TabStrip *tasks = w->taskTab();
        tasks->setFocus();

        int blinks = 0;
        QString shownBefore;
        QString value, textValue, nameWhileTyping;
        QAccessible::Role role = QAccessible::NoRole;
        std::size_t heardBeforeBlinks = 0;
        std::vector<Heard> duringBlinks;
        QSet<QString> names, values;
        QTest::keyClick(tasks, Qt::Key_D, Qt::ControlModifier);
        Driver::when(
            [w] { return w->entryRunning(); },
            [&] {
                QTest::keyClicks(tasks, u"1/2"_s);
                // Once the typed text shows, count the blinks that follow it.
                Driver::when(
                    [&] { return echo->text().startsWith(u"1/2"_s); },
                    [&] {
                        heardBeforeBlinks = heard.size();
                        shownBefore = echo->text();
                        Driver::when(
                            [&] {
                                if (echo->text() != shownBefore) {
                                    shownBefore = echo->text();
                                    ++blinks;
                                    // What a screen reader reads back at this blink.
                                    QAccessibleInterface *iface
                                        = QAccessible::queryAccessibleInterface(echo);
                                    names.insert(iface->text(QAccessible::Name) + u'|'
                                                 + echo->accessibleName());
                                    values.insert(iface->text(QAccessible::Value));
                                }
                                return blinks >= 6;
                            },
                            [&] {
                                duringBlinks.assign(heard.begin() + heardBeforeBlinks, heard.end());
                                QAccessibleInterface *iface
                                    = QAccessible::queryAccessibleInterface(echo);
                                value = iface->text(QAccessible::Value);
                                nameWhileTyping = iface->text(QAccessible::Name);
                                role = iface->role();
                                if (QAccessibleTextInterface *text = iface->textInterface())
                                    textValue = text->text(0, text->characterCount());
                                QTest::keyClick(tasks, Qt::Key_Return);
                            },
                            10000);
                    });
            });
        Driver::runQueuedCommands(w);
        QTRY_VERIFY(!w->entryRunning());

        QCOMPARE(blinks, 6);
        // Across the blinks one name and one value, neither with the cursor in it.
        QCOMPARE(names, QSet<QString>({ u"Alert date|Alert date"_s }));
        QCOMPARE(values, QSet<QString>({ u"1/2"_s }));
        // Where the accessibility bus is on, not even an event says otherwise.
        for (const Heard &event : duringBlinks) {
            const bool aboutTheDate = event.object == echo || event.object == panel;
            QVERIFY2(!(aboutTheDate && event.type == QAccessible::NameChanged),
                     "the alert date's name changed at a blink");
            QVERIFY2(!(aboutTheDate && event.type == QAccessible::TextUpdated),
                     "the alert date's text changed at a blink");
        }
        QCOMPARE(value, u"1/2"_s);
        QCOMPARE(textValue, u"1/2"_s);
        QCOMPARE(nameWhileTyping, u"Alert date"_s);
        QCOMPARE(role, QAccessible::EditableText);
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
