#include "link/linkthread.h"

#include <QDebug>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace stelvar {

namespace {
// The front end is handed progress and trace lines about 30 times a second.
constexpr int TickMs = 33;
// How often a job waiting for the user to see a message looks whether it was abandoned.
constexpr auto AbandonPoll = std::chrono::milliseconds(20);
} // namespace

struct LinkJob::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> abandoned{false};
    std::atomic<bool> running{false};
    std::atomic<int> done{0};
    std::mutex mutex;
    QStringList trace;    // lines not yet taken by the front end
    QStringList reported; // the texts of the messages the job had for the user
};

// What goes from one thread to the other, under one mutex.
struct LinkThread::Handoff {
    struct Run {
        std::shared_ptr<LinkJob::State> state;
        LinkJobFunction function;
        LinkJob* job; // only passed back, never touched on the link thread
    };
    struct Finished {
        LinkJob* job;
        Outcome outcome;
    };
    struct Report {
        std::shared_ptr<LinkJob::State> state;
        Message message;
    };
    struct PortEvent {
        enum Kind { Opened, Lost, Closed } kind;
        QString device;
    };

    explicit Handoff(LinkThread* owner) : owner(owner) {}

    // Wakes the owner's thread to take what is waiting for it.
    void wakeOwner() { QMetaObject::invokeMethod(owner, "deliver", Qt::QueuedConnection); }

    LinkThread* const owner;
    std::mutex mutex;
    std::condition_variable reportSeen; // also: the link has shut down
    bool shutDown = false;
    std::deque<Run> toRun;
    std::deque<Finished> finished;
    std::deque<Report> reports;
    std::deque<PortEvent> portEvents;
    quint64 reportsPosted = 0;
    quint64 reportsSeen = 0;
};

// Runs the jobs on the link thread, one per wake-up, in the order they were queued.
class LinkThread::Worker final : public QObject {
    Q_OBJECT
public:
    Worker(std::shared_ptr<Handoff> handoff, SerialLink* link)
        : m_handoff(std::move(handoff)), m_link(link) {}

    Q_INVOKABLE void runNext();
    // Closes the port and lets the link go, on this thread where the port lives.
    Q_INVOKABLE void shutDown() {
        {
            // Whatever the window's thread did before it asked for this comes first.
            std::lock_guard lock(m_handoff->mutex);
        }
        m_link->close();
        delete m_link;
        m_link = nullptr;
        std::lock_guard lock(m_handoff->mutex);
        m_handoff->shutDown = true;
        m_handoff->reportSeen.notify_all();
    }

private:
    std::shared_ptr<Handoff> m_handoff;
    SerialLink* m_link;
};

// The link's observer while a job runs: on the link thread.
class LinkThread::Observer final : public LinkObserver {
public:
    Observer(std::shared_ptr<Handoff> handoff, std::shared_ptr<LinkJob::State> state)
        : m_handoff(std::move(handoff)), m_state(std::move(state)) {}

    bool cancelled() const override { return m_state->cancelled.load(); }
    void commandDone() override { ++m_state->done; }
    void traceLine(const QString& line) override {
        std::lock_guard lock(m_state->mutex);
        m_state->trace.append(line);
    }
    void report(const Message& message) override {
        if (m_state->abandoned)
            return;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->reported.append(message.text);
        }
        // The front end shows the message in its own thread; the job goes on once the user
        // has seen it, or at once when the job is abandoned meanwhile.
        std::unique_lock lock(m_handoff->mutex);
        const quint64 id = m_handoff->reportsPosted++;
        m_handoff->reports.push_back({m_state, message});
        m_handoff->wakeOwner();
        while (m_handoff->reportsSeen <= id && !m_state->abandoned)
            m_handoff->reportSeen.wait_for(lock, AbandonPoll);
    }

private:
    std::shared_ptr<Handoff> m_handoff;
    std::shared_ptr<LinkJob::State> m_state;
};

void LinkThread::Worker::runNext() {
    Handoff::Run run;
    {
        std::lock_guard lock(m_handoff->mutex);
        if (m_handoff->toRun.empty())
            return;
        run = std::move(m_handoff->toRun.front());
        m_handoff->toRun.pop_front();
    }
    Outcome outcome = Outcome::cancelled();
    if (!run.state->abandoned) {
        run.state->running = true;
        Observer observer(m_handoff, run.state);
        m_link->setObserver(&observer);
        outcome = run.function(*m_link);
        m_link->setObserver(nullptr);
        run.state->running = false;
    }
    // The job's function and what it holds go here, on the thread that used them.
    run.function = nullptr;
    std::lock_guard lock(m_handoff->mutex);
    m_handoff->finished.push_back({run.job, outcome});
    m_handoff->wakeOwner();
}

LinkJob::LinkJob(std::shared_ptr<State> state, int total, QObject* parent)
    : QObject(parent), m_state(std::move(state)), m_total(total) {}

LinkJob::~LinkJob() = default;

int LinkJob::done() const {
    return m_state->done.load();
}

bool LinkJob::isRunning() const {
    return m_state->running.load();
}

void LinkJob::cancel() {
    m_state->cancelled = true;
}

bool LinkJob::cancelRequested() const {
    return m_state->cancelled.load();
}

bool LinkJob::isAbandoned() const {
    return m_state->abandoned.load();
}

void LinkJob::abandon() {
    m_state->abandoned = true;
    m_state->cancelled = true;
}

