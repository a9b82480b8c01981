// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications over D-Bus, every call asynchronous so a slow or missing server never
// holds up the window.
#include "core/platform/DesktopNotifications.h"

#include "AppIdentity.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The desktop entry's and the icon's name.
const QString DesktopId = QStringLiteral("jottero");
} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Queued rather than emitted at once: during construction nothing is connected yet, so a
    // direct emit would reach no one.
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, &DesktopNotifications::serverMissing, Qt::QueuedConnection);
        return;
    }
    // These subscriptions are made before any notice is sent, so clicks and closings of every
    // notice this object posts are forwarded as actionInvoked and closed.
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
    const QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                            QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        // A failed question means no server: what waits is dropped, as nothing can show it.
        const bool server = !reply.isError();
        // Actions are offered only when the server answered and listed "actions"; until this
        // answer m_actions stays false.
        m_actions = server && reply.value().contains(QStringLiteral("actions"));
        m_capabilitiesKnown = true;
        // The queue is emptied before anything is sent, so later posts, which now see
        // m_capabilitiesKnown set, go straight to send() and cannot land in a list that is never
        // read again.
        const QList<Pending> waiting = std::exchange(m_waiting, {});
        if (!server) {
            emit serverMissing();
            return;
        }
        for (const Pending &notice : waiting)
            send(notice);
    });
}

void DesktopNotifications::post(const QString &title, const QString &body, bool offerDone,
                                std::function<void(uint)> posted)
{
    if (!m_bus.isConnected())
        return;
    Pending notice { title, body, offerDone, std::move(posted) };
    // Until the capabilities answer arrives, notices wait in post order, because the actions they
    // carry depend on it.
    if (m_capabilitiesKnown)
        send(notice);
    else
        m_waiting.append(std::move(notice));
}

void DesktopNotifications::send(const Pending &notice)
{
    QStringList actions;
    // The actions list holds key and label pairs; "default" is the key invoked by clicking the
    // notification itself.
    if (m_actions) {
        actions << QStringLiteral("default") << QStringLiteral("Open");
        if (notice.offerDone)
            actions << QStringLiteral("done") << QStringLiteral("Done");
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), DesktopId);
    QDBusMessage call
        = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // Notify's arguments in order: application name, id to replace (0 makes a new notice), icon,
    // summary, body, actions, hints, expiry (-1 leaves it to the server).
    call << QString::fromLatin1(AppIdentity::Name) << uint(0) << DesktopId << notice.title
         << notice.body << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The callback is copied into the lambda because `notice` may belong to a list that is gone
    // before the reply arrives.
    auto posted = notice.posted;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [posted](QDBusPendingCallWatcher *w) {
                const QDBusPendingReply<uint> reply = *w;
                w->deleteLater();
                if (!reply.isError() && posted)
                    posted(reply.value());
            });
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    emit actionInvoked(id, action);
}

// The close reason is dropped; listeners learn only which notice closed.
void DesktopNotifications::onClosed(uint id, uint)
{
    emit closed(id);
}
