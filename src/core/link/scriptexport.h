#pragma once
// The command script: "Board_" + address + ".conf" in the current working directory, one
// command per line, each line the command exactly as it would be sent followed by CR LF.

#include <QByteArray>
#include <QString>

namespace stelvar {

QString scriptFileName(const QByteArray& addressText);
// Creates the file, or empties it when it exists. False with the file system's text.
bool resetScriptFile(const QString& file, QString* error);
// Appends command + CR LF to the file, which must exist. False with the file system's text
// (the lines written before stay).
bool appendScriptLine(const QByteArray& command, const QString& file, QString* error);

} // namespace stelvar
