/*
 * Converts the TConf settings record to and from its fixed 300-byte image and keeps it in the
 * settings file. Reading and writing both find the file through ConfFileNameAndPath, which uses
 * the folder set by setConfDirectory, so that call must come first to take effect. File errors are
 * shown to the user through showError, and the functions return nothing.
 */
#include "shell/conf.h"

#include "userdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stelvar {

// Each field goes to its fixed offset. ConfFileSchreiben counts the write as complete only when
// this image is exactly Size bytes.
QByteArray TConf::toImage() const {
    ImageWriter w(Size);
    w.i32(LangField.offset, Lang);
    w.text(ActComField, ActCom);
    w.i32(RS232Field.offset, RS232);
    w.i32(AktVaskModulField.offset, AktVaskModul);
    w.text(AktVaskModulNameField, AktVaskModulName);
    return w.image();
}

TConf TConf::fromImage(const QByteArray& image) {
    const ImageReader r(image);
    TConf c;
    c.Lang = r.i32(LangField.offset);
    c.ActCom = r.text(ActComField);
    c.RS232 = r.i32(RS232Field.offset);
    c.AktVaskModul = r.i32(AktVaskModulField.offset);
    c.AktVaskModulName = r.text(AktVaskModulNameField);
    return c;
}

namespace {
// Empty until setConfDirectory is called; empty means the executable's folder.
QString g_confDirectory;
}

void setConfDirectory(const QString& directory) {
    g_confDirectory = directory;
}

QString ConfFileNameAndPath() {
    const QString dir =
        g_confDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : g_confDirectory;
    return QDir(dir).filePath(QStringLiteral("Stelvar.cfg"));
}

bool ConfFileIstDa() {
    return QFileInfo::exists(ConfFileNameAndPath());
}

void ConfFileLesen(TConf& conf) {
    QFile file(ConfFileNameAndPath());
    // A missing file is not an error: conf keeps its values and no message is shown.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        showError(file.errorString());
        return;
    }
    // The file is a sequence of whole records; the last one read is in effect and a
    // trailing part record is ignored.
    for (;;) {
        // A 650-byte file gives whole records at 0 and 300, then a 50-byte read that ends the
        // loop, so conf holds the second record.
        const QByteArray record = file.read(TConf::Size);
        if (record.size() < TConf::Size) {
            // A short read at end of file is normal; only a real device error is reported.
            if (file.error() != QFileDevice::NoError)
                showError(file.errorString());
            break;
        }
        conf = TConf::fromImage(record);
    }
}

void ConfFileSchreiben(const TConf& conf) {
    // With ActCom exactly "none" the existing file is left untouched, not even truncated.
    if (conf.ActCom == "none")
        return;
    QFile file(ConfFileNameAndPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showError(file.errorString());
        return;
    }
    // A short write and a failed flush both report the file's error string.
    if (file.write(conf.toImage()) != TConf::Size || !file.flush())
        showError(file.errorString());
}

} // namespace stelvar
