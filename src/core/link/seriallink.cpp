#include "link/seriallink.h"

#include "bytes.h"
#include "link/qtserialport.h"
#include "userdialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPortInfo>
#include <QThread>

namespace stelvar {

SerialLink::SerialLink(TConf& conf, QObject* parent)
    : QObject(parent), m_conf(conf), m_factory([](const QString&) { return makeDefaultPort(); }) {}

SerialLink::~SerialLink() = default;

std::unique_ptr<SerialPortIo> SerialLink::makeDefaultPort() {
    return std::make_unique<QtSerialPortIo>();
}

void SerialLink::setPortFactory(PortFactory factory) {
    m_factory = factory ? std::move(factory) : [](const QString&) { return makeDefaultPort(); };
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

void SerialLink::processEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool SerialLink::isOpen() const {
    return m_port && m_port->isOpen();
}

bool SerialLink::SerialOpen() {
    bool result = true;
    if (m_conf.ActCom == "none") {
        showInfo(QStringLiteral("You need to choose a COM post first"), QStringLiteral("Reply"));
        return result;
    }
    processEvents();
    const QString name = fromBytes(m_conf.ActCom);
    if (!isOpen()) {
        // A port for another name (or a lost one) is replaced; an open port is left alone.
        m_deviceName = name;
        m_port = m_factory(name);
        QString error;
        if (!m_port || !m_port->open(name, &error)) {
            showPlain(QStringLiteral("COMPort choosen") + name + QLatin1Char(' ') + error);
            result = false;
        }
    }
    if (result) {
        processEvents();
        emit titleRequested(QStringLiteral("Stelvar  (") + m_deviceName + QLatin1Char(')'));
    }
    processEvents();
    return result;
}

bool SerialLink::SerialClose() {
    if (m_port)
        m_port->close();
    processEvents();
    return false;
}

QString SerialLink::takeLostReason() {
    if (!m_port || m_port->isOpen() || m_port->lostReason().isEmpty())
        return {};
    // The port object goes, so the loss is reported once and later sends find no open port.
    const QString reason = m_port->lostReason();
    m_port.reset();
    return reason;
}

void SerialLink::checkLost() {
    const QString reason = takeLostReason();
    if (!reason.isEmpty())
        showPlain(QStringLiteral("Connection to ") + m_deviceName + QStringLiteral(" lost: ") +
                  reason);
}

void SerialLink::SerMainSend(const QByteArray& sOut) {
    processEvents();
    checkLost();
    // A port that is not open (none chosen, the open failed, or it went away) takes
    // nothing; that was reported when it happened.
    if (isOpen()) {
        QString error;
        if (!m_port->write(sOut, &error)) {
            // A write that lost the port reports the loss here, once.
            const QString lost = takeLostReason();
            showPlain(QStringLiteral("Cloud not send") + (lost.isEmpty() ? error : lost));
        }
    }
    processEvents();
}

QByteArray SerialLink::SerMainReceive() {
    QByteArray received;
    bool ready = false;
    QElapsedTimer timer;
    timer.start();
    processEvents();
    checkLost();
    // Nothing can arrive on a port that is not open: no need to sit out the window.
    while (isOpen() && timer.elapsed() <= TimeOutMS && !ready) {
        // Window events handled meanwhile may have lost the port: look again each time.
        while (isOpen() && m_port->bytesWaiting() > 0) {
            char c = 0;
            if (!m_port->readByte(&c)) {
                showPlain(QStringLiteral("exception Laufzeit:") +
                          QString::number(timer.elapsed()) + QStringLiteral("msec"));
                break;
            }
            received.append(c);
            processEvents();
        }
        processEvents();
        const qsizetype cr = received.indexOf('\r');
        const qsizetype etx = received.indexOf('\3');
        if (cr >= 0 && cr == received.size() - 1)
            ready = true;
        else if (etx >= 0 && etx == received.size() - 3)
            ready = true;
        if (!ready) {
            // Wait for the next byte instead of sleeping fixed steps, so the window ends
            // with the answer's last byte; window events get a turn at least every 10 ms.
            const qint64 left = TimeOutMS - timer.elapsed();
            if (left <= 0 || !isOpen())
                break;
            m_port->waitForByte(int(qMin<qint64>(left, ByteWaitSliceMs)));
            checkLost();
        }
    }
    processEvents();
    return received;
}

} // namespace stelvar
