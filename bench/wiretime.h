#pragma once
// Time on a 38400-baud line (10 bits a byte) of the exchanges a trace shows: each line is
// "out: " + command + " in: " + answer, with a character of code 13 or less written as
// "<ddd>" (one byte on the line).

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace stelvar::bench {

constexpr double Baud = 38400;

inline qint64 bytesOfRendered(const QString& text) {
    qint64 bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('<') && i + 4 < text.size() && text[i + 4] == QLatin1Char('>') &&
            text[i + 1].isDigit() && text[i + 2].isDigit() && text[i + 3].isDigit())
            i += 4;
        ++bytes;
    }
    return bytes;
}

inline qint64 bytesOnWire(const QStringList& traceLines) {
    qint64 bytes = 0;
    for (const QString& line : traceLines) {
        const qsizetype in = line.indexOf(QLatin1String(" in: "));
        if (!line.startsWith(QLatin1String("out: ")) || in < 0)
            continue;
        bytes += bytesOfRendered(line.mid(5, in - 5)) + bytesOfRendered(line.mid(in + 5));
    }
    return bytes;
}

inline double wireSeconds(qint64 bytes) {
    return double(bytes) * 10.0 / Baud;
}

} // namespace stelvar::bench
