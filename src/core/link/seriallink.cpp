#include "link/seriallink.h"

#include "bytes.h"
#include "link/encodings.h"
#include "link/qtserialport.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSerialPortInfo>

namespace stelvar {

void LinkObserver::traceLine(const QString&) {}

void LinkObserver::report(const Message& message) {
    qWarning().noquote() << (message.caption.isEmpty() ? QString() : message.caption + ": ") +
                                message.text;
}

namespace {
LinkObserver g_unwatched;
}

SerialLink::SerialLink(QObject* parent)
    : QObject(parent), m_factory([](const QString&) { return makeDefaultPort(); }),
      m_observer(&g_unwatched) {}

SerialLink::~SerialLink() = default;

std::unique_ptr<SerialPortIo> SerialLink::makeDefaultPort() {
    return std::make_unique<QtSerialPortIo>();
}

void SerialLink::setPortFactory(PortFactory factory) {
    m_factory = factory ? std::move(factory) : [](const QString&) { return makeDefaultPort(); };
}

void SerialLink::setObserver(LinkObserver* observer) {
    m_observer = observer ? observer : &g_unwatched;
}

QStringList SerialLink::availablePorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QStringList SerialLink::portNames() const {
    return availablePorts() + m_extraPortNames;
}

bool SerialLink::isOpen() const {
    return m_port && m_port->isOpen();
}

bool SerialLink::open(const QByteArray& portName) {
    if (portName == "none") {
        m_observer->report(infoMessage(QStringLiteral("You need to choose a COM post first"),
                                       QStringLiteral("Reply")));
        return true;
    }
    const QString name = fromBytes(portName);
    if (!isOpen()) {
        // A port for another name (or a lost one) is replaced; an open port is left alone.
        m_deviceName = name;
        m_port = m_factory(name);
        QString error;
        if (!m_port || !m_port->open(name, &error)) {
            m_port.reset();
            m_observer->report(
                plainMessage(QStringLiteral("COMPort choosen") + name + QLatin1Char(' ') + error));
            return false;
        }
    }
    emit portOpened(m_deviceName);
    return true;
}

bool SerialLink::close() {
    if (m_port)
        m_port->close();
    return false;
}

QString SerialLink::takeLostReason() {
    if (!m_port || m_port->isOpen() || m_port->lostReason().isEmpty())
        return {};
    // The port object goes, so the loss is reported once and later sends find no open port.
    const QString reason = m_port->lostReason();
    m_port.reset();
    emit portLost(m_deviceName);
    return reason;
}

void SerialLink::checkLost() {
    const QString reason = takeLostReason();
    if (!reason.isEmpty())
        m_observer->report(plainMessage(QStringLiteral("Connection to ") + m_deviceName +
                                        QStringLiteral(" lost: ") + reason));
}

void SerialLink::send(const QByteArray& bytes) {
    checkLost();
    // A port that is not open (none chosen, the open failed, or it went away) takes
    // nothing; that was reported when it happened.
    if (!isOpen())
        return;
    QString error;
    if (!m_port->write(bytes, &error)) {
        // A write that lost the port reports the loss here, once.
        const QString lost = takeLostReason();
        m_observer->report(
            plainMessage(QStringLiteral("Cloud not send") + (lost.isEmpty() ? error : lost)));
    }
}

QByteArray SerialLink::receive() {
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    checkLost();
    // Nothing can arrive on a port that is not open: no need to sit out the window.
    while (isOpen()) {
        while (m_port->bytesWaiting() > 0) {
            char c = 0;
            if (!m_port->readByte(&c)) {
                m_observer->report(plainMessage(QStringLiteral("exception Laufzeit:") +
                                                QString::number(timer.elapsed()) +
                                                QStringLiteral("msec")));
                break;
            }
            received.append(c);
        }
        const qsizetype cr = received.indexOf('\r');
        if (cr >= 0 && cr == received.size() - 1)
            break;
        if (isCompleteAnswer(received))
            break;
        // Wait for the next byte rather than sleeping fixed steps, so the window ends with
        // the answer's last byte.
        const qint64 left = ReceiveWindowMs - timer.elapsed();
        if (left <= 0)
            break;
        m_port->waitForByte(int(left));
        checkLost();
    }
    return received;
}

} // namespace stelvar
