// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop.
#pragma once

#include <QObject>

class QSocketNotifier;

// While an instance lives, the three signals no longer end the process at once: their handler
// only writes the signal's number into a socket pair, and the event loop reads it and emits
// terminationRequested. One instance at a time; a second one stays inactive.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
