// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// In German, whose words run longer, the welcome window and the About box still show every
// caption whole: each control is at least as wide as its caption needs.
#include "core/platform/Translations.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/CaptionFit.h"
#include "gui/dialogs/WelcomeWindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Group box titles and button and label texts are returned; any other widget yields an empty
// string, which cutCaptions skips.
QString captionOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    return {};
}

// Every captioned control of `window` that is narrower than its caption needs, one per line.
QStringList cutCaptions(const QWidget *window, int *checked)
{
    // Each control adds at most two entries: one for the first ancestor that does not contain it,
    // and one for being narrower than its caption needs.
    QStringList cut;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        const QString caption = captionOf(control);
        if (caption.trimmed().isEmpty())
            continue;
        // A control for which CaptionFit reports no positive width is neither counted nor checked.
        const int needed = CaptionFit::neededSize(control).width();
        if (needed <= 0)
            continue;
        ++*checked;
        // Drawn whole, it must also lie inside every widget around it, up to the window: each
        // of them clips what it holds.
        for (const QWidget *around = control->parentWidget(); around;
             around = around->parentWidget()) {
            // Mapping the control's origin to each ancestor gives its rectangle in that ancestor's
            // coordinates, so every level of clipping is checked.
            const QRect inside(control->mapTo(around, QPoint(0, 0)), control->size());
            if (!around->rect().contains(inside)) {
                cut << QStringLiteral("%1 \"%2\": reaches out of %3")
                           .arg(control->objectName(), caption, around->objectName());
                break;
            }
            // Stopping at the window ignores where the window itself sits inside any parent.
            if (around == window)
                break;
        }
        // The current width is compared, not the size hint, so a control laid out too narrow is
        // reported even if its hint would fit.
        if (needed > control->width())
            cut << QStringLiteral("%1 \"%2\": needs %3, shown %4")
                       .arg(control->objectName(), caption)
                       .arg(needed)
                       .arg(control->width());
    }
    return cut;
}

} // namespace

class GermanCaptionsTest : public QObject
{
    Q_OBJECT

private:
    // Held for the whole run and reset before the default locale goes back to C.
    std::unique_ptr<Translations> m_german;
    // Never shown; it is the parent of each window under test and outlives it.
    QWidget m_owner;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        m_german = std::make_unique<Translations>(QLocale(QStringLiteral("de_DE")),
                                                  Translations::qtTranslationsFolder());
        // Without the program's own German translations the checks below would test English
        // captions.
        QVERIFY(m_german->ownLoaded());
    }

    void cleanupTestCase()
    {
        m_german.reset();
        QLocale::setDefault(QLocale::c());
    }

    void theWelcomeWindowShowsItsGermanCaptionsWhole()
    {
        WelcomeWindow welcome(&m_owner, QStringLiteral("Jottero.hlp"), QString());
        welcome.show();
        QVERIFY(QTest::qWaitForWindowExposed(&welcome));
        QVERIFY(!welcome.findChildren<QLabel *>().isEmpty());
        const auto *title = welcome.findChild<QLabel *>(QStringLiteral("lblWelcome"));
        QVERIFY(title);
        // The German title proves the translation took effect, so an English fallback cannot pass.
        QCOMPARE(title->text(), QStringLiteral("Willkommen bei"));
        int checked = 0;
        const QStringList cut = cutCaptions(&welcome, &checked);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // Requiring at least five checked captions keeps an empty or untranslated window from
        // passing with nothing to check.
        QVERIFY(checked >= 5);
    }

    void theAboutBoxShowsItsGermanCaptionsWhole()
    {
        // The path is only shown, so the file need not exist.
        AboutBox about(&m_owner, QStringLiteral("/home/jemand/Notizen/Jottero.dat"));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QStringLiteral("Über Jottero"));
        int checked = 0;
        const QStringList cut = cutCaptions(&about, &checked);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QVERIFY(checked >= 5);
    }

    // The check finds a caption that does not fit, one that reaches out of its window and one
    // that reaches out of a frame inside the window.
    void aNarrowControlIsFound()
    {
        QWidget window;
        window.resize(100, 100);
        auto *label = new QLabel(QStringLiteral("Erinnerungsdatum"), &window);
        label->setObjectName(QStringLiteral("narrow"));
        // Twenty pixels lie inside the 100 x 100 window, so only the width check fires and the
        // single entry begins with the object name.
        label->setGeometry(0, 0, 20, 20);
        int checked = 0;
        const QStringList cut = cutCaptions(&window, &checked);
        QCOMPARE(checked, 1);
        QCOMPARE(cut.size(), 1);
        QVERIFY(cut.first().startsWith(QStringLiteral("narrow ")));
    }

    void aControlOutOfItsWindowIsFound()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        window.resize(100, 100);
        auto *label = new QLabel(QStringLiteral("Hilfe"), &window);
        label->setObjectName(QStringLiteral("beyond"));
        // Starting at x 80 of a 100-px window and ten pixels wider than its size hint, the label
        // reaches out of the window while the width check stays quiet.
        label->setGeometry(80, 0, label->sizeHint().width() + 10, 20);
        int checked = 0;
        const QStringList cut = cutCaptions(&window, &checked);
        QCOMPARE(checked, 1);
        QCOMPARE(cut, QStringList { QStringLiteral("beyond \"Hilfe\": reaches out of window") });
    }

    void aControlOutOfItsFrameIsFound()
    {
        QWidget window;
        window.resize(200, 100);
        auto *frame = new QWidget(&window);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setGeometry(10, 10, 60, 60);
        auto *label = new QLabel(QStringLiteral("Hilfe"), frame);
        label->setObjectName(QStringLiteral("beyond"));
        // At x 40 the label passes the frame's 60-px width but stays inside the 200-px window, and
        // the loop stops at the frame, so only the frame is named.
        label->setGeometry(40, 0, label->sizeHint().width() + 10, 20);
        int checked = 0;
        const QStringList cut = cutCaptions(&window, &checked);
        QCOMPARE(checked, 1);
        QCOMPARE(cut, QStringList { QStringLiteral("beyond \"Hilfe\": reaches out of frame") });
    }
};

QTEST_MAIN(GermanCaptionsTest)
#include "tst_germancaptions.moc"
