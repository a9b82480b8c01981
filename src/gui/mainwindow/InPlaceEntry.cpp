// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-place entry loop: a nested event loop woken by typed keys, the blink timer and stops.
#include "gui/mainwindow/InPlaceEntry.h"

#include "gui/mainwindow/TabStrip.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// The cursor character of the entry. Code 127 draws nothing in most Linux fonts, so the echo
// shows it as a block.
constexpr char16_t CursorCode = 127;
constexpr char16_t CursorGlyph = 0x2588;

// Exit code of the waiting loop when the entry has something to look at; any other code means
// the application is quitting.
constexpr int Woken = 1;

QString shownEcho(const QString &typed, bool cursorOn)
{
    QString echo = typed + (cursorOn ? QChar(CursorCode) : QChar(u' '));
    echo.replace(QChar(CursorCode), QChar(CursorGlyph));
    return echo;
}

// Removes the last character, both halves of a surrogate pair included.
void chopCharacter(QString &typed)
{
    if (typed.size() >= 2 && typed.back().isLowSurrogate()
        && typed.at(typed.size() - 2).isHighSurrogate())
        typed.chop(2);
    else
        typed.chop(1);
}

} // namespace

InPlaceEntry::InPlaceEntry(std::vector<QPointer<TabStrip>> strips, QObject *parent)
    : QObject(parent)
    , m_strips(std::move(strips))
{
}

InPlaceEntry::~InPlaceEntry()
{
    wake();
}

void InPlaceEntry::stop()
{
    m_stop = true;
    wake();
}

void InPlaceEntry::keyTyped(char32_t character)
{
    // Ctrl with a letter and the like types control characters; only the entry's own keys
    // mean something to it, the others would end up inside the name.
    const bool control = character < 0x20 || (character >= 0x7f && character < 0xa0);
    if (control && character != Backspace && character != Enter && character != Escape)
        return;
    m_lastKey = character;
    if (m_depth > 0) {
        m_pendingKeys.push_back(character);
        wake();
    }
}

void InPlaceEntry::blink()
{
    m_blinkTick = true;
    m_blinkOn = !m_blinkOn;
    wake();
}

bool InPlaceEntry::takeCloseRequest()
{
    if (m_depth > 0 || !m_closeAfterEntry)
        return false;
    m_closeAfterEntry = false;
    return true;
}

void InPlaceEntry::wake()
{
    // Every waiting level looks again once control is back with it.
    for (QEventLoop *loop : m_loops)
        loop->exit(Woken);
}

void InPlaceEntry::setCapturing(bool capturing)
{
    for (const QPointer<TabStrip> &strip : m_strips) {
        if (strip)
            strip->setCapturingTyping(capturing);
    }
}

std::optional<QString>
InPlaceEntry::run(const std::function<void(const QString &, const QString &)> &echo,
                  const std::function<void(const QString &)> &afterKey)
{
    const QPointer<InPlaceEntry> alive(this);
    m_stop = false;
    m_pendingKeys.clear();
    QString typed;
    ++m_depth;
    setCapturing(true);
    if (m_depth == 1)
        emit runningChanged();
    for (;;) {
        while (m_pendingKeys.empty() && !m_stop) {
            QEventLoop loop;
            m_loops.push_back(&loop);
            const int code = loop.exec();
            if (!alive)
                return std::nullopt;
            std::erase(m_loops, &loop);
            if (code != Woken)
                m_stop = true;
            if (m_blinkTick) {
                m_blinkTick = false;
                echo(shownEcho(typed, m_blinkOn), typed);
            }
        }
        // Keys still waiting when something else ended the entry were typed before it ended:
        // they are taken in, up to an Enter or Escape, rather than lost.
        const bool stoppedWithKeysWaiting = m_stop && !m_pendingKeys.empty();
        if (!m_pendingKeys.empty()) {
            m_lastKey = m_pendingKeys.front();
            m_pendingKeys.pop_front();
        }
        if (m_lastKey == Escape || m_lastKey == Enter)
            m_stop = true;
        if (m_stop && !(stoppedWithKeysWaiting && m_lastKey != Escape && m_lastKey != Enter))
            break;
        if (m_lastKey == Backspace)
            chopCharacter(typed);
        else
            typed += QString::fromUcs4(&m_lastKey, 1);
        afterKey(typed);
    }
    --m_depth;
    if (m_depth == 0) {
        m_pendingKeys.clear();
        setCapturing(false);
        emit runningChanged();
    }
    return typed;
}
