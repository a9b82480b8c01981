// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A named pipe with a writer blocked in its open: whoever opens the pipe for reading lets the
// writer through, so an open by the code under test is seen. The writer then waits in a new
// open, so that code which opens the pipe again does not hang the test either.
#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

class WaitingWriter final
{
public:
    explicit WaitingWriter(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (!m_made)
            return;
        m_thread = std::thread([this] {
            m_tid = pid_t(::syscall(SYS_gettid));
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
                if (m_stop)
                    break;
                ++m_opens;
                if (fd >= 0)
                    ::close(fd);
            }
            m_done = true;
        });
    }

    ~WaitingWriter()
    {
        if (!m_made)
            return;
        // Let the writer through ourselves until its thread sees that it is to end.
        m_stop = true;
        while (!m_done) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            ::usleep(1000);
        }
        m_thread.join();
        ::unlink(m_path.constData());
    }

    WaitingWriter(const WaitingWriter &) = delete;
    WaitingWriter &operator=(const WaitingWriter &) = delete;

    bool made() const { return m_made; }

    // Whether nobody has opened the pipe for reading: the writer still sits in its first open.
    bool untouched() const { return stillWaiting() && m_opens == 0; }

    // Waits until the writer sits in its open; false when it never got there.
    bool ready() const
    {
        return QTest::qWaitFor([this] { return stillWaiting(); }, 10000);
    }

private:
    // Whether the writer sits in an open; the kernel tells which system call a sleeping thread
    // is in. Read before the count of opens, so that an open in between is not missed.
    bool stillWaiting() const
    {
        const pid_t tid = m_tid.load();
        if (tid == 0)
            return false;
        QFile state(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
        if (!state.open(QIODevice::ReadOnly))
            return false;
        const QByteArray call = state.readAll().split(' ').value(0);
        return call == QByteArray::number(SYS_openat) || call == QByteArray::number(SYS_open);
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<pid_t> m_tid { 0 };
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_done { false };
    std::atomic<int> m_opens { 0 };
    std::thread m_thread;
};
