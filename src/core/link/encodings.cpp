/*
 * Builds and checks the text of bus commands and answers: fixed-width decimal fields, three-digit
 * addresses, the XOR block check as two hex digits, and the STX … ETX framing. The answer tests
 * build on one another: isCompleteAnswer looks only at where the first ETX stands, isWholeAnswer
 * adds the block check (or accepts a text ended by its carriage return), isDataAnswer adds the
 * 27-character length, and wholeAnswerStart and answerIn drop noise in front of a whole answer.
 * The gain scale and the trace line stand apart.
 */
#include "link/encodings.h"

#include <cmath>

namespace stelvar {

QByteArray byteField(qint32 value) {
    // Zeros go in front of everything, a minus sign included: -5 gives "0-5".
    return QByteArray::number(value).rightJustified(3, '0');
}

qint32 fieldValue(const QByteArray& field) {
    qint32 value = 0;
    const int weights[3] = {100, 10, 1};
    // A short field is weighted from the left, so "9" gives 900, not 9; "097" gives 97.
    for (int i = 0; i < 3 && i < field.size(); ++i)
        value += weights[i] * (static_cast<quint8>(field.at(i)) - 48);
    return value;
}

QByteArray memoryAddressField(qint32 address) {
    return QByteArray::number(address).rightJustified(5, '0');
}

QByteArray hex2(qint32 value) {
    if (value > 255)
        return "FF";
    // Worked: 200 gives high 12 and low 8, so "C8".
    const qint32 high = value / 16;
    const qint32 low = value - 16 * high;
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

bool isDataAnswer(const QByteArray& answer) {
    // Index 24 from 0 is the 25th character; isWholeAnswer then checks characters 26 and 27
    // against the block check of the first 25.
    return answer.size() == DataAnswerLength && answer.at(DataAnswerLength - 3) == ETX &&
           isWholeAnswer(answer);
}

bool readAnswerBytes(const QByteArray& answer, std::array<quint8, 4>& values) {
    if (!isDataAnswer(answer))
        return false;
    for (int i = 0; i < 4; ++i) {
        const qint32 v = fieldValue(fieldAt(answer, i));
        // A field outside 0..255 (a blank gives a negative value) leaves that byte as the caller
        // had it.
        if (v >= 0 && v <= 255)
            values[i] = static_cast<quint8>(v);
    }
    return true;
}

bool readAnswerValues(const QByteArray& answer, std::array<qint32, 4>& values) {
    if (!isDataAnswer(answer))
        return false;
    for (int i = 0; i < 4; ++i)
        values[i] = fieldValue(fieldAt(answer, i));
    return true;
}

qint32 gainToThousandths(float gain) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // becomes 0.
    if (!(gain >= 0.001f)) // below the grid, or not a number
        gain = 0;
    if (gain > 65.535f)
        gain = 65.535f;
    const float thousandths = gain * 1000.0f;
    // Truncation, not rounding: a product just below a whole number in single precision loses one
    // thousandth.
    return static_cast<qint32>(std::trunc(thousandths));
}

float thousandthsToGain(qint32 thousandths) {
    if (thousandths < 0)
        thousandths = 0;
    if (thousandths > 65535)
        thousandths = 65535;
    return static_cast<float>(thousandths) / 1000.0f;
}

std::optional<int> leadingNumber(const QByteArray& text) {
    bool ok = false;
    // "097 ValveHeater2" gives 97; "7 V" fails, since its third character is no digit.
    const int n = text.left(3).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

qint32 addressFromLine(const QByteArray& line) {
    const std::optional<int> n = leadingNumber(line);
    if (!n || *n < 0 || *n > 255)
        return 255;
    return *n;
}

QByteArray addressText(qint32 address) {
    return QByteArray::number(address).rightJustified(3, '0');
}

quint8 blockCheck(const QByteArray& s) {
    quint8 check = 0;
    const qsizetype etx = s.indexOf(ETX);
    // With an ETX at index k the check covers indexes 0..k; without one it leaves out the two
    // check characters at the end.
    const qsizetype end = etx >= 0 ? etx + 1 : s.size() - 2;
    for (qsizetype i = 0; i < end; ++i)
        check ^= static_cast<quint8>(s.at(i));
    return check;
}

QByteArray framed(const QByteArray& plainWithoutCr) {
    QByteArray body(1, STX);
    body += plainWithoutCr;
    body += ETX;
    // The body ends at its ETX, so blockCheck covers all of it.
    return body + hex2(blockCheck(body));
}

bool isOkAnswer(const QByteArray& answer) {
    // The size test comes first so that at() never reads past the end.
    return answer.size() >= 4 && answer.at(0) == STX && answer.at(1) == 'O' &&
           answer.at(2) == 'K' && answer.at(3) == ETX;
}

bool isCompleteAnswer(const QByteArray& answer) {
    const qsizetype etx = answer.indexOf(ETX);
    return etx >= 0 && etx == answer.size() - 3;
}

bool endsAnswerWindow(const QByteArray& received) {
    const qsizetype cr = received.indexOf(CR);
    // Only the first carriage return counts: one in the middle with more text after it does not
    // end the window.
    return (cr >= 0 && cr == received.size() - 1) || isCompleteAnswer(received);
}

bool isWholeAnswer(const QByteArray& received) {
    const qsizetype cr = received.indexOf(CR);
    if (cr >= 0 && cr == received.size() - 1)
        return true;
    return isCompleteAnswer(received) &&
           received.right(2).toUpper() == hex2(blockCheck(received.left(received.size() - 2)));
}

qsizetype wholeAnswerStart(const QByteArray& received) {
    if (isWholeAnswer(received))
        return 0;
    // The search starts at 1 because index 0 was tested above; the first STX from which the rest
    // is whole wins.
    for (qsizetype stx = received.indexOf(STX, 1); stx > 0; stx = received.indexOf(STX, stx + 1))
        if (isWholeAnswer(received.mid(stx)))
            return stx;
    return -1;
}

QByteArray answerIn(const QByteArray& received) {
    const qsizetype start = wholeAnswerStart(received);
    return start > 0 ? received.mid(start) : received;
}

QByteArray lastAnswer(const QByteArray& received) {
    const qsizetype last = received.lastIndexOf(ETX);
    // Also covers an ETX at index 0, where no answer can come before it.
    if (last <= 0)
        return received;
    const qsizetype before = received.lastIndexOf(ETX, last - 1);
    if (before < 0)
        return received;
    // The answer before ends two characters after its ETX, but not past the last ETX.
    return received.mid(qMin(before + 3, last));
}

QString traceLine(const QByteArray& sent, const QByteArray& received) {
    const auto render = [](const QByteArray& text) {
        QString out;
        out.reserve(text.size());
        for (const char ch : text) {
            const auto code = static_cast<quint8>(ch);
            if (code <= 13)
                out += QLatin1Char('<') +
                       QString::number(code).rightJustified(3, QLatin1Char('0')) + QLatin1Char('>');
            else
                out += QChar(code); // Latin-1
        }
        return out;
    };
    return QStringLiteral("out: ") + render(sent) + QStringLiteral(" in: ") + render(received);
}

} // namespace stelvar
