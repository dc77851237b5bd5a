#pragma once
// The command exchange of one editor: SendRS, SendRS_OK and the trace (MemoRS), bound to
// the editor's board address and port flag, with its family's profile.

#include "link/profile.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace stelvar {

class SerialLink;

// Lets a running transfer be watched and stopped between commands.
class TransferControl {
public:
    virtual ~TransferControl() = default;
    virtual bool cancelled() const = 0;
    virtual void commandDone() = 0;
};

class Exchange : public QObject {
    Q_OBJECT
public:
    Exchange(SerialLink& link, const FamilyProfile& profile, QObject* parent = nullptr);

    const FamilyProfile& profile() const { return m_profile; }
    SerialLink& link() { return m_link; }

    // Link state of the editor.
    qint32 Adress = 255;
    QByteArray AdressStr = "255";
    bool RSIsOpen = false;
    // Derives Adress and AdressStr from the chosen catalog line.
    void setAddressFromModulName(const QByteArray& line);
    void setAddress(qint32 adress);

    QByteArray SendRS(const QByteArray& s);
    bool SendRS_OK(const QByteArray& s, const QString& confFile = {});
    void MemoRSWrite(const QByteArray& sendStr, const QByteArray& receiveStr);
    static QString TraceLine(const QByteArray& sendStr, const QByteArray& receiveStr);

    // The trace, oldest line first; cleared to the family's initial line.
    const QStringList& trace() const { return m_trace; }
    void clearTrace();

    // A transfer installs its control for its duration (nullptr afterwards).
    // Installing a control (or nullptr) also clears an earlier halt.
    void setTransferControl(TransferControl* control);
    TransferControl* transferControl() const { return m_control; }
    // True while a transfer runs and its user asked to stop.
    bool cancelled() const { return m_control && m_control->cancelled(); }
    // Cancelled, or a script export hit a file error: every further command of the
    // transfer is skipped (SendRS answers empty, SendRS_OK false), the closing one too.
    bool halted() const { return m_halted || cancelled(); }
    bool scriptFailed() const { return m_halted; }

signals:
    void traceLineAppended(const QString& line);
    void traceOldestLineRemoved();
    void traceCleared();

private:
    QByteArray collect(int deadlineMs, int sleepMs, bool processEventsAfterPart);
    void commandDone();

    SerialLink& m_link;
    const FamilyProfile& m_profile;
    QStringList m_trace;
    TransferControl* m_control = nullptr;
    bool m_halted = false;
};

} // namespace stelvar
