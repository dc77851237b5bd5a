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
    m_sendFailureReported = false;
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
        m_unsettled = false;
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
    if (m_port && m_port->isOpen()) {
        m_port->close();
        emit portClosed(m_deviceName);
    }
    return false;
}

QString SerialLink::takeLostReason() {
    if (!m_port || m_port->isOpen() || m_port->lostReason().isEmpty())
        return {};
    // The port object goes, so the loss is reported once and later sends find no open port.
    const QString reason = m_port->lostReason();
    m_port.reset();
    ++m_losses;
    emit portLost(m_deviceName);
    return reason;
}

void SerialLink::checkLost() {
    const QString reason = takeLostReason();
    if (!reason.isEmpty())
        m_observer->report(plainMessage(QStringLiteral("Connection to ") + m_deviceName +
                                        QStringLiteral(" lost: ") + reason));
}

void SerialLink::settle() {
    // An answer that missed its window may still be on its way: wait until nothing has come
    // for a while (at most one receive window) and drop what came.
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    while (isOpen()) {
        const qint64 left = qMin(QuietMs - quiet.elapsed(), ReceiveWindowMs - total.elapsed());
        if (left <= 0)
            break;
        if (m_port->waitForByte(int(left))) {
            m_port->discardInput();
            quiet.restart();
        }
        checkLost();
    }
}

void SerialLink::send(const QByteArray& bytes) {
    checkLost();
    // A port that is not open (none chosen, the open failed, or it went away) takes
    // nothing; that was reported when it happened.
    if (!isOpen())
        return;
    m_listenToQuiet = std::exchange(m_unsettled, false);
    if (m_listenToQuiet)
        settle();
    // Bytes on the line now came before this command: the rest of an answer that came twice,
    // noise. Its window then makes sure of the answer.
    if (isOpen() && m_port->discardInput() > 0)
        m_listenToQuiet = true;
    checkLost();
    write(bytes);
}

void SerialLink::write(const QByteArray& bytes) {
    if (!isOpen())
        return;
    QString error;
    if (!m_port->write(bytes, &error)) {
        // A write that lost the port reports the loss here, once; another failure is
        // reported once a job rather than for every command.
        const QString lost = takeLostReason();
        if (!lost.isEmpty() || !m_sendFailureReported)
            m_observer->report(
                plainMessage(QStringLiteral("Cloud not send") + (lost.isEmpty() ? error : lost)));
        m_sendFailureReported = true;
    }
}

QByteArray SerialLink::receive() {
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer quiet; // since the last byte came
    quiet.start();
    checkLost();
    const bool listen = std::exchange(m_listenToQuiet, false);
    bool done = false;
    // Nothing can arrive on a port that is not open: no need to sit out the window.
    while (isOpen()) {
        const qsizetype before = received.size();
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
        if (received.size() > before)
            quiet.restart();
        const bool complete = endsAnswerWindow(listen ? lastAnswer(received) : received);
        // Listening, a complete answer still waits for the line to go quiet: the answer of
        // an earlier try may come first, the one to this command after it.
        if (complete && (!listen || quiet.elapsed() >= QuietMs)) {
            done = true;
            break;
        }
        // Wait for the next byte rather than sleeping fixed steps, so the window ends with
        // the answer's last byte.
        qint64 left = ReceiveWindowMs - timer.elapsed();
        if (complete)
            left = qMin(left, QuietMs - quiet.elapsed());
        if (left <= 0)
            break;
        m_port->waitForByte(int(left));
        checkLost();
    }
    if (listen)
        received = lastAnswer(received);
    // A window that ended without a whole answer leaves the line unsettled: the answer (or
    // the rest of one that a damaged byte cut short) may still come, and must not be taken
    // for the next command's.
    m_unsettled = isOpen() && !(done && wholeAnswerStart(received) >= 0);
    return received;
}

QByteArray SerialLink::takeWaiting() {
    // Bytes the driver holds and the port has not fetched yet count too.
    QByteArray taken;
    while (isOpen() && m_port->waitForByte(0)) {
        char c = 0;
        while (m_port->bytesWaiting() > 0 && m_port->readByte(&c))
            taken.append(c);
    }
    return taken;
}

SerialLink::ProbeHeard SerialLink::probe(const QByteArray& command, int firstByteMs) {
    ProbeHeard heard;
    checkLost();
    if (!isOpen())
        return heard;
    heard.before = takeWaiting();
    write(command);
    checkLost();
    QElapsedTimer window;
    window.start();
    QElapsedTimer sinceByte; // since the command, then since the last byte
    sinceByte.start();
    bool whole = false;
    while (isOpen()) {
        const QByteArray part = takeWaiting();
        if (!part.isEmpty()) {
            heard.after += part;
            sinceByte.restart();
        }
        // A whole answer at the end of what came ends the probe; so does the end the receive
        // window knows (first ETX plus two), which a damaged answer may bring early.
        whole = wholeAnswerStart(heard.after) >= 0;
        if (whole || endsAnswerWindow(heard.after))
            break;
        const qint64 left =
            qMin(firstByteMs - sinceByte.elapsed(), ReceiveWindowMs - window.elapsed());
        if (left <= 0)
            break;
        m_port->waitForByte(int(left));
        checkLost();
    }
    m_listenToQuiet = false;
    m_unsettled = isOpen() && !whole && heard.heardAnything();
    return heard;
}

QByteArray SerialLink::listenFor(int ms) {
    QByteArray heard;
    QElapsedTimer timer;
    timer.start();
    checkLost();
    while (isOpen()) {
        heard += takeWaiting();
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            break;
        m_port->waitForByte(int(left));
        checkLost();
    }
    m_unsettled = false;
    m_listenToQuiet = false;
    return heard;
}

} // namespace stelvar
