#pragma once
// SerialPortIo on QSerialPort: COM ports, USB adapters and pseudo-terminals by path.

#include "link/serialport.h"

#include <QSerialPort>

namespace stelvar {

class QtSerialPortIo final : public SerialPortIo {
public:
    QtSerialPortIo();
    bool open(const QString& name, QString* error) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes, QString* error) override;
    qint64 bytesWaiting() override;
    bool waitForByte(int timeoutMs) override;
    bool readByte(char* byte) override;
    qint64 discardInput() override;
    QString lostReason() const override { return m_lostReason; }
    // The driver passes received bytes on at once (Linux serial drivers that know the flag).
    bool lowLatency() const { return m_lowLatency; }

private:
    void onError(QSerialPort::SerialPortError error);
    void askForLowLatency();

    QSerialPort m_port;
    QString m_lostReason;
    bool m_lowLatency = false;
};

} // namespace stelvar
