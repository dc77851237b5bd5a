/*
 * Connects the in-process port to one simulated bus shared by the whole process and replays that
 * bus's timed replies as bytes released by a steady clock. write() hands the outgoing bytes to the
 * bus and queues every byte of each reply with its due time. bytesWaiting(), waitForByte() and
 * readByte() only ever see the queued bytes whose time has come. A reply that hangs up sets a
 * flag, and the next of those three calls closes the port.
 */
#include "sim/simport.h"

#include <thread>

namespace stelvar {

SimBus& simulatorBus() {
    static SimBus bus;
    // The lambda runs once, on the first call, so the bus is populated and paced before any port
    // uses it; later calls return the same bus untouched.
    static const bool populated = [] {
        bus.populateDefault();
        bus.setWireBaud(DefaultWireBaud);
        return true;
    }();
    Q_UNUSED(populated);
    return bus;
}

std::unique_ptr<SerialPortIo> makeSimulatorPort() {
    return std::make_unique<SimPort>(simulatorBus());
}

void addSimulatorPort(SerialLink& link) {
    // Every other name falls through to the ordinary serial port, so adding the simulator does not
    // change how real ports open.
    link.setPortFactory([](const QString& name) {
        return name == QLatin1String(SimulatorPortName) ? makeSimulatorPort()
                                                        : SerialLink::makeDefaultPort();
    });
    link.setExtraPortNames({QString::fromLatin1(SimulatorPortName)});
}

bool SimPort::open(const QString&, QString*) {
    if (m_open)
        return true;
    m_open = true;
    m_hangUpPending = false;
    m_lostReason.clear();
    m_pending.clear();
    // A half-received command left on the bus by an earlier client would otherwise be joined to
    // this client's first bytes.
    m_bus.resetLine();
    return true;
}

void SimPort::close() {
    m_open = false;
    m_hangUpPending = false;
    m_pending.clear();
}

bool SimPort::checkHangUp() {
    if (!m_hangUpPending)
        return false;
    close();
    m_lostReason = QStringLiteral("the simulated board hung up");
    return true;
}

bool SimPort::write(const QByteArray& bytes, QString* error) {
    if (!m_open) {
        if (error)
            *error = QStringLiteral("port not open");
        return false;
    }
    const Clock::time_point now = Clock::now();
    for (const Reply& reply : m_bus.feed(bytes)) {
        if (reply.hangUp) {
            m_hangUpPending = true;
            // A hang-up reply has no chunks to queue; the port stays open until checkHangUp() sees
            // the flag on the next read-side call.
            continue;
        }
        // An answer starts once the one before it has left the line.
        const Clock::time_point start = std::max(now, m_lineBusyUntil);
        for (const TimedChunk& chunk : reply.chunks) {
            const Clock::time_point due =
                start + std::chrono::duration_cast<Clock::duration>(chunk.at);
            for (const char c : chunk.bytes)
                m_pending.push_back({due, c});
            // This chains replies. If the last chunk of one reply is due at now+5 ms, a following
            // reply whose first chunk is due at 0 starts at now+5 ms.
            m_lineBusyUntil = due;
        }
    }
    return true;
}

qint64 SimPort::bytesWaiting() {
    if (checkHangUp() || !m_open)
        return 0;
    const Clock::time_point now = Clock::now();
    qint64 n = 0;
    // Only the leading run of due bytes is counted; the scan stops at the first byte still in the
    // future.
    for (const Pending& p : m_pending) {
        if (p.due > now)
            break;
        ++n;
    }
    return n;
}

bool SimPort::waitForByte(int timeoutMs) {
    if (checkHangUp() || !m_open)
        return false;
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(qMax(0, timeoutMs));
    // Nothing else can put bytes on this line while we wait: sleep until the next byte is
    // due, or through the whole time-out when none is on its way.
    const Clock::time_point until =
        m_pending.empty() ? limit : std::min(limit, m_pending.front().due);
    std::this_thread::sleep_until(until);
    // A time-out with nothing due returns false, even if bytes are queued for later.
    return !m_pending.empty() && m_pending.front().due <= Clock::now();
}

bool SimPort::readByte(char* byte) {
    if (checkHangUp() || !m_open || m_pending.empty() || m_pending.front().due > Clock::now())
        return false;
    *byte = m_pending.front().byte;
    m_pending.pop_front();
    return true;
}

} // namespace stelvar
