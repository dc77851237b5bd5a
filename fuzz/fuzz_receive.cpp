// The receive window and the exchange on any bytes a board bus may bring, in any pieces: the
// window's end (the carriage return, the ETX and its two check characters), the collecting
// loop of every family's profile, the memory-read blocks and the serial number, up to the
// moment the line goes away after the last piece.

#include "check.h"
#include "input.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/profile.h"
#include "link/seriallink.h"

#include <QList>

using namespace stelvar;

namespace {

// A port whose received bytes arrive in the pieces the fuzzer chose, each one when the link
// waits for a byte; after the last piece the far end hangs up, so no window is sat out.
struct Line {
    QList<QByteArray> pieces; // still to arrive
    QByteArray handedOut;     // every byte the link has taken, in order
};

// The link drops a port that went away, so what outlives it is kept in the line.
class PiecesPort : public SerialPortIo {
public:
    explicit PiecesPort(Line& line) : m_line(line) {}

    bool open(const QString&, QString*) override {
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& bytes, QString* error) override {
        if (!m_open) {
            *error = QStringLiteral("closed");
            return false;
        }
        return !bytes.isEmpty();
    }
    qint64 bytesWaiting() override { return m_open ? m_waiting.size() : 0; }
    bool waitForByte(int) override {
        if (!m_open)
            return false;
        if (m_waiting.isEmpty()) {
            if (m_line.pieces.isEmpty()) {
                m_open = false;
                m_lost = QStringLiteral("hung up");
                return false;
            }
            m_waiting = m_line.pieces.takeFirst();
        }
        return !m_waiting.isEmpty();
    }
    bool readByte(char* byte) override {
        if (!m_open || m_waiting.isEmpty())
            return false;
        *byte = m_waiting.front();
        m_waiting.remove(0, 1);
        m_line.handedOut += *byte;
        return true;
    }
    QString lostReason() const override { return m_lost; }

private:
    Line& m_line;
    QByteArray m_waiting;
    bool m_open = false;
    QString m_lost;
};

class QuietObserver : public LinkObserver {
public:
    void traceLine(const QString&) override {}
    void report(const Message& message) override {
        if (message.text.contains(QStringLiteral(" lost: ")))
            ++losses;
        else
            ++others;
    }
    int losses = 0;
    int others = 0;
};

const ExchangeProfile* const Profiles[] = {&profiles::sensor2, &profiles::watchdog,
                                           &profiles::sensor, &profiles::valve, &profiles::cali};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const ExchangeProfile& profile = *Profiles[in.integralInRange<int>(0, 4)];
    const int operations = in.integralInRange<int>(1, 12);
    QList<int> plan;
    for (int i = 0; i < operations; ++i)
        plan << in.integralInRange<int>(0, 4);
    Line line;
    QList<QByteArray>& pieces = line.pieces;
    while (in.remaining() > 0)
        pieces << in.bytes(in.integralInRange<size_t>(1, 40));

    QuietObserver observer;
    SerialLink link;
    link.setObserver(&observer);
    link.setPortFactory([&](const QString&) { return std::make_unique<PiecesPort>(line); });
    FUZZ_CHECK(link.open("FUZZ"));
    Exchange ex(link, profile);
    ex.setAddress(97);
    ex.portOpen = true;

    for (const int step : plan) {
        if (!link.isOpen())
            break;
        const qsizetype before = line.handedOut.size();
        switch (step) {
        case 0: {
            // One window hands over every byte it took, in order, none twice.
            const QByteArray answer = link.receive();
            FUZZ_CHECK(answer == line.handedOut.mid(before));
            break;
        }
        case 1:
            ex.send(readCommand(ex.addressText(), 16));
            break;
        case 2:
            ex.sendAcknowledged(closeCommand(ex.addressText()));
            break;
        case 3: {
            QVector<qint32> values(8, -1000);
            bool all = false;
            readBlocks(ex, 0, 8, values, &all);
            for (const qint32 v : values)
                FUZZ_CHECK(v == -1000 || (v >= -5328 && v <= 22977));
            break;
        }
        case 4: {
            char revision = 'Z';
            const SerialNumberRead read = readSerialNumber(ex, revision);
            FUZZ_CHECK(read.serial.size() == 5);
            FUZZ_CHECK(read.outcome.ok() || read.serial == "-----");
            break;
        }
        }
    }
    // A line that went away is reported once, and nothing else is reported.
    FUZZ_CHECK(observer.losses <= 1 && observer.others == 0);
    return 0;
}
