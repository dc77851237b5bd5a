/*
 * Reads and replaces fixed-size record files. readWholeImage builds on readFileHead: when fewer
 * than a whole image's bytes come back, it turns the outcome into a one-line reason and empties
 * the data. writeFileAtomically goes through QSaveFile, so the target only changes on commit.
 */
#include "recordfile.h"

#include "folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace stelvar {

QString ParameterFileKind::presetPath() const {
    // An installed program's folder takes no files: its dialogs start in the user's documents.
    QString folder = QCoreApplication::applicationDirPath();
    // For a kind with stem DataSet and suffix ssg, a program folder that cannot be written gives
    // the documents folder + "/DataSet.ssg".
    if (!canWriteInFolderOnce(folder))
        folder = userDocumentsFolder();
    return folder + QLatin1Char('/') + QLatin1String(defaultStem) + QLatin1Char('.') +
           QLatin1String(suffix);
}

FileRead readFileHead(const QString& path, qint64 maxBytes) {
    FileRead result;
    // This is checked before opening, so a folder gets this text rather than whatever open or read
    // would report for it.
    if (QFileInfo(path).isDir()) {
        result.error = QStringLiteral("%1 is a directory").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // read stops at end of file, so a short file gives fewer bytes with no error; callers compare
    // the size.
    result.data = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        result.error = file.errorString();
    return result;
}

FileRead readWholeImage(const QString& path, qint64 size) {
    FileRead result = readFileHead(path, size);
    // A longer file passes too: only its first size bytes were read.
    if (result.ok() && result.data.size() >= size)
        return result;
    const QFileInfo info(path);
    if (!result.ok() && !info.exists())
        result.reason = QStringLiteral("the file does not exist");
    else if (!result.ok() && info.isDir())
        result.reason = QStringLiteral("the file cannot be read: it is a folder");
    else if (!result.ok())
        result.reason = QStringLiteral("the file cannot be read: ") + result.error;
    else if (result.data.isEmpty())
        result.reason = QStringLiteral("the file is empty");
    else
        result.reason = QStringLiteral("%1 bytes, a whole parameter file has %2")
                            .arg(result.data.size())
                            .arg(size);
    // Cleared so that no caller can take a partial image; reason carries the outcome.
    result.data.clear();
    return result;
}

Message failedToReadFile(const QString& path, const QString& reason) {
    return errorMessage(QStringLiteral("Failed to read file ") + path + QLatin1Char('\n') + reason);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    // Unbuffered, so a short write (disk full, a size limit) shows in the count that write()
    // returns; through the write buffer it would be lost and the commit would succeed.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok = ok && file.write(data) == data.size();
    // Each step runs only when the one before succeeded; without commit, QSaveFile discards its
    // temporary file and the target stays as it was.
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace stelvar
