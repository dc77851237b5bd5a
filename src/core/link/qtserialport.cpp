#include "link/qtserialport.h"

namespace stelvar {

QtSerialPortIo::QtSerialPortIo() {
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError e) { onError(e); });
}

void QtSerialPortIo::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError: // a wait that ran out; the port is fine
    case QSerialPort::OpenError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
        return;
    default:
        break;
    }
    // An unplugged adapter or a far end that hung up makes QSerialPort report read and
    // resource errors over and over; close at the first one and remember why.
    if (m_port.isOpen()) {
        m_lostReason = m_port.errorString();
        m_port.close();
    }
}

bool QtSerialPortIo::open(const QString& name, QString* error) {
    if (m_port.isOpen())
        return true;
    m_lostReason.clear();
    m_port.setPortName(name);
    m_port.setBaudRate(QSerialPort::Baud38400);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port.errorString();
        m_port.clearError();
        return false;
    }
    // Bytes that arrived before the open are still readable; they belong to nobody.
    m_port.clear();
    return true;
}

void QtSerialPortIo::close() {
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialPortIo::isOpen() const {
    return m_port.isOpen();
}

bool QtSerialPortIo::write(const QByteArray& bytes, QString* error) {
    const auto fail = [&] {
        if (error)
            *error = m_lostReason.isEmpty() ? m_port.errorString() : m_lostReason;
        return false;
    };
    if (!m_port.isOpen())
        return fail();
    if (m_port.write(bytes) != bytes.size())
        return fail();
    // Hand everything to the device now rather than on the next event-loop turn.
    while (m_port.isOpen() && m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(1000))
            return fail();
    }
    return m_port.isOpen() || fail();
}

qint64 QtSerialPortIo::bytesWaiting() {
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

bool QtSerialPortIo::waitForByte(int timeoutMs) {
    if (!m_port.isOpen())
        return false;
    if (m_port.bytesAvailable() > 0)
        return true;
    const bool ready = m_port.waitForReadyRead(timeoutMs);
    if (m_port.error() == QSerialPort::TimeoutError)
        m_port.clearError();
    return ready && m_port.bytesAvailable() > 0;
}

bool QtSerialPortIo::readByte(char* byte) {
    return m_port.isOpen() && m_port.getChar(byte);
}

} // namespace stelvar
