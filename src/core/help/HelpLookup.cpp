// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Help file lookup: the same order whether the program runs installed or from its build tree.
#include "core/help/HelpLookup.h"

#include "core/notebook/SafeFile.h"
#include "core/notebook/VisibleText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HelpLookup {

QString builtInHelpFileName()
{
    return QStringLiteral(JOTTERO_HELP_FILE);
}

QStringList searchFolders(const QString &notebookFolder)
{
    QStringList folders;
    if (!notebookFolder.isEmpty())
        folders << notebookFolder;
    folders << QStringLiteral(JOTTERO_DATA_DIR);
    // Without an application object there is no executable path to ask for.
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        // An installed tree moved to another prefix (or a package staged elsewhere) keeps its
        // data folder beside its bin folder.
        const QString relocated = QDir::cleanPath(programFolder + QStringLiteral("/../")
                                                  + QStringLiteral(JOTTERO_DATA_DIR_RELATIVE));
        if (!folders.contains(relocated))
            folders << relocated;
        folders << programFolder;
    }
    return folders;
}

namespace {

// Why the file at `info` cannot serve as the help file; empty when it can, or when it is missing.
QString unusable(const QFileInfo &info)
{
    if (!info.exists())
        return {};
    if (!info.isFile())
        return QCoreApplication::translate("HelpLookup", "not a regular file");
    if (!info.isReadable())
        return QCoreApplication::translate("HelpLookup", "not readable");
    return {};
}

bool usable(const QFileInfo &info)
{
    return info.exists() && unusable(info).isEmpty();
}

} // namespace

QStringList namesFor(const QString &name, const QLocale &locale)
{
    if (name.contains(QLatin1Char('/')) || locale.language() == QLocale::C
        || locale.language() == QLocale::English)
        return { name };
    // "de" from de_DE: the language's code without its territory.
    const QString language = QLocale::languageToCode(locale.language());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString localized = dot > 0 ? name.left(dot) + QLatin1Char('.') + language + name.mid(dot)
                                      : name + QLatin1Char('.') + language;
    return { localized, name };
}

Result find(const QString &name, const QStringList &folders, const QLocale &locale)
{
    Result result;
    if (name.isEmpty())
        return result;
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        result.looked << info.absoluteFilePath();
        result.passedOver << unusable(info);
        if (usable(info))
            result.path = info.absoluteFilePath();
        return result;
    }
    for (const QString &candidateName : namesFor(name, locale)) {
        for (const QString &folder : folders) {
            const QFileInfo info(QDir(folder), candidateName);
            const QString candidate = QDir::cleanPath(info.absoluteFilePath());
            if (result.looked.contains(candidate))
                continue;
            result.looked << candidate;
            result.passedOver << unusable(info);
            if (usable(info)) {
                result.path = candidate;
                return result;
            }
        }
    }
    return result;
}

ReadOutcome read(const QString &path, qint64 maxSize)
{
    ReadOutcome out;
    const QString tooLarge
        = QCoreApplication::translate("HelpLookup",
                                      "it is larger than %1 bytes, too large for a help file")
              .arg(maxSize);
    QFile file;
    SafeFile::Stamp stamp;
    if (!SafeFile::openRegularFile(path, file, &stamp, &out.error))
        return out;
    if (stamp.size > maxSize) {
        out.error = tooLarge;
        return out;
    }
    // The file may have grown since it was measured: one byte more than allowed tells.
    out.bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        out.error = isolated(file.errorString());
        out.bytes.clear();
        return out;
    }
    if (out.bytes.size() > maxSize) {
        out.error = tooLarge;
        out.bytes.clear();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace HelpLookup
