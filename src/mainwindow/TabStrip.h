// A tab strip over QTabBar: 1-based tabs with captions and alert images, and the events the
// main window handles (Click, focus, keys, mouse with x in twips).
#pragma once

#include <QTabBar>

class TabStrip final : public QTabBar
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget *parent = nullptr);

    // Removes all tabs; afterwards no tab is selected. Raises no event.
    void Clear();
    // Appends a tab without caption or image; selects nothing and raises no event.
    void Add();

    QString caption(int position) const;
    void setCaption(int position, const QString &caption);
    // An alert icon code: 0 for no image, 1..7 for that lamp image.
    void setImage(int position, int code);
    // Makes the tab the selected one; raises Click when it was not already selected.
    void select(int position);
    // 1-based position of the selected tab, 0 when none is.
    int selectedPosition() const { return m_selected; }
    QString selectedCaption() const;

    // Width in pixels of every tab, 0 for the style's own widths.
    void setFixedTabWidth(int pixels);
    int fixedTabWidth() const { return m_fixedTabWidth; }

    // While set, typed characters belong to this strip rather than to any shortcut, and a name
    // too long for its tab shows its end, where the typing happens.
    void setCapturingTyping(bool capturing);

    // The shift state of the mouse and key events: 1 Shift, 2 Ctrl, 4 Alt.
    static int shiftState(Qt::KeyboardModifiers modifiers);
    // The numeric code of a key: the character codes for letters and digits, 37 for Left...
    static int keyCode(int qtKey);

signals:
    void Click();
    void GotFocus();
    void LostFocus();
    void KeyDown(int keyCode, int shift);
    // One typed character, a whole code point (a surrogate pair is one character).
    void KeyPress(char32_t character);
    // button: 1 left, 2 right, 4 middle (for MouseMove, the buttons held); x in twips.
    void MouseDown(int button, int shift, double x);
    void MouseMove(int button, int shift, double x);
    void MouseUp(int button, int shift, double x);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onCurrentChanged(int index);
    void emitCharacters(const QString &text);
    double twipsAlong(const QMouseEvent *event) const;
    static int buttonCode(Qt::MouseButtons buttons);

    QStringList m_captions;
    int m_selected = 0;
    int m_fixedTabWidth = 0;
    bool m_capturingTyping = false;
};
