// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A status panel's text that an in-place entry echoes into: the screen shows the typed text with
// its blinking cursor, screen readers the typed text alone, as editable text.
#pragma once

#include <QLabel>

class EchoLabel final : public QLabel
{
public:
    explicit EchoLabel(QWidget *parent = nullptr);

    // Shows a text of its own (a date, "None"); ends an echo.
    void showText(const QString &text);
    // Shows an entry's echo: `shown` on screen, `typed` (without the cursor) to screen readers,
    // which hear of a change only when the typed text changes, never at a blink.
    void showEcho(const QString &shown, const QString &typed);

    // What screen readers read: the typed text while echoing, the shown text otherwise.
    QString value() const { return m_echoing ? m_typed : text(); }
    bool echoing() const { return m_echoing; }

private:
    void setEchoing(bool echoing);

    QString m_typed;
    bool m_echoing = false;
};

// Makes screen readers see every EchoLabel through its own interface; once per program.
void installEchoLabelAccessibility();
