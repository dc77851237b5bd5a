#pragma once
// Board memory in blocks of four bytes, the serial number and the revision letter, and the
// command texts every family shares.

#include "outcome.h"

#include <QByteArray>
#include <QVector>
#include <array>

namespace stelvar {

class Exchange;

// "CR" + address + " F " + memory address + " 4 " + CR: read four bytes.
QByteArray readCommand(const QByteArray& addressText, qint32 memoryAddress);
// "CW" + address + " F " + memory address + " 4 " + four byte fields + CR: write four bytes.
QByteArray writeCommand(const QByteArray& addressText, qint32 memoryAddress, qint32 b0, qint32 b1,
                        qint32 b2, qint32 b3);
// The serial-number reads: "CR" + address + " F 00000 4" + CR (part 1, memory 0..3) and
// " F 00004 4" (part 2, memory 4..7); no blank before the carriage return.
QByteArray serialReadCommand(const QByteArray& addressText, int part);
// "RL" + address + CR: the closing command after memory writes.
QByteArray closeCommand(const QByteArray& addressText);
// Output mask: code + address + blank + bits 8..1 as "1"/"0" + CR. bits[0] is output 1.
QByteArray outputMaskCommand(const char* code, const QByteArray& addressText,
                             const std::array<bool, 8>& bits);

// Reads count bytes from start in blocks of four (three tries a block) into values[0..].
// A failed block leaves its values as they were. The result is the last block's; allBlocks,
// when given, tells whether every block was read.
bool readBlocks(Exchange& ex, qint32 start, qint32 count, QVector<qint32>& values,
                bool* allBlocks = nullptr);

// The characters of the serial number a board stores (memory 0..4).
constexpr int SerialNumberLength = 5;

// The serial number as the editors keep it: the typed text with zeros in front to five
// characters, cut to five (123 gives 00123, 1234567 gives 12345).
QByteArray paddedSerialNumber(const QByteArray& typed);

// The serial number in the answers to its two reads (memory 0..3 and 4..7): five
// characters, each a blank where the board holds a code outside 32..122; the revision
// (when withRevision) taken from memory 5 when it is such a code and the second answer is
// whole. False, and "-----", when either answer is no memory-read answer.
bool decodeSerialNumber(const QByteArray& first, const QByteArray& second, bool withRevision,
                        QByteArray& serial, char& revision);

struct SerialNumberRead {
    QByteArray serial;     // five characters; "-----" when the read failed
    Outcome outcome;       // failed with the family's message when a read failed
    bool answered = false; // the board answered either read with any byte at all
};
// Reads the five serial characters and, in families with a revision, the revision letter
// (updated in place when the board tells one).
SerialNumberRead readSerialNumber(Exchange& ex, char& revision);
// Sends the two serial-number writes and the closing command, always all three. Fails with
// the family's message when any was not acknowledged.
Outcome writeSerialNumber(Exchange& ex, const QByteArray& serial, char revision);

} // namespace stelvar
