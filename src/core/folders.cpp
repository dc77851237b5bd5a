#include "folders.h"

#include "link/scriptexport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace stelvar {

namespace {
FolderWriteCheck g_writeCheck;
QHash<QString, bool> g_remembered;

QString documentsNote(const QString& path) {
    return QStringLiteral("The working folder cannot be written. The script was written to %1")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

bool canWriteInFolder(const QString& folder) {
    if (g_writeCheck)
        return g_writeCheck(folder);
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile trial(QDir(folder).filePath(QStringLiteral(".stelvar-XXXXXX")));
    return trial.open(); // removed again when trial goes
}

bool canWriteInFolderOnce(const QString& folder) {
    const auto known = g_remembered.constFind(folder);
    if (known != g_remembered.constEnd())
        return *known;
    return *g_remembered.insert(folder, canWriteInFolder(folder));
}

void setFolderWriteCheck(FolderWriteCheck check) {
    g_writeCheck = std::move(check);
    g_remembered.clear();
}

QString userConfigFolder() {
    // The generic folder plus our own name, so that every executable of the program (the
    // windows, the command line) finds the same file whatever it is called.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Stelvar"));
}

QString userDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A user without a home folder: the one place left that surely exists.
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

ScriptFile scriptFile(const QByteArray& addressText) {
    const QString name = scriptFileName(addressText);
    if (canWriteInFolder(QDir::currentPath()))
        return {name, false};
    return {QDir(userDocumentsFolder()).filePath(name), true};
}

Outcome exportScriptFile(const QByteArray& addressText,
                         const std::function<Outcome(const QString& file)>& write) {
    const ScriptFile file = scriptFile(addressText);
    // A new user may have no documents folder yet.
    if (file.inDocuments)
        QDir().mkpath(QFileInfo(file.path).absolutePath());
    QString error;
    if (!resetScriptFile(file.path, &error))
        return Outcome::failure(errorMessage(error));
    Outcome outcome = write(file.path);
    if (!file.inDocuments || outcome.wasCancelled())
        return outcome;
    if (outcome.message.isEmpty())
        outcome.message = infoMessage(documentsNote(file.path));
    else
        outcome.message.text += QStringLiteral("\n\n") + documentsNote(file.path);
    return outcome;
}

} // namespace stelvar
