#include "settings.h"

#include "folders.h"
#include "recordfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stelvar {

QByteArray Settings::toImage() const {
    ImageWriter w(Size);
    w.i32(LanguageField.offset, language);
    w.text(PortNameField, portName);
    w.i32(Rs232Field.offset, rs232);
    w.i32(BoardListIndexField.offset, boardListIndex);
    w.text(BoardLineField, boardLine);
    return w.image();
}

Settings Settings::fromImage(const QByteArray& image) {
    const ImageReader r(image);
    Settings s;
    s.language = r.i32(LanguageField.offset);
    s.portName = r.text(PortNameField);
    s.rs232 = r.i32(Rs232Field.offset);
    s.boardListIndex = r.i32(BoardListIndexField.offset);
    s.boardLine = r.text(BoardLineField);
    return s;
}

namespace {
QString g_settingsDirectory;

constexpr QLatin1String FileName("Stelvar.cfg");

QString programFolder() {
    return g_settingsDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                         : g_settingsDirectory;
}

QString programFolderFile() {
    return QDir(programFolder()).filePath(FileName);
}

QString userFile() {
    return QDir(userConfigFolder()).filePath(FileName);
}

bool portable() {
    return canWriteInFolderOnce(programFolder());
}
} // namespace

void setSettingsDirectory(const QString& directory) {
    g_settingsDirectory = directory;
}

QString settingsFilePath() {
    return portable() ? programFolderFile() : userFile();
}

QString settingsReadPath() {
    if (portable())
        return programFolderFile();
    const QString own = userFile();
    return QFileInfo::exists(own) || !QFileInfo::exists(programFolderFile()) ? own
                                                                             : programFolderFile();
}

bool settingsFileExists() {
    return QFileInfo::exists(settingsReadPath());
}

Outcome readSettingsFile(Settings& settings) {
    const QString path = settingsReadPath();
    if (!QFileInfo::exists(path))
        return Outcome::success();
    if (QFileInfo(path).isDir())
        return Outcome::failure(errorMessage(QStringLiteral("%1 is a directory").arg(path)));
    // The file is a sequence of whole records; the last one is in effect and a trailing part
    // record is ignored. The records are read one after another to the end, so what counts is
    // the bytes read, not the size the file had when it was opened: a file that grows or
    // shrinks meanwhile still gives a whole record or none.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(errorMessage(file.errorString()));
    QByteArray last;
    for (;;) {
        const QByteArray record = file.read(Settings::Size);
        if (file.error() != QFileDevice::NoError)
            return Outcome::failure(errorMessage(file.errorString()));
        if (record.size() < Settings::Size)
            break;
        last = record;
    }
    if (!last.isEmpty())
        settings = Settings::fromImage(last);
    return Outcome::success();
}

Outcome writeSettingsFile(const Settings& settings) {
    if (!settings.portChosen())
        return Outcome::success();
    const QString path = settingsFilePath();
    // The user's configuration folder may not be there yet; a failure to make it shows in
    // the write's error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!writeFileAtomically(path, settings.toImage(), &error))
        return Outcome::failure(errorMessage(error));
    return Outcome::success();
}

} // namespace stelvar
