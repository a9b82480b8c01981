// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The five-panel status bar: messages, the alert label and date, today's date and the time.
#pragma once

#include <QStatusBar>

class EchoLabel;
class QLabel;
class QTimer;

class StatusBar final : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    static constexpr int PanelCount = 5;

    // Panels are addressed 1..5.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    // The alert entry's echo in panel 3: `shown` (with the blinking cursor) on screen, `typed`
    // to screen readers.
    void showAlertEcho(const QString &shown, const QString &typed);
    QString panelKey(int panel) const;
    // The panel's widget, for tests and for placing the pointer over a panel.
    QWidget *panelWidget(int panel) const;

    QSize minimumSizeHint() const override;

signals:
    void PanelClick(int panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshClock();
    // Makes room for panel 1's whole text where the window is too narrow for it.
    void fitMessage();
    // The gap the bar leaves between two panels.
    int panelSpacing() const;
    // Redraws the alert lamps when the bar's pixel ratio is not the one they were drawn for.
    void refreshAlertPicture();

    QWidget *m_panels[PanelCount] = {};
    QLabel *m_texts[PanelCount] = {};
    QTimer *m_clockTimer = nullptr;
    QLabel *m_alertPicture = nullptr;
    EchoLabel *m_echo = nullptr;
};
