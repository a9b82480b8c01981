// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-place entry's state and loop: keys typed while a name or a date is entered, the
// blinking cursor, how deep entries are nested, and a close that waits for the entry to end.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QEventLoop;
class TabStrip;

class InPlaceEntry final : public QObject
{
    Q_OBJECT

public:
    // Control characters the entry acts on.
    static constexpr char32_t Backspace = 8;
    static constexpr char32_t Enter = 13;
    static constexpr char32_t Escape = 27;

    // Typing is captured on `strips` while an entry runs.
    InPlaceEntry(std::vector<QPointer<TabStrip>> strips, QObject *parent = nullptr);
    // Deleted while entries wait (their window went away), it lets them return.
    ~InPlaceEntry() override;

    bool running() const { return m_depth > 0; }
    // Whether something ended the entry (focus moved, a click, Enter or Escape); while no entry
    // runs this stays set, and the commands that start one check it.
    bool stopped() const { return m_stop; }
    void stop();

    // No entry runs, or the running one has taken in every key and blink tick so far.
    bool caughtUp() const { return !running() || (m_pendingKeys.empty() && !m_blinkTick); }

    // A typed character (a whole code point); kept only while an entry runs.
    void keyTyped(char32_t character);
    // The blink timer's tick: the cursor shows and hides.
    void blink();

    // Runs one entry: waits for keys, echoes the typed text with the blinking cursor through
    // `echo` (the echo as shown, and the typed text alone), and calls `afterKey` after each key
    // that was taken. Returns the typed text, or nothing when this object went away meanwhile.
    // Deferred deletes and quit() are served while it waits; quitting ends the entry.
    std::optional<QString> run(const std::function<void(const QString &, const QString &)> &echo,
                               const std::function<void(const QString &)> &afterKey);

    // A close asked for while an entry runs happens once the last entry has ended.
    void closeAfterEntry() { m_closeAfterEntry = true; }
    bool takeCloseRequest();

signals:
    // An entry started while none ran, or the last one ended.
    void runningChanged();

private:
    void wake();
    void setCapturing(bool capturing);

    std::vector<QPointer<TabStrip>> m_strips;
    std::deque<char32_t> m_pendingKeys;
    std::vector<QEventLoop *> m_loops;
    char32_t m_lastKey = 0;
    bool m_stop = true;
    bool m_blinkOn = false;
    bool m_blinkTick = false;
    int m_depth = 0;
    bool m_closeAfterEntry = false;
};
