#include "link/encodings.h"

#include <cmath>

namespace stelvar {

QByteArray BTo3ASCII(qint32 wert) {
    // Zeros go in front of everything, a minus sign included: -5 gives "0-5".
    return QByteArray::number(wert).rightJustified(3, '0');
}

qint32 ASCII3ToB(const QByteArray& s) {
    // The characters are not validated: a blank counts as -16.
    qint32 value = 0;
    const int weights[3] = {100, 10, 1};
    for (int i = 0; i < 3 && i < s.size(); ++i)
        value += weights[i] * (static_cast<quint8>(s.at(i)) - 48);
    return value;
}

QByteArray AdressToStr(qint32 adresse) {
    return QByteArray::number(adresse).rightJustified(5, '0');
}

QByteArray IntToHex2(qint32 wert) {
    if (wert > 255)
        return "FF";
    const qint32 high = wert / 16;
    const qint32 low = wert - 16 * high;
    const auto digit = [](qint32 d) { return char(d < 10 ? '0' + d : 'A' + (d - 10)); };
    QByteArray out(1, digit(high));
    out += digit(low);
    return out;
}

namespace {
QByteArray fieldAt(const QByteArray& answer, int i) {
    // Values stand at 10, 14, 18 and 22, counted from 1.
    return answer.mid(9 + 4 * i, 3);
}
} // namespace

bool Read4ByteString(const QByteArray& inStr, std::array<quint8, 4>& value) {
    if (inStr.size() != DataAnswerLength)
        return false;
    for (int i = 0; i < 4; ++i) {
        const qint32 v = ASCII3ToB(fieldAt(inStr, i));
        if (v >= 0 && v <= 255)
            value[i] = static_cast<quint8>(v);
    }
    return true;
}

bool CRStrTo4Int(const QByteArray& inStr, std::array<qint32, 4>& value) {
    if (inStr.size() != DataAnswerLength)
        return false;
    for (int i = 0; i < 4; ++i)
        value[i] = ASCII3ToB(fieldAt(inStr, i));
    return true;
}

qint32 KxToInt(float f) {
    if (!(f >= 0.001f)) // below the grid, or not a number
        f = 0;
    if (f > 65.535f)
        f = 65.535f;
    const float thousandths = f * 1000.0f;
    return static_cast<qint32>(std::trunc(thousandths));
}

float IntToKx(qint32 i) {
    if (i < 0)
        i = 0;
    if (i > 65535)
        i = 65535;
    return static_cast<float>(i) / 1000.0f;
}

qint32 AddressFromModulName(const QByteArray& line) {
    bool ok = false;
    const int n = line.left(3).toInt(&ok, 10);
    if (!ok || n < 0 || n > 255)
        return 255;
    return n;
}

QByteArray AddressText(qint32 adress) {
    return QByteArray::number(adress).rightJustified(3, '0');
}

quint8 BlockCheck(const QByteArray& s) {
    quint8 check = 0;
    const qsizetype etx = s.indexOf(ETX);
    const qsizetype end = etx >= 0 ? etx + 1 : s.size() - 2;
    for (qsizetype i = 0; i < end; ++i)
        check ^= static_cast<quint8>(s.at(i));
    return check;
}

QByteArray Framed(const QByteArray& plainWithoutCr) {
    QByteArray body(1, STX);
    body += plainWithoutCr;
    body += ETX;
    return body + IntToHex2(BlockCheck(body));
}

bool IsOkAnswer(const QByteArray& answer) {
    return answer.size() >= 4 && answer.at(0) == STX && answer.at(1) == 'O' && answer.at(2) == 'K' &&
           answer.at(3) == ETX;
}

bool IsCompleteAnswer(const QByteArray& answer) {
    const qsizetype etx = answer.indexOf(ETX);
    return etx >= 0 && etx == answer.size() - 3;
}

} // namespace stelvar
