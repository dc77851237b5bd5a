#include "sensor2/transfer.h"

#include "conversions/readback.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"

#include <array>
#include <cmath>

namespace stelvar::sensor2 {

using namespace conversions;

namespace {

// The nine four-byte groups of an analog block that hold fields, in transfer order.
struct AnalogGroup {
    int offset;
    qint32 AnalogChannel::*field;
    FieldStorage (*storage)();
    int firstChannel; // 0-based; the +8, +24 and +40 groups carry two channels
    int channels;
};
const std::array<AnalogGroup, 9> AnalogGroups{{
    {0, &AnalogChannel::Average, averageStorage, 0, 4},
    {4, &AnalogChannel::Average, averageStorage, 4, 4},
    {8, &AnalogChannel::Average, averageStorage, 8, 2},
    {16, &AnalogChannel::Range, rangeStorage, 0, 4},
    {20, &AnalogChannel::Range, rangeStorage, 4, 4},
    {24, &AnalogChannel::Range, rangeStorage, 8, 2},
    {32, &AnalogChannel::SF, sfStorage, 0, 4},
    {36, &AnalogChannel::SF, sfStorage, 4, 4},
    {40, &AnalogChannel::SF, sfStorage, 8, 2},
}};

// The analog reads have no blank between the length field and the carriage return.
QByteArray analogReadCommand(const QByteArray& addressText, int address) {
    return "CR" + addressText + " F " + memoryAddressField(address) + " 4\r";
}

// The data sets a full or test write covers.
struct SetRange {
    int first;
    int last; // inclusive; last < first means none
};
SetRange writeSets(const Sensor2Model& m, WriteScope scope, int fullSets) {
    if (scope == WriteScope::Test)
        return {m.boardIndex, m.boardIndex};
    return {0, fullSets - 1};
}

// A gain as the board keeps it: thousandths, low byte first.
CountBytes gainBytes(float gain) {
    return splitCount(gainToThousandths(gain));
}

float takeGain(const QVector<qint32>& b, int at) {
    return thousandthsToGain(b[at + 1] * 256 + b[at]);
}

// The values a loop's counts are looked for in: from just above absolute zero (where a
// thermistor has no resistance to speak of) up to what counts of the plain-count codes reach.
constexpr double LowestValue = -273.0;
constexpr double HighestValue = 100000.0;

// The value a count read from the board stands for, so that the next write sends that count
// again: the loop's value when it gives the count, else one that does, as near as can be to
// what the way back reads (the cooler thermistor reads on another scale than it is written
// with: the way back is only a first guess there); the loop's value when none does.
float valueOfCount(qint32 count, int sensor, float current) {
    const auto read = [sensor](qint32 c) {
        return valueFromDigits(sensor, 1.0, 0.0, c % 256, c / 256);
    };
    const auto convert = [sensor](double v) {
        return qint64(valueToDigits(double(static_cast<float>(v)), sensor));
    };
    // The cooler's divider gives fewer counts the warmer it is; every other code more.
    const Slope slope = sensor == SensorThermAPICool ? Slope::Falling : Slope::Rising;
    const std::optional<double> v =
        valueGiving(count, convert, slope, double(current), (read(count) + read(count + 1)) / 2,
                    LowestValue, HighestValue);
    return v ? static_cast<float>(*v) : current;
}

} // namespace

void readHeaterLoops(Exchange& ex, Sensor2Model& m, bool& fail) {
    const SetLoopRange range = m.boardInfo().heaterRead;
    QVector<qint32> buffer(32, 0);
    for (int i = 0; i < range.sets; ++i) {
        for (int h = 0; h < range.loops; ++h) {
            if (ex.halted())
                return;
            bool allBlocks = false;
            readBlocks(ex, HeaterBlockBase + 128 * i + 32 * h, 32, buffer, &allBlocks);
            // A loop is taken only when all eight blocks came in: otherwise the shared buffer
            // still holds bytes of the loop read before, which are not this loop's.
            if (!allBlocks) {
                fail = true;
                continue;
            }
            HeaterLoop& hs = m.dataSets[i].HeatSet[h];
            hs.Sensor = buffer[18];
            const auto take = [&](float& field, int at) {
                field = valueOfCount(buffer[at] + 256 * buffer[at + 1], hs.Sensor, field);
            };
            take(hs.SetTemp, 0);
            take(hs.FastControlBorderLo, 2);
            take(hs.MidControlBorderLo, 4);
            take(hs.SlowControlBorderLo, 6);
            take(hs.FastControlBorderHi, 8);
            take(hs.MidControlBorderHi, 10);
            take(hs.SlowControlBorderHi, 12);
            hs.StepFast = buffer[14];
            hs.StepMid = buffer[15];
            hs.StepSlow = buffer[16];
            hs.AllowHyst = buffer[17] != 0;
            hs.DeltaFast = buffer[19];
            hs.DeltaMid = buffer[20];
            hs.DeltaSlow = buffer[21];
            hs.DeltaInt = buffer[23];
            hs.Step = buffer[24];
            hs.UsePID = buffer[25] != 0;
            hs.KP = takeGain(buffer, 26);
            hs.KI = takeGain(buffer, 28);
            hs.KD = takeGain(buffer, 30);
        }
    }
}

Outcome readBoard(Exchange& ex, Sensor2Model& m) {
    bool fail = false;
    const int sets = m.boardInfo().analogSets;
    for (int i = 0; i < sets && !ex.halted(); ++i) {
        for (const AnalogGroup& g : AnalogGroups) {
            const QByteArray command =
                analogReadCommand(ex.addressText(), AnalogBlockBase + 64 * i + g.offset);
            auto& channels = m.dataSets[i].AnalogSet;
            std::array<qint32, 4> values{};
            bool ok = readAnswerValues(ex.send(command), values);
            if (!ok)
                ok = readAnswerValues(ex.send(command), values);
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
    if (m.boardInfo().heaterRead.any())
        readHeaterLoops(ex, m, fail);
    return ex.finish(fail, QStringLiteral("fail reading from controller"));
}

void writeHeaterLoops(Exchange& ex, const Sensor2Model& m, WriteScope scope, bool& fail,
                      const QString& scriptFile) {
    const bool all = scope == WriteScope::Full;
    const SetLoopRange range = m.boardInfo().heaterWrite;
    const SetRange sets = writeSets(m, scope, range.sets);
    const QByteArray& adr = ex.addressText();
    for (int i = sets.first; i <= sets.last; ++i) {
        for (int h = 0; h < range.loops; ++h) {
            const HeaterLoop& hs = m.dataSets[i].HeatSet[h];
            const int n = 4 * i + h;
            const int block = HeaterBlockBase + 32 * n;
            const int gains = GainBlockBase + 8 * n;
            // Every field goes out as its storage sends it: limited to what its bytes carry.
            const FieldStorage temperature = temperatureStorage(hs.Sensor);
            const auto digits = [&](float v) {
                return splitCount(qint32(temperature.sent(double(v))));
            };
            const FieldStorage step = stepStorage(), byte = wholeNumber(1, 0, 255);
            const auto one = [](const FieldStorage& storage, qint32 v) {
                return qint32(storage.sent(v));
            };
            const CountBytes set = digits(hs.SetTemp), fastLo = digits(hs.FastControlBorderLo),
                             midLo = digits(hs.MidControlBorderLo),
                             slowLo = digits(hs.SlowControlBorderLo),
                             fastHi = digits(hs.FastControlBorderHi),
                             midHi = digits(hs.MidControlBorderHi),
                             slowHi = digits(hs.SlowControlBorderHi);
            const CountBytes kp = gainBytes(hs.KP), ki = gainBytes(hs.KI), kd = gainBytes(hs.KD),
                             kpKeil = gainBytes(hs.KPKeil), kiKeil = gainBytes(hs.KIKeil),
                             kdKeil = gainBytes(hs.KDKeil);
            const auto send = [&](bool when, int address, qint32 b0, qint32 b1, qint32 b2,
                                  qint32 b3) {
                if (when &&
                    !ex.sendAcknowledged(writeCommand(adr, address, b0, b1, b2, b3), scriptFile))
                    fail = true;
            };
            // The test write leaves out the other borders, the mid and fast steps, the mid
            // and slow deltas, AVG and the delta interval.
            send(true, block + 0, set.lo, set.hi, fastLo.lo, fastLo.hi);
            send(all, block + 4, midLo.lo, midLo.hi, slowLo.lo, slowLo.hi);
            send(all, block + 8, fastHi.lo, fastHi.hi, midHi.lo, midHi.hi);
            send(all, block + 12, slowHi.lo, slowHi.hi, one(step, hs.StepFast),
                 one(step, hs.StepMid));
            send(true, block + 16, one(step, hs.StepSlow), hs.AllowHyst ? 1 : 0,
                 one(byte, hs.Sensor), one(step, hs.DeltaFast));
            send(all, block + 20, one(step, hs.DeltaMid), one(step, hs.DeltaSlow),
                 one(byte, hs.AVG), one(deltaIntervalStorage(), hs.DeltaInt));
            send(true, block + 24, one(step, hs.Step), hs.UsePID ? 1 : 0, kp.lo, kp.hi);
            send(true, block + 28, ki.lo, ki.hi, kd.lo, kd.hi);
            send(true, gains + 0, kpKeil.lo, kpKeil.hi, kiKeil.lo, kiKeil.hi);
            send(true, gains + 4, kdKeil.lo, kdKeil.hi, 0, 0);
        }
    }
}

Outcome writeBoard(Exchange& ex, const Sensor2Model& m, WriteScope scope,
                   const QString& scriptFile) {
    bool fail = false;
    const SetRange sets = writeSets(m, scope, m.boardInfo().analogSets);
    for (int i = sets.first; i <= sets.last; ++i) {
        for (const AnalogGroup& g : AnalogGroups) {
            std::array<qint32, 4> bytes{0, 0, 0, 0}; // unused bytes go out as 000
            const FieldStorage storage = g.storage();
            for (int c = 0; c < g.channels; ++c)
                bytes[c] =
                    qint32(storage.sent(m.dataSets[i].AnalogSet[g.firstChannel + c].*g.field));
            const QByteArray command =
                writeCommand(ex.addressText(), AnalogBlockBase + 64 * i + g.offset, bytes[0],
                             bytes[1], bytes[2], bytes[3]);
            if (!ex.sendAcknowledged(command, scriptFile))
                fail = true;
        }
    }
    if (m.boardInfo().heaterWrite.any())
        writeHeaterLoops(ex, m, scope, fail, scriptFile);
    // The closing command always goes to the board, also when the writes went to a file.
    if (!isOkAnswer(ex.send(closeCommand(ex.addressText()))))
        fail = true;
    return ex.finish(fail, QStringLiteral("fail writing to controller"));
}

int readCommandCount(const Sensor2Model& m) {
    const BoardTypeInfo& info = m.boardInfo();
    const int heater = info.heaterRead.any() ? info.heaterRead.sets * info.heaterRead.loops : 0;
    return 9 * info.analogSets + 8 * heater;
}

int writeCommandCount(const Sensor2Model& m, WriteScope scope) {
    const bool onlyOne = scope == WriteScope::Test;
    const BoardTypeInfo& info = m.boardInfo();
    const int sets = onlyOne ? 1 : info.analogSets;
    int heater = 0;
    if (info.heaterWrite.any())
        heater =
            (onlyOne ? 1 : info.heaterWrite.sets) * info.heaterWrite.loops * (onlyOne ? 6 : 10);
    return 9 * sets + heater + 1;
}

QByteArray soCommand(const Sensor2Model& m, const QByteArray& addressText) {
    return outputMaskCommand("SO", addressText, m.currentSet().SOStr);
}

QByteArray ecCommand(const Sensor2Model& m, const QByteArray& addressText) {
    return outputMaskCommand("EC", addressText, m.currentSet().ECStr);
}

Outcome sendSo(Exchange& ex, const Sensor2Model& m) {
    ex.send(soCommand(m, ex.addressText()));
    return ex.finish(false, {});
}

Outcome sendEc(Exchange& ex, const Sensor2Model& m) {
    ex.send(ecCommand(m, ex.addressText()));
    return ex.finish(false, {});
}

QByteArray uvSetPointCommand(const QByteArray& addressText, int position) {
    const qint32 value = qint32(std::trunc(position * 655.35));
    const qint32 high = qint32(std::trunc(value * 0.00390625));
    const qint32 low = value - 256 * high;
    return "SP" + addressText + " 1 " + byteField(high) + ' ' + byteField(low) + " \r";
}

Outcome sendUvSetPoint(Exchange& ex, int position) {
    const bool ok = ex.sendAcknowledged(uvSetPointCommand(ex.addressText(), position));
    return ex.finish(!ok, QStringLiteral("fail writing to controller"));
}

Outcome exportScript(Exchange& ex, const Sensor2Model& m) {
    return exportScriptFile(ex.addressText(), [&](const QString& file) {
        return writeBoard(ex, m, WriteScope::Full, file);
    });
}

} // namespace stelvar::sensor2
