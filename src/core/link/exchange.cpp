#include "link/exchange.h"

#include "bytes.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

namespace stelvar {

Exchange::Exchange(SerialLink& link, const FamilyProfile& profile, QObject* parent)
    : QObject(parent), m_link(link), m_profile(profile) {
    clearTrace();
}

void Exchange::setAddress(qint32 adress) {
    Adress = adress;
    AdressStr = AddressText(adress);
}

void Exchange::setAddressFromModulName(const QByteArray& line) {
    setAddress(AddressFromModulName(line));
}

void Exchange::setTransferControl(TransferControl* control) {
    m_control = control;
    m_halted = false;
}

void Exchange::commandDone() {
    if (m_control)
        m_control->commandDone();
}

QByteArray Exchange::collect(int deadlineMs, int sleepMs, bool processEventsAfterPart) {
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < deadlineMs && !IsCompleteAnswer(answer)) {
        const QByteArray part = m_link.SerMainReceive();
        if (part.isEmpty()) {
            // With no open port nothing will come; don't sit out the deadline.
            if (!m_link.isOpen())
                break;
            QThread::msleep(static_cast<unsigned long>(sleepMs));
        }
        answer += part;
        if (processEventsAfterPart && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    return answer;
}

QByteArray Exchange::SendRS(const QByteArray& s) {
    if (halted())
        return {};
    QByteArray answer;
    if (m_profile.sendRs == SendRsVariant::A) {
        if (!RSIsOpen)
            return answer;
        m_link.SerMainSend(s);
        answer = m_link.SerMainReceive();
    } else {
        m_link.SerMainSend(s);
        answer = collect(m_profile.collectDeadlineMs, m_profile.collectSleepMs, false);
    }
    MemoRSWrite(s, answer);
    commandDone();
    return answer;
}

bool Exchange::SendRS_OK(const QByteArray& s, const QString& confFile) {
    if (halted())
        return false;
    if (!confFile.isEmpty()) {
        // Script mode: the command becomes a line of the file; nothing is sent or traced.
        if (!WriteConfFile(s, confFile, false)) {
            m_halted = true; // a file error ends the export
            return false;
        }
        commandDone();
        return true;
    }
    bool acknowledged = false;
    for (int attempt = 0; !acknowledged && attempt < m_profile.okAttempts; ++attempt) {
        m_link.SerMainSend(s);
        const QByteArray answer = collect(m_profile.okDeadlineMs, m_profile.okSleepMs, true);
        MemoRSWrite(s, answer);
        acknowledged = IsOkAnswer(answer);
    }
    commandDone();
    return acknowledged;
}

QString Exchange::TraceLine(const QByteArray& sendStr, const QByteArray& receiveStr) {
    const auto render = [](const QByteArray& text) {
        QString out;
        for (const char ch : text) {
            const auto code = static_cast<quint8>(ch);
            if (code <= 13)
                out += QLatin1Char('<') + QString::number(code).rightJustified(3, QLatin1Char('0')) +
                       QLatin1Char('>');
            else
                out += QChar(code); // Latin-1
        }
        return out;
    };
    return QStringLiteral("out: ") + render(sendStr) + QStringLiteral(" in: ") + render(receiveStr);
}

void Exchange::MemoRSWrite(const QByteArray& sendStr, const QByteArray& receiveStr) {
    const QString line = TraceLine(sendStr, receiveStr);
    // A rolling window keeps the newest lines; the SensorInterface2 trace keeps them all.
    if (m_profile.traceLines > 0 && m_trace.size() >= m_profile.traceLines) {
        m_trace.removeFirst();
        emit traceOldestLineRemoved();
    }
    m_trace.append(line);
    emit traceLineAppended(line);
}

void Exchange::clearTrace() {
    m_trace.clear();
    if (m_profile.initialTrace && *m_profile.initialTrace)
        m_trace.append(QString::fromLatin1(m_profile.initialTrace));
    emit traceCleared();
}

} // namespace stelvar
