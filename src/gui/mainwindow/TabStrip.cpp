// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tab strip events and 1-based tab access on top of QTabBar.
#include "gui/mainwindow/TabStrip.h"

#include "core/layout/Twips.h"
#include "gui/mainwindow/LampIcons.h"
#include "gui/mainwindow/TabBarInternals.h"
#include "gui/mainwindow/TabStripAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionTab>
#include <QToolButton>

namespace {

// What a pasted text adds to a typed name: its first line, without control characters.
QString pastedLine(const QString &text)
{
    QString line;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            break;
        if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line;
}

// A tool tip that shows a name exactly as it is: tool tips guess markup from the text, so the
// name goes in escaped, with its spaces kept.
QString plainToolTip(const QString &name)
{
    if (name.isEmpty())
        return QString();
    return QStringLiteral("<p style='white-space:pre'>") + name.toHtmlEscaped()
        + QStringLiteral("</p>");
}

} // namespace

TabStrip::TabStrip(QWidget *parent)
    : QTabBar(parent)
{
    // Before anything asks for the strip's interface, which is then kept.
    installTabStripAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Each tab's tool tip gives its whole name, which a fixed-width tab may cut; the hint on
    // the menu is for screen readers, which tell it when they reach the strip.
    setAccessibleDescription(tr("Right-click on a tab for options"));
    setIconSize(QSize(6, 16));
    setDrawBase(false);
    setExpanding(false);
    // Fixed-width task tabs cut long names with an ellipsis rather than at both edges.
    setElideMode(Qt::ElideRight);
    connect(this, &QTabBar::currentChanged, this, &TabStrip::onCurrentChanged);
    // The scroll arrows are reached with the mouse; the keyboard scrolls by moving the selection.
    // A click on one scrolls by about a page rather than by one tab.
    for (QToolButton *arrow : findChildren<QToolButton *>()) {
        arrow->setFocusPolicy(Qt::NoFocus);
        connect(arrow, &QToolButton::pressed, this, [this] {
            if (!m_paging && count() > 0)
                m_firstTabXAtPress = tabRect(0).x();
        });
        connect(arrow, &QToolButton::clicked, this, [this, arrow] { scrollByPage(arrow); });
    }
}

void TabStrip::Clear()
{
    const QSignalBlocker blocker(this);
    // QTabBar lays all its tabs out again after each tab removed or added, which made a refill
    // grow with the square of the tabs. The tabs go at once and the layout waits until the
    // strip is filled again.
    TabBarInternals::removeAll(this);
    forgetTabSizes();
    deferLayout();
    m_selectionMade = false;
}

void TabStrip::deferLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    // A rebuild that no select() ends is ended once control is back in the event loop.
    QMetaObject::invokeMethod(this, &TabStrip::finishRebuild, Qt::QueuedConnection);
}

void TabStrip::finishRebuild()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    const QSignalBlocker blocker(this);
    TabBarInternals::relayout(this);
}

void TabStrip::Add()
{
    const QSignalBlocker blocker(this);
    TabBarInternals::append(this);
    deferLayout();
}

QString TabStrip::caption(int position) const
{
    if (position < 1 || position > count())
        return QString();
    // setCaption doubles every ampersand; undoing that gives the caption back exactly.
    QString shown = tabText(position - 1);
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void TabStrip::setCaption(int position, const QString &caption)
{
    if (position < 1 || position > count())
        return;
    // An ampersand is part of the name, not a keyboard accelerator.
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (m_layoutPending)
        TabBarInternals::setText(this, position - 1, shown);
    else
        setTabText(position - 1, shown);
    setTabToolTip(position - 1, plainToolTip(caption));
}

void TabStrip::setCapturingTyping(bool capturing)
{
    m_capturingTyping = capturing;
}

void TabStrip::setTypedCaption(int position, const QString &text)
{
    if (position < 1 || position > count())
        return;
    QString shown = text;
    if (m_fixedTabWidth > 0) {
        QStyleOptionTab option;
        initStyleOption(&option, position - 1);
        option.text = text;
        const int room = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this).width();
        shown = fontMetrics().elidedText(text, Qt::ElideLeft, room);
    }
    setCaption(position, shown);
    setTabToolTip(position - 1, plainToolTip(text));
}

