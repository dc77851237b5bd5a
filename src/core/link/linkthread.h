#pragma once
// The serial link on a thread of its own. Front ends start jobs on it; each job runs there
// with the link, one at a time and in the order started, and reports back through its
// LinkJob: progress and trace lines (collected, handed over about 30 times a second), the
// messages the link has for the user on the way (the job waits until the user has seen
// each), and at the end its outcome. Nothing here runs or waits for window events.
//
// Everything that crosses between the threads goes through queues under one mutex; the
// threads' event loops only carry the wake-ups, so the hand-over is plain to see (also for
// ThreadSanitizer).

#include "link/seriallink.h"
#include "outcome.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

namespace stelvar {

class LinkThread;

// A job's function: runs on the link thread, may use the link and the exchanges of the
// editor that started it, returns the outcome.
using LinkJobFunction = std::function<Outcome(SerialLink& link)>;

// The front end's handle on one job. It lives in the thread that started the job and is
// deleted (later) once its finished signal has been handled.
class LinkJob : public QObject {
    Q_OBJECT
public:
    ~LinkJob() override;

    int total() const { return m_total; }
    // Commands done so far.
    int done() const;
    bool isRunning() const;
    bool isFinished() const { return m_finished; }

    // Stops the job before its next command; its outcome then says Cancelled.
    void cancel();
    bool cancelRequested() const;
    // Cancels and shows nothing more: no message of the link, no progress, and the job is
    // not run at all when it has not started yet. For a window that goes away. finished still
    // comes (with Cancelled when the job did not run), for the front end's bookkeeping.
    void abandon();
    bool isAbandoned() const;

    // The trace lines of the job since the last call, oldest first.
    QStringList takeTraceLines();
    // The texts of the messages the link had for the user during the job (a port that went
    // away), oldest first.
    QStringList reportedTexts() const;

signals:
    // Progress or trace lines came in: at most about 30 times a second, and once more just
    // before finished.
    void progressed();
    void finished(const stelvar::Outcome& outcome);

private:
    friend class LinkThread;
    struct State;
    LinkJob(std::shared_ptr<State> state, int total, QObject* parent);

    std::shared_ptr<State> m_state;
    int m_total = 0;
    bool m_finished = false;
};

class LinkThread : public QObject {
    Q_OBJECT
public:
    explicit LinkThread(QObject* parent = nullptr);
    // Abandons every job, closes the port and ends the thread.
    ~LinkThread() override;

    // The link itself: configure it (port factory, extra port names) before the first job;
    // afterwards only jobs use it.
    SerialLink& link() { return *m_link; }

    // Shows a message of a running job to the user; called in the thread that owns this
    // object, returns once the user has seen it. The default writes it to the log.
    void setMessagePresenter(std::function<void(const Message&)> presenter);

    // Queues a job: it runs once the jobs started before it have ended. total is the number
    // of commands it is expected to send (for progress), 0 when not known.
    LinkJob* start(LinkJobFunction function, int total = 0);

    // A job runs or waits, or the front end is still handling the end of one.
    bool busy() const { return m_pending > 0; }

signals:
    void busyChanged(bool busy);
    // The link opened a port (the main window shows its name in the title).
    void portOpened(const QString& deviceName);
    // The port went away under a job (adapter unplugged, far end hung up).
    void portLost(const QString& deviceName);
    // The open port has been closed (an editor was left).
    void portClosed(const QString& deviceName);

private:
    struct Handoff;
    class Worker;
    class Observer;
    Q_INVOKABLE void deliver();
    void finishJob(LinkJob* job, const Outcome& outcome);
    void present(const Message& message);
    void tick();

    std::shared_ptr<Handoff> m_handoff;
    QThread m_thread;
    Worker* m_worker = nullptr; // lives on the link thread
    SerialLink* m_link = nullptr;
    std::function<void(const Message&)> m_presenter;
    QList<LinkJob*> m_jobs; // started and not yet finished, in order
    int m_pending = 0;
    QTimer m_ticker;
};

} // namespace stelvar
