// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finds and loads the printing module at the first print, so that Qt Print Support is not
// loaded with the program; once loaded it stays for the rest of the run.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class PrintService;
class QPluginLoader;

class PrintModule
{
public:
    // The module is looked for in these folders, in this order.
    explicit PrintModule(QStringList folders);
    ~PrintModule();
    PrintModule(const PrintModule &) = delete;
    PrintModule &operator=(const PrintModule &) = delete;

    // Where the module lies for a program in `programFolder`: installed, <libdir>/jottero
    // beside the program's bin folder; in the build tree, below the program.
    static QStringList foldersFor(const QString &programFolder);
    // The module's file name in those folders.
    static QString fileName();

    QStringList folders() const { return m_folders; }
    // The module's service, loaded at the first call. Null when the module is missing or
    // broken; `error` then says why, and the next call tries again.
    PrintService *service(QString *error);

private:
    QStringList m_folders;
    std::unique_ptr<QPluginLoader> m_loader;
    PrintService *m_service = nullptr;
};
