#pragma once
// A board command's link: a serial link of its own on the main thread with the family's
// exchange for the board, watched by the command line (progress on a terminal, the trace
// file, the link's messages on standard error, Ctrl+C). The stand-in board a command uses
// where no board is attached is in memoryblocks.h.

#include "catalog.h"
#include "cli.h"
#include "family.h"
#include "link/exchange.h"
#include "link/linkobserver.h"
#include "link/seriallink.h"
#include "memoryblocks.h"
#include "servicehistory.h"
#include "tracefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <functional>
#include <optional>

namespace stelvar::cli {

using Transfer = std::function<Outcome(Exchange& ex)>;

class BoardSession final : public LinkObserver {
public:
    BoardSession(Console& console, const FamilyDescriptor& family, const BoardRef& board);
    ~BoardSession() override;
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    // Writes the trace lines of the session into path (replacing the file), each after the
    // time. False with the file system's text.
    bool traceTo(const QString& path, QString* error);

    // Opens the port and reads the serial number and revision, as an editor's activation
    // does. False once the reason was said on standard error.
    bool open(const QByteArray& port);
    const QByteArray& serialNumber() const { return m_serialNumber; }
    char revision() const { return m_revision; } // '\0': the board told none
    // "Serial number: S0970" and, where the family has one, "Revision: V".
    QStringList identityLines() const;

    // Runs one transfer; on a terminal its progress (title, percent and commands done) shows
    // on standard error.
    Outcome run(const QString& title, int commands, const Transfer& transfer);

    Exchange& exchange() { return m_exchange; }
    const QByteArray& port() const { return m_port; }
    // The trace of the last run, each line with the time it came in.
    const QList<TimedTraceLine>& runTrace() const { return m_runTrace; }
    // What the link told on standard error during the last run (the port that went away).
    const QStringList& runReports() const { return m_runReports; }

private:
    bool cancelled() const override;
    void commandDone() override;
    void traceLine(const QString& line) override;
    void report(const Message& message) override;
    void showProgress(bool last);

    Console& m_console;
    const FamilyDescriptor& m_family;
    SerialLink m_link;
    Exchange m_exchange;
    QFile m_trace;
    QByteArray m_port;
    QList<TimedTraceLine> m_runTrace;
    QStringList m_runReports;
    QByteArray m_serialNumber;
    char m_revision = '\0';
    QString m_title;
    int m_total = 0;
    int m_done = 0;
    bool m_progressShown = false;
    QElapsedTimer m_sinceProgress;
};

// Starts a board command: the trace file when one is asked for, then the port and the serial
// number. The exit code when that failed (said on standard error), else none.
std::optional<int> openSession(Console& console, BoardSession& session, const QByteArray& port,
                               const QString& tracePath);

// What a write to a board leaves in the service history, as the editors record it: the
// session's board and port, the image written, how the write ended (with its read-back, where
// there was one), the message the user was told of that, and the trace of the write and its
// read-back. Recorded once nothing more can change the outcome. A history that cannot be
// written is said on standard error; the command's exit code stays.
struct WriteRecord {
    WriteKind kind = WriteKind::Full;
    QByteArray image;
    QByteArray serialNumber;
    char revision = '\0';
    int testSet = -1;
    Status status = Status::Ok;
    QString message;
    QList<TimedTraceLine> trace;
};
void recordWrite(Console& console, const BoardSession& session, const FamilyDescriptor& family,
                 const BoardRef& board, const WriteRecord& write);

// The exit code of a transfer's outcome: its message (or cancelText) on standard error
// unless it went through.
int exitCodeOf(Console& console, const Outcome& outcome, const QString& cancelText);

} // namespace stelvar::cli
