#pragma once
// The one seam through which the windows talk to the user in modal dialogs: message boxes
// (icon, text, caption, one OK button), the open/save file-name dialogs and the folder
// dialog. The program installs a widgets implementation; tests install one that records the
// messages and answers the file and folder dialogs.

#include "outcome.h"
#include "recordfile.h"

#include <QString>

namespace stelvar {

struct FileDialogRequest {
    QString presetPath;    // file name preset in the dialog
    QString defaultSuffix; // e.g. "ssg"
    QString filter;        // e.g. "Konfigurationsdateien (*.ssg)|*.ssg"

    // The dialogs of a family's parameter file: its folder and name, suffix and filter.
    static FileDialogRequest forKind(const ParameterFileKind& kind);
};

struct FolderDialogRequest {
    QString caption;    // "Back up instrument to folder"
    QString presetPath; // the folder the dialog starts in
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual void showMessage(MessageIcon icon, const QString& text, const QString& caption) = 0;
    // Both return an empty string when the user cancels.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    // An existing folder (the dialog can make a new one); empty when the user cancels.
    virtual QString folderName(const FolderDialogRequest& request) = 0;
};

// The installed dialogs; before anything is installed, messages go to the log.
UserDialogs& dialogs();
// Installs d (not owned); nullptr goes back to the log-only default.
void setDialogs(UserDialogs* d);

// Shows a message of the core; an empty one shows nothing.
void showMessage(const Message& message);
// Shows the message an outcome carries, if any.
void showOutcome(const Outcome& outcome);

} // namespace stelvar
