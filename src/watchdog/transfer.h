#pragma once
// Moving the parameter set between the editor and the watchdog board: the full write (also
// into a command script), the full read, the watchdog triggers, the charging and
// power-supply commands and the output bits. Each transfer is a plain function of the
// editor's exchange that runs on the link thread and returns its outcome with the family's
// message. The serial number and revision go through readSerialNumber / writeSerialNumber
// (link/boardmemory.h) with the editor's exchange.

#include "outcome.h"
#include "watchdog/model.h"

#include <QByteArray>
#include <QString>

namespace stelvar {
class Exchange;
}

namespace stelvar::watchdog {

// Board memory of the parameters (bytes 0-7 hold serial number and revision). 16-bit values
// low byte first; the long reload as two words, the low one at 10, the high one at 14.
namespace memory {
constexpr int ReloadAndLongLow = 8;     // Reload lo, hi, ReloadLong low word lo, hi
constexpr int ShortAndLongHigh = 12;    // ReloadShort lo, hi, ReloadLong high word lo, hi
constexpr int TemperatureDigits = 16;   // thermistor digits lo, hi, chip digits lo, hi
constexpr int AveragesOneToFour = 48;   // Average of inputs 1-4
constexpr int AveragesFiveToEight = 52; // Average of inputs 5-8
constexpr int AverageNine = 56;         // Average of input 9, then three zero bytes
} // namespace memory

// "CR" + address + " F " + memory address + " 4" + CR: the read of four bytes as this board's
// editor sends it (no blank before the carriage return).
QByteArray memoryReadCommand(const QByteArray& addressText, int memoryAddress);

// The set as the board takes it: a freeze-protection temperature the window would not take
// is refused (it would leave the PC without power), the other values are kept within their
// ranges so that every byte field is one the board reads.
bool canWriteTempTooLow(const ParameterSet& p);
// Fails with this text, sending nothing, when the temperature is refused.
QString refusedTemperatureText(double celsius);

// The six memory writes, then "RL"; with scriptFile the writes become the lines of that
// script and the "RL" still goes to the board. Fails with "fail writing to controller" when
// any was not acknowledged, with refusedTemperatureText() when nothing was sent.
Outcome writeBoard(Exchange& ex, const ParameterSet& p, const QString& scriptFile = {});
// Scripts the write into "Board_" + address + ".conf" in the working folder, or in the user's
// documents when that cannot be written (folders.h). A refused temperature leaves the file as
// it was.
Outcome exportScript(Exchange& ex, const ParameterSet& p);

// The six memory reads, one try each. A block is taken only when the answer came in whole
// with four byte values; the long reload only when both of its blocks did. Fails with
// "fail reading from controller" when any block did not; the fields of such a block keep
// their values. The window's limits are applied afterwards by settleAfterRead (rules.h).
Outcome readBoard(Exchange& ex, ParameterSet& p);

// Commands the write and the read send when every one goes through at the first attempt.
constexpr int WriteCommandCount = 7;
constexpr int ReadCommandCount = 6;

// "WT" + address + " N" / " L" / " S" + CR, sent acknowledged; its result is not reported.
enum class Trigger { Normal, Long, Short };
QByteArray triggerCommand(const QByteArray& addressText, Trigger trigger);
Outcome triggerWatchdog(Exchange& ex, Trigger trigger);

// Charging ("ST" S, T, N) and power-supply ("PS" N, S, L) commands, sent plainly: nothing
// goes out while the port is closed, the answer is only traced.
enum class BoardCommand { StartCharging, StartTickle, StopCharging, PowerN, PowerS, PowerL };
QByteArray boardCommand(const QByteArray& addressText, BoardCommand command);
Outcome sendBoardCommand(Exchange& ex, BoardCommand command);

// "SO" + address + blank + output bits 8..1 + CR, sent plainly; not part of the write.
QByteArray soCommand(const ParameterSet& p, const QByteArray& addressText);
Outcome sendSo(Exchange& ex, const ParameterSet& p);

} // namespace stelvar::watchdog
