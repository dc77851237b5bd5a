#pragma once
// Moving the data sets between the editor and its board: the full read, the full and test
// write (also into a command script), the output masks and the UV set-point. Each transfer
// is a plain function of the editor's exchange and model that runs on the link thread and
// returns its outcome with the family's message.

#include "outcome.h"
#include "sensor2/model.h"

#include <QByteArray>
#include <QString>

namespace stelvar {
class Exchange;
}

namespace stelvar::sensor2 {

// Board memory map of the family. I is the board index, H the heater loop, N = 4 I + H.
constexpr int HeaterBlockBase = 512;  // 32 bytes at 512 + 32 N
constexpr int GainBlockBase = 3584;   // 8 bytes at 3584 + 8 N
constexpr int AnalogBlockBase = 2560; // 64 bytes at 2560 + 64 I

// The full write covers every data set of the board type; the test write only the data set
// shown, and of its loops only the fields the board takes over at once.
enum class WriteScope { Full, Test };

// Full read of the analog groups and, for the types that have them, the heater loops. Fails
// with "fail reading from controller" when anything failed; what was read is kept.
Outcome readBoard(Exchange& ex, Sensor2Model& m);
// The heater loops of the full read; a loop whose read failed keeps its values. A count read
// becomes a value the write turns into that count again (the loop's own value when it does),
// so that a set read and written back sends the bytes the board holds.
void readHeaterLoops(Exchange& ex, Sensor2Model& m, bool& fail);

// Full or test write; with scriptFile the parameter writes go into that script file. The
// closing "RL" always goes to the board. Fails with "fail writing to controller".
Outcome writeBoard(Exchange& ex, const Sensor2Model& m, WriteScope scope,
                   const QString& scriptFile = {});
void writeHeaterLoops(Exchange& ex, const Sensor2Model& m, WriteScope scope, bool& fail,
                      const QString& scriptFile);

// Commands a transfer sends when every command goes through at the first attempt.
int readCommandCount(const Sensor2Model& m);
int writeCommandCount(const Sensor2Model& m, WriteScope scope);

// "SO"/"EC" + address + blank + bits 8..1 of the data set shown + carriage return.
QByteArray soCommand(const Sensor2Model& m, const QByteArray& addressText);
QByteArray ecCommand(const Sensor2Model& m, const QByteArray& addressText);
// Sends the mask; its answer is only traced.
Outcome sendSo(Exchange& ex, const Sensor2Model& m);
Outcome sendEc(Exchange& ex, const Sensor2Model& m);

// The UV set-point command for a track bar position 0-100 (high byte first).
QByteArray uvSetPointCommand(const QByteArray& addressText, int position);
// Sends it acknowledged; fails with "fail writing to controller" when the board did not take
// it.
Outcome sendUvSetPoint(Exchange& ex, int position);

// Scripts the full write into "Board_" + address + ".conf" in the working folder, or in the
// user's documents when that cannot be written (folders.h).
Outcome exportScript(Exchange& ex, const Sensor2Model& m);

} // namespace stelvar::sensor2
