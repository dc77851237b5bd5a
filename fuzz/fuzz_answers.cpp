// The answer parsers on any bytes the line may bring: the memory-read answer, the
// acknowledgment, the frame and its block check, the catalog line's address, the trace line.

#include "check.h"
#include "link/encodings.h"

#include <QByteArray>

using namespace stelvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));

    // An answer as the board sends it: its first carriage return is its last character, or its
    // first ETX has two more characters after it and they are the XOR of everything before
    // them, as hexadecimal digits of either case.
    const qsizetype etx = answer.indexOf(ETX);
    const qsizetype cr = answer.indexOf(CR);
    bool checkMatches = false;
    if (etx >= 0 && answer.size() - etx == 3) {
        quint8 x = 0;
        for (qsizetype i = 0; i <= etx; ++i)
            x ^= quint8(answer.at(i));
        checkMatches =
            answer.right(2).toUpper() == QByteArray::number(x, 16).rightJustified(2, '0').toUpper();
    }
    const bool whole = (cr >= 0 && cr == answer.size() - 1) || checkMatches;
    FUZZ_CHECK(isWholeAnswer(answer) == whole);

    // A memory-read answer gives its four fields, each exactly as fieldValue reads it, and only
    // a whole answer of 27 characters with its ETX at 25 gives anything.
    std::array<qint32, 4> values{-1, -1, -1, -1};
    std::array<quint8, 4> bytes{7, 7, 7, 7};
    const bool valuesRead = readAnswerValues(answer, values);
    const bool bytesRead = readAnswerBytes(answer, bytes);
    FUZZ_CHECK(valuesRead == (answer.size() == DataAnswerLength &&
                              answer.at(DataAnswerLength - 3) == ETX && whole));
    FUZZ_CHECK(bytesRead == valuesRead);
    for (int i = 0; i < 4; ++i) {
        const size_t k = size_t(i);
        if (!valuesRead) {
            FUZZ_CHECK(values[k] == -1 && bytes[k] == 7);
            continue;
        }
        FUZZ_CHECK(values[k] == fieldValue(answer.mid(9 + 4 * i, 3)));
        FUZZ_CHECK(values[k] >= -48 * 111 && values[k] <= 207 * 111);
        if (values[k] >= 0 && values[k] <= 255)
            FUZZ_CHECK(bytes[k] == values[k]);
        else
            FUZZ_CHECK(bytes[k] == 7);
    }

    // The acknowledgment: STX "OK" ETX in front, whatever follows.
    FUZZ_CHECK(isOkAnswer(answer) == answer.startsWith(QByteArray("\002OK\003")));

    // An answer is complete when its first ETX has exactly two characters after it.
    FUZZ_CHECK(isCompleteAnswer(answer) == (etx >= 0 && answer.size() - etx == 3));

    // The block check, as the board checks a framed command: the XOR up to the ETX, as two
    // upper-case hexadecimal digits.
    const QByteArray check = hex2(blockCheck(answer));
    FUZZ_CHECK(check.size() == 2);
    FUZZ_CHECK(QByteArray::fromHex(check).size() == 1 && check == check.toUpper());
    if (etx >= 0 && isCompleteAnswer(answer)) {
        quint8 x = 0;
        for (qsizetype i = 0; i <= etx; ++i)
            x ^= quint8(answer.at(i));
        FUZZ_CHECK(blockCheck(answer) == x);
    }

    // A frame around text without an ETX is complete and carries the check of its own bytes.
    if (etx < 0) {
        const QByteArray frame = framed(answer);
        FUZZ_CHECK(frame.size() == answer.size() + 4);
        FUZZ_CHECK(isCompleteAnswer(frame));
        FUZZ_CHECK(frame.right(2) == hex2(blockCheck(frame.left(frame.size() - 2))));
        FUZZ_CHECK(frame.right(2) == hex2(blockCheck(frame)));
    }

    // A catalog line names an address on the bus, or the broadcast 255.
    const qint32 address = addressFromLine(answer);
    FUZZ_CHECK(address >= 0 && address <= 255);
    FUZZ_CHECK(addressText(address).size() == 3);

    // The trace shows every byte: control characters as <nnn>, the rest as Latin-1.
    const QString line = traceLine(answer, answer);
    FUZZ_CHECK(line.size() >= 2 * answer.size() + 10);
    return 0;
}
