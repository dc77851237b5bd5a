/*
 * Observes the link of a job that spans many boards. The link calls commandDone for each command,
 * traceLine for each trace line, report for its messages and cancelled to learn whether Ctrl+C was
 * pressed. The progress line is drawn on standard error with '\r' only when console.progress is
 * set. The command must call endProgress after the job so that the board lines it then prints
 * start on a line of their own.
 */
#include "jobwatch.h"

#include "bytes.h"
#include "cli.h"
#include "tracefile.h"

#include <QTime>

namespace stelvar::cli {

namespace {
// The progress line is redrawn at most this often, and once more when the job ends.
constexpr int ProgressIntervalMs = 100;
} // namespace

bool JobWatch::traceTo(const QString& path, QString* error) {
    m_trace.setFileName(path);
    if (m_trace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    *error = m_trace.errorString();
    return false;
}

// Draws the final count, so the line shows the last command even when the last timed redraw came
// earlier.
void JobWatch::endProgress() {
    if (!m_progressShown)
        return;
    showProgress();
    m_console.err << '\n';
    m_console.err.flush();
    m_progressShown = false;
}

// Reads the same Ctrl+C flag as BoardSession.
bool JobWatch::cancelled() const {
    return stopRequested();
}

void JobWatch::commandDone() {
    ++m_done;
    if (m_console.progress &&
        (!m_sinceProgress.isValid() || m_sinceProgress.elapsed() >= ProgressIntervalMs)) {
        showProgress();
        m_sinceProgress.start();
    }
}

void JobWatch::traceLine(const QString& line) {
    if (!m_trace.isOpen())
        return;
    // Every line is flushed, so the trace holds everything up to a crash or an interrupt.
    m_trace.write(toBytes(traceFileLine(QTime::currentTime(), line)) + '\n');
    m_trace.flush();
}

void JobWatch::report(const Message& message) {
    // The progress line is ended first, so the message stands on a line of its own; the next
    // commandDone draws the progress line again below it.
    if (m_progressShown) {
        m_console.err << '\n';
        m_progressShown = false;
    }
    m_console.complain(message.text);
}

void JobWatch::showProgress() {
    m_console.err << '\r' << m_progressText(m_done);
    m_console.err.flush();
    m_progressShown = true;
}

} // namespace stelvar::cli
