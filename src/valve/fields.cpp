/*
 * Lists, for diff and Compare, every field of the parameter image as the editor shows it. Per loop
 * these are its name, sensor, seven temperatures, whole numbers, two flags and three gains. After
 * the loops come the serial number, the eight output boxes and the delta flag. Each entry carries
 * a place, a caption, its byte range and a FieldReader that turns image bytes into the shown text.
 * For temperatures the reader also gives the value the board is sent. Loop fields are found by
 * adding ParameterSet::loopOffset to the HeaterLoop offsets, so loop 2 starts at byte 224.
 */
#include "valve/fields.h"

#include "numbers.h"
#include "valve/conversions.h"
#include "valve/rules.h"

#include <algorithm>
#include <array>

namespace stelvar::valve {
namespace {

// A temperature: two decimals in degrees Celsius; the board gets the loop's raw value.
FieldReader temperature(int loopBase, int offset) {
    // The sensor type is read from the same loop of the image when the reader runs. So the sent
    // value follows the sensor stored beside the temperature, not one captured when the field list
    // was built.
    return [loopBase, offset](const ImageReader& r) {
        const float v = r.single(loopBase + offset);
        const qint32 sensor = r.i32(loopBase + HeaterLoop::SensorField.offset);
        return FieldValue{formatFixed(double(v), 2) + QStringLiteral(" \u00B0C"),
                          QString::number(temperatureStorage(sensor).sent(double(v)))};
    };
}

// Where the file keeps a whole-number field of a loop.
Field fieldOf(qint32 HeaterLoop::*member) {
    // A linear search over the twelve whole-number members maps a NumberField's member pointer to
    // the Field where the file keeps it.
    const std::pair<qint32 HeaterLoop::*, Field> fields[] = {
        {&HeaterLoop::StepFast, HeaterLoop::StepFastField},
        {&HeaterLoop::StepMid, HeaterLoop::StepMidField},
        {&HeaterLoop::StepSlow, HeaterLoop::StepSlowField},
        {&HeaterLoop::Step, HeaterLoop::StepField},
        {&HeaterLoop::DeltaFast, HeaterLoop::DeltaFastField},
        {&HeaterLoop::DeltaMid, HeaterLoop::DeltaMidField},
        {&HeaterLoop::DeltaSlow, HeaterLoop::DeltaSlowField},
        {&HeaterLoop::DeltaInt, HeaterLoop::DeltaIntField},
        {&HeaterLoop::AVG, HeaterLoop::AVGField},
        {&HeaterLoop::KP, HeaterLoop::KPField},
        {&HeaterLoop::KI, HeaterLoop::KIField},
        {&HeaterLoop::KD, HeaterLoop::KDField},
    };
    for (const auto& [m, f] : fields)
        if (m == member)
            return f;
    // A member missing from the table falls back to StepField; every member that NumberFields uses
    // appears in the table.
    return HeaterLoop::StepField;
}

// The temperature rows of the "Factors" group, top to bottom, with their fields.
constexpr std::array<std::pair<Row, Field>, 7> TemperatureRows{{
    {Row::SetTemp, HeaterLoop::SetTempField},
    {Row::FastLo, HeaterLoop::FastControlBorderLoField},
    {Row::FastHi, HeaterLoop::FastControlBorderHiField},
    {Row::MidLo, HeaterLoop::MidControlBorderLoField},
    {Row::MidHi, HeaterLoop::MidControlBorderHiField},
    {Row::SlowLo, HeaterLoop::SlowControlBorderLoField},
    {Row::SlowHi, HeaterLoop::SlowControlBorderHiField},
}};

} // namespace

ParameterFields parameterFields(const BoardRef&) {
    ParameterFields out;
    for (int i = 0; i < ParameterSet::LoopCount; ++i) {
        const QString place = QStringLiteral("Loop %1").arg(i);
        const int l = ParameterSet::loopOffset(i);
        // The lambdas capture out, place and l by reference. Each call appends one entry for loop
        // i, with at(f, l) as its byte range.
        const auto field = [&](const QString& name, Field f, FieldReader read) {
            out.append({place, name, at(f, l), std::move(read)});
        };
        const auto byte = [&](const char* name, Field f) {
            field(QLatin1String(name), f, fieldreader::byte(l + f.offset));
        };
        field(QStringLiteral("Name"), HeaterLoop::NameField,
              fieldreader::text(at(HeaterLoop::NameField, l)));
        byte("Sensor", HeaterLoop::SensorField);
        for (const auto& [row, f] : TemperatureRows)
            field(rowCaption(row, i), f, temperature(l, f.offset));
        // The whole numbers as the board keeps them; the gains after the two flags.
        const auto number = [&](const NumberField& n) {
            const Field f = fieldOf(n.field);
            field(QLatin1String(n.caption), f, fieldreader::stored(l + f.offset, n.storage()));
        };
        // Skipping by index keeps the remaining NumberFields in their array order. std::find runs
        // a linear search over GainFields for each k.
        for (size_t k = 0; k < NumberFields.size(); ++k)
            if (std::find(GainFields.begin(), GainFields.end(), int(k)) == GainFields.end())
                number(NumberFields[k]);
        field(QStringLiteral("No Hysteresis"), HeaterLoop::AllowHystField,
              fieldreader::flag(l + HeaterLoop::AllowHystField.offset));
        field(QStringLiteral("use PID"), HeaterLoop::UsePIDField,
              fieldreader::flag(l + HeaterLoop::UsePIDField.offset));
        for (const int k : GainFields)
            number(NumberFields[size_t(k)]);
    }
    // The serial number has an empty place, so it belongs to no loop. The serialNumber flag marks
    // the entry.
    ParameterField serial{{},
                          QStringLiteral("SerialNr:"),
                          ParameterSet::SNField,
                          fieldreader::text(ParameterSet::SNField)};
    serial.serialNumber = true;
    out.append(serial);
    // The outputs go to the board with their own command, not with the parameters.
    for (const OutputBox& box : OutputBoxes) {
        // Output bit n sits at byte 3590 + n - 1. For example, "Valve 1" with output 8 reads byte
        // 3597.
        const int at = ParameterSet::SOStrField.offset + box.output - 1;
        out.append({{},
                    QStringLiteral("SO %1 ").arg(box.output) + QLatin1String(box.caption),
                    Field{at, 1},
                    fieldreader::flag(at, false)});
    }
    out.append({{},
                QStringLiteral("Edit  Values Delta to SetTemp"),
                ParameterSet::DeltaField,
                fieldreader::flag(ParameterSet::DeltaField.offset, false)});
    return out;
}

} // namespace stelvar::valve
