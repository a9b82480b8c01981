// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box, laid out in twips. Every line says something true: nothing is invented to fill
// a line, and a line with nothing true to say stays empty.
#include "gui/dialogs/AboutBox.h"

#include "core/layout/Twips.h"
#include "gui/dialogs/Pictures.h"
#include "gui/dialogs/ReadableColour.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLabel *addLabel(QWidget *parent, const QString &text, const QRect &place,
                 const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget *owner, const QString &dataFile)
    // Owned by its window, so it stays out of the task bar; the hints ask for no minimize and
    // no maximize button (some window managers add them to every window all the same).
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Jottero"));
    setModal(true);
    // Small enough that every line fits the height it is given.
    setFont(QFont(QStringLiteral("Arial"), 8));
    // The outer size less a fixed dialog border and caption: what remains is the inside.
    setFixedSize(Twips::toPixelsX(5655 - 90), Twips::toPixelsY(3840 - 360));

    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    const QRect iconPlace = Twips::toPixelRect(240, 240, 900, 615);
    picIcon->setGeometry(iconPlace);
    picIcon->setAutoFillBackground(true);
    QPalette grey = picIcon->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    picIcon->setPalette(grey);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(Pictures::renderFitted(QStringLiteral("jottero"), iconPlace.size(),
                                              devicePixelRatioF(), QColor(192, 192, 192)));

    setFixedTextColour(addLabel(this, QStringLiteral("Jottero "),
                                Twips::toPixelRect(1320, 240, 3885, 240), "lblTitle"),
                       Qt::black);
    addLabel(this, tr("Version 2.0"), Twips::toPixelRect(1320, 480, 3885, 225), "lblVersion");
    setFixedTextColour(addLabel(this,
                                QStringLiteral("Copyright \u00A9 2026 The Jottero developers"),
                                Twips::toPixelRect(1320, 840, 3885, 210), "lblCopyright"),
                       Qt::black);
    addLabel(this, QStringLiteral("The Jottero developers"),
             Twips::toPixelRect(1440, 1200, 3255, 255), "lblPublisher");
    // As wide as the publisher line above it: the licence's identifier is long.
    addLabel(this, tr("Licence: GPL-3.0-or-later"), Twips::toPixelRect(1440, 1440, 3255, 255),
             "lblLicence");
    addLabel(this, QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
             Twips::toPixelRect(1440, 1680, 2415, 255), "lblQt");
    addLabel(this, tr("Data file in use:"), Twips::toPixelRect(1440, 1920, 2415, 255),
             "lblDataFile");
    addLabel(this, QString(), Twips::toPixelRect(1440, 2160, 2895, 255), "lblUnused");

    // The full path can be long; it gets the wide box under the rule and wraps at any character,
    // so that what is selected and copied is the path itself, with nothing added to break it.
    auto *path = new QPlainTextEdit(this);
    path->setObjectName(QStringLiteral("lblDataPath"));
    path->setPlainText(dataFile);
    path->setReadOnly(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    path->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    path->setFrameShape(QFrame::NoFrame);
    path->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    path->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    path->document()->setDocumentMargin(0);
    // The box reaches below the inside of the window; what lies there could not be read.
    const QRect pathPlace = Twips::toPixelRect(255, 2880, 3780, 945);
    path->setGeometry(pathPlace.intersected(QRect(QPoint(0, 0), size())));
    path->setAccessibleName(tr("Data file path"));
    // It reads as a label: the window's colours, not those of an input field.
    path->setBackgroundRole(QPalette::Window);
    path->viewport()->setBackgroundRole(QPalette::Window);
    path->setForegroundRole(QPalette::WindowText);
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    path->setFont(small);
    setFixedTextColour(path, Qt::black);
    QPalette pathColours = path->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        pathColours.setColor(group, QPalette::Base, pathColours.color(group, QPalette::Window));
        pathColours.setColor(group, QPalette::Text, pathColours.color(group, QPalette::WindowText));
    }
    path->setPalette(pathColours);

    auto *cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::toPixelRect(4245, 2880, 1260, 345));
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // An etched rule: a grey line with a white one under it.
    QPainter painter(this);
    const int y = Twips::toPixelsY(2640);
    painter.fillRect(QRect(QPoint(Twips::toPixelsX(225), y), QPoint(Twips::toPixelsX(5450), y)),
                     QColor(128, 128, 128));
    painter.fillRect(
        QRect(QPoint(Twips::toPixelsX(240), y + 1), QPoint(Twips::toPixelsX(5450), y + 2)),
        Qt::white);
}

void AboutBox::showModal(QWidget *owner, const QString &dataFile)
{
    AboutBox box(owner, dataFile);
    if (QWidget *over = owner ? owner->window() : nullptr) {
        const QRect frame = over->frameGeometry();
        box.move(frame.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
}