void TabStrip::setImage(int position, int code)
{
    if (position < 1 || position > count())
        return;
    const QVariant before = tabData(position - 1);
    const QIcon icon = lampIcon(code);
    // A lamp that comes or goes changes the tab's width, after which QTabBar lays every tab out
    // again; when the date changes that may happen to every tab of the strip, so the layout
    // waits until all have their lamps.
    if (m_layoutPending || icon.isNull() != tabIcon(position - 1).isNull()) {
        TabBarInternals::setIcon(this, position - 1, icon);
        deferLayout();
    } else {
        setTabIcon(position - 1, icon);
    }
    setTabData(position - 1, code);
    // A lamp that changes on a tab already shown (at midnight) changes what a screen reader
    // says of it.
    if (before.isValid() && before.toInt() != code && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        event.setChild(position - 1);
        QAccessible::updateAccessibility(&event);
    }
}

QString TabStrip::alertDescription(int position) const
{
    if (position < 1 || position > count())
        return QString();
    const int code = tabData(position - 1).toInt();
    QStringList states;
    if (code & 4)
        states << tr("overdue");
    if (code & 2)
        states << tr("due today");
    if (code & 1)
        states << tr("due tomorrow");
    return states.join(QStringLiteral(", "));
}

void TabStrip::select(int position)
{
    if (position < 1 || position > count())
        return;
    finishRebuild();
    const bool changed = position != selectedPosition();
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(position - 1);
    }
    m_selectionMade = true;
    if (changed)
        emit Click();
}

QString TabStrip::selectedCaption() const
{
    return caption(selectedPosition());
}

void TabStrip::setFixedTabWidth(int pixels)
{
    if (pixels == m_fixedTabWidth)
        return;
    m_fixedTabWidth = pixels;
    // QTabBar recomputes its layout when told its tabs may have changed.
    const QSignalBlocker blocker(this);
    setIconSize(iconSize());
    updateGeometry();
    update();
}

QSize TabStrip::styleTabSize(int index) const
{
    // QTabBar measures every tab (text, elided text, style) at each layout, and it lays all tabs
    // out again for every resize: a tab's size is kept until what it depends on changes.
    std::vector<MeasuredTab> &sizes = m_measuringMinimum ? m_minimumSizes : m_sizes;
    if (index < 0 || index >= count())
        return QTabBar::tabSizeHint(index);
    if (sizes.size() != size_t(count()))
        sizes.resize(size_t(count()));
    MeasuredTab &kept = sizes[size_t(index)];
    const QString text = tabText(index);
    const bool icon = !tabIcon(index).isNull();
    const bool selected = index == currentIndex();
    if (!kept.size.isValid() || kept.text != text || kept.icon != icon
        || kept.selected != selected) {
        kept.size = QTabBar::tabSizeHint(index);
        kept.text = text;
        kept.icon = icon;
        kept.selected = selected;
    }
    return kept.size;
}

void TabStrip::forgetTabSizes()
{
    m_sizes.clear();
    m_minimumSizes.clear();
}

QSize TabStrip::tabSizeHint(int index) const
{
    QSize size = styleTabSize(index);
    if (m_fixedTabWidth > 0)
        size.setWidth(m_fixedTabWidth);
    if (m_tabHeightLimit > 0)
        size.setHeight(qMin(size.height(), m_tabHeightLimit));
    return size;
}

QSize TabStrip::minimumTabSizeHint(int index) const
{
    if (m_fixedTabWidth > 0)
        return tabSizeHint(index);
    // QTabBar measures the tab with its text shortened, through tabSizeHint.
    m_measuringMinimum = true;
    QSize size = QTabBar::minimumTabSizeHint(index);
    m_measuringMinimum = false;
    if (m_tabHeightLimit > 0)
        size.setHeight(qMin(size.height(), m_tabHeightLimit));
    return size;
}

void TabStrip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        forgetTabSizes();
    QTabBar::changeEvent(event);
}

void TabStrip::paintEvent(QPaintEvent *event)
{
    // A paint that comes before the pending layout shows the strip as select() would leave it:
    // laid out with the selected tab in view.
    finishRebuild();
    // QTabBar asks the style about every tab for each paint; only the tabs in view are painted.
    const auto styleOption = [this](QStyleOptionTab *option, int index) {
        initStyleOption(option, index);
    };
    if (!TabBarInternals::paintTabsInView(this, styleOption))
        QTabBar::paintEvent(event);
}

