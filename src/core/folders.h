#pragma once
// Where the program may write. A copied, portable program writes next to itself and into the
// folder it was started in, as it always did; an installed one (in /usr/bin, under Program
// Files) may write neither there nor, when started from the desktop, in its working folder.
// Then its settings go to the user's configuration folder and its exports to the user's
// documents folder.

#include "outcome.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace stelvar {

// Whether the program can create a file in folder. It tries: permission bits say little about
// ACLs, read-only mounts or Windows' folder rights, and nothing at all to the administrator.
bool canWriteInFolder(const QString& folder);
// The same, tried once per folder and then remembered: for the program's own folder, which
// every activation of the main window asks about.
bool canWriteInFolderOnce(const QString& folder);
// Tests decide instead of the trial (they run as root, who may write anywhere); an empty
// check restores the trial. Either way what was remembered is forgotten.
using FolderWriteCheck = std::function<bool(const QString& folder)>;
void setFolderWriteCheck(FolderWriteCheck check);

// The user's folder for the program's settings: "Stelvar" in the user's configuration folder
// (~/.config/Stelvar, or %LOCALAPPDATA%\Stelvar), whatever the executable is called.
QString userConfigFolder();
// The user's documents folder (~/Documents, or as the desktop names it).
QString userDocumentsFolder();

// Where "Download to file" puts the script of the board at addressText: "Board_" + address +
// ".conf" in the working folder, as a bare name; when the working folder cannot be written
// (a program started from the desktop menu), the full path of that name in the user's
// documents folder.
struct ScriptFile {
    QString path;
    bool inDocuments = false;
};
ScriptFile scriptFile(const QByteArray& addressText);

// A script export: empties the board's script file (creating the documents folder when it
// is used), then lets write run the family's write routine into it. When the documents folder
// was used, the message names the full path: on success as the only message, after a failing
// write as a second paragraph of the write's message.
Outcome exportScriptFile(const QByteArray& addressText,
                         const std::function<Outcome(const QString& file)>& write);

} // namespace stelvar
