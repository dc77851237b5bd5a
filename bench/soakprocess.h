#pragma once
// What the soak benchmark needs around the program: how much of the machine the process holds
// (resident memory, open file descriptors), and a board simulator that can hang up and come
// back behind the same port name, keeping the boards' memories.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace stelvar::bench {

struct ProcessSample {
    qint64 residentKb = 0;
    int descriptors = 0;
    // What a leak in the windows would grow: widgets, and the objects (timers, jobs, models)
    // under the program's windows and its link thread.
    int widgets = 0;
    int objects = 0;
};

// From /proc (Linux).
inline ProcessSample processSample() {
    ProcessSample s;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                s.residentKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    s.descriptors = int(QDir(QStringLiteral("/proc/self/fd"))
                            .entryList(QDir::NoDotAndDotDot | QDir::System)
                            .size());
    return s;
}

// stelvar-boardsim paced as a 38400-baud line behind a fixed port name (a link to its
// pseudo-terminal), logging every exchange; the boards' memories go from one simulator to
// the next.
class SoakSimulator {
public:
    SoakSimulator(QString program, QString port)
        : m_program(std::move(program)), m_port(std::move(port)) {}
    ~SoakSimulator() { stop(); }

    bool start(const QStringList& faults, const QString& log, const QString& memories) {
        stop();
        QFile::remove(log);
        QStringList options{QStringLiteral("--pace"), QStringLiteral("--log"), log,
                            QStringLiteral("--save"), memories};
        if (QFile::exists(memories))
            options << QStringLiteral("--load") << memories;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(m_program, options + faults);
        if (!m_process->waitForReadyRead(10000))
            return false;
        const QString device = QString::fromLocal8Bit(m_process->readLine().trimmed());
        QFile::remove(m_port);
        return !device.isEmpty() && QFile::link(device, m_port);
    }
    // The simulator ends by itself once a board has hung up.
    bool waitForHangUp(int ms) {
        return m_process &&
               (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(ms));
    }
    void stop() {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

private:
    QString m_program;
    QString m_port;
    std::unique_ptr<QProcess> m_process;
};

} // namespace stelvar::bench
