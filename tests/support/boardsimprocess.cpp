#include "boardsimprocess.h"

#include <QDeadlineTimer>

namespace stelvar::test {

namespace {
// Generous: a sanitizer build on a busy machine starts slowly.
constexpr int StartTimeoutMs = 20000;
constexpr int StopTimeoutMs = 10000;
} // namespace

BoardSimProcess::BoardSimProcess(const QStringList& options) {
#ifndef STELVAR_BOARDSIM
    Q_UNUSED(options); // no simulator on this platform: ok() stays false
    return;
#else
    m_process.setProgram(QStringLiteral(STELVAR_BOARDSIM));
    m_process.setArguments(options);
    // The pipe on standard input stops the simulator should this process die first.
    m_process.start(QIODevice::ReadWrite);
    if (!m_process.waitForStarted(StartTimeoutMs))
        return;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!m_process.canReadLine() && !deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running && m_process.bytesAvailable() == 0)
            return;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    if (m_process.canReadLine())
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
#endif
}

BoardSimProcess::~BoardSimProcess() {
    stop();
}

bool BoardSimProcess::waitForExit(int timeoutMs) {
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

QString BoardSimProcess::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(StopTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(StopTimeoutMs);
        }
    }
    return QString::fromLocal8Bit(m_process.readAllStandardOutput() +
                                  m_process.readAllStandardError());
}

} // namespace stelvar::test
