#include "link/exchange.h"

#include "link/encodings.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"

#include <QElapsedTimer>
#include <QThread>

namespace stelvar {

Exchange::Exchange(SerialLink& link, const ExchangeProfile& profile)
    : m_link(link), m_profile(profile), m_lossesAtStart(link.lossCount()) {}

void Exchange::beginJob() {
    m_scriptError.clear();
    m_silentWindows = 0;
    m_lossesAtStart = m_link.lossCount();
}

bool Exchange::portLostInJob() const {
    return m_link.lossCount() != m_lossesAtStart;
}

void Exchange::setAddress(qint32 address) {
    m_address = address;
    m_addressText = stelvar::addressText(address);
}

void Exchange::setAddressFromLine(const QByteArray& line) {
    setAddress(addressFromLine(line));
}

bool Exchange::cancelled() const {
    return m_link.observer().cancelled();
}

bool Exchange::halted() const {
    return !m_scriptError.isEmpty() || cancelled() || boardSilent() || portLostInJob();
}

Outcome Exchange::finish(bool fail, const QString& failureText) const {
    if (cancelled())
        return Outcome::cancelled();
    if (portLostInJob())
        return Outcome::failure({});
    if (!m_scriptError.isEmpty())
        return Outcome::failure(errorMessage(m_scriptError));
    if (fail)
        return Outcome::failure(errorMessage(failureText));
    return Outcome::success();
}

void Exchange::commandDone() {
    m_link.observer().commandDone();
}

void Exchange::noteAnswer(const QByteArray& answer) {
    // Only a window on an open port tells of the board; a port that is not open was
    // reported when it happened.
    if (!m_link.isOpen())
        return;
    m_silentWindows = answer.isEmpty() ? m_silentWindows + 1 : 0;
}

void Exchange::trace(const QByteArray& sent, const QByteArray& received) {
    m_link.observer().traceLine(traceLine(sent, received));
}

QByteArray Exchange::collect(int deadlineMs, int sleepMs) {
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    // At least one receive window, however short the deadline: an answer left on the line
    // would otherwise be taken as the next command's.
    do {
        const QByteArray part = m_link.receive();
        if (part.isEmpty()) {
            // With no open port nothing will come; don't sit out the deadline.
            if (!m_link.isOpen())
                break;
            QThread::msleep(static_cast<unsigned long>(sleepMs));
        }
        answer += part;
    } while (timer.elapsed() < deadlineMs && !isCompleteAnswer(answer) && !cancelled());
    return answer;
}

QByteArray Exchange::send(const QByteArray& command) {
    if (halted())
        return {};
    QByteArray answer;
    if (m_profile.plainSend == PlainSend::OneWindow) {
        if (!portOpen)
            return answer;
        m_link.send(command);
        answer = m_link.receive();
    } else {
        m_link.send(command);
        answer = collect(m_profile.collectDeadlineMs, m_profile.collectSleepMs);
    }
    noteAnswer(answer);
    // The trace shows what came, noise and all; the caller gets the answer.
    trace(command, answer);
    commandDone();
    return answerIn(answer);
}

SerialLink::ProbeHeard Exchange::probe(const QByteArray& command, int firstByteMs) {
    if (halted())
        return {};
    const SerialLink::ProbeHeard heard = m_link.probe(command, firstByteMs);
    trace(command, heard.before + heard.after);
    return heard;
}

bool Exchange::sendAcknowledged(const QByteArray& command, const QString& scriptFile) {
    if (halted())
        return false;
    if (!scriptFile.isEmpty()) {
        // Script mode: the command becomes a line of the file; nothing is sent or traced.
        QString error;
        if (!appendScriptLine(command, scriptFile, &error)) {
            m_scriptError = error; // a file error ends the export
            return false;
        }
        commandDone();
        return true;
    }
    bool acknowledged = false;
    for (int attempt = 0; !acknowledged && attempt < m_profile.acknowledgedAttempts; ++attempt) {
        // A stop asked for between two attempts (or a board gone silent, a port gone away)
        // ends the command; it counts as not taken.
        if (attempt > 0 && halted())
            break;
        m_link.send(command);
        const QByteArray answer =
            collect(m_profile.acknowledgedDeadlineMs, m_profile.acknowledgedSleepMs);
        noteAnswer(answer);
        trace(command, answer);
        acknowledged = isOkAnswer(answerIn(answer));
    }
    commandDone();
    return acknowledged;
}

} // namespace stelvar
