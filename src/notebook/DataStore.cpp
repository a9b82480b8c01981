// Loading, saving and resetting the data file, asking Retry/Cancel through the window on failure.
#include "notebook/DataStore.h"

#include "notebook/DataFile.h"
#include "notebook/Notebook.h"
#include "notebook/SafeFile.h"
#include "notebook/VisibleText.h"
#include "notebook/WindowPort.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString fileName()
{
    return QString::fromLatin1(DataFileName);
}

void rememberFile(Notebook &nb, const SafeFile::Stamp &stamp)
{
    nb.storedFile.path = QFileInfo(fileName()).absoluteFilePath();
    nb.storedFile.stamp = stamp;
}

// Whether another program changed the file since this notebook was read from or written to it,
// so that its version is not overwritten unasked.
bool changedByAnotherProgram(const Notebook &nb)
{
    const Notebook::StoredFile &known = nb.storedFile;
    if (!known.stamp.exists || known.path != QFileInfo(fileName()).absoluteFilePath())
        return false;
    const SafeFile::Stamp now = SafeFile::stampOf(fileName());
    return now.exists && now != known.stamp;
}

// Never in place: a failed or interrupted write leaves the old file whole. The bytes are made
// while they are written.
bool writeWhole(Notebook &nb, const SafeFile::Producer &produce, KeepPrevious keep, QString *error)
{
    const bool keeping = keep == KeepPrevious::Yes || !nb.storedFile.firstSaveDone;
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(
        fileName(), produce, keeping ? QString::fromLatin1(PreviousFileName) : QString());
    if (!saved.ok) {
        *error = saved.error;
        return false;
    }
    rememberFile(nb, saved.stamp);
    nb.storedFile.firstSaveDone = true;
    return true;
}

bool writeWhole(Notebook &nb, const QByteArray &bytes, KeepPrevious keep, QString *error)
{
    return writeWhole(
        nb, [&bytes](const SafeFile::Sink &sink) { return sink(bytes); }, keep, error);
}

// Where the other program's version goes: the first free name, or one that already holds the
// same bytes, so that an earlier kept version is never overwritten.
QString otherVersionName(const QByteArray &bytes)
{
    for (int n = 1;; ++n) {
        // "Jottero.dat.other2" would look like a leftover temporary file, hence the dot.
        const QString name = fileName() + QStringLiteral(".other")
            + (n > 1 ? QStringLiteral(".%1").arg(n) : QString());
        if (!QFileInfo::exists(name))
            return name;
        const SafeFile::ReadOutcome there = SafeFile::readRegularFile(name);
        if (there.ok && there.bytes == bytes)
            return name;
    }
}

// Copies the file another program changed beside it before Jottero's notebook replaces it.
bool keepOtherVersion(QString *error)
{
    if (!SafeFile::stampOf(fileName()).exists)
        return true;
    const SafeFile::ReadOutcome other = SafeFile::readRegularFile(fileName());
    if (!other.ok) {
        *error = other.error;
        return false;
    }
    const SafeFile::SaveOutcome kept
        = SafeFile::writeFileAtomically(otherVersionName(other.bytes), other.bytes);
    if (!kept.ok)
        *error = kept.error;
    return kept.ok;
}

bool askRetry(WindowPort &port, const QString &prefix, const QString &reason)
{
    return port.askRetry(prefix + visibleOneLine(reason));
}

bool loadOnce(Notebook &nb, bool &created, QString *error)
{
    if (!QFileInfo::exists(fileName())) {
        // A file made at start replaces nothing, and is not a save of the notebook.
        const SafeFile::SaveOutcome made
            = SafeFile::writeFileAtomically(fileName(), DataFile::defaultContents());
        if (!made.ok) {
            *error = made.error;
            return false;
        }
        rememberFile(nb, made.stamp);
        created = true;
    }
    // Anything but a regular file (a pipe, a device) is refused without being read.
    QFile file;
    SafeFile::Stamp stamp;
    if (!SafeFile::openRegularFile(fileName(), file, &stamp, error))
        return false;
    // Read in slices, so the file's bytes and the notebook are not both held whole.
    Notebook fresh;
    if (!DataFile::read(file, fresh, error))
        return false;
    file.close();
    fresh.FirstRun = nb.FirstRun || created;
    // A reload is still the same run: the store's memory carries over.
    fresh.storedFile = nb.storedFile;
    nb.replaceWith(std::move(fresh));
    rememberFile(nb, stamp);
    return true;
}

} // namespace

bool LoadData(Notebook &nb, WindowPort &port)
{
    bool created = false;
    for (;;) {
        QString error;
        if (loadOnce(nb, created, &error))
            return true;
        if (!askRetry(port, QStringLiteral("The program cannot run becouse "), error)) {
            // The notebook stays as it was; an added group may have used up its spare slot.
            nb.ensureSpareSlot();
            return false;
        }
    }
}

bool SaveData(Notebook &nb, WindowPort &port, KeepPrevious keep)
{
    port.flushEdits();
    port.setPointer(BusyPointer::ArrowHourglass);
    port.setStatusText(QStringLiteral("Saving data. Please wait"));
    bool keepOther = false;
    if (changedByAnotherProgram(nb)) {
        const SafeFile::ReadOutcome other = SafeFile::readRegularFile(fileName());
        if (port.askLoadChangedFile(fileName(),
                                    QFileInfo(otherVersionName(other.bytes)).fileName())) {
            // The notebook becomes the other program's version, which the file already holds.
            const bool loaded = LoadData(nb, port);
            if (loaded)
                port.FillGroupTabs();
            port.setStatusText(QStringLiteral("Ready"));
            port.setPointer(BusyPointer::Default);
            return loaded;
        }
        keepOther = true;
    }
    bool saved = false;
    for (;;) {
        QString error;
        if (keepOther && keepOtherVersion(&error))
            keepOther = false;
        const auto produce = [&nb](const SafeFile::Sink &sink) {
            return DataFile::write(nb, sink);
        };
        if (!keepOther && writeWhole(nb, produce, keep, &error)) {
            saved = true;
            break;
        }
        if (!askRetry(port, QStringLiteral("The program cannot save changes becouse "), error))
            break;
    }
    port.setStatusText(QStringLiteral("Ready"));
    port.setPointer(BusyPointer::Default);
    return saved;
}

bool DataFileChangedElsewhere(const Notebook &nb)
{
    return changedByAnotherProgram(nb);
}

void ResetNotebook(Notebook &nb, WindowPort &port)
{
    QString error;
    // A version another program wrote meanwhile is kept beside the file, not wiped.
    const bool kept = !changedByAnotherProgram(nb) || keepOtherVersion(&error);
    if (!kept || !writeWhole(nb, DataFile::resetContents(nb), KeepPrevious::Yes, &error))
        port.showMessage(visibleOneLine(error));
    LoadData(nb, port);
}
