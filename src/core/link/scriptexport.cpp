#include "link/scriptexport.h"

#include "bytes.h"
#include "userdialogs.h"

#include <QFile>

namespace stelvar {

QString ScriptFileName(const QByteArray& adressStr) {
    return QStringLiteral("Board_") + fromBytes(adressStr) + QStringLiteral(".conf");
}

bool WriteConfFile(const QByteArray& s, const QString& confFile, bool reset) {
    QFile file(confFile);
    // Appending needs the file that the reset created.
    const QIODevice::OpenMode mode =
        reset ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
    if (!reset && !file.exists()) {
        showError(confFile + QStringLiteral(": file not found"));
        return false;
    }
    if (!file.open(mode)) {
        showError(file.errorString());
        return false;
    }
    if (!s.isEmpty()) {
        // A plain command keeps its own carriage return, so its line ends CR CR LF.
        if (file.write(s + "\r\n") != s.size() + 2 || !file.flush()) {
            showError(file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace stelvar
