#include "link/linkthread.h"

#include <QDebug>
#include <QMutex>
#include <QSemaphore>
#include <atomic>

namespace stelvar {

namespace {
// The front end is handed progress and trace lines about 30 times a second.
constexpr int TickMs = 33;
// How often a job waiting for the user to see a message looks whether it was abandoned.
constexpr int AbandonPollMs = 20;
} // namespace

struct LinkJob::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> abandoned{false};
    std::atomic<bool> running{false};
    std::atomic<int> done{0};
    QMutex mutex;
    QStringList trace; // lines not yet taken by the front end
};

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
    QMutexLocker lock(&m_state->mutex);
    return std::exchange(m_state->trace, {});
}

// The link's observer while a job runs: on the link thread.
class LinkThread::Observer final : public LinkObserver {
public:
    Observer(LinkThread* owner, std::shared_ptr<LinkJob::State> state)
        : m_owner(owner), m_state(std::move(state)) {}

    bool cancelled() const override { return m_state->cancelled.load(); }
    void commandDone() override { ++m_state->done; }
    void traceLine(const QString& line) override {
        QMutexLocker lock(&m_state->mutex);
        m_state->trace.append(line);
    }
    void report(const Message& message) override {
        if (m_state->abandoned)
            return;
        // The front end shows the message in its own thread; the job goes on once the user
        // has seen it, or at once when the job is abandoned meanwhile.
        auto seen = std::make_shared<QSemaphore>();
        LinkThread* owner = m_owner;
        auto state = m_state;
        QMetaObject::invokeMethod(
            owner,
            [owner, state, message, seen] {
                if (!state->abandoned)
                    owner->present(message);
                seen->release();
            },
            Qt::QueuedConnection);
        while (!seen->tryAcquire(1, AbandonPollMs))
            if (m_state->abandoned)
                return;
    }

private:
    LinkThread* m_owner;
    std::shared_ptr<LinkJob::State> m_state;
};

LinkThread::LinkThread(QObject* parent) : QObject(parent) {
    m_thread.setObjectName(QStringLiteral("link"));
    m_worker = new QObject;
    m_link = new SerialLink;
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
    // The port lives on the link thread and is closed there, after whatever job runs now
    // (abandoned, it stops before its next command).
    SerialLink* link = m_link;
    QMetaObject::invokeMethod(
        m_worker,
        [link] {
            link->close();
            delete link;
        },
        Qt::BlockingQueuedConnection);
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
    SerialLink* link = m_link;
    QMetaObject::invokeMethod(
        m_worker,
        [this, link, state, function = std::move(function), job] {
            Outcome outcome = Outcome::cancelled();
            if (!state->abandoned) {
                state->running = true;
                Observer observer(this, state);
                link->setObserver(&observer);
                outcome = function(*link);
                link->setObserver(nullptr);
                state->running = false;
            }
            QMetaObject::invokeMethod(
                this, [this, job, outcome] { finishJob(job, outcome); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return job;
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
