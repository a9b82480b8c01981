// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests for lamps that follow the date and for notifications of due tasks, against a private
// session bus and a notification server the test plays.
#include "core/platform/Clock.h"
#include "core/platform/DayWatcher.h"
#include "core/platform/DesktopNotifications.h"
#include "gui/mainwindow/AlertReminders.h"
#include "gui/mainwindow/MainWindowDriver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 13);

// Plays org.freedesktop.Notifications: records every Notify call and answers with fresh ids.
class FakeServer final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString app, icon, title, body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };
    QList<Call> calls;
    QStringList capabilities { u"body"_s, u"actions"_s };

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString &app, uint, const QString &icon, const QString &title,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        const uint id = uint(calls.size() + 1);
        calls.append({ app, icon, title, body, actions, hints, id });
        return id;
    }
};

// A task line of the data file with an alert `days` from today (no alert when absent).
QByteArray task(const QByteArray &name, std::optional<int> days)
{
    const QByteArray date
        = days ? Today.addDays(*days).toString(Qt::ISODate).toLatin1() : QByteArray("1962-01-01");
    return '"' + name + "\",#" + date + "#,\"text of " + name + "\"\r\n";
}

} // namespace

class TestAlertReminders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lampsFollowTheDate();
    void dueTasksTold();
    void manyToldAsOne();
    void openAndDone();
    void noServer();

private:
    // The window over `file` with reminders on the private bus.
    bool start(const QByteArray &file);
    void sendAction(uint id, const QString &action);
    // Each test function keeps its own record of what was told.
    QString recordFile() const
    {
        return m_state.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".txt"_s);
    }

    QProcess m_bus;
    QString m_address;
    std::unique_ptr<FakeServer> m_server;
    Driver::WindowFixture m_fixture;
    QTemporaryDir m_state;
    std::unique_ptr<DayWatcher> m_day;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<AlertReminders> m_reminders;
};

void TestAlertReminders::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_bus.start(u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s });
    if (!m_bus.waitForStarted(5000))
        QSKIP("dbus-daemon is missing (test.sh installs dbus)");
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 5000);
    m_address = QString::fromUtf8(m_bus.readLine().trimmed());
    QVERIFY(!m_address.isEmpty());
}

void TestAlertReminders::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

void TestAlertReminders::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(9, 0)));
    m_server = std::make_unique<FakeServer>();
    QDBusConnection server = QDBusConnection::connectToBus(m_address, u"server"_s);
    QVERIFY(server.isConnected());
    QVERIFY(server.registerObject(u"/org/freedesktop/Notifications"_s, m_server.get(),
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(u"org.freedesktop.Notifications"_s));
}

void TestAlertReminders::cleanup()
{
    m_reminders.reset();
    m_notifications.reset();
    m_day.reset();
    m_fixture.close();
    QDBusConnection server(u"server"_s);
    server.unregisterService(u"org.freedesktop.Notifications"_s);
    server.unregisterObject(u"/org/freedesktop/Notifications"_s);
    QDBusConnection::disconnectFromBus(u"server"_s);
    QDBusConnection::disconnectFromBus(u"client"_s);
    m_server.reset();
    Clock::setNowForTesting(QDateTime());
}

bool TestAlertReminders::start(const QByteArray &file)
{
    if (!m_fixture.open(file))
        return false;
    m_day = std::make_unique<DayWatcher>();
    m_notifications = std::make_unique<DesktopNotifications>(
        QDBusConnection::connectToBus(m_address, u"client"_s));
    m_reminders
        = std::make_unique<AlertReminders>(m_fixture.notebook(), *m_fixture.window(),
                                           *m_notifications, NoticeRecord(recordFile()), *m_day);
    m_reminders->tellDue();
    return true;
}

void TestAlertReminders::sendAction(uint id, const QString &action)
{
    QDBusMessage signal
        = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                     u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    signal << id << action;
    QVERIFY(QDBusConnection(u"server"_s).send(signal));
}

void TestAlertReminders::lampsFollowTheDate()
{
    // Started just before midnight with tasks due tomorrow and today, and none at all.
    Clock::setNowForTesting(QDateTime(Today, QTime(23, 59, 35)));
    QVERIFY(start("1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n3,\"Home\",1\r\n" + task("soon", 1)
                  + task("now", 0) + task("never", std::nullopt)));
    TabStrip *tasks = m_fixture.window()->taskTab();
    TabStrip *groups = m_fixture.window()->upTab();
    QCOMPARE(tasks->alertDescription(1), u"due tomorrow"_s);
    QCOMPARE(tasks->alertDescription(2), u"due today"_s);
    QCOMPARE(groups->alertDescription(1), u"due today, due tomorrow"_s);

    // Past midnight, with nobody touching the window.
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(0, 0, 1)));
    m_day->check();
    QCOMPARE(tasks->alertDescription(1), u"due today"_s);
    QCOMPARE(tasks->alertDescription(2), u"overdue"_s);
    QCOMPARE(tasks->alertDescription(3), QString());
    QCOMPARE(groups->alertDescription(1), u"overdue, due today"_s);
    // The text box still shows the selected task: the lamps changed, nothing else.
    QCOMPARE(m_fixture.window()->textBox()->toPlainText(), u"text of soon"_s);
}

