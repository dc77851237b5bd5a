#pragma once
// Who watches the link while a job runs on it: the job's progress, its trace lines, whether
// the user asked it to stop, and the messages the link has for the user on the way (a port
// that went away, a send that failed). The front end installs one per job; without one the
// link runs unwatched and its messages go to the log.

#include "outcome.h"

namespace stelvar {

class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    // The user asked to stop: the exchange sends nothing more, the closing command neither.
    virtual bool cancelled() const { return false; }
    // One command of the job has ended (acknowledged or not, or written to the script).
    virtual void commandDone() {}
    // One exchange, as the editor's trace shows it (see traceLine in encodings.h).
    virtual void traceLine(const QString& line);
    // A message for the user in the middle of a job; returns once the user has seen it.
    virtual void report(const Message& message);
};

} // namespace stelvar
