/*
 * Moves a SensorInterface2 model between the editor and a board over an Exchange. A read sends one
 * CR command per four-byte group of each analog block, then reads heater loops 32 bytes at a time.
 * A write sends one WriteCommand per group, then the heater groups, then the closing command. The
 * board type's entry decides which data sets and loops are covered. Failures collect in one fail
 * flag so the loops carry on; the result is Cancelled when the exchange halted, else Failed with
 * one message, else Ok.
 */
#include "sensor2/transfer.h"

#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/scriptexport.h"

#include <array>
#include <cmath>

namespace stelvar::sensor2 {
namespace {

// The nine four-byte groups of an analog block that hold fields, in transfer order.
struct AnalogGroup {
    int offset;
    qint32 TAnalogSet::*field;
    int firstChannel; // 0-based; the +8, +24 and +40 groups carry two channels
    int channels;
};
// Each data set's analog block is 64 bytes: Average at +0, Range at +16 and SF at +32, each split
// into groups of 4, 4 and 2 channels for the ten channels. Offsets +12, +28 and +44 onward are not
// sent.
constexpr std::array<AnalogGroup, 9> AnalogGroups{{
    {0, &TAnalogSet::Average, 0, 4},
    {4, &TAnalogSet::Average, 4, 4},
    {8, &TAnalogSet::Average, 8, 2},
    {16, &TAnalogSet::Range, 0, 4},
    {20, &TAnalogSet::Range, 4, 4},
    {24, &TAnalogSet::Range, 8, 2},
    {32, &TAnalogSet::SF, 0, 4},
    {36, &TAnalogSet::SF, 4, 4},
    {40, &TAnalogSet::SF, 8, 2},
}};

// The analog reads have no blank between the length field and the carriage return.
QByteArray analogReadCommand(const QByteArray& adressStr, int address) {
    return "CR" + adressStr + " F " + AdressToStr(address) + " 4\r";
}

// The data sets a full or test write covers.
struct SetRange {
    int first;
    int last; // inclusive; last < first means none
};
// A full write covers sets 0..fullSets-1, so fullSets 0 gives last -1 and the loops run zero
// times.
SetRange writeSets(const VaskSensor2Model& m, bool onlyOne, int fullSets) {
    if (onlyOne)
        return {m.AktB, m.AktB};
    return {0, fullSets - 1};
}

// A gain as the board keeps it: thousandths, low byte first.
CountBytes gainBytes(float gain) {
    return SplitCount(KxToInt(gain));
}

// b[at] is the low byte: bytes 220 and 5 give 5*256+220 = 1500 before IntToKx.
float takeGain(const QVector<qint32>& b, int at) {
    return IntToKx(b[at + 1] * 256 + b[at]);
}

} // namespace

void ReadHeaterFromController(Exchange& ex, VaskSensor2Model& m, bool& fail) {
    const SetLoopRange range = m.boardInfo().heaterRead;
    // Sized for one heater loop and reused for every loop.
    QVector<qint32> buffer(32, 0);
    for (int i = 0; i < range.sets; ++i) {
        for (int h = 0; h < range.loops; ++h) {
            if (ex.halted())
                return;
            bool allBlocks = false;
            // Loop h of set i sits at HeaterBlockBase + 128*i + 32*h, four loops per set; set 1
            // loop 2 is at HeaterBlockBase + 192.
            ReadBytesFromController(ex, HeaterBlockBase + 128 * i + 32 * h, 32, buffer, &allBlocks);
            // A loop is taken only when all eight blocks came in: otherwise the shared buffer
            // still holds bytes of the loop read before, which are not this loop's.
            if (!allBlocks) {
                // The loop keeps its old values, and the remaining loops are still read.
                fail = true;
                continue;
            }
            THeatSet& hs = m.DataSet[i].HeatSet[h];
            // Taken first because every temperature below is converted with the loop's sensor
            // code.
            hs.Sensor = buffer[18];
            const auto value = [&](int at) {
                // A temperature is two bytes, low at at and high at at+1, so the seven
                // temperatures fill bytes 0-13.
                return float(FromDigit(hs.Sensor, 1.0, 0.0, buffer[at], buffer[at + 1]));
            };
            hs.SetTemp = value(0);
            hs.FastControlBorderLo = value(2);
            hs.MidControlBorderLo = value(4);
            hs.SlowControlBorderLo = value(6);
            hs.FastControlBorderHi = value(8);
            hs.MidControlBorderHi = value(10);
            hs.SlowControlBorderHi = value(12);
            hs.StepFast = buffer[14];
            hs.StepMid = buffer[15];
            hs.StepSlow = buffer[16];
            hs.AllowHyst = buffer[17] != 0;
            hs.DeltaFast = buffer[19];
            hs.DeltaMid = buffer[20];
            hs.DeltaSlow = buffer[21];
            // Byte 22 is where the write puts AVG; it is not read back.
            hs.DeltaInt = buffer[23];
            hs.Step = buffer[24];
            hs.UsePID = buffer[25] != 0;
            // Only the older gains come from the loop block; the Keil gains written to
            // GainBlockBase are not read.
            hs.KP = takeGain(buffer, 26);
            hs.KI = takeGain(buffer, 28);
            hs.KD = takeGain(buffer, 30);
        }
    }
}

TransferResult ReadController(Exchange& ex, VaskSensor2Model& m) {
    bool fail = false;
    const int sets = m.boardInfo().analogSets;
    // Halting is checked per data set, so a set already begun sends all nine groups.
    for (int i = 0; i < sets && !ex.halted(); ++i) {
        for (const AnalogGroup& g : AnalogGroups) {
            const QByteArray command =
                analogReadCommand(ex.AdressStr, AnalogBlockBase + 64 * i + g.offset);
            auto& channels = m.DataSet[i].AnalogSet;
            std::array<qint32, 4> values{};
            // An answer that does not parse gets the command sent once more before the group
            // counts as failed.
            bool ok = CRStrTo4Int(ex.SendRS(command), values);
            if (!ok)
                ok = CRStrTo4Int(ex.SendRS(command), values);
            if (!ok) {
                fail = true;
                continue;
            }
            // A field that does not decode to a byte keeps the value it had.
            for (int c = 0; c < g.channels; ++c)
                if (values[c] >= 0 && values[c] <= 255)
                    channels[g.firstChannel + c].*g.field = values[c];
        }
    }
    // Heater loops are read even after an analog group failed; fail gathers both.
    if (m.boardInfo().heaterRead.any())
        ReadHeaterFromController(ex, m, fail);
    // Halting takes precedence over fail, so a cancelled read shows no message.
    if (ex.halted())
        return TransferResult::Cancelled;
    if (fail) {
        showError(QStringLiteral("fail reading from controller"));
        return TransferResult::Failed;
    }
    return TransferResult::Ok;
}

void WriteHeaterToController(Exchange& ex, const VaskSensor2Model& m, bool all, bool onlyOne,
                             bool& fail, const QString& confFile) {
    const SetLoopRange range = m.boardInfo().heaterWrite;
    const SetRange sets = writeSets(m, onlyOne, range.sets);
    const QByteArray& adr = ex.AdressStr;
    for (int i = sets.first; i <= sets.last; ++i) {
        for (int h = 0; h < range.loops; ++h) {
            const THeatSet& hs = m.DataSet[i].HeatSet[h];
            // n numbers loops across sets, four per set: set 2 loop 1 is n = 9, block
            // HeaterBlockBase + 288, gains GainBlockBase + 72.
            const int n = 4 * i + h;
            const int block = HeaterBlockBase + 32 * n;
            const int gains = GainBlockBase + 8 * n;
            // Temperatures go out as the loop's sensor counts, split into low and high byte.
            const auto digits = [&](float v) { return SplitCount(AllThermCalc(v, hs.Sensor)); };
            const CountBytes set = digits(hs.SetTemp), fastLo = digits(hs.FastControlBorderLo),
                             midLo = digits(hs.MidControlBorderLo),
                             slowLo = digits(hs.SlowControlBorderLo),
                             fastHi = digits(hs.FastControlBorderHi),
                             midHi = digits(hs.MidControlBorderHi),
                             slowHi = digits(hs.SlowControlBorderHi);
            const CountBytes kp = gainBytes(hs.KP), ki = gainBytes(hs.KI), kd = gainBytes(hs.KD),
                             kpKeil = gainBytes(hs.KPKeil), kiKeil = gainBytes(hs.KIKeil),
                             kdKeil = gainBytes(hs.KDKeil);
            // A failed send sets fail, but every later group is still sent.
            const auto send = [&](bool when, int address, qint32 b0, qint32 b1, qint32 b2,
                                  qint32 b3) {
                if (when && !ex.SendRS_OK(WriteCommand(adr, address, b0, b1, b2, b3), confFile))
                    fail = true;
            };
            // The test write leaves out the other borders, the mid and fast steps, the mid
            // and slow deltas, AVG and the delta interval.
            send(true, block + 0, set.lo, set.hi, fastLo.lo, fastLo.hi);
            send(all, block + 4, midLo.lo, midLo.hi, slowLo.lo, slowLo.hi);
            send(all, block + 8, fastHi.lo, fastHi.hi, midHi.lo, midHi.hi);
            send(all, block + 12, slowHi.lo, slowHi.hi, hs.StepFast, hs.StepMid);
            send(true, block + 16, hs.StepSlow, hs.AllowHyst ? 1 : 0, hs.Sensor, hs.DeltaFast);
            send(all, block + 20, hs.DeltaMid, hs.DeltaSlow, hs.AVG, hs.DeltaInt);
            send(true, block + 24, hs.Step, hs.UsePID ? 1 : 0, kp.lo, kp.hi);
            send(true, block + 28, ki.lo, ki.hi, kd.lo, kd.hi);
            // The newer gains take a separate eight-byte block per loop; its last two bytes go out
            // as zero.
            send(true, gains + 0, kpKeil.lo, kpKeil.hi, kiKeil.lo, kiKeil.hi);
            send(true, gains + 4, kdKeil.lo, kdKeil.hi, 0, 0);
        }
    }
}

TransferResult WriteToController(Exchange& ex, const VaskSensor2Model& m, bool onlyOne,
                                 const QString& confFile) {
    bool fail = false;
    // With onlyOne, only AktB's analog blocks are written, whatever analogSets is.
    const SetRange sets = writeSets(m, onlyOne, m.boardInfo().analogSets);
    for (int i = sets.first; i <= sets.last; ++i) {
        for (const AnalogGroup& g : AnalogGroups) {
            std::array<qint32, 4> bytes{0, 0, 0, 0}; // unused bytes go out as 000
            for (int c = 0; c < g.channels; ++c)
                bytes[c] = m.DataSet[i].AnalogSet[g.firstChannel + c].*g.field;
            const QByteArray command =
                WriteCommand(ex.AdressStr, AnalogBlockBase + 64 * i + g.offset, bytes[0], bytes[1],
                             bytes[2], bytes[3]);
            if (!ex.SendRS_OK(command, confFile))
                fail = true;
        }
    }
    // all is !onlyOne, so the test write of one set sends only the six heater groups marked true.
    if (m.boardInfo().heaterWrite.any())
        WriteHeaterToController(ex, m, !onlyOne, onlyOne, fail, confFile);
    // The closing command always goes to the board, also when the writes went to a file.
    if (!IsOkAnswer(ex.SendRS(CloseCommand(ex.AdressStr))))
        fail = true;
    if (ex.halted())
        return TransferResult::Cancelled;
    if (fail) {
        showError(QStringLiteral("fail writing to controller"));
        return TransferResult::Failed;
    }
    return TransferResult::Ok;
}

int ReadCommandCount(const VaskSensor2Model& m) {
    const BoardTypeInfo& info = m.boardInfo();
    // Eight read commands per loop, one per four-byte block of its 32 bytes.
    const int heater = info.heaterRead.any() ? info.heaterRead.sets * info.heaterRead.loops : 0;
    // Ten analog sets and sixteen loops give 90 + 128 = 218.
    return 9 * info.analogSets + 8 * heater;
}

int WriteCommandCount(const VaskSensor2Model& m, bool onlyOne) {
    const BoardTypeInfo& info = m.boardInfo();
    const int sets = onlyOne ? 1 : info.analogSets;
    int heater = 0;
    // Six or ten sends per loop, as WriteHeaterToController issues them; the +1 is the closing
    // command. onlyOne with four loops gives 9 + 24 + 1 = 34.
    if (info.heaterWrite.any())
        heater =
            (onlyOne ? 1 : info.heaterWrite.sets) * info.heaterWrite.loops * (onlyOne ? 6 : 10);
    return 9 * sets + heater + 1;
}

QByteArray MakeSOStr(const VaskSensor2Model& m, const QByteArray& adressStr) {
    // Both output masks come from the shown data set, AktB.
    return OutputMaskCommand("SO", adressStr, m.DataSet[m.AktB].SOStr);
}

QByteArray MakeECStr(const VaskSensor2Model& m, const QByteArray& adressStr) {
    return OutputMaskCommand("EC", adressStr, m.DataSet[m.AktB].ECStr);
}

void SendSO(Exchange& ex, const VaskSensor2Model& m) {
    ex.SendRS(MakeSOStr(m, ex.AdressStr));
}

void SendEC(Exchange& ex, const VaskSensor2Model& m) {
    ex.SendRS(MakeECStr(m, ex.AdressStr));
}

QByteArray UVSetpointCommand(const QByteArray& adressStr, int position) {
    // Position 50 gives 32767, so high = 127 and low = 32767 - 32512 = 255.
    const qint32 value = qint32(std::trunc(position * 655.35));
    const qint32 high = qint32(std::trunc(value * 0.00390625));
    const qint32 low = value - 256 * high;
    // Unlike the analog reads, this command has a blank before the carriage return.
    return "SP" + adressStr + " 1 " + BTo3ASCII(high) + ' ' + BTo3ASCII(low) + " \r";
}

bool SendUVSetpoint(Exchange& ex, int position) {
    if (ex.SendRS_OK(UVSetpointCommand(ex.AdressStr, position)))
        return true;
    // A halted exchange fails without a message.
    if (!ex.halted())
        showError(QStringLiteral("fail writing to controller"));
    return false;
}

TransferResult DownloadToFile(Exchange& ex, const VaskSensor2Model& m) {
    const QString file = ScriptFileName(ex.AdressStr);
    // When WriteConfFile returns false, nothing is sent and the download counts as cancelled.
    if (!WriteConfFile({}, file, true))
        return TransferResult::Cancelled;
    // A full write, with the script file name handed to every send.
    return WriteToController(ex, m, false, file);
}

} // namespace stelvar::sensor2
