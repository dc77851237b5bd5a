#include "userdialogs.h"

#include <QDebug>

namespace stelvar {
namespace {

class LogDialogs final : public UserDialogs {
public:
    void showMessage(MessageIcon, const QString& text, const QString& caption) override {
        qWarning().noquote() << (caption.isEmpty() ? QString() : caption + ": ") + text;
    }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
};

LogDialogs g_logDialogs;
UserDialogs* g_dialogs = nullptr;

} // namespace

UserDialogs& dialogs() {
    return g_dialogs ? *g_dialogs : g_logDialogs;
}

void setDialogs(UserDialogs* d) {
    g_dialogs = d;
}

void showError(const QString& text) {
    dialogs().showMessage(MessageIcon::Error, text, {});
}

void showInfo(const QString& text, const QString& caption) {
    dialogs().showMessage(MessageIcon::Information, text, caption);
}

void showPlain(const QString& text) {
    dialogs().showMessage(MessageIcon::None, text, {});
}

} // namespace stelvar
