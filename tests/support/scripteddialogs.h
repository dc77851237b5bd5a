/*
 * Registers itself through setDialogs for its lifetime, so the program's message boxes land in
 * messages instead of blocking. Each file or folder dialog is answered from its own queue, and its
 * request is kept in lastOpen, lastSave or lastFolder for the test to inspect.
 */
#pragma once
// Dialogs for tests: every message is recorded (icon, text, caption) instead of blocking
// on a modal box, and file and folder dialogs return the names queued by the test.

#include "widgets/userdialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

namespace stelvar::test {

struct RecordedMessage {
    MessageIcon icon;
    QString text;
    QString caption;
};

class ScriptedDialogs final : public UserDialogs {
public:
    ScriptedDialogs() { setDialogs(this); }
    ~ScriptedDialogs() override { setDialogs(nullptr); }

    void showMessage(MessageIcon icon, const QString& text, const QString& caption) override {
        messages.append({icon, text, caption});
        // onMessage runs after the append, so the hook already sees the new message.
        if (onMessage)
            onMessage();
    }
    QString openFileName(const FileDialogRequest& request) override {
        lastOpen = request;
        // Once a queue is empty, each further answer is an empty QString.
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QString saveFileName(const FileDialogRequest& request) override {
        lastSave = request;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }

    QString folderName(const FolderDialogRequest& request) override {
        lastFolder = request;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }

    QStringList texts() const {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }

    QList<RecordedMessage> messages;
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    QQueue<QString> folderAnswers;
    FileDialogRequest lastOpen;
    FileDialogRequest lastSave;
    FolderDialogRequest lastFolder;
    std::function<void()> onMessage;
};

} // namespace stelvar::test
