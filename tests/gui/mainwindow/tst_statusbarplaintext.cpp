// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Status bar panels show typed and stored text literally, never as markup.
#include "gui/mainwindow/StatusBar.h"

#include <QLabel>
#include <QTest>

class TestStatusBarPlainText : public QObject
{
    Q_OBJECT

private slots:
    // One row for each panel, numbered from 1 to PanelCount.
    void panelsShowTextLiterally_data()
    {
        QTest::addColumn<int>("panel");
        for (int panel = 1; panel <= StatusBar::PanelCount; ++panel)
            QTest::addRow("panel %d", panel) << panel;
    }

    void panelsShowTextLiterally()
    {
        QFETCH(int, panel);
        StatusBar bar;
        // Markup with an image and bold tags, which a label would render rather than show if it
        // read its text as rich text.
        const QString text = QStringLiteral("<img src=\"missing.png\"><b>typed</b>");
        bar.setPanelText(panel, text);
        QCOMPARE(bar.panelText(panel), text);
        const QList<QLabel *> labels = bar.panelWidget(panel)->findChildren<QLabel *>();
        bool found = false;
        // A panel may hold several labels: each one carrying the text must be set to plain text,
        // and at least one must carry it.
        for (const QLabel *label : labels) {
            if (label->text() != text)
                continue;
            found = true;
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(found);
    }
};

QTEST_MAIN(TestStatusBarPlainText)
#include "tst_statusbarplaintext.moc"
