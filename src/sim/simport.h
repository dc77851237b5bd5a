#pragma once
// The port "SIMULATOR": a SerialPortIo connected in-process to the program's simulated bus,
// so the tool can be tried and trained on without an instrument. Answers arrive paced as
// on a 38400-baud line.

#include "link/seriallink.h"
#include "link/serialport.h"
#include "sim/simbus.h"

#include <chrono>
#include <deque>
#include <memory>

namespace stelvar {

inline constexpr char SimulatorPortName[] = "SIMULATOR";

// The process-wide simulated bus behind "SIMULATOR": a board at every defined catalog
// address, paced at 38400 baud.
SimBus& simulatorBus();
// A port on simulatorBus().
std::unique_ptr<SerialPortIo> makeSimulatorPort();
// Teaches the link the port name "SIMULATOR" (a port on simulatorBus()) besides the
// machine's serial ports, and lists it among the port names.
void addSimulatorPort(SerialLink& link);

class SimPort final : public SerialPortIo {
public:
    explicit SimPort(SimBus& bus) : m_bus(bus) {}

    bool open(const QString& name, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& bytes, QString* error) override;
    qint64 bytesWaiting() override;
    bool waitForByte(int timeoutMs) override;
    bool readByte(char* byte) override;
    QString lostReason() const override { return m_lostReason; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        char byte;
    };
    // A hang-up of the bus closes the port at the next look at it, as a real port notices
    // the far end going away while it waits for an answer.
    bool checkHangUp();

    SimBus& m_bus;
    bool m_open = false;
    bool m_hangUpPending = false;
    QString m_lostReason;
    std::deque<Pending> m_pending;
    Clock::time_point m_lineBusyUntil{};
};

} // namespace stelvar
