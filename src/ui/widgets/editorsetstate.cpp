// The editor's parameter set as the user meets it: the word the transfer bar says when a job
// has ended, the changed marker, undo of the actions that replace the whole set, and the
// dialogs of the family's parameter files.

#include "widgets/editorwindow.h"

#include "bytes.h"
#include "families.h"
#include "folders.h"
#include "stelvarapp.h"
#include "widgets/transferbar.h"
#include "widgets/userdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace stelvar {
namespace {

// Undo keeps this many whole-set actions.
constexpr int UndoDepth = 20;

// Milliseconds as seconds with one decimal: 1234 gives "1.2".
QString seconds(qint64 ms) {
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

// The lines of a script file, as the user will count them in an editor.
int lineCount(const QString& path) {
    QFile file(path);
    // An unreadable file counts as 0 lines.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    // A last line without a newline still counts: "a\nb" gives 2, "a\nb\n" gives 2, and an empty
    // file gives 0.
    return int(text.count('\n')) + (text.isEmpty() || text.endsWith('\n') ? 0 : 1);
}

// The user's own settings of the windows (not the program's settings file, which keeps only
// the port and the board): the last folder of each family's files.
QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Stelvar"),
                     QStringLiteral("Stelvar"));
}

QString lastFolderKey(const FamilyDescriptor& family) {
    // One key per family, so each family's file dialogs start in their own folder.
    return QStringLiteral("lastFolder/") + QLatin1String(family.name);
}

} // namespace

void EditorWindow::showTransferEnd(const Transfer& transfer, const LinkJob* job,
                                   const Outcome& outcome, qint64 elapsedMs) {
    // Without a transfer bar there is nowhere to show the text, so nothing is built.
    if (!m_transferBar)
        return;
    QString text;
    if (outcome.wasCancelled()) {
        text = transfer.cancelledText.isEmpty() ? transfer.title + QStringLiteral(": cancelled")
                                                : transfer.cancelledText;
    } else if (!outcome.ok()) {
        // The job's recorded texts feed the message; when they yield nothing, the title plus ":
        // failed" is shown.
        text = recordedMessage(outcome, {}, job->reportedTexts());
        if (text.isEmpty())
            text = transfer.title + QStringLiteral(": failed");
    } else {
        // done() is the count of blocks read or commands sent, depending on the kind.
        const int done = job->done();
        const QString time = seconds(elapsedMs);
        switch (transfer.kind) {
        case TransferKind::Read:
            text = QStringLiteral("Read: %1 blocks in %2 s").arg(done).arg(time);
            break;
        case TransferKind::Write:
            text = QStringLiteral("Written: %1 commands in %2 s, all acknowledged")
                       .arg(done)
                       .arg(time);
            break;
        case TransferKind::TestWrite:
            text = QStringLiteral("Test write: %1 commands in %2 s, all acknowledged")
                       .arg(done)
                       .arg(time);
            break;
        case TransferKind::SerialNumberWrite:
            text = QStringLiteral("Serial number and revision written: %1 commands in %2 s, "
                                  "all acknowledged")
                       .arg(done)
                       .arg(time);
            break;
        case TransferKind::Download: {
            const QString path =
                QFileInfo(scriptFile(m_exchange->addressText()).path).absoluteFilePath();
            text = QStringLiteral("Download: %1 (%2 lines)")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(lineCount(path));
            break;
        }
        case TransferKind::Other:
            text =
                QStringLiteral("%1: %2 commands in %3 s").arg(transfer.title).arg(done).arg(time);
            break;
        }
    }
    m_transferBar->showEndMessage(text);
}

void EditorWindow::takeAsBaseline(const QByteArray& image, const char* since) {
    // since is kept as a pointer, so the callers here pass string literals ("load", "save").
    m_baseline = Baseline{image, since};
    showWhetherChanged();
}

QString EditorWindow::changedState() const {
    // With no baseline, no state is shown at all.
    if (!m_baseline)
        return {};
    const bool changed = parameterImage() != m_baseline->image;
    // E.g. a set edited after a load gives "changed since the last load".
    return QStringLiteral("%1 since the last %2")
        .arg(changed ? QStringLiteral("changed") : QStringLiteral("unchanged"),
             QLatin1String(m_baseline->since));
}

