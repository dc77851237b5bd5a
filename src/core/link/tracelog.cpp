#include "link/tracelog.h"

namespace stelvar {

void TraceLog::clear() {
    m_lines.clear();
    if (m_profile.initialTrace && *m_profile.initialTrace)
        m_lines.append(QString::fromLatin1(m_profile.initialTrace));
}

int TraceLog::append(const QString& line) {
    int removed = 0;
    // A rolling window keeps the newest lines (its first line counts); the SensorInterface2
    // trace keeps them all.
    while (m_profile.traceLines > 0 && m_lines.size() >= m_profile.traceLines) {
        m_lines.removeFirst();
        ++removed;
    }
    m_lines.append(line);
    return removed;
}

} // namespace stelvar
