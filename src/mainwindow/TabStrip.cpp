// Tab strip events and 1-based tab access on top of QTabBar.
#include "mainwindow/TabStrip.h"

#include "mainwindow/LampIcons.h"
#include "mainwindow/Twips.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

TabStrip::TabStrip(QWidget *parent)
    : QTabBar(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setToolTip(QStringLiteral("Right-click on a tab for options"));
    setIconSize(QSize(6, 16));
    setDrawBase(false);
    setExpanding(false);
    // Fixed-width task tabs cut long names with an ellipsis rather than at both edges.
    setElideMode(Qt::ElideRight);
    connect(this, &QTabBar::currentChanged, this, &TabStrip::onCurrentChanged);
}

void TabStrip::Clear()
{
    const QSignalBlocker blocker(this);
    while (count() > 0)
        removeTab(count() - 1);
    m_captions.clear();
    m_selected = 0;
}

void TabStrip::Add()
{
    const QSignalBlocker blocker(this);
    addTab(QString());
    m_captions.append(QString());
}

QString TabStrip::caption(int position) const
{
    return m_captions.value(position - 1);
}

void TabStrip::setCaption(int position, const QString &caption)
{
    if (position < 1 || position > count())
        return;
    m_captions[position - 1] = caption;
    // An ampersand is part of the name, not a keyboard accelerator.
    QString shown = caption;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    setTabText(position - 1, shown);
}

void TabStrip::setCapturingTyping(bool capturing)
{
    m_capturingTyping = capturing;
    setElideMode(capturing ? Qt::ElideLeft : Qt::ElideRight);
}

void TabStrip::setImage(int position, int code)
{
    if (position < 1 || position > count())
        return;
    setTabIcon(position - 1, lampIcon(code));
}

void TabStrip::select(int position)
{
    if (position < 1 || position > count())
        return;
    const bool changed = position != m_selected;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(position - 1);
    }
    m_selected = position;
    if (changed)
        emit Click();
}

QString TabStrip::selectedCaption() const
{
    return caption(m_selected);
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

QSize TabStrip::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (m_fixedTabWidth > 0)
        size.setWidth(m_fixedTabWidth);
    return size;
}

QSize TabStrip::minimumTabSizeHint(int index) const
{
    return m_fixedTabWidth > 0 ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
}

void TabStrip::onCurrentChanged(int index)
{
    const int position = index + 1;
    if (position == m_selected || index < 0)
        return;
    m_selected = position;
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
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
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
    emitCharacters(event->text());
    // During an entry the arrow keys belong to the typed text (Left erases); switching tabs
    // would end the entry.
    if (m_capturingTyping) {
        event->accept();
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
