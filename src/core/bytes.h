#pragma once
// Texts on the wire and in files are 8-bit, one byte a character. QByteArray holds
// them; conversion to and from QString is always Latin-1, so "°C" is the bytes B0 43.

#include <QByteArray>
#include <QString>

namespace stelvar {

inline QString fromBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

inline QByteArray toBytes(const QString& text) {
    return text.toLatin1();
}

} // namespace stelvar
