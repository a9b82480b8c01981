// The five-panel status bar: messages, the alert label and date, today's date and the time.
#pragma once

#include <QStatusBar>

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
    QString panelKey(int panel) const;
    // The panel's widget, for tests and for placing the pointer over a panel.
    QWidget *panelWidget(int panel) const;

signals:
    void PanelClick(int panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshClock();
    // Redraws the alert lamps when the bar's pixel ratio is not the one they were drawn for.
    void refreshAlertPicture();

    QWidget *m_panels[PanelCount] = {};
    QLabel *m_texts[PanelCount] = {};
    QTimer *m_clockTimer = nullptr;
    QLabel *m_alertPicture = nullptr;
};
