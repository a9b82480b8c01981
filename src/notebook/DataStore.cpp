// Loading, saving and resetting the data file, asking Retry/Cancel through the window on failure.
#include "notebook/DataStore.h"

#include "notebook/DataFile.h"
#include "notebook/Notebook.h"
#include "notebook/WindowPort.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString fileName()
{
    return QString::fromLatin1(DataFileName);
}

// Writes through a temporary file renamed over the old one, so a failed or interrupted
// write never leaves a damaged file; falls back to writing in place only when the folder
// does not allow a new file.
bool writeWhole(const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName());
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // commit() alone can report success after a short write (a full disk, a size limit), so
    // the buffered bytes are flushed and checked first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool loadOnce(Notebook &nb, bool &created, QString *error)
{
    if (!QFileInfo::exists(fileName())) {
        if (!writeWhole(DataFile::defaultContents(), error))
            return false;
        created = true;
    }
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    file.close();

    Notebook fresh;
    if (!DataFile::read(bytes, fresh, error))
        return false;
    fresh.FirstRun = nb.FirstRun || created;
    nb.replaceWith(std::move(fresh));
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
        if (!port.askRetry(QStringLiteral("The program cannot run becouse ") + error)) {
            // The notebook stays as it was; an added group may have used up its spare slot.
            nb.ensureSpareSlot();
            return false;
        }
    }
}

bool SaveData(const Notebook &nb, WindowPort &port)
{
    port.flushEdits();
    port.setPointer(BusyPointer::ArrowHourglass);
    port.setStatusText(QStringLiteral("Saving data. Please wait"));
    bool saved = false;
    for (;;) {
        QString error;
        if (writeWhole(DataFile::write(nb), &error)) {
            saved = true;
            break;
        }
        if (!port.askRetry(QStringLiteral("The program cannot save changes becouse ") + error))
            break;
    }
    port.setStatusText(QStringLiteral("Ready"));
    port.setPointer(BusyPointer::Default);
    return saved;
}

void ResetNotebook(Notebook &nb, WindowPort &port)
{
    QString error;
    if (!writeWhole(DataFile::resetContents(nb), &error))
        port.showMessage(error);
    LoadData(nb, port);
}
