// Status bar panels as framed labels; panels 4 and 5 follow the clock minute by minute.
#include "mainwindow/StatusBar.h"

#include "mainwindow/LampIcons.h"
#include "platform/Clock.h"
#include "platform/DateInput.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {
// Keys by panel position minus one, read only through panelKey, which guards the range.
const char *const PanelKeys[StatusBar::PanelCount] = { "", "DateSet", "Date", "", "" };
}

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    const QString alertTip = QStringLiteral("Alert Date. Click to set");
    // Index i is 0-based and the panel number is i + 1; panel 1 is added with stretch 1 on the
    // left, and the others are permanent widgets on the right.
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->setSpacing(2);
        if (i == 1) {
            // Only the second panel gets the lamp picture, and it is added before that panel's
            // text label, so it sits to the label's left.
            m_alertPicture = new QLabel(panel);
            m_alertPicture->setObjectName(QStringLiteral("AlertPicture"));
            // Needs m_alertPicture already assigned; its empty pixmap makes this first call draw
            // the lamps.
            refreshAlertPicture();
            layout->addWidget(m_alertPicture);
        }
        m_texts[i] = new QLabel(panel);
        // Panels show typed and stored text, never markup.
        m_texts[i]->setTextFormat(Qt::PlainText);
        layout->addWidget(m_texts[i]);
        if (i == 1 || i == 2)
            panel->setToolTip(alertTip);
        // Mouse presses on each frame go to eventFilter, which turns them into PanelClick.
        panel->installEventFilter(this);
        m_panels[i] = panel;
        if (i == 0)
            addWidget(panel, 1);
        else
            addPermanentWidget(panel);
    }
    m_texts[0]->setText(QStringLiteral("Status"));
    m_texts[1]->setText(QStringLiteral(" Alert:"));
    m_texts[2]->setText(QStringLiteral("None"));

    // Panels keep their width whatever they show, so a long message or a long typed date never
    // widens the window: the date and time panels fit the longest date and time, panel 1 takes
    // what is left.
    const QLocale locale;
    const QFontMetrics metrics = fontMetrics();
    // The date panels fit the wider of a sample date in the current locale's short form and the
    // word "None".
    const int dateWidth
        = qMax(metrics.horizontalAdvance(DateInput::formatShortDate(QDate(2028, 12, 28), locale)),
               metrics.horizontalAdvance(QStringLiteral("None")));
    const int timeWidth
        = metrics.horizontalAdvance(locale.toString(QTime(22, 58), QLocale::ShortFormat));
    // One average character width of slack is added to every fixed width.
    const int padding = metrics.averageCharWidth();
    m_texts[0]->setMinimumWidth(1);
    // With the Ignored policy and a minimum of 1, panel 1 shrinks below its text instead of
    // widening the bar.
    m_texts[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // These indices are 0-based, so they fix panels 3, 4 and 5.
    for (const auto &[panel, width] :
         { std::pair { 2, dateWidth }, { 3, dateWidth }, { 4, timeWidth } })
        m_texts[panel]->setFixedWidth(width + padding);

    m_clockTimer = new QTimer(this);
    // Single shot: each refreshClock restarts it with the time left to the next minute, so errors
    // never add up from one minute to the next.
    m_clockTimer->setSingleShot(true);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusBar::refreshClock);
    // Fills panels 4 and 5 at once rather than after the first timeout.
    refreshClock();
}

QString StatusBar::panelText(int panel) const
{
    // Panels are numbered 1..5; any other number gives an empty QString.
    return panel >= 1 && panel <= PanelCount ? m_texts[panel - 1]->text() : QString();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= PanelCount)
        m_texts[panel - 1]->setText(text);
}

QString StatusBar::panelKey(int panel) const
{
    return panel >= 1 && panel <= PanelCount ? QString::fromLatin1(PanelKeys[panel - 1])
                                             : QString();
}

QWidget *StatusBar::panelWidget(int panel) const
{
    // Gives nullptr outside 1..5.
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
    // Redraws only when there is no pixmap yet or the ratio changed, so an ordinary Show costs
    // nothing.
    if (m_alertPicture->pixmap().isNull() || m_alertPicture->pixmap().devicePixelRatio() != ratio)
        m_alertPicture->setPixmap(statusLampPicture(ratio));
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < PanelCount; ++i) {
            // Reports the 1-based panel number and returns true, so the press goes no further.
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
