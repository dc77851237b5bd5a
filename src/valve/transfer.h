#pragma once
// What the ValveHeater editor sends to its board and reads back: the parameters of all 32
// loops as memory writes (also into a command script) and as memory reads, the "SO" output
// command, and the serial number with the revision. Each transfer is a plain function of the
// editor's exchange and model that runs on the link thread and returns its outcome with the
// family's message.

#include "outcome.h"
#include "valve/model.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace stelvar {
class Exchange;
}

namespace stelvar::valve {

// Board memory of the family: loop i keeps 32 bytes at 512 + 32 i.
constexpr int LoopBlockBase = 512;
constexpr int LoopBlockSize = 32;
constexpr int WritesPerLoop = LoopBlockSize / 4;

// The 32 bytes of a loop's block: the set-point and the borders (low fast, mid, slow, then
// high fast, mid, slow) as raw values of the loop's sensor type, low byte first; steps,
// AllowHyst, Sensor, deltas, AVG, DeltaInt, Step, UsePID; the gains low byte first. Raw
// values are limited to 0..65535 and every byte to 0..255, so that every field is a byte
// the board can take.
std::array<quint8, LoopBlockSize> loopBlock(const HeaterLoop& loop);

// The memory writes of the full write, loop 0 first, addresses ascending (256 commands).
QList<QByteArray> parameterWriteCommands(const ParameterSet& set, const QByteArray& addressText);

// Sends the memory writes of all 32 loops (with scriptFile: as lines of that script instead)
// and then the closing "RL", which always goes to the board. Every command is sent even
// after a failure; fails with "fail writing to controller" when any was not acknowledged.
Outcome writeBoard(Exchange& ex, const ParameterSet& set, const QString& scriptFile = {});
// Commands of the full write when every command goes through at the first attempt.
constexpr int writeCommandCount() {
    return ParameterSet::LoopCount * WritesPerLoop + 1;
}

// --- reading the loops back ---

// The temperature a loop takes from a raw value its board holds, chosen so that the next
// write sends that raw value again: current when it gives the raw value; else, of the
// temperatures that give it, the one with the fewest decimals (none, one or two) nearest to
// the middle of the raw value's step; else any that gives it; else (no temperature gives the
// raw value: a type without a conversion, whose raw value is always 0, or a thermistor's raw
// value of 4095 and above) current.
float temperatureFromBoard(qint32 raw, int sensor, float current);

// The loop a block of 32 bytes holds, the write's mirror: bytes as stored, the flags true
// when not 0, 16-bit values low byte first, the borders in their storage order, temperatures
// by temperatureFromBoard with the sensor type of the same block. The name, which the board
// does not keep, and the temperatures no raw value decides come from base.
HeaterLoop loopFromBlock(const std::array<quint8, LoopBlockSize>& block, const HeaterLoop& base);

// Reads the 32 loop blocks (256 memory reads from 512, each of up to three tries). A loop
// counts only when all eight of its blocks were read, into a buffer of its own; the set
// takes the loops only when every loop counted. Otherwise (or when cancelled) the set stays
// as it was and the read fails with "fail reading from controller". What the board does not
// keep (names, the serial number of the file, output bits, delta mode) stays.
Outcome readBoard(Exchange& ex, ParameterSet& set);
// Commands of the read when every command goes through at the first attempt.
constexpr int readCommandCount() {
    return ParameterSet::LoopCount * WritesPerLoop;
}

// Scripts the full write into "Board_" + address + ".conf" in the working folder, or in the
// user's documents when that cannot be written (folders.h); the file is emptied first, and
// the closing "RL" still goes to the board.
Outcome exportScript(Exchange& ex, const ParameterSet& set);

// "SO" + address + blank + output bits 8..1 + carriage return.
QByteArray soCommand(const ParameterSet& set, const QByteArray& addressText);
// Sends it; the answer is only traced.
Outcome sendSo(Exchange& ex, const ParameterSet& set);

// Reads the serial number into the serial-number field and, when the board tells one, the
// revision. A failed read gives "-----" and fails with "Failed to read serial number".
Outcome readSerial(Exchange& ex, ValveModel& m);
// Writes the serial-number field and the revision (never into a script); fails with "fail
// writing SN to controller".
Outcome writeSerial(Exchange& ex, const ValveModel& m);

} // namespace stelvar::valve
