/*
 * Keeps the installed UserDialogs behind a global pointer and falls back to a LogDialogs. That
 * fallback writes messages with qWarning and answers every file and folder dialog with an empty
 * string, the answer of a cancel.
 */
#include "userdialogs.h"

#include <QDebug>

namespace stelvar {
namespace {

class LogDialogs final : public UserDialogs {
public:
    void showMessage(MessageIcon, const QString& text, const QString& caption) override {
        // The caption and ": " lead only when a caption is given.
        qWarning().noquote() << (caption.isEmpty() ? QString() : caption + ": ") + text;
    }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    QString folderName(const FolderDialogRequest&) override { return {}; }
};

LogDialogs g_logDialogs;
UserDialogs* g_dialogs = nullptr;

} // namespace

FileDialogRequest FileDialogRequest::forKind(const ParameterFileKind& kind) {
    return {kind.presetPath(), QLatin1String(kind.suffix), QLatin1String(kind.filter)};
}

UserDialogs& dialogs() {
    return g_dialogs ? *g_dialogs : g_logDialogs;
}

void setDialogs(UserDialogs* d) {
    g_dialogs = d;
}

void showMessage(const Message& message) {
    // An empty message never reaches the dialogs.
    if (!message.isEmpty())
        dialogs().showMessage(message.icon, message.text, message.caption);
}

void showOutcome(const Outcome& outcome) {
    showMessage(outcome.message);
}

} // namespace stelvar
