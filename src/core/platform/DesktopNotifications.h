// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Posts desktop notifications through org.freedesktop.Notifications on the session bus; without
// a bus or a server nothing is posted and nothing fails.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DesktopNotifications final : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(const QDBusConnection &bus, QObject *parent = nullptr);

    // Posts one notification; `title` and `body` must already be escaped. `posted` receives
    // the server's id once it answers (never when there is no server). Actions ("default"
    // opens, "done") are offered only where the server lists the "actions" capability.
    // `offerDone` adds the "done" action to the default one.
    void post(const QString &title, const QString &body, bool offerDone,
              std::function<void(uint)> posted);

    bool serverOffersActions() const { return m_actions; }

signals:
    void actionInvoked(uint id, const QString &action);
    void closed(uint id);
    // There is no bus or no server: nothing posted will show.
    void serverMissing();

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    struct Pending
    {
        QString title;
        QString body;
        bool offerDone = false;
        std::function<void(uint)> posted;
    };
    void send(const Pending &notice);

    QDBusConnection m_bus;
    bool m_capabilitiesKnown = false;
    bool m_actions = false;
    QList<Pending> m_waiting;
};
