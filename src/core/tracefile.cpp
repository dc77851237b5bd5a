/*
 * Formats trace lines for the trace text file, each prefixed with its arrival time to the
 * millisecond and ended by a line feed.
 */
#include "tracefile.h"

#include "bytes.h"

namespace stelvar {

QString traceFileLine(const QTime& time, const QString& line) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz ")) + line;
}

QByteArray traceFileText(const QList<TimedTraceLine>& lines) {
    QByteArray out;
    for (const TimedTraceLine& l : lines)
        out += toBytes(traceFileLine(l.time, l.line)) + '\n';
    return out;
}

} // namespace stelvar
