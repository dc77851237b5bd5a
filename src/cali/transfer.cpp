#include "cali/transfer.h"

#include "cali/conversions.h"
#include "conversions/readback.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stelvar::cali {

namespace {

constexpr int Loops = CaliParameters::LastLoop - CaliParameters::FirstLoop + 1; // board slots
constexpr int BoardDisplays = 16;                                               // Disp[1..16]
constexpr int TemperatureCorrectionEntries = 8;

ControlLoop& loopOfSlot(CaliParameters& c, int slot) {
    return c.HeatSet[size_t(CaliParameters::FirstLoop + slot)];
}
const ControlLoop& loopOfSlot(const CaliParameters& c, int slot) {
    return c.HeatSet[size_t(CaliParameters::FirstLoop + slot)];
}

// The one-byte fields of the loops, five bytes each, in transfer order.
struct ByteGroup {
    int address;
    qint32 (*get)(const ControlLoop&);
    void (*set)(ControlLoop&, qint32 byte);
};
// clang-format off
constexpr ByteGroup ByteGroups[] = {
    {612, [](const ControlLoop& h) { return h.StepFast; }, [](ControlLoop& h, qint32 b) { h.StepFast = b; }},
    {620, [](const ControlLoop& h) { return h.StepMid; }, [](ControlLoop& h, qint32 b) { h.StepMid = b; }},
    {628, [](const ControlLoop& h) { return h.StepSlow; }, [](ControlLoop& h, qint32 b) { h.StepSlow = b; }},
    {636, [](const ControlLoop& h) { return qint32(h.AllowHyst ? 1 : 0); }, [](ControlLoop& h, qint32 b) { h.AllowHyst = b == 1; }},
    {644, [](const ControlLoop& h) { return h.Input; }, [](ControlLoop& h, qint32 b) { h.Input = b; }},
    {652, [](const ControlLoop& h) { return h.DeltaFast; }, [](ControlLoop& h, qint32 b) { h.DeltaFast = b; }},
    {660, [](const ControlLoop& h) { return h.DeltaMid; }, [](ControlLoop& h, qint32 b) { h.DeltaMid = b; }},
    {668, [](const ControlLoop& h) { return h.DeltaSlow; }, [](ControlLoop& h, qint32 b) { h.DeltaSlow = b; }},
    {676, [](const ControlLoop& h) { return h.DeltaInt; }, [](ControlLoop& h, qint32 b) { h.DeltaInt = b; }},
    {684, [](const ControlLoop& h) { return h.Step; }, [](ControlLoop& h, qint32 b) { h.Step = b; }},
    {692, [](const ControlLoop& h) { return qint32(h.Active ? 1 : 0); }, [](ControlLoop& h, qint32 b) { h.Active = b == 1; }},
    // A sensor code the board should not hold reads as linear.
    {memory::Sensor, [](const ControlLoop& h) { return h.Sensor; }, [](ControlLoop& h, qint32 b) { h.Sensor = b <= SensorCurve2 ? b : SensorLinear; }},
};
// clang-format on
static_assert(ByteGroups[0].address == memory::StepFast);

// The borders, stored as their distance to the set-point in raw values.
struct BorderGroup {
    int address;
    float ControlLoop::*border;
    bool below; // lower border: set-point minus border; upper: border minus set-point
};
constexpr BorderGroup BorderGroups[] = {
    {memory::FastLo, &ControlLoop::FastControlBorderLo, true},
    {memory::MidLo, &ControlLoop::MidControlBorderLo, true},
    {memory::SlowLo, &ControlLoop::SlowControlBorderLo, true},
    {memory::FastHi, &ControlLoop::FastControlBorderHi, false},
    {memory::MidHi, &ControlLoop::MidControlBorderHi, false},
    {memory::SlowHi, &ControlLoop::SlowControlBorderHi, false},
};

struct GainGroup {
    int address;
    float ControlLoop::*gain;
};
constexpr GainGroup GainGroups[] = {
    {memory::Kp, &ControlLoop::Kp}, {memory::Ki, &ControlLoop::Ki}, {memory::Kd, &ControlLoop::Kd}};

struct AnalogGroup {
    int address;
    qint32 AnalogInput::*field;
};
constexpr AnalogGroup AnalogGroups[] = {{memory::AnalogAvg, &AnalogInput::Avg},
                                        {memory::AnalogRange, &AnalogInput::Range},
                                        {memory::AnalogSF, &AnalogInput::SF}};

int blocksOf(int bytes) {
    return (bytes + 3) / 4;
}

// A 16-bit value as the board takes it, low byte first. A negative value gives bytes the
// block write clamps to zero.
void appendWord(QVector<qint32>& bytes, qint32 v) {
    const qint32 high = v / 256; // truncated toward zero
    bytes << v - 256 * high << high;
}

qint32 wordAt(const QVector<qint32>& bytes, int slot) {
    return bytes[2 * slot] + 256 * bytes[2 * slot + 1];
}

// A group read in this pass: every one of its blocks came in with byte values. Values never
// come from an earlier group's answers.
std::optional<QVector<qint32>> readGroup(Exchange& ex, qint32 start, int count, bool& fail) {
    if (ex.halted()) {
        fail = true;
        return std::nullopt;
    }
    QVector<qint32> values(count, 0);
    bool allBlocks = false;
    readBlocks(ex, start, count, values, &allBlocks);
    for (const qint32 v : values)
        if (v < 0 || v > 255)
            allBlocks = false;
    if (!allBlocks) {
        fail = true;
        return std::nullopt;
    }
    return values;
}

// The value of four board-float bytes read back, one the write sends as those bytes again:
// the field's own value when it is, else the bytes' value or one of the next floats beyond it
// (the board's fraction scale of 2^23 - 1 reads the bytes' value a little short of them).
float boardFloatRead(const QVector<qint32>& b, int at, float current) {
    const std::array<quint8, 4> bytes{quint8(b[at]), quint8(b[at + 1]), quint8(b[at + 2]),
                                      quint8(b[at + 3])};
    const auto sentAs = [&](float v) { return boardFloatBytes(double(v)) == bytes; };
    if (sentAs(current))
        return current;
    const double value = boardFloatValue(bytes[0], bytes[1], bytes[2], bytes[3]);
    float v = static_cast<float>(value);
    const float away = value < 0 ? -HUGE_VALF : HUGE_VALF;
    for (int step = 0; step < 16; ++step, v = std::nextafter(v, away))
        if (sentAs(v))
            return v;
    return static_cast<float>(value);
}

// The temperatures the curves' values are looked for in.
constexpr double LowestTemperature = -273.15;
constexpr double HighestTemperature = 10000.0;

// Stores the value of a raw value read back, one the write turns into that raw value again
// (the field's own value when it does; fromDigit's lies a count below on the curves). When
// no value gives the raw value, or it stands for none, the field keeps its value; the latter
// fails the read.
void takeRaw(const ControlLoop& h, float& field, qint32 raw, bool& fail) {
    const auto back = [&](qint32 r) { return fromDigit(h.Sensor, h.Slope, h.Offset, r); };
    const std::optional<double> value = back(raw);
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max())) {
        fail = true;
        return;
    }
    const auto convert = [&](double v) {
        return qint64(toDigit(h.Sensor, h.Slope, h.Offset, static_cast<float>(v)));
    };
    const std::optional<double> next = back(raw + 1);
    const double estimate = next ? (*value + *next) / 2 : *value;
    // A linear loop's values lie between those of the lowest and the highest raw value.
    double lowest = LowestTemperature;
    double highest = HighestTemperature;
    if (h.Sensor == SensorLinear) {
        const double a = back(0).value_or(*value);
        const double b = back(MaxDigit).value_or(*value);
        const double margin = std::fabs(double(h.Slope));
        lowest = std::min(a, b) - margin;
        highest = std::max(a, b) + margin;
    }
    // The curves rise with the temperature; a linear loop as its slope.
    const conversions::Slope slope = h.Sensor == SensorLinear && h.Slope < 0
                                         ? conversions::Slope::Falling
                                         : conversions::Slope::Rising;
    const std::optional<double> v =
        conversions::valueGiving(raw, convert, slope, double(field), estimate, lowest, highest);
    if (v)
        field = static_cast<float>(*v);
}

} // namespace

