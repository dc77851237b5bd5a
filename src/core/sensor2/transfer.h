#pragma once
// Moving the data sets between the editor and its board: the full read, the full and test
// write (also into a command script), the output masks and the UV set-point. Each transfer
// is a plain function of the editor's exchange and model.

#include "sensor2/model.h"

#include <QByteArray>
#include <QString>

namespace stelvar {
class Exchange;
}

namespace stelvar::sensor2 {

enum class TransferResult {
    Ok,
    Failed,    // some command failed; the failure message was shown
    Cancelled, // the user stopped it, or a script file error ended it; nothing more was sent
};

// Board memory map of the family. I is the board index, H the heater loop, N = 4 I + H.
constexpr int HeaterBlockBase = 512;  // 32 bytes at 512 + 32 N
constexpr int GainBlockBase = 3584;   // 8 bytes at 3584 + 8 N
constexpr int AnalogBlockBase = 2560; // 64 bytes at 2560 + 64 I

// Full read of the analog groups and, for the types that have them, the heater loops.
// Shows "fail reading from controller" once when anything failed.
TransferResult ReadController(Exchange& ex, VaskSensor2Model& m);
// The heater loops of the full read; a loop whose read failed keeps its values.
void ReadHeaterFromController(Exchange& ex, VaskSensor2Model& m, bool& fail);

// Full write (onlyOne false) or test write of the shown board index (onlyOne true); with
// confFile the parameter writes go into that script file. The closing "RL" always goes to
// the board. Shows "fail writing to controller" once when anything failed.
TransferResult WriteToController(Exchange& ex, const VaskSensor2Model& m, bool onlyOne,
                                 const QString& confFile = {});
void WriteHeaterToController(Exchange& ex, const VaskSensor2Model& m, bool all, bool onlyOne,
                             bool& fail, const QString& confFile);

// Commands a transfer sends when every command goes through at the first attempt.
int ReadCommandCount(const VaskSensor2Model& m);
int WriteCommandCount(const VaskSensor2Model& m, bool onlyOne);

// "SO"/"EC" + address + blank + bits 8..1 of data set AktB + carriage return.
QByteArray MakeSOStr(const VaskSensor2Model& m, const QByteArray& adressStr);
QByteArray MakeECStr(const VaskSensor2Model& m, const QByteArray& adressStr);
// Sends the mask; its answer is only traced.
void SendSO(Exchange& ex, const VaskSensor2Model& m);
void SendEC(Exchange& ex, const VaskSensor2Model& m);

// The UV set-point command for a track bar position 0-100 (high byte first).
QByteArray UVSetpointCommand(const QByteArray& adressStr, int position);
// Sends it acknowledged; shows "fail writing to controller" when the board did not take it.
bool SendUVSetpoint(Exchange& ex, int position);

// Scripts the full write into "Board_" + address + ".conf" in the working directory.
TransferResult DownloadToFile(Exchange& ex, const VaskSensor2Model& m);

} // namespace stelvar::sensor2