void EditorWindow::showWhetherChanged() {
    if (m_transferBar)
        m_transferBar->showChangedState(changedState(),
                                        m_baseline && parameterImage() != m_baseline->image);
}

void EditorWindow::replaceUndoably(const QString& told, const std::function<bool()>& action) {
    // The set and serial number are captured before the action, so undo returns to them.
    UndoStep before{parameterImage(), boardSerialNumber(), told};
    // A failed or refused action records no step and shows no message.
    if (!action())
        return;
    m_undoSteps.append(std::move(before));
    // Oldest steps are dropped first once more than UndoDepth are kept.
    while (m_undoSteps.size() > UndoDepth)
        m_undoSteps.removeFirst();
    if (m_transferBar)
        m_transferBar->showEndMessage(told, [this] { undo(); });
}

void EditorWindow::replaceParametersUndoably(const QByteArray& image, const QString& told) {
    // Capturing by reference holds, as replaceUndoably runs the action before returning.
    replaceUndoably(told, [&] {
        replaceParameters(image);
        return true;
    });
}

bool EditorWindow::undo() {
    // A job may be about to take the set (a read) or be writing it: the set stays as it is.
    if (m_undoSteps.isEmpty() || m_jobs > 0 || m_app.linkThread().busy())
        return false;
    const UndoStep step = m_undoSteps.takeLast();
    // The serial number is restored before the image, as recorded in the step.
    restoreSerialNumber(step.serialNumber);
    replaceParameters(step.image);
    if (m_transferBar)
        m_transferBar->showEndMessage(QStringLiteral("Undone: %1").arg(step.told));
    return true;
}

bool EditorWindow::loadParameterFile(const QString& path, const std::function<Outcome()>& load) {
    // A file of another family is refused before load runs; the action then returns false, so no
    // undo step is kept.
    Outcome loaded = refuseOtherFamilysFile(m_family, path);
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    replaceUndoably(QStringLiteral("Loaded: %1").arg(shownPath), [&] {
        if (loaded.ok())
            loaded = load();
        return loaded.ok();
    });
    // The outcome is shown whether it succeeded or not.
    showOutcome(loaded);
    if (loaded.ok())
        takeAsBaseline(parameterImage(), "load");
    return loaded.ok();
}

static FileDialogRequest startingInLastFolder(const FamilyDescriptor& family) {
    FileDialogRequest request = FileDialogRequest::forKind(*family.file);
    const QString folder = userSettings().value(lastFolderKey(family)).toString();
    // The preset file name is kept but moved into the remembered folder, and only if that folder
    // still exists.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        request.presetPath = QDir(folder).filePath(QFileInfo(request.presetPath).fileName());
    return request;
}

static void rememberFolder(const FamilyDescriptor& family, const QString& path) {
    // The file's folder, not the file, is remembered; only chosen paths reach here.
    userSettings().setValue(lastFolderKey(family), QFileInfo(path).absolutePath());
}

QString EditorWindow::askParameterFileToOpen() {
    const QString path = dialogs().openFileName(startingInLastFolder(m_family));
    if (!path.isEmpty())
        rememberFolder(m_family, path);
    return path;
}

QString EditorWindow::askParameterFileToSave() {
    const QString path = dialogs().saveFileName(startingInLastFolder(m_family));
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    // A name such as ".xyz" has an empty complete base name, so it is refused with an example name
    // built from the address and the family's suffix.
    if (file.completeBaseName().isEmpty()) {
        showMessage(errorMessage(
            QStringLiteral("\"%1\" is only an extension: the file needs a name in front of it, "
                           "such as %2.%3")
                .arg(file.fileName(), fromBytes(m_exchange->addressText()),
                     QLatin1String(m_family.file->suffix))));
        return {};
    }
    rememberFolder(m_family, path);
    return path;
}

bool EditorWindow::saveParameterFile(const QString& path, const std::function<Outcome()>& save) {
    const Outcome saved = save();
    showOutcome(saved);
    if (!saved.ok())
        return false;
    // After a save the saved set is the baseline, so the marker reads "unchanged since the last
    // save".
    takeAsBaseline(parameterImage(), "save");
    if (m_transferBar)
        m_transferBar->showEndMessage(
            QStringLiteral("Saved: %1")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    return true;
}

} // namespace stelvar