QByteArray framedWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                              const std::array<qint32, 4>& bytes) {
    QByteArray text = "CW" + addressText + " F " + memoryAddressField(memoryAddress) + " 4";
    for (const qint32 b : bytes)
        text += ' ' + byteField(b);
    return framed(text);
}

std::optional<QByteArray> floatWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                                            double value) {
    const std::optional<QByteArray> fields = boardFloatFields(value);
    if (!fields)
        return std::nullopt;
    return "CW" + addressText + " F " + memoryAddressField(memoryAddress) + " 4" + *fields + CR;
}

QByteArray closeParametersCommand(const QByteArray& addressText) {
    return "RE" + addressText + CR;
}

QByteArray soCommand(const CaliParameters& c, const QByteArray& addressText) {
    return outputMaskCommand("SO", addressText, c.SOStr);
}

QByteArray scCommand(const CaliParameters& c, const QByteArray& addressText) {
    return outputMaskCommand("SC", addressText, c.SCStr);
}

std::optional<qint32> setPointRaw(float percent) {
    if (!(percent >= 0.0f && percent <= 100.0f))
        return std::nullopt;
    // percent * 655.35 as percent * 65535 / 100: exact up to the one rounding of the
    // division, so a value half-way between two raw values is one and goes to the even one.
    return qint32(std::nearbyint(double(percent) * 65535.0 / 100.0));
}

