// Where the help viewer finds a help file given by a bare name, and which name the program uses.
#pragma once

#include <QString>
#include <QStringList>

namespace HelpLookup {

// The help file name this build was made with; empty when built without a help file.
QString builtInHelpFileName();

// The folders a bare name is looked up in, in order: the current folder, the installed data
// folder, the folder of the running executable.
QStringList searchFolders();

struct Result
{
    QString path; // absolute path of the file found, empty when none
    QStringList looked; // every place tried, in order
};

// Looks a name up: a name with a folder part is taken as it stands; a bare name is tried in
// each of the folders in turn. Only readable regular files count.
Result find(const QString &name, const QStringList &folders);

} // namespace HelpLookup
