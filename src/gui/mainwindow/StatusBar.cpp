// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Status bar panels as framed labels; panels 4 and 5 follow the clock minute by minute.
#include "gui/mainwindow/StatusBar.h"

#include "core/platform/Clock.h"
#include "core/platform/DateInput.h"
#include "gui/mainwindow/EchoLabel.h"
#include "gui/mainwindow/LampIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTimer>

#include <utility>

namespace {
const char *const PanelKeys[StatusBar::PanelCount] = { "", "DateSet", "Date", "", "" };
}

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    const QString alertTip = QStringLiteral("Alert Date. Click to set");
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->setSpacing(2);
        if (i == 1) {
            m_alertPicture = new QLabel(panel);
            m_alertPicture->setObjectName(QStringLiteral("AlertPicture"));
            m_alertPicture->setAccessibleName(QStringLiteral("Alert lamps"));
            refreshAlertPicture();
            layout->addWidget(m_alertPicture);
        }
        if (i == 2) {
            m_echo = new EchoLabel(panel);
            m_texts[i] = m_echo;
        } else {
            m_texts[i] = new QLabel(panel);
        }
        // Panels show typed and stored text, never markup.
        m_texts[i]->setTextFormat(Qt::PlainText);
        layout->addWidget(m_texts[i]);
        if (i == 1 || i == 2)
            panel->setToolTip(alertTip);
        panel->installEventFilter(this);
        m_panels[i] = panel;
        if (i == 0)
            addWidget(panel, 1);
        else
            addPermanentWidget(panel);
    }
    if (auto *grip = findChild<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("Resize the window"));
    m_texts[0]->setText(QStringLiteral("Status"));
    m_texts[1]->setText(QStringLiteral(" Alert:"));
    m_texts[2]->setText(QStringLiteral("None"));

    // Panels keep their width whatever they show, so a long message or a long typed date never
    // widens the window: the date and time panels fit the longest date and time, panel 1 takes
    // what is left.
    const QLocale locale;
    const QFontMetrics metrics = fontMetrics();
    const int dateWidth
        = qMax(metrics.horizontalAdvance(DateInput::formatShortDate(QDate(2028, 12, 28), locale)),
               metrics.horizontalAdvance(QStringLiteral("None")));
    const int timeWidth
        = metrics.horizontalAdvance(locale.toString(QTime(22, 58), QLocale::ShortFormat));
    const int padding = metrics.averageCharWidth();
    m_texts[0]->setMinimumWidth(1);
    m_texts[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (const auto &[panel, width] :
         { std::pair { 2, dateWidth }, { 3, dateWidth }, { 4, timeWidth } })
        m_texts[panel]->setFixedWidth(width + padding);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setSingleShot(true);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusBar::refreshClock);
    refreshClock();
}

QString StatusBar::panelText(int panel) const
{
    return panel >= 1 && panel <= PanelCount ? m_texts[panel - 1]->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    if (panel == 3)
        m_echo->showText(text);
    else if (panel >= 1 && panel <= PanelCount)
        m_texts[panel - 1]->setText(text);
    if (panel == 1)
        fitMessage();
}

void StatusBar::fitMessage()
{
    // A prompt must be read whole. Where panel 1 is too narrow for it (a narrow window, a large
    // font), the time and then today's date give up their places until the message is short
    // enough again; they keep their own widths and texts meanwhile.
    if (!layout())
        return;
    const QWidget *message = m_panels[0];
    const int needed = message->width() - m_texts[0]->width() + m_texts[0]->sizeHint().width();
    // Back first, while each fits beside the message: the date before the time.
    for (int panel : { 3, 4 }) {
        QWidget *yielding = m_panels[panel];
        if (!yielding->isHidden())
            continue;
        if (message->width() - yielding->sizeHint().width() - panelSpacing() < needed)
            break;
        yielding->show();
        layout()->activate();
    }
    for (int panel : { 4, 3 }) {
        QWidget *yielding = m_panels[panel];
        if (!yielding->isHidden() && message->width() < needed) {
            yielding->hide();
            layout()->activate();
        }
    }
}

int StatusBar::panelSpacing() const
{
    return qMax(0, m_panels[2]->x() - (m_panels[1]->x() + m_panels[1]->width()));
}

QSize StatusBar::minimumSizeHint() const
{
    // The window's least width stays what it is with every panel shown, whatever the message.
    QSize hint = QStatusBar::minimumSizeHint();
    for (int panel : { 3, 4 }) {
        if (m_panels[panel]->isHidden())
            hint.rwidth() += m_panels[panel]->sizeHint().width() + panelSpacing();
    }
    return hint;
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    fitMessage();
}

void StatusBar::showAlertEcho(const QString &shown, const QString &typed)
{
    m_echo->showEcho(shown, typed);
}

QString StatusBar::panelKey(int panel) const
{
    return panel >= 1 && panel <= PanelCount ? QString::fromLatin1(PanelKeys[panel - 1])
                                             : QString();
}

QWidget *StatusBar::panelWidget(int panel) const
{
    return panel >= 1 && panel <= PanelCount ? m_panels[panel - 1] : nullptr;
}

bool StatusBar::event(QEvent *event)
{
    // Shown, or moved to a screen with another pixel ratio.
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        refreshAlertPicture();
    return QStatusBar::event(event);
}

void StatusBar::refreshAlertPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (m_alertPicture->pixmap().isNull() || m_alertPicture->pixmap().devicePixelRatio() != ratio)
        m_alertPicture->setPixmap(statusLampPicture(ratio));
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < PanelCount; ++i) {
            if (watched == m_panels[i]) {
                emit PanelClick(i + 1);
                return true;
            }
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::refreshClock()
{
    const QDateTime now = Clock::now();
    const QLocale locale;
    setPanelText(4, DateInput::formatShortDate(now.date(), locale));
    setPanelText(5, locale.toString(now.time(), QLocale::ShortFormat));
    // Wake again just after the next minute begins.
    const int msToNextMinute = 60000 - (now.time().second() * 1000 + now.time().msec());
    m_clockTimer->start(msToNextMinute + 50);
}
