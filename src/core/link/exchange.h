#pragma once
// The command exchange of one editor: the plain send (its answer judged by the caller), the
// acknowledged send with its retries, script mode, and the trace lines, bound to the editor's
// board address and port flag and to its family's profile.
//
// An exchange is used on the link thread, by one job at a time; the editor sets its address
// and port flag only while none of its jobs runs.

#include "link/profile.h"
#include "link/seriallink.h"
#include "outcome.h"

#include <QByteArray>
#include <QString>

namespace stelvar {

class Exchange {
public:
    // Receive windows in a row without a single byte after which a job takes the board for
    // gone: about three seconds, three acknowledged commands with all their attempts.
    static constexpr int SilentWindowLimit = 12;

    Exchange(SerialLink& link, const ExchangeProfile& profile);

    const ExchangeProfile& profile() const { return m_profile; }
    SerialLink& link() const { return m_link; }

    // The board: bus address 0..255 and its three digits (018).
    qint32 address() const { return m_address; }
    const QByteArray& addressText() const { return m_addressText; }
    void setAddress(qint32 address);
    // The address of a chosen catalog line (255 when the line starts with no number).
    void setAddressFromLine(const QByteArray& line);

    // The editor's port flag: what its last open or close of the port returned.
    bool portOpen = false;

    // Sends command and returns the answer as it came, possibly empty or incomplete. With a
    // one-window profile nothing is sent (and nothing traced) while the port flag is false.
    QByteArray send(const QByteArray& command);
    // Sends command until the board acknowledges it (the profile's number of attempts; sent
    // whatever the port flag says). With a script file the command becomes a line of that
    // file instead and counts as acknowledged.
    bool sendAcknowledged(const QByteArray& command, const QString& scriptFile = {});
    // The bus scan's quick look whether a board answers command (see SerialLink::probe),
    // traced like any exchange: its line shows the stray bytes taken in front of the command,
    // then what came after it. It does not count as a command of the job; sent whatever the
    // port flag says, nothing once the job is halted.
    SerialLink::ProbeHeard probe(const QByteArray& command, int firstByteMs);

    // The user stopped the job, a script file could not be written, the port went away, or
    // the board has been silent for SilentWindowLimit receive windows: every further command
    // is skipped (the plain send answers empty, the acknowledged send fails), the closing one
    // too.
    bool halted() const;
    bool cancelled() const;
    bool boardSilent() const { return m_silentWindows >= SilentWindowLimit; }
    // The port went away during this job; that was reported when it happened.
    bool portLostInJob() const;
    // Starts a job afresh: forgets a script error, the silence and the lost port of the job
    // before.
    void beginJob();
    // The file system's text when the script export failed, else empty.
    const QString& scriptError() const { return m_scriptError; }

    // The outcome of a transfer that sent its commands: cancelled when the user stopped it,
    // failure without a message of its own when the port went away (the user has been told),
    // the script file's error when the export failed, failure when fail is set, else success.
    Outcome finish(bool fail, const QString& failureText) const;

private:
    QByteArray collect(int deadlineMs, int sleepMs);
    void trace(const QByteArray& sent, const QByteArray& received);
    void commandDone();
    void noteAnswer(const QByteArray& answer);

    SerialLink& m_link;
    const ExchangeProfile& m_profile;
    qint32 m_address = 255;
    QByteArray m_addressText = "255";
    QString m_scriptError;
    int m_silentWindows = 0;
    int m_lossesAtStart = 0;
};

} // namespace stelvar
