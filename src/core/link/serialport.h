#pragma once
// The serial port as the link sees it. One implementation drives a QSerialPort (USB
// adapter, COM port, pseudo-terminal); the board simulator offers another, so the
// exchange runs the same against real hardware and simulated boards.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace stelvar {

class SerialPortIo {
public:
    virtual ~SerialPortIo() = default;

    // Opens the named device at 38400 8N1, no flow control, raw bytes; bytes received
    // before the open are discarded. On failure returns false and sets *error.
    virtual bool open(const QString& name, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Hands all bytes to the device in order. On failure returns false and sets *error.
    virtual bool write(const QByteArray& bytes, QString* error) = 0;
    // Received bytes waiting to be read, without waiting.
    virtual qint64 bytesWaiting() = 0;
    // Waits at most timeoutMs for at least one received byte; true when one is waiting.
    // Returns as soon as a byte is in, so an exchange ends with its last byte.
    virtual bool waitForByte(int timeoutMs) = 0;
    // Takes one waiting byte; false when none is waiting or the device failed.
    virtual bool readByte(char* byte) = 0;
    // Drops every received byte not yet read, also what the driver still holds; returns how
    // many there were (at least whether there were any).
    virtual qint64 discardInput() {
        qint64 dropped = 0;
        char byte = 0;
        while (bytesWaiting() > 0 && readByte(&byte))
            ++dropped;
        return dropped;
    }
    // Set when the device went away (adapter unplugged, far end hung up); the port is
    // then closed and the text says why. Cleared by the next open.
    virtual QString lostReason() const = 0;
};

} // namespace stelvar
