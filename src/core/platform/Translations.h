// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the program and of Qt's own dialogs in the user's language, for as long as the
// object lives.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class Translations
{
public:
    // Installs our translation for `locale` (compiled in) and Qt's own (from `qtFolder`, where
    // the system keeps qtbase_*.qm); a language without a translation leaves the English texts.
    Translations(const QLocale &locale, const QString &qtFolder);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    bool ownLoaded() const { return m_ownLoaded; }
    bool qtLoaded() const { return m_qtLoaded; }

    // The folder Qt's own translations are installed in.
    static QString qtTranslationsFolder();

private:
    QTranslator m_own;
    QTranslator m_qt;
    bool m_ownLoaded = false;
    bool m_qtLoaded = false;
};
