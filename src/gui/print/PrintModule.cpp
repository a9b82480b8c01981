// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintModule.h"

#include "core/print/PrintService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

PrintModule::PrintModule(QStringList folders)
    : m_folders(std::move(folders))
{
}

PrintModule::~PrintModule() = default;

// Each relative path is resolved against the program folder and cleaned, so `..` steps collapse
// (for example, `../lib` from `/opt/app/bin` gives `/opt/app/lib`); a path equal to one already
// listed is skipped, so a shared folder is searched once.
QStringList PrintModule::foldersFor(const QString &programFolder)
{
    const QDir program(programFolder);
    QStringList folders;
    for (const char *relative : { JOTTERO_MODULE_DIR_FROM_PROGRAM, JOTTERO_MODULE_DIR_IN_BUILD }) {
        const QString folder
            = QDir::cleanPath(program.absoluteFilePath(QString::fromUtf8(relative)));
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString PrintModule::fileName()
{
    return QStringLiteral("print.so");
}

PrintService *PrintModule::service(QString *error)
{
    // A service found before is returned at once, with no search and no error set.
    if (m_service)
        return m_service;
    QString file;
    // The first folder holding the file wins; a broken file there ends the call even if a later
    // folder holds a good one.
    for (const QString &folder : std::as_const(m_folders)) {
        const QString candidate = QDir(folder).filePath(fileName());
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        if (error) {
            *error = QCoreApplication::translate("PrintModule", "%1 was not found in %2.")
                         .arg(fileName(), m_folders.join(QStringLiteral(", ")));
        }
        return nullptr;
    }
    // The loader stays local until the cast succeeds, so a failed load leaves both members empty
    // and the next call searches again.
    auto loader = std::make_unique<QPluginLoader>(file);
    QObject *instance = loader->instance();
    auto *service = qobject_cast<PrintService *>(instance);
    if (!service) {
        if (error) {
            *error = instance
                ? QCoreApplication::translate("PrintModule", "%1 is not Jottero's printing module.")
                      .arg(file)
                : loader->errorString();
        }
        // A library that loaded but is not ours is let go again.
        if (instance)
            loader->unload();
        return nullptr;
    }
    // Keeping the loader for the object's lifetime keeps the library, and so `m_service`, loaded.
    m_loader = std::move(loader);
    m_service = service;
    return m_service;
}
