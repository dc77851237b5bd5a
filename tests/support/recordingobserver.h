#pragma once
// A link observer for tests that run the link on their own thread: it keeps the trace as the
// family's window would show it, records the messages the link has for the user, counts the
// commands done and can ask the job to stop after a given number of them.

#include "link/linkobserver.h"
#include "link/tracelog.h"

#include <QList>
#include <QStringList>

namespace stelvar::test {

class RecordingObserver final : public LinkObserver {
public:
    explicit RecordingObserver(const ExchangeProfile& profile) : log(profile) {}

    bool cancelled() const override { return cancelAfter >= 0 && done >= cancelAfter; }
    void commandDone() override { ++done; }
    void traceLine(const QString& line) override { log.append(line); }
    void report(const Message& message) override { messages.append(message); }

    const QStringList& trace() const { return log.lines(); }
    QStringList texts() const {
        QStringList out;
        for (const Message& m : messages)
            out << m.text;
        return out;
    }

    TraceLog log;
    QList<Message> messages;
    int done = 0;
    int cancelAfter = -1; // cancelled once this many commands are done; -1: never
};

} // namespace stelvar::test
