/*
 * Builds the board commands for four-byte memory reads and writes, the serial-number record at
 * memory addresses 0 and 4, and the closing RL command, and runs them on an Exchange. readBlocks
 * walks a span block by block with retries. The serial read and write always send every command of
 * their sequence, then hand the accumulated failure to Exchange::finish, whose Outcome they
 * return.
 */
#include "link/boardmemory.h"

#include "link/encodings.h"
#include "link/exchange.h"

namespace stelvar {

QByteArray readCommand(const QByteArray& addressText, qint32 memoryAddress) {
    return "CR" + addressText + " F " + memoryAddressField(memoryAddress) + " 4 \r";
}

QByteArray writeCommand(const QByteArray& addressText, qint32 memoryAddress, qint32 b0, qint32 b1,
                        qint32 b2, qint32 b3) {
    return "CW" + addressText + " F " + memoryAddressField(memoryAddress) + " 4 " + byteField(b0) +
           ' ' + byteField(b1) + ' ' + byteField(b2) + ' ' + byteField(b3) + '\r';
}

QByteArray serialReadCommand(const QByteArray& addressText, int part) {
    return "CR" + addressText + (part == 1 ? " F 00000 4\r" : " F 00004 4\r");
}

QByteArray closeCommand(const QByteArray& addressText) {
    return "RL" + addressText + '\r';
}

QByteArray outputMaskCommand(const char* code, const QByteArray& addressText,
                             const std::array<bool, 8>& bits) {
    QByteArray s = code + addressText + ' ';
    // Bit 7 is written first: with only bits[0] set the mask reads 00000001.
    for (int k = 7; k >= 0; --k)
        s += bits[k] ? '1' : '0';
    return s + '\r';
}

bool readBlocks(Exchange& ex, qint32 start, qint32 count, QVector<qint32>& values,
                bool* allBlocks) {
    if (allBlocks)
        *allBlocks = false;
    if (count <= 0)
        return false;
    bool every = true;
    // Only grows the vector; entries past count and those of failed blocks keep their old values.
    if (values.size() < count)
        values.resize(count);
    // Rounds up: a count of 10 reads 3 blocks, and the last two values of the third block are
    // dropped.
    const int blocks = (count + 3) / 4;
    bool ok = false;
    for (int k = 0; k < blocks; ++k) {
        std::array<qint32, 4> work{0, 0, 0, 0};
        ok = false;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt)
            ok = readAnswerValues(ex.send(readCommand(ex.addressText(), start + 4 * k)), work);
        if (ok)
            for (int j = 0; j < 4; ++j)
                if (4 * k + j < count)
                    values[4 * k + j] = work[j];
        every = every && ok;
    }
    if (allBlocks)
        *allBlocks = every;
    // The return tells only whether the last block was read; allBlocks tells whether every block
    // was. A failed first block and a good last one give true with allBlocks false.
    return ok;
}

QByteArray paddedSerialNumber(const QByteArray& typed) {
    // Zeros go in front of a short text, and a long one is cut to its first SerialNumberLength
    // characters.
    return typed.rightJustified(SerialNumberLength, '0').left(SerialNumberLength);
}

bool decodeSerialNumber(const QByteArray& first, const QByteArray& second, bool withRevision,
                        QByteArray& serial, char& revision) {
    // Only codes 32 to 122 count; others leave a blank in their position, and revision keeps the
    // caller's value.
    const auto printable = [](qint32 v) { return v > 31 && v < 123; };
    serial = QByteArray(5, ' ');
    bool ok = true;
    std::array<qint32, 4> v{};
    if (readAnswerValues(first, v)) {
        for (int i = 0; i < 4; ++i)
            if (printable(v[size_t(i)]))
                serial[i] = char(v[size_t(i)]);
    } else {
        ok = false;
    }
    if (readAnswerValues(second, v)) {
        if (printable(v[0]))
            serial[4] = char(v[0]);
        if (withRevision && printable(v[1]))
            revision = char(v[1]);
    } else {
        ok = false;
    }
    // One failed answer replaces all five characters, even those read from the other answer.
    if (!ok)
        serial = "-----";
    return ok;
}

SerialNumberRead readSerialNumber(Exchange& ex, char& revision) {
    // Both reads go out, also when the first fails.
    const QByteArray first = ex.send(serialReadCommand(ex.addressText(), 1));
    const QByteArray second = ex.send(serialReadCommand(ex.addressText(), 2));
    QByteArray serial;
    const bool ok =
        decodeSerialNumber(first, second, ex.profile().serialHasRevision, serial, revision);
    const Outcome outcome = ex.finish(!ok, QString::fromLatin1(ex.profile().serialReadFailed));
    // Both answers may have come whole and still the read did not end well (the port went
    // away behind them, the user cancelled): no serial number counts then.
    if (!outcome.ok())
        serial = "-----";
    // The third value tells whether any answer came back at all.
    return {serial, outcome, !first.isEmpty() || !second.isEmpty()};
}

Outcome writeSerialNumber(Exchange& ex, const QByteArray& serial, char revision) {
    // The write uses character positions 1 to 5; a shorter text is padded with zeros, as the
    // serial-number field pads it.
    const QByteArray s = paddedSerialNumber(serial);
    // Through quint8 so that characters above 127 give codes 128 to 255 rather than negative ones.
    const auto code = [&](int i) { return qint32(static_cast<quint8>(s.at(i))); };
    const QByteArray& adr = ex.addressText();
    bool fail = false;
    const QByteArray part1 = "CW" + adr + " F 00000 4 " + byteField(code(0)) + ' ' +
                             byteField(code(1)) + ' ' + byteField(code(2)) + ' ' +
                             byteField(code(3)) + '\r';
    const QByteArray part2 =
        ex.profile().serialHasRevision
            ? "CW" + adr + " F 00004 4 " + byteField(code(4)) + ' ' +
                  byteField(static_cast<quint8>(revision)) + " 000 000\r"
            : "CW" + adr + " F 00004 4 " + byteField(code(4)) + " 000 000 000\r";
    if (!ex.sendAcknowledged(part1))
        fail = true;
    if (!ex.sendAcknowledged(part2))
        fail = true;
    // The profile decides whether the closing command is judged by its answer text or by an
    // acknowledged send; either way all three commands go out, even after a failure.
    if (ex.profile().serialCloseWithPlainSend) {
        if (!isOkAnswer(ex.send(closeCommand(adr))))
            fail = true;
    } else if (!ex.sendAcknowledged(closeCommand(adr))) {
        fail = true;
    }
    return ex.finish(fail, QString::fromLatin1(ex.profile().serialWriteFailed));
}

} // namespace stelvar