QByteArray setPointCommand(const QByteArray& addressText, SetPointChannel channel, qint32 raw) {
    const qint32 high = raw / 256;
    const qint32 low = raw - 256 * high;
    return framed("SP" + addressText + ' ' + QByteArray::number(int(channel)) + ' ' +
                  byteField(high) + ' ' + byteField(low));
}

bool writeBlocks(Exchange& ex, qint32 start, const QVector<qint32>& values,
                 const QString& scriptFile) {
    bool every = !values.isEmpty();
    for (qsizetype k = 0; k < values.size(); k += 4) {
        std::array<qint32, 4> block{0, 0, 0, 0}; // an unfinished block goes out with 000
        for (qsizetype j = 0; j < 4 && k + j < values.size(); ++j)
            block[size_t(j)] = qBound(0, values[k + j], 255);
        if (!ex.sendAcknowledged(framedWriteCommand(ex.addressText(), start + qint32(k), block),
                                 scriptFile))
            every = false;
    }
    return every;
}

Outcome readBoard(Exchange& ex, CaliParameters& c) {
    bool fail = false;

    bool sensorRead = false;
    for (const ByteGroup& g : ByteGroups) {
        const std::optional<QVector<qint32>> b = readGroup(ex, g.address, Loops, fail);
        if (!b)
            continue;
        for (int slot = 0; slot < Loops; ++slot)
            g.set(loopOfSlot(c, slot), (*b)[slot]);
        sensorRead = sensorRead || g.address == memory::Sensor;
    }

    const std::optional<QVector<qint32>> slopes = readGroup(ex, memory::Slope, 4 * Loops, fail);
    if (slopes) {
        for (int slot = 0; slot < Loops; ++slot) {
            ControlLoop& h = loopOfSlot(c, slot);
            const float v = boardFloatRead(*slopes, 4 * slot, h.Slope);
            // An unprogrammed slope (four zero bytes) would divide by zero.
            h.Slope = v == 0 ? 1.0f : v;
        }
    }
    const std::optional<QVector<qint32>> offsets = readGroup(ex, memory::Offset, 4 * Loops, fail);
    if (offsets) {
        for (int slot = 0; slot < Loops; ++slot) {
            ControlLoop& h = loopOfSlot(c, slot);
            h.Offset = boardFloatRead(*offsets, 4 * slot, h.Offset);
            h.RangeMin = h.Offset;
            h.RangeMax = h.Offset + h.Slope * 65535.0f;
        }
    }

    // Set-point and borders are raw values of the board's sensor, slope and offset: without
    // those from this pass they would be converted with the wrong curve. The borders are
    // distances to the set-point's raw value.
    if (sensorRead && slopes && offsets) {
        if (const std::optional<QVector<qint32>> sp =
                readGroup(ex, memory::SetPoint, 2 * Loops, fail)) {
            std::array<qint32, Loops> raw{};
            for (int slot = 0; slot < Loops; ++slot) {
                ControlLoop& h = loopOfSlot(c, slot);
                raw[size_t(slot)] = wordAt(*sp, slot);
                takeRaw(h, h.SetTemp, raw[size_t(slot)], fail);
            }
            for (const BorderGroup& g : BorderGroups) {
                const std::optional<QVector<qint32>> b = readGroup(ex, g.address, 2 * Loops, fail);
                if (!b)
                    continue;
                for (int slot = 0; slot < Loops; ++slot) {
                    ControlLoop& h = loopOfSlot(c, slot);
                    const qint32 distance = wordAt(*b, slot);
                    const qint32 border =
                        g.below ? raw[size_t(slot)] - distance : raw[size_t(slot)] + distance;
                    takeRaw(h, h.*g.border, border, fail);
                }
            }
        }
    }

    if (const std::optional<QVector<qint32>> b =
            readGroup(ex, memory::NrToAvg, BoardDisplays, fail))
        for (int ch = 1; ch <= BoardDisplays; ++ch)
            c.Disp[size_t(ch)].NrToAvg = (*b)[ch - 1];
    for (const AnalogGroup& g : AnalogGroups) {
        const std::optional<QVector<qint32>> b =
            readGroup(ex, g.address, CaliParameters::AnalogInCount, fail);
        if (!b)
            continue;
        for (int k = 0; k < CaliParameters::AnalogInCount; ++k)
            c.AnalogIn[size_t(k)].*g.field = (*b)[k];
    }
    for (const GainGroup& g : GainGroups) {
        const std::optional<QVector<qint32>> b = readGroup(ex, g.address, 2 * Loops, fail);
        if (!b)
            continue;
        for (int slot = 0; slot < Loops; ++slot)
            loopOfSlot(c, slot).*g.gain = thousandthsToGain(wordAt(*b, slot));
    }
    return ex.finish(fail, QLatin1String(WriteFailed));
}

