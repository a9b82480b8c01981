// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The welcome window, laid out in twips. It changes nothing: every way out just closes it,
// and the help button opens the help on the way.
#include "gui/dialogs/WelcomeWindow.h"

#include "core/help/HelpLookup.h"
#include "core/layout/Twips.h"
#include "gui/dialogs/HelpContents.h"
#include "gui/dialogs/Pictures.h"
#include "gui/dialogs/ReadableColour.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <qdrawutil.h>

namespace {

QFont arial(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

struct Look
{
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor colour = QColor();
    bool sizedToText = false;
};

QLabel *addLabel(QWidget *parent, const QString &text, const QRect &place, const Look &look,
                 const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(look.font);
    label->setAlignment(look.alignment);
    if (look.colour.isValid())
        setFixedTextColour(label, look.colour);
    label->setGeometry(place);
    // A centred caption longer than its box (another language's words) widens it about its
    // centre rather than being cut.
    const int needed = label->sizeHint().width();
    if (!look.sizedToText && (look.alignment & Qt::AlignHCenter) && needed > place.width())
        label->setGeometry(place.center().x() - needed / 2, place.top(), needed, place.height());
    if (look.sizedToText) {
        // Grows or shrinks to the text, from the same top-left corner.
        const QSize hint = label->sizeHint();
        label->setGeometry(QRect(place.topLeft(), hint));
    }
    return label;
}

QPushButton *addPictureButton(QWidget *parent, const char *name, const QString &picture,
                              const QString &tip, const QRect &place)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    const QSize pictureSize(32, 32);
    QIcon icon;
    for (qreal dpr : { 1.0, 2.0 })
        icon.addPixmap(Pictures::render(picture, pictureSize, dpr));
    button->setIcon(icon);
    button->setIconSize(pictureSize);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

} // namespace

WelcomeWindow::WelcomeWindow(QWidget *owner, const QString &helpFileName,
                             const QString &notebookFolder)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_helpFileName(helpFileName)
    , m_notebookFolder(notebookFolder)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    // Without a caption, screen readers need a name to tell what this window is.
    setAccessibleName(tr("Welcome to Jottero"));
    setModal(true);
    setFixedSize(Twips::toPixelsX(7380), Twips::toPixelsY(4245));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(Twips::toPixelRect(150, 0, 7080, 4050));

    auto *logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("imgLogo"));
    const QRect logoPlace = Twips::toPixelRect(360, 120, 2055, 1335);
    logo->setGeometry(logoPlace);
    logo->setPixmap(
        Pictures::render(QStringLiteral("logo"), logoPlace.size(), devicePixelRatioF()));

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSizeF(36);
    title.setBold(true);
    title.setItalic(true);
    addLabel(frame, tr("Welcome to"), Twips::toPixelRect(2880, 240, 3735, 735),
             { arial(26.25, true), centred, QColor(0, 0, 192) }, "lblWelcome");
    addLabel(frame, QStringLiteral(" Jottero"), Twips::toPixelRect(3240, 840, 3195, 810),
             { title, Qt::AlignLeft | Qt::AlignVCenter, QColor(0, 128, 0), true }, "lblName");
    addLabel(frame, QStringLiteral("The Jottero developers"),
             Twips::toPixelRect(360, 1440, 2220, 360),
             { arial(15.75, true), Qt::AlignLeft | Qt::AlignVCenter,
               palette().color(QPalette::Highlight), true },
             "lblPublisher");
    // Right-aligned and sized to the text: the right edge stays where it is.
    QLabel *version
        = addLabel(frame, QStringLiteral("V1.0"), Twips::toPixelRect(6240, 1680, 645, 360),
                   { arial(15.75, true), Qt::AlignRight | Qt::AlignVCenter }, "lblV");
    const QRect versionBox = Twips::toPixelRect(6240, 1680, 645, 360);
    const QSize versionHint = version->sizeHint();
    version->setGeometry(
        QRect(QPoint(versionBox.right() + 1 - versionHint.width(), versionBox.top()), versionHint));
    QLabel *invite
        = addLabel(frame, tr("Since you are using this program for the first time you may"),
                   Twips::toPixelRect(120, 2040, 6885, 285),
                   { arial(12, true), centred, QColor(), true }, "lblInvite1");
    // Sized to the text, it stays centred on its box.
    const QRect inviteBox = Twips::toPixelRect(120, 2040, 6885, 285);
    invite->move(inviteBox.center().x() - invite->width() / 2, inviteBox.top());
    addLabel(frame, tr("want to read a brief help text"), Twips::toPixelRect(240, 2400, 6615, 375),
             { arial(14.25, false), centred }, "lblInvite2");
    addLabel(frame, tr("(If you choose not to you can always do it later)"),
             Twips::toPixelRect(120, 2760, 6855, 255), { arial(9.75, false), centred },
             "lblInvite3");
    addLabel(frame, QStringLiteral("Copyright \u00A9 2026 The Jottero developers"),
             Twips::toPixelRect(3480, 3840, 3495, 195), { arial(8.25, false) }, "lblCopyright");

    m_use = addPictureButton(this, "use", QStringLiteral("use"), tr("Start using Jottero"),
                             Twips::toPixelRect(2160, 3120, 715, 600));
    m_help = addPictureButton(this, "help", QStringLiteral("help"), tr("Read the help first"),
                              Twips::toPixelRect(4320, 3120, 715, 600));
    m_use->setDefault(true);
    m_use->setFocus();
    setTabOrder(m_use, m_help);
    connect(m_use, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_help, &QPushButton::clicked, this, &WelcomeWindow::openHelp);

    // Typed characters reach the window before any of its controls.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void WelcomeWindow::openHelp()
{
    OpenHelpContents(this, m_helpFileName, m_notebookFolder);
    accept();
}

bool WelcomeWindow::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_help->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_use->click();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Moves between the two buttons, as in any dialog.
        return false;
    default:
        break;
    }
    if (event->text().isEmpty())
        return false; // arrows, function keys, modifiers: no character, nothing happens
    accept();
    return true;
}

bool WelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void WelcomeWindow::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

void WelcomeWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Without a title bar the window draws its own fixed dialog border.
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void WelcomeWindow::showOnFirstRun(QWidget *owner, bool firstRun, const QString &notebookFolder)
{
    if (firstRun)
        showModal(owner, HelpLookup::builtInHelpFileName(), notebookFolder);
}

void WelcomeWindow::showModal(QWidget *owner, const QString &helpFileName,
                              const QString &notebookFolder)
{
    // The owner's native window lets the window manager know whose window this is, so that
    // it stays out of the task bar even before the owner is shown.
    if (owner)
        owner->window()->winId();
    WelcomeWindow welcome(owner, helpFileName, notebookFolder);
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        welcome.move(area.center() - QPoint(welcome.width() / 2, welcome.height() / 2));
    }
    welcome.exec();
}
