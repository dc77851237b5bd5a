#pragma once
// The one seam through which the program talks to the user in modal dialogs: message
// boxes (icon, text, caption, one OK button) and the open/save file-name dialogs.
// The windows install a widgets implementation; tests install one that records the
// messages and answers the file dialogs.

#include <QString>

namespace stelvar {

enum class MessageIcon { None, Information, Warning, Error };

struct FileDialogRequest {
    QString presetPath;    // file name preset in the dialog
    QString defaultSuffix; // e.g. "ssg"
    QString filter;        // e.g. "Konfigurationsdateien (*.ssg)|*.ssg"
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual void showMessage(MessageIcon icon, const QString& text, const QString& caption) = 0;
    // Both return an empty string when the user cancels.
    virtual QString openFileName(const FileDialogRequest& request) = 0;
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
};

// The installed dialogs; before anything is installed, messages go to the log.
UserDialogs& dialogs();
// Installs d (not owned); nullptr goes back to the log-only default.
void setDialogs(UserDialogs* d);

// Shorthands for the three kinds of message the program shows.
void showError(const QString& text);               // error icon, OK button
void showInfo(const QString& text, const QString& caption = {}); // information icon
void showPlain(const QString& text);               // plain message window

} // namespace stelvar