Outcome writeBoard(Exchange& ex, const CaliParameters& c, const QString& scriptFile) {
    bool fail = false;
    const auto write = [&](qint32 start, const QVector<qint32>& values) {
        if (!writeBlocks(ex, start, values, scriptFile))
            fail = true;
    };
    const auto rawOf = [](const ControlLoop& h, float value) {
        return toDigit(h.Sensor, h.Slope, h.Offset, value);
    };

    QVector<qint32> setPoints;
    for (int slot = 0; slot < Loops; ++slot) {
        const ControlLoop& h = loopOfSlot(c, slot);
        appendWord(setPoints, rawOf(h, h.SetTemp));
    }
    write(memory::SetPoint, setPoints);
    for (const BorderGroup& g : BorderGroups) {
        QVector<qint32> bytes;
        for (int slot = 0; slot < Loops; ++slot) {
            const ControlLoop& h = loopOfSlot(c, slot);
            const qint32 set = rawOf(h, h.SetTemp);
            const qint32 border = rawOf(h, h.*g.border);
            appendWord(bytes, g.below ? set - border : border - set);
        }
        write(g.address, bytes);
    }
    for (const ByteGroup& g : ByteGroups) {
        QVector<qint32> bytes;
        for (int slot = 0; slot < Loops; ++slot)
            bytes << g.get(loopOfSlot(c, slot));
        write(g.address, bytes);
    }
    // Slope and Offset go plain, as board floats.
    for (const auto& [base, field] : {std::pair{memory::Slope, &ControlLoop::Slope},
                                      std::pair{memory::Offset, &ControlLoop::Offset}}) {
        for (int slot = 0; slot < Loops; ++slot) {
            const std::optional<QByteArray> command = floatWriteCommand(
                ex.addressText(), base + 4 * slot, double(loopOfSlot(c, slot).*field));
            if (!command || !ex.sendAcknowledged(*command, scriptFile))
                fail = true;
        }
    }
    QVector<qint32> averages;
    for (int ch = 1; ch <= BoardDisplays; ++ch)
        averages << c.Disp[size_t(ch)].NrToAvg;
    write(memory::NrToAvg, averages);
    for (const AnalogGroup& g : AnalogGroups) {
        QVector<qint32> bytes;
        for (const AnalogInput& a : c.AnalogIn)
            bytes << a.*g.field;
        write(g.address, bytes);
    }
    for (const GainGroup& g : GainGroups) {
        QVector<qint32> bytes;
        for (int slot = 0; slot < Loops; ++slot)
            appendWord(bytes, gainToThousandths(loopOfSlot(c, slot).*g.gain));
        write(g.address, bytes);
    }
    // The closing command goes to the board also when the writes went into a script; the
    // board's answer to it is not judged.
    ex.send(closeParametersCommand(ex.addressText()));
    return ex.finish(fail, QLatin1String(WriteFailed));
}

