#include "link/qtserialport.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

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
    askForLowLatency();
    return true;
}

void QtSerialPortIo::askForLowLatency() {
#ifdef Q_OS_LINUX
    // USB serial adapters hold received bytes back for up to 16 ms before they hand them on,
    // which alone would double the time of a full write. The low-latency flag asks the driver
    // to pass them on at once; a port that does not know the flag (a pseudo-terminal) works
    // as it is.
    const int fd = int(m_port.handle());
    serial_struct serial{};
    if (fd >= 0 && ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && !(serial.flags & ASYNC_LOW_LATENCY)) {
        serial.flags |= ASYNC_LOW_LATENCY;
        m_lowLatency = ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
    } else {
        m_lowLatency = fd >= 0 && (serial.flags & ASYNC_LOW_LATENCY);
    }
#endif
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

qint64 QtSerialPortIo::discardInput() {
    if (!m_port.isOpen())
        return 0;
    // Bytes the driver has and the port has not fetched yet count too.
    m_port.waitForReadyRead(0);
    if (m_port.error() == QSerialPort::TimeoutError)
        m_port.clearError();
    if (!m_port.isOpen())
        return 0;
    const qint64 dropped = m_port.bytesAvailable();
    m_port.clear(QSerialPort::Input);
    return dropped;
}

bool QtSerialPortIo::readByte(char* byte) {
    return m_port.isOpen() && m_port.getChar(byte);
}

} // namespace stelvar
