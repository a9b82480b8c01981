// Loading, saving and resetting the data file, reporting failures in Retry/Cancel boxes.
#include "notebook/DataStore.h"

#include "notebook/DataFile.h"
#include "notebook/Notebook.h"
#include "notebook/SafeFile.h"
#include "notebook/VisibleText.h"
#include "notebook/WindowPort.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString AppTitle = QStringLiteral("Jottero");

QString fileName()
{
    return QString::fromLatin1(DataFileName);
}

// The data file as Jottero last read or wrote it, so that a change made meanwhile by another
// program is noticed before it would be overwritten.
struct KnownFile
{
    QString path;
    SafeFile::Stamp stamp;
};

KnownFile &knownFile()
{
    static KnownFile known;
    return known;
}

void rememberFile(const SafeFile::Stamp &stamp)
{
    knownFile() = { QFileInfo(fileName()).absoluteFilePath(), stamp };
}

bool changedByAnotherProgram()
{
    const KnownFile &known = knownFile();
    if (!known.stamp.exists || known.path != QFileInfo(fileName()).absoluteFilePath())
        return false;
    const SafeFile::Stamp now = SafeFile::stampOf(fileName());
    return now.exists && now != known.stamp;
}

// Never in place: a failed or interrupted write leaves the old file whole.
bool writeWhole(const QByteArray &bytes, QString *error)
{
    const SafeFile::SaveOutcome saved = SafeFile::writeFileAtomically(fileName(), bytes);
    if (!saved.ok) {
        *error = saved.error;
        return false;
    }
    rememberFile(saved.stamp);
    return true;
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

bool askRetry(const QString &prefix, const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, AppTitle, prefix + visibleOneLine(reason),
                    QMessageBox::Retry | QMessageBox::Cancel, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("DataFileFailure"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

enum class ChangedFileAnswer { LoadChanged, KeepNotebook };

ChangedFileAnswer askAboutChangedFile(const QString &keptAs)
{
    QMessageBox box(QMessageBox::Warning, AppTitle,
                    QStringLiteral("Another program has changed %1 since Jottero last opened or "
                                   "saved it.\n\n"
                                   "Load the changed file: Jottero shows the other program's "
                                   "version, and your changes since the last save are dropped.\n\n"
                                   "Keep Jottero's notebook: the other version is first kept as "
                                   "%2 beside it, then your notebook is saved.")
                        .arg(fileName(), QFileInfo(keptAs).fileName()),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ChangedFileQuestion"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *load
        = box.addButton(QStringLiteral("Load the changed file"), QMessageBox::AcceptRole);
    load->setObjectName(QStringLiteral("LoadChangedFile"));
    QPushButton *keep
        = box.addButton(QStringLiteral("Keep Jottero's notebook"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("KeepNotebook"));
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == load ? ChangedFileAnswer::LoadChanged
                                       : ChangedFileAnswer::KeepNotebook;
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
    // Anything but a regular file (a pipe, a device) is refused without being read.
    const SafeFile::ReadOutcome file = SafeFile::readRegularFile(fileName());
    if (!file.ok) {
        *error = file.error;
        return false;
    }

    Notebook fresh;
    if (!DataFile::read(file.bytes, fresh, error))
        return false;
    rememberFile(file.stamp);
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
        if (!askRetry(QStringLiteral("The program cannot run becouse "), error)) {
            // The notebook stays as it was; an added group may have used up its spare slot.
            notebook().ensureSpareSlot();
            return false;
        }
    }
}

void SaveData()
{
    setBusy(BusyPointer::ArrowHourglass, QStringLiteral("Saving data. Please wait"));
    bool keepOther = false;
    if (changedByAnotherProgram()) {
        const SafeFile::ReadOutcome other = SafeFile::readRegularFile(fileName());
        if (askAboutChangedFile(otherVersionName(other.bytes)) == ChangedFileAnswer::LoadChanged) {
            if (LoadData()) {
                if (WindowPort *port = windowPort())
                    port->FillGroupTabs();
            }
            setBusy(BusyPointer::Default, QStringLiteral("Ready"));
            return;
        }
        keepOther = true;
    }
    for (;;) {
        QString error;
        if (keepOther && keepOtherVersion(&error))
            keepOther = false;
        if (!keepOther && writeWhole(DataFile::write(notebook()), &error))
            break;
        if (!askRetry(QStringLiteral("The program cannot save changes becouse "), error))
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
    // A version another program wrote meanwhile is kept beside the file, not wiped.
    const bool kept = !changedByAnotherProgram() || keepOtherVersion(&error);
    if (!kept || !writeWhole(DataFile::resetContents(notebook()), &error)) {
        if (WindowPort *port = windowPort()) {
            port->showMessage(error);
        } else {
            QMessageBox box(QMessageBox::NoIcon, AppTitle, error, QMessageBox::Ok,
                            QApplication::activeWindow());
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
    }
    LoadData();
}
