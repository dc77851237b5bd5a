#pragma once
// The widgets side of the dialog seam: message boxes, file and folder dialogs on QMessageBox and
// QFileDialog, and the hook that lets a window tell a real activation from the return
// from one of our own modal dialogs.

#include "widgets/userdialogs.h"

#include <QString>

namespace stelvar {

// Message boxes (icon, text, caption, one OK button), the open/save file and folder dialogs, each
// run modally over the active window.
class WidgetDialogs final : public UserDialogs {
public:
    WidgetDialogs();
    void showMessage(MessageIcon icon, const QString& text, const QString& caption) override;
    QString openFileName(const FileDialogRequest& request) override;
    QString saveFileName(const FileDialogRequest& request) override;
    QString folderName(const FolderDialogRequest& request) override;
};

// "Konfigurationsdateien (*.ssg)|*.ssg" -> "Konfigurationsdateien (*.ssg)": description and
// pattern pairs separated by '|' become Qt's ";;"-separated "description (patterns)" form.
QString qtFileFilter(const QString& filter);

// How many of our modal dialogs are running right now (nested ones count each).
int modalDialogDepth();

// Counts a modal dialog as running for its lifetime; wrap every exec() of our own in one.
class ModalDialogScope {
public:
    ModalDialogScope();
    ~ModalDialogScope();
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;
};

// A window loses the focus to our message box or file dialog while the dialog runs, and gets
// it back after the dialog has ended, when the depth is 0 again. So the window notes at each
// deactivation whether one of our dialogs took the focus; the next activation is then only
// the return from that dialog, not the user coming back to the window.
class OwnDialogReturn {
public:
    // From the window's deactivation.
    void deactivated() { m_toOwnDialog = modalDialogDepth() > 0; }
    // From the window's activation: true when the activation ends one of our own dialogs.
    bool activated() {
        const bool fromOwnDialog = m_toOwnDialog;
        m_toOwnDialog = false;
        return fromOwnDialog;
    }

private:
    bool m_toOwnDialog = false;
};

} // namespace stelvar