Outcome exportScript(Exchange& ex, const CaliParameters& c) {
    return exportScriptFile(ex.addressText(),
                            [&](const QString& file) { return writeBoard(ex, c, file); });
}

Outcome sendSetPoint(Exchange& ex, SetPointChannel channel, float percent) {
    const std::optional<qint32> raw = setPointRaw(percent);
    if (!raw)
        return Outcome::failure(errorMessage(QLatin1String(WriteFailed)));
    const bool ok = ex.sendAcknowledged(setPointCommand(ex.addressText(), channel, *raw));
    return ex.finish(!ok, QLatin1String(WriteFailed));
}

Outcome sendSo(Exchange& ex, const CaliParameters& c) {
    ex.send(soCommand(c, ex.addressText()));
    return ex.finish(false, {});
}

Outcome sendSc(Exchange& ex, const CaliParameters& c) {
    ex.send(scCommand(c, ex.addressText()));
    return ex.finish(false, {});
}

Outcome resetTemperatureCorrection(Exchange& ex) {
    bool fail = false;
    for (int k = 0; k < TemperatureCorrectionEntries; ++k)
        if (!ex.sendAcknowledged(
                writeCommand(ex.addressText(), memory::TemperatureCorrection + 4 * k, 0, 0, 0, 0)))
            fail = true;
    if (!isOkAnswer(ex.send(closeParametersCommand(ex.addressText()))))
        fail = true;
    return ex.finish(fail, QLatin1String(WriteFailed));
}

int readCommandCount() {
    const int blocksPerByteGroup = blocksOf(Loops);
    return int(std::size(ByteGroups)) * blocksPerByteGroup + 2 * blocksOf(4 * Loops) +
           (1 + int(std::size(BorderGroups))) * blocksOf(2 * Loops) + blocksOf(BoardDisplays) +
           int(std::size(AnalogGroups)) * blocksOf(CaliParameters::AnalogInCount) +
           int(std::size(GainGroups)) * blocksOf(2 * Loops);
}

int writeCommandCount() {
    const int framedWrites =
        (1 + int(std::size(BorderGroups))) * blocksOf(2 * Loops) +
        int(std::size(ByteGroups)) * blocksOf(Loops) + blocksOf(BoardDisplays) +
        int(std::size(AnalogGroups)) * blocksOf(CaliParameters::AnalogInCount) +
        int(std::size(GainGroups)) * blocksOf(2 * Loops);
    return framedWrites + 2 * Loops + 1;
}

int temperatureResetCommandCount() {
    return TemperatureCorrectionEntries + 1;
}

} // namespace stelvar::cali
