#pragma once
// What an operation of the core tells its caller: whether it worked, and the one message the
// user is to see about it, with its exact text. Core code never shows anything itself; the
// windows (or the command line) decide how a message reaches the user.

#include <QString>

namespace stelvar {

enum class MessageIcon { None, Information, Warning, Error };

struct Message {
    MessageIcon icon = MessageIcon::None;
    QString text;
    QString caption; // empty: the front end's default caption for the icon

    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const Message&) const = default;
};

inline Message errorMessage(const QString& text) {
    return {MessageIcon::Error, text, {}};
}
inline Message infoMessage(const QString& text, const QString& caption = {}) {
    return {MessageIcon::Information, text, caption};
}
// A message window without an icon.
inline Message plainMessage(const QString& text) {
    return {MessageIcon::None, text, {}};
}

enum class Status {
    Ok,
    Failed,    // the message says what went wrong
    Cancelled, // the user stopped it; nothing more was sent
};

struct Outcome {
    Status status = Status::Ok;
    Message message; // may be empty, also on failure (the failure was reported already)

    static Outcome success(const Message& m = {}) { return {Status::Ok, m}; }
    static Outcome failure(const Message& m) { return {Status::Failed, m}; }
    static Outcome cancelled() { return {Status::Cancelled, {}}; }

    bool ok() const { return status == Status::Ok; }
    bool failed() const { return status == Status::Failed; }
    bool wasCancelled() const { return status == Status::Cancelled; }
};

} // namespace stelvar
