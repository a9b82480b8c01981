// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The font chooser of the options dialog: Qt's own font dialog offering face, size (fractional),
// bold and italic, and nothing the data file does not store.
#pragma once

#include <QFontDialog>

class QLineEdit;

class FontChooser final : public QFontDialog
{
    Q_OBJECT

public:
    explicit FontChooser(QWidget *parent = nullptr);

    // Starts the chooser from these values. A face that is not installed shows as its substitute.
    void setChoice(const QString &face, double size, bool bold, bool italic);

    // What the chooser shows now; the size is that of the size field, fractions included.
    QString chosenFace() const;
    double chosenSize() const;
    bool chosenBold() const;
    bool chosenItalic() const;
    // What the chooser showed right after setChoice, to tell a real change apart from a
    // substitute the user merely accepted (a face not installed, a family without bold).
    QString startFace() const { return m_startFace; }
    double startSize() const { return m_startSize; }
    bool startBold() const { return m_startBold; }
    bool startItalic() const { return m_startItalic; }

    // The size field; nullptr if this Qt lays the dialog out differently.
    QLineEdit *sizeField() const { return m_sizeField; }
    // The size in the size field, or 0 when it holds no acceptable size.
    double typedSize() const;

    void done(int result) override;

private:
    void showFractionalSize();

    QLineEdit *m_sizeField = nullptr;
    QLineEdit *m_sample = nullptr;
    QString m_startFace;
    double m_startSize = 0;
    bool m_startBold = false;
    bool m_startItalic = false;
};
