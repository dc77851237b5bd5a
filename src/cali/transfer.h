#pragma once
// Moving the parameter set between the editor and the calibration-control board: the full
// read and write (also into a command script), the set-points, the output and control bits
// and the reset of the temperature correction. Each transfer is a plain function of the
// editor's exchange that runs on the link thread and returns its outcome with the family's
// message. The serial number and revision use readSerialNumber / writeSerialNumber of the
// shared board memory code.

#include "cali/model.h"
#include "outcome.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace stelvar {
class Exchange;
}

namespace stelvar::cali {

// Board memory map. Loop i = 1..5 is slot i - 1: a byte field at base + slot, a 16-bit one
// (low byte first) at base + 2 slot, a float at base + 4 slot.
namespace memory {
constexpr int AnalogAvg = 48;             // AnalogIn[0..7].Avg
constexpr int AnalogRange = 64;           // AnalogIn[0..7].Range
constexpr int AnalogSF = 80;              // AnalogIn[0..7].SF
constexpr int TemperatureCorrection = 96; // eight four-byte entries
constexpr int NrToAvg = 512;              // Disp[1..16].NrToAvg
constexpr int SetPoint = 528;             // raw set-point
constexpr int FastLo = 540;               // set-point raw minus border raw
constexpr int MidLo = 552;
constexpr int SlowLo = 564;
constexpr int FastHi = 576; // border raw minus set-point raw
constexpr int MidHi = 588;
constexpr int SlowHi = 600;
constexpr int StepFast = 612; // then one-byte fields every 8 bytes up to Sensor
constexpr int Sensor = 700;
constexpr int Slope = 708; // board floats
constexpr int Offset = 732;
constexpr int Kp = 756; // gain thousandths
constexpr int Ki = 768;
constexpr int Kd = 780;
} // namespace memory

// The messages of the family. A failed parameter read reports the write text too.
constexpr char WriteFailed[] = "fail writing to controller";

// --- commands ---

// STX "CW" + address + " F " + memory address + " 4" + four byte fields + ETX + block check.
QByteArray framedWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                              const std::array<qint32, 4>& bytes);
// "CW" + address + " F " + memory address + " 4" + the board float's four fields + CR; none
// for a value that is not a finite number.
std::optional<QByteArray> floatWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                                            double value);
// "RE" + address + CR: closes a parameter write and the temperature-correction reset.
QByteArray closeParametersCommand(const QByteArray& addressText);
// "SO" / "SC" + address + blank + bits 8..1 + CR.
QByteArray soCommand(const CaliParameters& c, const QByteArray& addressText);
QByteArray scCommand(const CaliParameters& c, const QByteArray& addressText);

// The raw value of a set-point in percent: percent * 655.35 rounded half to even (100 %
// gives 65535). None outside 0..100: such a set-point is not sent.
std::optional<qint32> setPointRaw(float percent);
// STX "SP" + address + " " + channel + " " + high byte + " " + low byte + ETX + block check.
QByteArray setPointCommand(const QByteArray& addressText, SetPointChannel channel, qint32 raw);

// Writes values from start on as framed four-byte writes, each value clamped to 0..255, an
// unfinished last block filled with zeros; into scriptFile when it is given. True only when
// every block was acknowledged.
bool writeBlocks(Exchange& ex, qint32 start, const QVector<qint32>& values,
                 const QString& scriptFile = {});

// --- transfers ---

// Reads the whole parameter set. A group of fields is taken only when every block of it was
// read; the conversions of set-point and borders only when the loop's sensor, slope and
// offset (and for the borders the set-point) were read in the same pass. A value that stands
// for no temperature keeps the field. Anything not taken fails with WriteFailed.
Outcome readBoard(Exchange& ex, CaliParameters& c);
// Writes the whole parameter set, with scriptFile as lines of that file; the closing "RE"
// always goes to the board and its answer is not judged. Fails with WriteFailed when any
// write was not acknowledged (or a value could not be encoded).
Outcome writeBoard(Exchange& ex, const CaliParameters& c, const QString& scriptFile = {});
// "download to file": the write scripted into "Board_" + address + ".conf".
Outcome exportScript(Exchange& ex, const CaliParameters& c);

// Sends one set-point; outside 0..100 % nothing is sent. Fails with WriteFailed unless the
// board acknowledged it.
Outcome sendSetPoint(Exchange& ex, SetPointChannel channel, float percent);
// Sends the output or control bits; the answer is only traced.
Outcome sendSo(Exchange& ex, const CaliParameters& c);
Outcome sendSc(Exchange& ex, const CaliParameters& c);
// Clears the eight temperature-correction entries and closes with "RE", whose answer must be
// the OK. Never scripted. Fails with WriteFailed.
Outcome resetTemperatureCorrection(Exchange& ex);

// Commands a transfer sends when every command goes through at the first attempt.
int readCommandCount();
int writeCommandCount();
int temperatureResetCommandCount();

} // namespace stelvar::cali
