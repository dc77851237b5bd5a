/*
 * Shows a TraceLog in a read-only, unwrapped, fixed-font view and keeps a parallel list of the
 * times its lines came in, one entry per log line. appendLines passes each line to the log and
 * trims that list from the front by the count the log's append returns, then redraws the view.
 * timedLines pairs the two lists, and that pairing is what saveTrace writes. The context menu and
 * saveTraceAs reach the user only through the installed dialogs and showOutcome.
 */
#include "widgets/traceview.h"

#include "recordfile.h"
#include "widgets/userdialogs.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>

namespace stelvar {

// m_rolling holds only when the profile asks for a positive number of trace lines. clearTrace at
// the end fills the view with whatever the log starts with.
TraceView::TraceView(const ExchangeProfile& profile, QWidget* parent)
    : QPlainTextEdit(parent), m_log(profile), m_rolling(profile.traceLines > 0) {
    setObjectName(QStringLiteral("trace"));
    setAccessibleName(QStringLiteral("Trace"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    clearTrace();
}

void TraceView::clearTrace() {
    m_log.clear();
    // After clear the log can already hold lines. Each of them gets the current time, so m_times
    // matches the log line for line from the start.
    m_times = QList<QTime>(m_log.lines().size(), QTime::currentTime());
    setPlainText(m_log.lines().join(QLatin1Char('\n')));
}

void TraceView::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const QTime now = QTime::currentTime();
    for (const QString& line : lines) {
        // The count from append is capped at the list's size so remove never runs past the end.
        // For example, a return of 1 with five times held drops the oldest, and appending now
        // brings the list back to the log's length.
        m_times.remove(0, qMin(m_log.append(line), int(m_times.size())));
        m_times.append(now);
    }
    // A rolling window of a few lines is shown anew; a trace that keeps every line grows at
    // its end.
    if (m_rolling) {
        // Lines may have left the top of a rolling window, so the whole text is replaced rather
        // than extended.
        setPlainText(m_log.lines().join(QLatin1Char('\n')));
    } else {
        for (const QString& line : lines)
            appendPlainText(line);
    }
    // Keeps the newest line in sight after either kind of update.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QList<TimedTraceLine> TraceView::timedLines() const {
    QList<TimedTraceLine> out;
    const QStringList& lines = m_log.lines();
    for (int i = 0; i < lines.size(); ++i)
        out.append({m_times.value(i), lines.at(i)});
    return out;
}

Outcome TraceView::saveTrace(const QString& path) const {
    QString error;
    if (!writeFileAtomically(path, traceFileText(timedLines()), &error))
        return Outcome::failure(
            errorMessage(QStringLiteral("Error writing file %1: %2").arg(path, error)));
    return Outcome::success();
}

void TraceView::saveTraceAs() {
    const QString path = dialogs().saveFileName({QStringLiteral("Trace.txt"), QStringLiteral("txt"),
                                                 QStringLiteral("Trace (*.txt)|*.txt")});
    // An empty path is a cancel, or the answer of the log-only dialogs, so nothing is written.
    if (!path.isEmpty())
        showOutcome(saveTrace(path));
}

void TraceView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* save =
        menu->addAction(QStringLiteral("Save trace\u2026"), this, &TraceView::saveTraceAs);
    save->setObjectName(QStringLiteral("saveTraceAction"));
    menu->popup(event->globalPos());
}

} // namespace stelvar
