#pragma once
// An editor's trace window: the exchanges of its jobs, one line each, as its family keeps
// them (its first line, and a rolling window of the newest lines in most families).

#include "link/tracelog.h"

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

private:
    TraceLog m_log;
    bool m_rolling;
};

} // namespace stelvar
