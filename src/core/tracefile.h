#pragma once
// The trace as a text file: one exchange a line, after the time it came in, the line as the
// editor's trace shows it (what was sent, then what the board answered). The editor's "Save
// trace...", the command line's --trace and the service history all write this form.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

namespace stelvar {

struct TimedTraceLine {
    QTime time;
    QString line;
};

// "14:03:07.215 " + line.
QString traceFileLine(const QTime& time, const QString& line);
// Every line in that form, each ending with a line feed, as 8-bit text.
QByteArray traceFileText(const QList<TimedTraceLine>& lines);

} // namespace stelvar
