#pragma once
// The one seam through which the windows talk to the user in modal dialogs: message boxes
// (icon, text, caption, one OK button) and the open/save file-name dialogs. The program
// installs a widgets implementation; tests install one that records the messages and
// answers the file dialogs.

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

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual void showMessage(MessageIcon icon, const QString& text, const QString& caption) = 0;
    // Both return an empty string when the user cancels.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    // An existing folder, starting in presetFolder; empty when the user cancels (and where
    // dialogs cannot ask).
    virtual QString folderName(const QString& caption, const QString& presetFolder) {
        Q_UNUSED(caption);
        Q_UNUSED(presetFolder);
        return {};
    }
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
