#pragma once
// Board memory in blocks of four bytes, the serial number and the revision letter.

#include <QByteArray>
#include <QVector>
#include <array>

namespace stelvar {

class Exchange;

// Reads count bytes from start in blocks of four (three tries a block) into values.
// The result is the last block's; a failed block leaves its values as they were.
// allBlocks, when given, tells whether every block was read.
bool ReadBytesFromController(Exchange& ex, qint32 start, qint32 count, QVector<qint32>& values,
                             bool* allBlocks = nullptr);
// Reads the five serial characters and, in families with a revision, the revision letter
// (updated in place). Shows the family's message once and returns "-----" on failure.
QByteArray ReadSNFromController(Exchange& ex, char& revision);
// Sends the two serial-number writes and the closing command, always all three; shows the
// family's message once when any failed. Returns true when all were acknowledged.
bool WriteSNToController(Exchange& ex, const QByteArray& sn, char revision);

// Command texts shared by the families.
QByteArray ReadCommand(const QByteArray& adressStr, qint32 memoryAddress); // "CR.. F aaaaa 4 \r"
QByteArray WriteCommand(const QByteArray& adressStr, qint32 memoryAddress, qint32 b0, qint32 b1,
                        qint32 b2, qint32 b3);                               // "CW.. F aaaaa 4 b b b b\r"
QByteArray CloseCommand(const QByteArray& adressStr);                       // "RL..\r"
// Output mask: code + address + blank + bits 8..1 as "1"/"0" + carriage return.
QByteArray OutputMaskCommand(const char* code, const QByteArray& adressStr,
                             const std::array<bool, 8>& bits);

} // namespace stelvar
