#pragma once
// Moving the parameter set to and from the SensorInterface board: the full write of the channel
// table (also into a command script), its read, the output mask, and the board's serial
// number. Each transfer is a plain function of the editor's exchange
// and set that runs on the link thread and returns its outcome with the family's message.

#include "link/boardmemory.h"
#include "outcome.h"
#include "sensor/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace stelvar {
class Exchange;
}

namespace stelvar::sensor {

// Board memory map of the channel table: entry k occupies the 32 bytes from 32 + 32 k, of
// which the first 24 are written in six blocks of four: SF of channels 1-4, SF 5-8, Range
// 1-4, Range 5-8, Average 1-4, Average 5-8.
constexpr int TableBase = 32;
constexpr int EntryBytes = 32;
constexpr int BlocksPerEntry = 6;
constexpr int TableWrites = EntryCount * BlocksPerEntry;

// Memory address of block b (0-5) of entry k.
constexpr int blockAddress(int k, int b) {
    return TableBase + EntryBytes * k + 4 * b;
}
static_assert(blockAddress(EntryCount - 1, BlocksPerEntry - 1) + 3 == 535);

// The 96 memory writes of the table in the order the full write sends them. A value the file
// brought outside 0..255 goes out clamped to a byte (Range -1 as 000, SF 300 as 255).
QList<QByteArray> tableWriteCommands(const ParameterSet& set, const QByteArray& addressText);

// The full write: the 96 table writes, then the closing "RL", each acknowledged. With
// scriptFile the table writes go into that script file; the closing command always goes to
// the board. Every command is issued also after failures; fails with
// "writing to controller failed".
Outcome writeBoard(Exchange& ex, const ParameterSet& set, const QString& scriptFile = {});
// Commands the full write sends when every command goes through at the first attempt (97).
constexpr int writeCommandCount() {
    return TableWrites + 1;
}

// The channel table read back: the 96 blocks the write touches, each of up to three tries. An
// entry counts only when its six blocks were read, into a buffer of its own; the set takes
// the entries only when every one counted. Otherwise (or when cancelled) the set stays as it
// was and the read fails with "fail reading from controller". Each field takes its byte as
// the board holds it; what the board does not keep (names, the serial number of the file,
// output bits) stays.
Outcome readBoard(Exchange& ex, ParameterSet& set);
// Commands of the read when every command goes through at the first attempt (96).
constexpr int readCommandCount() {
    return TableWrites;
}

// Scripts the full write into "Board_" + address + ".conf" in the working folder, or in the
// user's documents when that cannot be written (folders.h).
Outcome exportScript(Exchange& ex, const ParameterSet& set);

// "SO" + address + blank + the output bits 8..1 as "1"/"0" + carriage return.
QByteArray soCommand(const ParameterSet& set, const QByteArray& addressText);
// Sends the mask, also while the port flag is false; its answer is only traced.
Outcome sendSo(Exchange& ex, const ParameterSet& set);

// The board's serial number (the board has no revision): "-----" and a failure saying
// "failed reading serial number" when a read failed.
SerialNumberRead readBoardSerial(Exchange& ex);
// Writes the serial number: character 5 goes with " 000 000 000", then "RL"; fails with
// "writing to controller failed".
Outcome writeBoardSerial(Exchange& ex, const QByteArray& serial);

} // namespace stelvar::sensor
