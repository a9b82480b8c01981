// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The echo label and its accessible interface: a fixed name while echoing, the typed text as
// the interface's text, and text events only when that text changes.
#include "gui/mainwindow/EchoLabel.h"

#include <QAccessibleWidget>

namespace {

// The name a screen reader gives the label while a date is typed into it.
const char *const EchoName = "Alert date";

class EchoLabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit EchoLabelAccessible(EchoLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return label()->echoing() ? QAccessible::EditableText : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = label()->echoing();
        s.readOnly = !label()->echoing();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? label()->value() : name;
        }
        case QAccessible::Value:
            return label()->value();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTextInterface over the value; nothing in it can be selected or moved.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return int(label()->value().size()); }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        return label()->value().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(label()->value().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    EchoLabel *label() const { return static_cast<EchoLabel *>(widget()); }
};

QAccessibleInterface *echoLabelFactory(const QString &, QObject *object)
{
    if (auto *label = dynamic_cast<EchoLabel *>(object))
        return new EchoLabelAccessible(label);
    return nullptr;
}

} // namespace

EchoLabel::EchoLabel(QWidget *parent)
    : QLabel(parent)
{
    // Typed and stored text, never markup.
    setTextFormat(Qt::PlainText);
    installEchoLabelAccessibility();
}

void EchoLabel::showText(const QString &text)
{
    const QString before = value();
    setEchoing(false);
    setText(text);
    if (before != value()) {
        QAccessibleTextUpdateEvent event(this, 0, before, value());
        QAccessible::updateAccessibility(&event);
    }
}

void EchoLabel::showEcho(const QString &shown, const QString &typed)
{
    const QString before = value();
    setEchoing(true);
    m_typed = typed;
    // With a name of its own the label tells no name change when its text changes.
    setText(shown);
    if (before != value()) {
        QAccessibleTextUpdateEvent event(this, 0, before, value());
        QAccessible::updateAccessibility(&event);
    }
}

void EchoLabel::setEchoing(bool echoing)
{
    if (echoing == m_echoing)
        return;
    m_echoing = echoing;
    if (!echoing)
        m_typed.clear();
    // The name stays put while the echo blinks: one change when the entry starts, one when it
    // ends.
    setAccessibleName(echoing ? QString::fromLatin1(EchoName) : QString());
    QAccessible::State changed;
    changed.editable = true;
    changed.readOnly = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void installEchoLabelAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(echoLabelFactory);
    }
}
