/*
 * Runs a single-board command over a SerialLink owned by the session, through an Exchange bound to
 * that link with the family's profile. The session observes its own link. The steps go in this
 * order: the constructor sets the address, traceTo optionally opens the trace, open opens the port
 * and reads the serial number through run, each later transfer goes through run, and the
 * destructor closes the port. The stop flag is set by requestStop and read by cancelled, here and
 * in JobWatch. Each run clears the progress state, the run trace and the reports, so runTrace and
 * runReports cover only the last run.
 */
#include "session.h"

#include "bytes.h"
#include "link/boardmemory.h"
#include "sim/simport.h"
#include "tracefile.h"

#include <QTime>
#include <atomic>

namespace stelvar::cli {

namespace {

// The flag is atomic because requestStop is called from main's SIGINT handler. It is never
// cleared, so after Ctrl+C every later cancelled() returns true.
std::atomic<bool> g_stopRequested{false};

// Progress is redrawn at most this often, and once more when the transfer ends.
constexpr int ProgressIntervalMs = 100;

} // namespace

void requestStop() {
    g_stopRequested = true;
}

bool stopRequested() {
    return g_stopRequested.load();
}

BoardSession::BoardSession(Console& console, const FamilyDescriptor& family, const BoardRef& board)
    : m_console(console), m_family(family), m_exchange(m_link, *family.profile) {
    addSimulatorPort(m_link);
    m_link.setObserver(this);
    m_exchange.setAddress(board.address);
}

BoardSession::~BoardSession() {
    // The exchange keeps the result of close as its port-open state.
    m_exchange.portOpen = m_link.close();
    m_link.setObserver(nullptr);
}

bool BoardSession::traceTo(const QString& path, QString* error) {
    m_trace.setFileName(path);
    if (!m_trace.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = m_trace.errorString();
        return false;
    }
    return true;
}

bool BoardSession::open(const QByteArray& port) {
    // A port that cannot be opened is said by the link, as in the editors.
    m_port = port;
    // The port counts as open only when open succeeds and the link also reports being open.
    m_exchange.portOpen = m_link.open(port) && m_link.isOpen();
    if (!m_exchange.portOpen)
        return false;
    char revision = '\0';
    SerialNumberRead read;
    // The read is announced as two commands for the progress line. A cancelled exchange turns the
    // outcome into a cancellation, whatever the read returned.
    Outcome o = run(QStringLiteral("Reading serial number"), 2, [&](Exchange& ex) {
        read = readSerialNumber(ex, revision);
        return ex.cancelled() ? Outcome::cancelled() : read.outcome;
    });
    // A script goes over many boards and ports: the family's message names which one failed.
    if (o.failed() && !o.message.isEmpty())
        o.message.text +=
            (read.answered ? QStringLiteral(": board %1 on %2 gave no answer that could be read")
                           : QStringLiteral(": board %1 did not answer on %2"))
                .arg(fromBytes(m_exchange.addressText()), fromBytes(port));
    // exitCodeOf has already complained on failure. The serial number and revision are kept only
    // on success.
    if (exitCodeOf(m_console, o, QStringLiteral("Transfer cancelled.")) != Success)
        return false;
    m_serialNumber = read.serial;
    m_revision = revision;
    return true;
}

QStringList BoardSession::identityLines() const {
    QStringList lines{QStringLiteral("Serial number: ") + fromBytes(m_serialNumber)};
    if (m_family.profile->serialHasRevision)
        lines << QStringLiteral("Revision: ") +
                     (m_revision ? fromBytes(QByteArray(1, m_revision)) : QStringLiteral("-"));
    return lines;
}

Outcome BoardSession::run(const QString& title, int commands, const Transfer& transfer) {
    m_title = title;
    m_total = commands;
    m_done = 0;
    // Each run starts its progress, timer, trace and reports from nothing, so no values carry over
    // from the previous run.
    m_progressShown = false;
    m_sinceProgress.invalidate();
    m_runTrace.clear();
    m_runReports.clear();
    m_exchange.beginJob();
    const Outcome o = transfer(m_exchange);
    // The closing draw and newline happen only when a progress line was shown, that is, only on a
    // terminal.
    if (m_progressShown) {
        showProgress(true);
        m_console.err << '\n';
        m_console.err.flush();
    }
    return o;
}

bool BoardSession::cancelled() const {
    return g_stopRequested.load();
}

void BoardSession::commandDone() {
    ++m_done;
    if (m_console.progress &&
        (!m_sinceProgress.isValid() || m_sinceProgress.elapsed() >= ProgressIntervalMs))
        showProgress(false);
}

void BoardSession::showProgress(bool last) {
    // Using the larger of the two keeps the percentage at 100 or below when more commands run than
    // were announced: with total 2 and done 3, the line shows 3/3 at 100%.
    const int total = qMax(m_total, m_done);
    // A total of zero shows 100%.
    const int percent = total > 0 ? int(qint64(m_done) * 100 / total) : 100;
    m_console.err << '\r' << m_title << ' ' << percent << "% (" << m_done << '/' << total << ')';
    m_console.err.flush();
    m_progressShown = true;
    // The final draw leaves the timer alone, because no further redraw follows it.
    if (!last)
        m_sinceProgress.start();
}

void BoardSession::traceLine(const QString& line) {
    // The run trace is collected whether or not a trace file is open.
    m_runTrace.append({QTime::currentTime(), line});
    if (!m_trace.isOpen())
        return;
    m_trace.write(toBytes(traceFileLine(QTime::currentTime(), line)) + '\n');
    m_trace.flush();
}

void BoardSession::report(const Message& message) {
    if (m_progressShown) {
        m_console.err << '\n';
        m_progressShown = false;
    }
    m_console.complain(message.text);
    // Every message is complained about, but only messages with text are kept in runReports.
    if (!message.text.isEmpty())
        m_runReports << message.text;
}

std::optional<int> openSession(Console& console, BoardSession& session, const QByteArray& port,
                               const QString& tracePath) {
    QString error;
    // The trace file is opened before the port, so the port's opening and the serial-number read
    // are traced too.
    if (!tracePath.isEmpty() && !session.traceTo(tracePath, &error)) {
        console.complain(
            QStringLiteral("Cannot write the trace file %1: %2").arg(tracePath, error));
        return UsageOrFileError;
    }
    if (!session.open(port))
        return BoardFailure;
    return std::nullopt;
}

int exitCodeOf(Console& console, const Outcome& outcome, const QString& cancelText) {
    if (outcome.ok())
        return Success;
    // A cancellation prints cancelText instead of the outcome's message; a cancellation and a
    // failure both return 1.
    console.complain(outcome.wasCancelled() ? cancelText : outcome.message.text);
    return BoardFailure;
}

} // namespace stelvar::cli