QStringList LinkJob::takeTraceLines() {
    std::lock_guard lock(m_state->mutex);
    return std::exchange(m_state->trace, {});
}

QStringList LinkJob::reportedTexts() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->reported;
}

LinkThread::LinkThread(QObject* parent)
    : QObject(parent), m_handoff(std::make_shared<Handoff>(this)) {
    m_thread.setObjectName(QStringLiteral("link"));
    m_link = new SerialLink;
    m_worker = new Worker(m_handoff, m_link);
    // The link tells of its port on the link thread; the news crosses with the rest.
    const std::shared_ptr<Handoff> handoff = m_handoff;
    const auto portEvent = [handoff](Handoff::PortEvent::Kind kind, const QString& device) {
        std::lock_guard lock(handoff->mutex);
        handoff->portEvents.push_back({kind, device});
        handoff->wakeOwner();
    };
    connect(
        m_link, &SerialLink::portOpened, m_link,
        [portEvent](const QString& device) { portEvent(Handoff::PortEvent::Opened, device); },
        Qt::DirectConnection);
    connect(
        m_link, &SerialLink::portLost, m_link,
        [portEvent](const QString& device) { portEvent(Handoff::PortEvent::Lost, device); },
        Qt::DirectConnection);
    connect(
        m_link, &SerialLink::portClosed, m_link,
        [portEvent](const QString& device) { portEvent(Handoff::PortEvent::Closed, device); },
        Qt::DirectConnection);
    m_worker->moveToThread(&m_thread);
    m_link->moveToThread(&m_thread);
    m_ticker.setInterval(TickMs);
    connect(&m_ticker, &QTimer::timeout, this, &LinkThread::tick);
    m_thread.start();
}

LinkThread::~LinkThread() {
    m_ticker.stop();
    for (LinkJob* job : std::as_const(m_jobs))
        job->abandon();
    {
        // A job waiting for the user to see a message goes on without.
        std::lock_guard lock(m_handoff->mutex);
        m_handoff->reportSeen.notify_all();
    }
    // The port lives on the link thread and is closed there, after whatever job runs now
    // (abandoned, it stops before its next command) and the jobs still queued (abandoned,
    // they do not run).
    QMetaObject::invokeMethod(m_worker, "shutDown", Qt::QueuedConnection);
    {
        std::unique_lock lock(m_handoff->mutex);
        m_handoff->reportSeen.wait(lock, [this] { return m_handoff->shutDown; });
    }
    m_link = nullptr;
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void LinkThread::setMessagePresenter(std::function<void(const Message&)> presenter) {
    m_presenter = std::move(presenter);
}

void LinkThread::present(const Message& message) {
    if (m_presenter)
        m_presenter(message);
    else
        qWarning().noquote() << message.text;
}

LinkJob* LinkThread::start(LinkJobFunction function, int total) {
    auto state = std::make_shared<LinkJob::State>();
    auto* job = new LinkJob(state, total, this);
    m_jobs.append(job);
    if (m_pending++ == 0)
        emit busyChanged(true);
    if (!m_ticker.isActive())
        m_ticker.start();
    {
        std::lock_guard lock(m_handoff->mutex);
        m_handoff->toRun.push_back({std::move(state), std::move(function), job});
    }
    QMetaObject::invokeMethod(m_worker, "runNext", Qt::QueuedConnection);
    return job;
}

void LinkThread::deliver() {
    // Messages first: a job waiting for one has not ended yet.
    for (;;) {
        Handoff::Report report;
        {
            std::lock_guard lock(m_handoff->mutex);
            if (m_handoff->reports.empty())
                break;
            report = std::move(m_handoff->reports.front());
            m_handoff->reports.pop_front();
        }
        if (!report.state->abandoned)
            present(report.message);
        std::lock_guard lock(m_handoff->mutex);
        ++m_handoff->reportsSeen;
        m_handoff->reportSeen.notify_all();
    }
    std::deque<Handoff::PortEvent> portEvents;
    std::deque<Handoff::Finished> finished;
    {
        std::lock_guard lock(m_handoff->mutex);
        portEvents.swap(m_handoff->portEvents);
        finished.swap(m_handoff->finished);
    }
    for (const Handoff::PortEvent& e : portEvents) {
        switch (e.kind) {
        case Handoff::PortEvent::Opened:
            emit portOpened(e.device);
            break;
        case Handoff::PortEvent::Lost:
            emit portLost(e.device);
            break;
        case Handoff::PortEvent::Closed:
            emit portClosed(e.device);
            break;
        }
    }
    for (const Handoff::Finished& f : finished)
        finishJob(f.job, f.outcome);
}

void LinkThread::tick() {
    for (LinkJob* job : std::as_const(m_jobs))
        if (job->isRunning() && !job->m_state->abandoned)
            emit job->progressed();
}

void LinkThread::finishJob(LinkJob* job, const Outcome& outcome) {
    m_jobs.removeOne(job);
    if (m_jobs.isEmpty())
        m_ticker.stop();
    job->m_finished = true;
    // The handlers may show a message box: the program counts as busy until they return.
    if (!job->m_state->abandoned)
        emit job->progressed();
    emit job->finished(outcome);
    job->deleteLater();
    if (--m_pending == 0)
        emit busyChanged(false);
}

} // namespace stelvar

#include "linkthread.moc"
