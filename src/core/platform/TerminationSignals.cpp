// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The self-pipe: an async-signal-safe handler writes one byte, a socket notifier reads it.
#include "core/platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr int SignalCount = int(std::size(HandledSignals));

// Written by the handler, read by the notifier; -1 while no instance is active.
int s_writeEnd = -1;
int s_readEnd = -1;
struct sigaction s_previous[SignalCount];

// Only write() and errno here: both are async-signal-safe.
void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The write end does not block: when the pair is full, enough requests wait already.
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (s_writeEnd != -1)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    s_writeEnd = ends[0];
    s_readEnd = ends[1];
    m_notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarting keeps a blocking call elsewhere from failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SignalCount; ++i)
        ::sigaction(HandledSignals[i], &action, &s_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < SignalCount; ++i)
        ::sigaction(HandledSignals[i], &s_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(s_writeEnd);
    ::close(s_readEnd);
    s_writeEnd = -1;
    s_readEnd = -1;
}

void TerminationSignals::readPending()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(s_readEnd, bytes, sizeof bytes);
        if (count <= 0) {
            if (count < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(bytes[i]);
    }
}
