// Help file lookup: the same order whether the program runs installed or from its build tree.
#include "platform/HelpLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HelpLookup {

QString builtInHelpFileName()
{
    return QStringLiteral(JOTTERO_HELP_FILE);
}

QStringList searchFolders()
{
    QStringList folders { QDir::currentPath(), QStringLiteral(JOTTERO_DATA_DIR) };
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

bool usable(const QFileInfo &info)
{
    return info.exists() && info.isFile() && info.isReadable();
}

} // namespace

Result find(const QString &name, const QStringList &folders)
{
    Result result;
    if (name.isEmpty())
        return result;
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        result.looked << info.absoluteFilePath();
        if (usable(info))
            result.path = info.absoluteFilePath();
        return result;
    }
    for (const QString &folder : folders) {
        const QFileInfo info(QDir(folder), name);
        const QString candidate = QDir::cleanPath(info.absoluteFilePath());
        if (result.looked.contains(candidate))
            continue;
        result.looked << candidate;
        if (usable(info)) {
            result.path = candidate;
            break;
        }
    }
    return result;
}

} // namespace HelpLookup