void TestAlertReminders::dueTasksTold()
{
    const QByteArray file = "2,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n2,\"Home\",1\r\n"
        + task("Taxes", 0) + task("Later", 1) + "2,\"<b>Work</b>\",1\r\n"
        + task("Report & <i>slides</i>", -2) + task("Done", std::nullopt);
    QVERIFY(start(file));
    QTRY_COMPARE(m_server->calls.size(), 2);
    QCOMPARE(m_server->calls.at(0).title, u"Due today: Taxes"_s);
    QCOMPARE(m_server->calls.at(0).body, u"Task \u201CTaxes\u201D in group \u201CHome\u201D"_s);
    QCOMPARE(m_server->calls.at(1).title, u"Overdue: Report &amp; &lt;i&gt;slides&lt;/i&gt;"_s);
    QCOMPARE(m_server->calls.at(1).body,
             u"Task \u201CReport &amp; &lt;i&gt;slides&lt;/i&gt;\u201D in group "
             "\u201C&lt;b&gt;Work&lt;/b&gt;\u201D"_s);
    QCOMPARE(m_server->calls.at(0).icon, u"jottero"_s);
    QCOMPARE(m_server->calls.at(0).hints.value(u"desktop-entry"_s).toString(), u"jottero"_s);
    QCOMPARE(m_server->calls.at(0).actions,
             (QStringList { u"default"_s, u"Open"_s, u"done"_s, u"Done"_s }));

    // A notice counts as told once the program has the server's answer, which may come a
    // moment after the server has the notice; the restart below needs both recorded.
    QTRY_COMPARE(NoticeRecord(recordFile()).toldOn(Today).size(), 2);

    // A restart the same day tells nothing again; the next day tells both again.
    m_reminders.reset();
    m_notifications.reset();
    m_fixture.close();
    QDBusConnection::disconnectFromBus(u"client"_s);
    QVERIFY(start(file));
    QTest::qWait(200);
    QCOMPARE(m_server->calls.size(), 2);
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(0, 0, 1)));
    m_day->check();
    // Taxes is overdue now, Later due today, the report still overdue.
    QTRY_COMPARE(m_server->calls.size(), 5);
    QCOMPARE(m_server->calls.at(2).title, u"Overdue: Taxes"_s);
    QCOMPARE(m_server->calls.at(3).title, u"Due today: Later"_s);
}

void TestAlertReminders::manyToldAsOne()
{
    QByteArray file = "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n5,\"Home\",1\r\n";
    for (const char *name : { "a", "b", "c", "d", "e" })
        file += task(name, 0);
    // Without the actions capability the notice only informs.
    m_server->capabilities = { u"body"_s };
    QVERIFY(start(file));
    QTRY_COMPARE(m_server->calls.size(), 1);
    QCOMPARE(m_server->calls.at(0).title, u"5 tasks are due"_s);
    QCOMPARE(m_server->calls.at(0).body, u"a, b, c and 2 more"_s);
    QVERIFY(m_server->calls.at(0).actions.isEmpty());
}

void TestAlertReminders::openAndDone()
{
    const QByteArray file = "2,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Home\",1\r\n"
        + task("Plain", std::nullopt) + "2,\"Work\",1\r\n" + task("Other", std::nullopt)
        + task("Report", -1);
    QVERIFY(start(file));
    QTRY_COMPARE(m_server->calls.size(), 1);
    // The program acts only on notices it knows the server took, which it learns a moment later.
    QTRY_COMPARE(NoticeRecord(recordFile()).toldOn(Today).size(), 1);
    QCOMPARE(m_fixture.window()->selectedGroup(), 1);

    sendAction(m_server->calls.at(0).id, u"default"_s);
    QTRY_COMPARE(m_fixture.window()->selectedGroup(), 2);
    QTRY_COMPARE(m_fixture.window()->selectedTask(), 2);
    QCOMPARE(m_fixture.window()->textBox()->toPlainText(), u"text of Report"_s);

    // Done removes the alert and the file holds it at once.
    sendAction(m_server->calls.at(0).id, u"done"_s);
    QTRY_COMPARE(m_fixture.notebook().AlertDate(2, 2), NoAlertDate);
    QFile data(m_fixture.dataFilePath());
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(data.readAll().contains("\"Report\",#1962-01-01#"));
    QCOMPARE(m_fixture.window()->taskTab()->alertDescription(2), QString());
}

void TestAlertReminders::noServer()
{
    QDBusConnection(u"server"_s).unregisterService(u"org.freedesktop.Notifications"_s);
    const QByteArray file
        = "1,\"MS Sans Serif\",10,#FALSE#,#FALSE#,0,0\r\n1,\"Home\",1\r\n" + task("Taxes", 0);
    QVERIFY(start(file));
    QTest::qWait(300);
    QVERIFY(m_server->calls.isEmpty());
    // Nothing was told, so a server that comes later the same day still tells the task.
    QVERIFY(NoticeRecord(recordFile()).toldOn(Today).isEmpty());
    QCOMPARE(m_fixture.window()->taskTab()->alertDescription(1), u"due today"_s);
}

QTEST_MAIN(TestAlertReminders)
#include "tst_alertreminders.moc"
