// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The copies of Jottero.dat that file-sync engines write beside it when two machines changed it
// at once, recognised by the names those engines give them.
#pragma once

#include <QString>
#include <QStringList>

namespace ConflictCopies {

// Whether `fileName` (a name, no folder) is a conflict copy of Jottero.dat as Syncthing
// ("Jottero.sync-conflict-20261213-101010-ABCDEFG.dat"), Nextcloud and ownCloud ("Jottero
// (conflicted copy 2026-12-13 101010).dat", "Jottero_conflict-20261213-101010.dat"), Dropbox
// ("Jottero (Laptop's conflicted copy 2026-12-13).dat") or Seafile ("Jottero (SFConflict
// someone@example.com 2026-12-13-10-10-10).dat") names it.
bool isConflictCopy(const QString &fileName);

// The conflict copies in `folder`, full paths, sorted by name.
QStringList find(const QString &folder);

} // namespace ConflictCopies
