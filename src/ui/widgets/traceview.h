#pragma once
// An editor's trace window: the exchanges of its jobs, one line each, as its family keeps
// them (its first line, and a rolling window of the newest lines in most families). Its
// context menu saves what it shows as a trace file, each line after the time it came in.

#include "link/tracelog.h"
#include "outcome.h"
#include "tracefile.h"

#include <QPlainTextEdit>

namespace stelvar {

class TraceView : public QPlainTextEdit {
    Q_OBJECT
public:
    TraceView(const ExchangeProfile& profile, QWidget* parent = nullptr);

    // Back to the family's first line alone.
    void clearTrace();
    void appendLines(const QStringList& lines);
    const QStringList& lines() const { return m_log.lines(); }
    // The lines shown, each with the time it came in.
    QList<TimedTraceLine> timedLines() const;

    // "Save trace...": asks for a file name and saves the trace there.
    void saveTraceAs();
    // Writes the trace file, replacing path only once every byte is written.
    Outcome saveTrace(const QString& path) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TraceLog m_log;
    QList<QTime> m_times; // one for each line of the log
    bool m_rolling;
};

} // namespace stelvar
