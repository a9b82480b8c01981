// Loading, saving and resetting the data file, reporting failures in Retry/Cancel boxes.
#include "notebook/DataStore.h"

#include "notebook/DataFile.h"
#include "notebook/Notebook.h"
#include "notebook/WindowPort.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace {

const QString AppTitle = QStringLiteral("Jottero");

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

bool askRetry(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, AppTitle, text, QMessageBox::Retry | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("DataFileFailure"));
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

void setBusy(BusyPointer pointer, const QString &status)
{
    if (WindowPort *port = windowPort()) {
        port->setPointer(pointer);
        port->setStatusText(status);
    }
}

bool loadOnce(bool &created, QString *error)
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
    // Read in slices, so the file's bytes and the notebook are not both held whole.
    Notebook fresh;
    if (!DataFile::read(file, fresh, error))
        return false;
    file.close();
    fresh.FirstRun = (notebook().FirstRun || created) ? -1 : 0;
    notebook() = std::move(fresh);
    notebookLayoutChanged();
    return true;
}

} // namespace

bool LoadData()
{
    bool created = false;
    for (;;) {
        QString error;
        if (loadOnce(created, &error))
            return true;
        if (!askRetry(QStringLiteral("The program cannot run becouse ") + error)) {
            // The notebook stays as it was; an added group may have used up its spare slot.
            notebook().ensureSpareSlot();
            return false;
        }
    }
}

void SaveData()
{
    setBusy(BusyPointer::ArrowHourglass, QStringLiteral("Saving data. Please wait"));
    for (;;) {
        QString error;
        if (writeWhole(DataFile::write(notebook()), &error))
            break;
        if (!askRetry(QStringLiteral("The program cannot save changes becouse ") + error))
            break;
    }
    if (WindowPort *port = windowPort()) {
        port->setStatusText(QStringLiteral("Ready"));
        port->setPointer(BusyPointer::Default);
    }
}

void ResetNotebook()
{
    QString error;
    if (!writeWhole(DataFile::resetContents(notebook()), &error)) {
        if (WindowPort *port = windowPort()) {
            port->showMessage(error);
        } else {
            QMessageBox box(QMessageBox::NoIcon, AppTitle, error, QMessageBox::Ok,
                            QApplication::activeWindow());
            box.exec();
        }
    }
    LoadData();
}
