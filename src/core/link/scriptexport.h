#pragma once
// The command script: "Board_" + address + ".conf" in the current working directory,
// one command per line.

#include <QByteArray>
#include <QString>

namespace stelvar {

QString ScriptFileName(const QByteArray& adressStr);
// Reset: create or empty the file; otherwise append. A non-empty s is written followed by
// CR LF. A file error is shown as an error message with the file system's text and the
// result is false (the lines already written stay).
bool WriteConfFile(const QByteArray& s, const QString& confFile, bool reset);

} // namespace stelvar
