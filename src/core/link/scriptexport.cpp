#include "link/scriptexport.h"

#include "bytes.h"

#include <QFile>

namespace stelvar {

QString scriptFileName(const QByteArray& addressText) {
    return QStringLiteral("Board_") + fromBytes(addressText) + QStringLiteral(".conf");
}

bool resetScriptFile(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool appendScriptLine(const QByteArray& command, const QString& file, QString* error) {
    QFile f(file);
    // Appending needs the file that the reset created.
    if (!f.exists()) {
        *error = file + QStringLiteral(": file not found");
        return false;
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = f.errorString();
        return false;
    }
    // A plain command keeps its own carriage return, so its line ends CR CR LF.
    const QByteArray line = command + "\r\n";
    if (f.write(line) != line.size() || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace stelvar
