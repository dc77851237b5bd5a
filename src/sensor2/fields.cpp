/*
 * Lists the editable parameters of a SensorInterface2 data-set image as ParameterFields. Each
 * entry has a place, a name, the image bytes it covers and a reader that formats the stored value
 * for display and for the board. scopeOf works out from the board type how many data sets, loops
 * and output blocks to show. parameterFields then walks the sets in image order, adding analog
 * channels, then heater loops, then the SO and EC output bits. Readers are closures over image
 * offsets, so they read whatever image they are given later.
 */
#include "sensor2/fields.h"

#include "bytes.h"
#include "link/encodings.h"
#include "numbers.h"
#include "sensor2/model.h"
#include "sensor2/rules.h"

#include <algorithm>

namespace stelvar::sensor2 {

using namespace conversions;

namespace {

// Unit suffix for a loop's values, chosen by sensor code; every thermometer code shows degrees
// Celsius, and a code not listed shows no unit.
QString unitOf(int sensor) {
    switch (sensor) {
    case SensorPercent:
        return QStringLiteral(" %");
    case SensorDigit:
        return QStringLiteral(" digit");
    case SensorTherm10k:
    case SensorThermAPI:
    case SensorThermThermo:
    case SensorThermAPICool:
    case SensorThermocouple:
    case SensorThermocouple1000:
        return QStringLiteral(" \u00B0C");
    default:
        return {};
    }
}

// A set-point or border: two decimals in the loop's unit; the board gets the loop's digits.
FieldReader loopValue(int loopBase, int offset) {
    // Reads the loop's sensor field from the same image on every call, so changing the sensor
    // changes both the unit shown and the storage that converts the sent value.
    return [loopBase, offset](const ImageReader& r) {
        const float v = r.single(loopBase + offset);
        const qint32 sensor = r.i32(loopBase + HeaterLoop::SensorField.offset);
        return FieldValue{formatFixed(double(v), 2) + unitOf(sensor),
                          QString::number(temperatureStorage(sensor).sent(double(v)))};
    };
}

// A gain: three decimals; the board gets thousandths.
FieldReader gain(int offset) {
    return [offset](const ImageReader& r) {
        const float v = r.single(offset);
        return FieldValue{formatFixed(double(v), 3), QString::number(gainToThousandths(v))};
    };
}

// The sensor type as the selector shows it.
FieldReader sensorType(int offset) {
    return [offset](const ImageReader& r) {
        const qint32 code = r.i32(offset);
        QString shown = QString::number(code);
        // Checks every selector text; the last one whose leading number equals the code wins, and
        // a code with no match is shown as the bare number.
        for (const char* item : SensorTypeTexts)
            if (leadingNumber(item) == code)
                shown = fromBytes(item);
        return FieldValue{shown, QString::number(code)};
    };
}

struct Scope {
    int sets; // data sets 0..sets-1
    // Sets 0..analogSets-1 list their analog channels.
    int analogSets;
    int outputSets; // the "SO" (and "EC") outputs of sets 0..outputSets-1
    // Sets 0..heaterSets-1 list heater loops 0..loops-1.
    int heaterSets;
    int loops;
    // Whether EC output bits are listed at all.
    bool ec;
};

Scope scopeOf(const BoardRef& board) {
    // An unknown board type, a negative one included, shows everything: all sets, all loops and
    // the EC bits.
    if (board.boardType < 0 || board.boardType >= BoardTypeCount)
        return {DataSetCount, DataSetCount, DataSetCount, DataSetCount, DataSet::HeaterCount, true};
    const BoardTypeInfo& t = boardTypeInfo(board.boardType);
    const bool shown = t.heatersTab || t.pidTab;
    Scope s{};
    // Example: maxBoardIndex 3 gives outputSets 4, which also makes analogSets at least 4 even
    // when the type's own analogSets is smaller.
    s.outputSets = t.maxBoardIndex + 1;
    s.analogSets = std::max(t.analogSets, s.outputSets);
    // Heater sets cover whatever the heater read and write touch, plus every addressable set when
    // a heater or PID tab is shown.
    s.heaterSets = std::max({t.heaterRead.sets, t.heaterWrite.sets, shown ? s.outputSets : 0});
    // A negative maxHeater stands for all HeaterCount loops.
    s.loops = std::max({t.heaterRead.loops, t.heaterWrite.loops,
                        shown ? (t.maxHeater < 0 ? DataSet::HeaterCount : t.maxHeater + 1) : 0});
    // With no loops, no set lists heaters, so the heater sets cannot widen s.sets.
    if (s.loops == 0)
        s.heaterSets = 0;
    s.sets = std::max(s.analogSets, s.heaterSets);
    s.ec = t.ecPanel;
    return s;
}

} // namespace

ParameterFields parameterFields(const BoardRef& board) {
    const Scope s = scopeOf(board);
    const int type = board.boardType;
    ParameterFields out;
    const auto add = [&](const QString& place, const QString& name, Field bytes, FieldReader read) {
        out.append({place, name, bytes, std::move(read)});
    };
    for (int i = 0; i < s.sets; ++i) {
        const int set = i * DataSet::Size;
        // The i < s.analogSets test sits in the loop condition, so a set past analogSets skips its
        // channels but may still list loops and outputs.
        for (int k = 0; i < s.analogSets && k < DataSet::AnalogCount; ++k) {
            const QString place = QStringLiteral("Set %1 Channel %2").arg(i).arg(k + 1);
            const int c = set + DataSet::analogOffset(k);
            add(place, QStringLiteral("Name"), at(AnalogChannel::NameField, c),
                fieldreader::text(at(AnalogChannel::NameField, c)));
            const struct {
                const char* name;
                Field field;
                FieldStorage (*storage)();
            } numbers[] = {{"Range", AnalogChannel::RangeField, rangeStorage},
                           {"SF", AnalogChannel::SFField, sfStorage},
                           {"Average", AnalogChannel::AverageField, averageStorage}};
            for (const auto& n : numbers)
                add(place, QLatin1String(n.name), at(n.field, c),
                    fieldreader::stored(c + n.field.offset, n.storage()));
        }
        for (int h = 0; i < s.heaterSets && h < s.loops; ++h) {
            const QString place = QStringLiteral("Set %1 Loop %2").arg(i).arg(h);
            const int l = set + DataSet::heatOffset(h);
            const auto field = [&](const char* name, Field f, FieldReader read) {
                add(place, QLatin1String(name), at(f, l), std::move(read));
            };
            const auto value = [&](const char* name, Field f) {
                field(name, f, loopValue(l, f.offset));
            };
            const auto number = [&](const char* name, Field f,
                                    const FieldStorage& storage = stepStorage()) {
                field(name, f, fieldreader::stored(l + f.offset, storage));
            };
            // The borders are listed from the highest Hi down through the set-point to the lowest
            // Lo, and the steps and deltas from slow to fast.
            field("Name", HeaterLoop::NameField, fieldreader::text(at(HeaterLoop::NameField, l)));
            field("Sensor", HeaterLoop::SensorField,
                  sensorType(l + HeaterLoop::SensorField.offset));
            value("FastControlBorderHi", HeaterLoop::FastControlBorderHiField);
            value("MidControlBorderHi", HeaterLoop::MidControlBorderHiField);
            value("SlowControlBorderHi", HeaterLoop::SlowControlBorderHiField);
            value("Setpoint Temp", HeaterLoop::SetTempField);
            value("SlowControlBorderLo", HeaterLoop::SlowControlBorderLoField);
            value("MidControlBorderLo", HeaterLoop::MidControlBorderLoField);
            value("FastControlBorderLo", HeaterLoop::FastControlBorderLoField);
            number("Step", HeaterLoop::StepField);
            number("Step Slow", HeaterLoop::StepSlowField);
            number("Step Mid", HeaterLoop::StepMidField);
            number("Step Fast", HeaterLoop::StepFastField);
            number("Delta Slow", HeaterLoop::DeltaSlowField);
            number("Delta Mid", HeaterLoop::DeltaMidField);
            number("Delta Fast", HeaterLoop::DeltaFastField);
            // Delta Intervall and AVG use storages of their own instead of the default step
            // storage.
            number("Delta Intervall", HeaterLoop::DeltaIntField, deltaIntervalStorage());
            number("AVG", HeaterLoop::AVGField, wholeNumber(1, 0, 255));
            field("No Hysteresis", HeaterLoop::AllowHystField,
                  fieldreader::flag(l + HeaterLoop::AllowHystField.offset));
            field("use PID", HeaterLoop::UsePIDField,
                  fieldreader::flag(l + HeaterLoop::UsePIDField.offset));
            for (const auto& [name, f] :
                 {std::pair{"KP", HeaterLoop::KPField}, std::pair{"KI", HeaterLoop::KIField},
                  std::pair{"KD", HeaterLoop::KDField},
                  std::pair{"KP Keil", HeaterLoop::KPKeilField},
                  std::pair{"KI Keil", HeaterLoop::KIKeilField},
                  std::pair{"KD Keil", HeaterLoop::KDKeilField}})
                field(name, f, gain(l + f.offset));
        }
        // The outputs go to the board with their own command, not with the parameters.
        for (int k = 8; i < s.outputSets && k >= 1; --k) {
            // Output bit k sits at byte k - 1 of the SOStr field, one byte per bit, and the bits
            // are listed from 8 down to 1.
            const int so = set + DataSet::SOStrField.offset + k - 1;
            // Without a board type no caption is looked up; a blank caption leaves the plain "SO
            // k" name.
            const QString caption = type < 0 ? QString() : soOutputCaption(type, k).trimmed();
            add(QStringLiteral("Set %1").arg(i),
                QStringLiteral("SO %1").arg(k) +
                    (caption.isEmpty() ? QString() : QLatin1Char(' ') + caption),
                Field{so, 1}, fieldreader::flag(so, false));
        }
        // EC bits use the same layout inside ECStrField and are listed only for board types with
        // the EC panel.
        for (int k = 8; s.ec && i < s.outputSets && k >= 1; --k) {
            const int ec = set + DataSet::ECStrField.offset + k - 1;
            add(QStringLiteral("Set %1").arg(i),
                QStringLiteral("EC %1 ").arg(k) + ecOutputCaption(k), Field{ec, 1},
                fieldreader::flag(ec, false));
        }
    }
    return out;
}

} // namespace stelvar::sensor2
