// SPDX-FileCopyrightText: The Jottero developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping and pruning earlier versions of a notebook as gzip files in the program's state folder.
#include "core/notebook/VersionHistory.h"

#include "core/notebook/SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <zlib.h>

namespace {

// Every version file ends in this; versions() lists only names with it, and keep() appends it to
// each new name.
constexpr char Suffix[] = ".dat.gz";
// This many hex digits of the SHA-256 go into a version's name. Two versions count as the same
// bytes when these 16 digits match.
constexpr int HashLength = 16;

// Compresses `bytes` into one gzip member with a single deflate call. An empty result means zlib
// could not start or the output did not fit.
QByteArray gzip(const QByteArray &bytes)
{
    // 15 + 16 asks zlib for a gzip header and trailer instead of the zlib wrapper, with the
    // largest window.
    z_stream zs {};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the worst case for this input, and 32 bytes are added on top, so that one
    // Z_FINISH call can end the stream.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(bytes.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    // Anything but Z_STREAM_END means the stream was not finished, and the partial output is
    // dropped.
    const int result = deflate(&zs, Z_FINISH);
    const qsizetype written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (result != Z_STREAM_END)
        return QByteArray();
    // The buffer was sized for the worst case; total_out is what deflate really wrote.
    out.truncate(written);
    return out;
}

// Inflates a whole gzip stream 64 KiB at a time. A truncated or corrupt stream gives an empty
// result, not partial bytes.
QByteArray gunzip(const QByteArray &packed)
{
    z_stream zs {};
    if (inflateInit2(&zs, 15 + 16) != Z_OK)
        return QByteArray();
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[65536];
    int result = Z_OK;
    // Z_OK means more remains. Z_STREAM_END ends the loop with the output kept, and any other code
    // ends it with the output dropped.
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
    }
    inflateEnd(&zs);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The first 16 hex digits of the bytes' SHA-256, as keep() puts them in a version's name and
// compares them with the names already kept.
QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(HashLength));
}

// "20260213-081500-123-<hash>.dat.gz": the moment (UTC) sorts the names by age.
const QRegularExpression &versionName()
{
    // Static, so it is compiled once. Capture 1 is the moment and capture 2 the hash.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8}-\\d{6}-\\d{3})-([0-9a-f]{%1})\\.dat\\.gz$").arg(HashLength));
    return pattern;
}

} // namespace

VersionHistory::VersionHistory(const QString &folder, const QString &notebook)
    : m_folder(folder)
    , m_notebook(notebook)
{
}

QString VersionHistory::safeFolderName(const QString &name)
{
    // Plain character tests: a regular expression here was compiled again at every start.
    QString safe;
    safe.reserve(name.size());
    // Example: "My notes" gives "My_notes". "a", an emoji and "b" give "a_b", because the emoji's
    // two UTF-16 units make one underscore.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
            || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        safe += kept ? QChar(c) : QLatin1Char('_');
        // A character outside the BMP is one character: one underscore for both halves.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
    }
    return safe;
}

QString VersionHistory::folderFor(const QString &stateHome, const QString &dataFile)
{
    // The folder's canonical path, so that the notebook is the same one through any link to it,
    // also before its file exists.
    const QFileInfo info(dataFile);
    // canonicalFilePath is empty when the folder does not exist; the plain absolute path then
    // stands in.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString path
        = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    // The folder's own name helps a person find it; the hash keeps two notebooks apart.
    QString name = QFileInfo(QFileInfo(path).path()).fileName();
    name = safeFolderName(name);
    // A name starting with '.' would make a hidden folder, and the root folder has no name. So
    // ".notes" becomes "notebook.notes" and "" becomes "notebook".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("notebook"));
    // 12 hex digits of SHA-256 over the path in the local file encoding, so notebooks in folders
    // of the same name still get different folders.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256)
            .toHex()
            .left(12));
    // Example: "/data/Notes/list.dat" gives stateHome + "/versions/Notes-" followed by the 12
    // digits. The readable part is cut to 40 characters.
    return stateHome + QStringLiteral("/versions/") + name.left(40) + QLatin1Char('-') + key;
}

QString VersionHistory::keep(const QByteArray &bytes, const QDateTime &when)
{
    // A default-made history has no folder, keeps nothing and reports no error.
    if (m_folder.isEmpty())
        return QString();
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return QCoreApplication::translate("VersionHistory", "the folder %1 cannot be made")
            .arg(m_folder);
    const QString hash = hashOf(bytes);
    const QStringList kept = versions();
    bool known = false;
    // A version is recognised by the hash in its name; the contents of older files are not read.
    for (const QString &name : kept)
        known = known || versionName().match(name).captured(2) == hash;
    if (!known) {
        const QByteArray packed = gzip(bytes);
        if (packed.isEmpty())
            return QCoreApplication::translate("VersionHistory",
                                               "the version cannot be compressed");
        // The UTC moment to the millisecond. Two keeps in the same millisecond with different
        // bytes still get different names through their hashes.
        const QString name = when.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))
            + QLatin1Char('-') + hash + QLatin1String(Suffix);
        const SafeFile::SaveOutcome saved
            = SafeFile::writeFileAtomically(dir.filePath(name), packed);
        if (!saved.ok)
            return saved.error;
        // Which notebook these versions are of, for a person looking through the folder.
        const QString origin = dir.filePath(QStringLiteral("notebook-path.txt"));
        // Written only once. A failure to write it does not make keep fail.
        if (!m_notebook.isEmpty() && !QFileInfo::exists(origin))
            SafeFile::writeFileAtomically(origin, QFile::encodeName(m_notebook) + '\n');
    }
    // Pruned by the moments in the names, newest first.
    QStringList all = versions();
    const QDateTime cutoff = when.toUTC().addDays(-KeptDays);
    // Only names before the newest KeptCount are candidates. With 13 versions, i runs from 0 to 2,
    // and each of those goes only if its moment is before the cutoff.
    for (qsizetype i = 0; i + KeptCount < all.size(); ++i) {
        QDateTime made = QDateTime::fromString(versionName().match(all.at(i)).captured(1),
                                               QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // The parsed fields are taken as local time. Setting UTC turns them into the UTC moment
        // the name holds, comparable with the UTC cutoff.
        made.setTimeSpec(Qt::UTC);
        // A name whose moment does not parse is never removed.
        if (made.isValid() && made < cutoff)
            dir.remove(all.at(i));
    }
    return QString();
}

QStringList VersionHistory::versions() const
{
    if (m_folder.isEmpty())
        return QStringList();
    QStringList names;
    // Sorted by name, which is by age. The pattern drops other files that end in .dat.gz, and a
    // missing folder lists nothing.
    for (const QString &name : QDir(m_folder).entryList(
             { QStringLiteral("*") + QLatin1String(Suffix) }, QDir::Files, QDir::Name)) {
        if (versionName().match(name).hasMatch())
            names << name;
    }
    return names;
}

QByteArray VersionHistory::read(const QString &version) const
{
    const SafeFile::ReadOutcome packed
        = SafeFile::readRegularFile(QDir(m_folder).filePath(version));
    // Empty both when the file cannot be read and when it is not a complete gzip stream.
    return packed.ok ? gunzip(packed.bytes) : QByteArray();
}
