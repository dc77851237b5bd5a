/*
 * Lets a test play a board over a raw pseudo-terminal: the program opens the slave side by its
 * path, and the test reads and writes the master descriptor. ScriptedPeer runs its own thread,
 * which polls the master, cuts the bytes into complete commands, records each under m_mutex and
 * writes back the chunks its responder returns. m_stop is the thread's only stop signal, and
 * hangUp joins the thread before closing the descriptors.
 */
#include "pseudoterminal.h"

#include "link/encodings.h"
#include "rawpty.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace stelvar::test {

PseudoTerminal::PseudoTerminal() {
    pty::RawPair pair;
    // On failure m_master stays -1, so ok() is false and write and read return at once.
    if (!pty::openRawPair(pair))
        return;
    m_master = pair.master;
    m_slaveKeepOpen = pair.slave;
    m_slavePath = QString::fromLocal8Bit(pair.slavePath);
}

PseudoTerminal::~PseudoTerminal() {
    hangUp();
}

void PseudoTerminal::write(const QByteArray& bytes) {
    qsizetype done = 0;
    // A short write resumes at done; a zero or failed write waits 1 ms and tries again.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else
            usleep(1000);
    }
}

QByteArray PseudoTerminal::read(int timeoutMs, int until) {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    // until is checked only between reads of up to 512 bytes, so the result can run past it.
    while (m_master >= 0 && out.size() < until) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        // Each poll waits only for the time left: with timeoutMs 5 and 3 ms gone, it waits 2 ms.
        if (poll(&p, 1, int(left)) <= 0)
            break;
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

void PseudoTerminal::hangUp() {
    if (m_slaveKeepOpen >= 0)
        ::close(m_slaveKeepOpen);
    if (m_master >= 0)
        ::close(m_master);
    // Back at -1, a later call such as the destructor's closes nothing again.
    m_slaveKeepOpen = -1;
    m_master = -1;
}

} // namespace stelvar::test

namespace stelvar::test {

ScriptedPeer::ScriptedPeer(Responder responder)
    : m_responder(std::move(responder)), m_thread([this] { run(); }) {}

ScriptedPeer::~ScriptedPeer() {
    m_stop = true;
    m_thread.join();
}

QList<QByteArray> ScriptedPeer::commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void ScriptedPeer::hangUp() {
    m_stop = true;
    m_thread.join();
    // A default std::thread is not joinable, and joining it throws, so an empty thread is left for
    // the destructor to join.
    m_thread = std::thread([] {});
    m_pty.hangUp();
}

void ScriptedPeer::run() {
    QByteArray pending;
    while (!m_stop) {
        pending += m_pty.read(5);
        for (;;) {
            qsizetype end = -1;
            const qsizetype cr = pending.indexOf('\r');
            const qsizetype etx = pending.indexOf('\3');
            // Whichever terminator comes first ends the command; an ETX frame waits for its two
            // trailing characters, so with ETX at 4 it needs 7 bytes and ends at 7.
            if (etx >= 0 && (cr < 0 || etx < cr) && pending.size() >= etx + 3)
                end = etx + 3;
            else if (cr >= 0 && (etx < 0 || cr < etx))
                end = cr + 1;
            if (end < 0)
                break;
            const QByteArray command = pending.left(end);
            pending.remove(0, end);
            int index = 0;
            {
                std::lock_guard lock(m_mutex);
                index = int(m_commands.size());
                m_commands.append(command);
            }
            // The responder runs outside the lock, so commands() can be read while delayed answers
            // are pending.
            for (const AnswerChunk& chunk : m_responder(command, index)) {
                if (chunk.delayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(chunk.delayMs));
                m_pty.write(chunk.bytes);
            }
        }
    }
}

QList<AnswerChunk> okAnswer() {
    return {{QByteArray("\2OK\3") + "05", 0}};
}

QByteArray dataAnswer(int v0, int v1, int v2, int v3) {
    const auto f = [](int v) { return QByteArray::number(v).rightJustified(3, '0'); };
    // characters 1-9 filler, values at 10, 14, 18, 22, ETX at 25, the block check at 26-27
    const QByteArray answer =
        QByteArray("\2CR000F00") + f(v0) + ' ' + f(v1) + ' ' + f(v2) + ' ' + f(v3) + '\3';
    return answer + hex2(blockCheck(answer));
}

} // namespace stelvar::test
