// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the translations: ours from the resources, Qt's from the system.
#include "core/platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

Translations::Translations(const QLocale &locale, const QString &qtFolder)
{
    // An English locale needs nothing: the texts in the source are English.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return;
    m_ownLoaded = m_own.load(locale, QStringLiteral("jottero"), QStringLiteral("_"),
                             QStringLiteral(":/translations"));
    if (m_ownLoaded)
        QCoreApplication::installTranslator(&m_own);
    m_qtLoaded = m_qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
    if (m_qtLoaded)
        QCoreApplication::installTranslator(&m_qt);
}

Translations::~Translations()
{
    if (m_qtLoaded)
        QCoreApplication::removeTranslator(&m_qt);
    if (m_ownLoaded)
        QCoreApplication::removeTranslator(&m_own);
}

QString Translations::qtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