void TabStrip::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // QTabBar gives the scroll arrows the strip's whole height.
    if (m_tabHeightLimit <= 0)
        return;
    for (QToolButton *arrow : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (arrow->height() > m_tabHeightLimit)
            arrow->setGeometry(arrow->x(), 0, arrow->width(), m_tabHeightLimit);
    }
}

void TabStrip::scrollByPage(QToolButton *arrow)
{
    // QTabBar's own handler, run first, brought the next hidden tab in sight. Its step repeats
    // until three quarters of the visible width went by or nothing moves any more.
    if (m_paging || count() == 0)
        return;
    m_paging = true;
    const int page = qMax(1, (width() - 2 * arrow->width()) * 3 / 4);
    for (int guard = 0; guard < count(); ++guard) {
        const int x = tabRect(0).x();
        if (qAbs(x - m_firstTabXAtPress) >= page)
            break;
        arrow->click();
        if (tabRect(0).x() == x)
            break;
    }
    m_paging = false;
}

void TabStrip::setTabHeightLimit(int pixels)
{
    if (pixels == m_tabHeightLimit)
        return;
    m_tabHeightLimit = pixels;
    const QSignalBlocker blocker(this);
    setElideMode(elideMode());
}

void TabStrip::onCurrentChanged(int index)
{
    // Signals are blocked while the program changes the selection, so this is the user's doing.
    if (index < 0)
        return;
    m_selectionMade = true;
    emit Click();
}

int TabStrip::shiftState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= 1;
    if (modifiers & Qt::ControlModifier)
        state |= 2;
    if (modifiers & Qt::AltModifier)
        state |= 4;
    return state;
}

int TabStrip::keyCode(int qtKey)
{
    return qtKey == Qt::Key_Left ? LeftArrowCode : 0;
}

bool TabStrip::event(QEvent *event)
{
    // During an entry a typed character goes to the entry, never to a menu shortcut.
    if (event->type() == QEvent::ShortcutOverride && m_capturingTyping) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->text().isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QTabBar::event(event);
}

void TabStrip::focusInEvent(QFocusEvent *event)
{
    QTabBar::focusInEvent(event);
    // A pop-up menu lends the focus only while it is open: the strip never really lost it.
    if (event->reason() != Qt::PopupFocusReason)
        emit GotFocus();
}

void TabStrip::focusOutEvent(QFocusEvent *event)
{
    QTabBar::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit LostFocus();
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(keyCode(event->key()), shiftState(event->modifiers()));
    if (m_capturingTyping && event->matches(QKeySequence::Paste)) {
        emitCharacters(pastedLine(QApplication::clipboard()->text()));
        event->accept();
        return;
    }
    emitCharacters(event->text());
    // During an entry the arrow keys belong to the typed text (Left erases); switching tabs
    // would end the entry.
    if (m_capturingTyping) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        emit MenuKey();
        return;
    }
    if (event->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        event->accept();
        emit RenameKey();
        return;
    }
    QTabBar::keyPressEvent(event);
}

void TabStrip::inputMethodEvent(QInputMethodEvent *event)
{
    // Dead keys, compose sequences and input methods deliver their characters here.
    emitCharacters(event->commitString());
    event->accept();
}

void TabStrip::emitCharacters(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        emit KeyPress(c);
}

int TabStrip::buttonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

double TabStrip::twipsAlong(const QMouseEvent *event) const
{
    const double x = Twips::fromPixelsX(event->position().x());
    // Left of the strip counts as a position beyond 50000 twips, as a 16-bit unsigned
    // position would wrap.
    return x < 0 ? 65536.0 + x : x;
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    QTabBar::mousePressEvent(event);
    emit MouseDown(buttonCode(event->button()), shiftState(event->modifiers()), twipsAlong(event));
}

void TabStrip::mouseMoveEvent(QMouseEvent *event)
{
    QTabBar::mouseMoveEvent(event);
    emit MouseMove(buttonCode(event->buttons()), shiftState(event->modifiers()), twipsAlong(event));
}

void TabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    QTabBar::mouseReleaseEvent(event);
    emit MouseUp(buttonCode(event->button()), shiftState(event->modifiers()), twipsAlong(event));
}
