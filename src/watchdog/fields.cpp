/*
 * Lists the watchdog parameters the front ends show, each with its place, caption, byte range in
 * the image and a reader that gives two texts: the stored value and what the board gets. Each
 * input contributes its name and averages; then come the reload rows, the freeze-protection
 * temperature, the serial number and one flag per output, in OutputsFromTop order. The readers
 * capture offsets and storages by value, so they stay valid after this call returns.
 */
#include "watchdog/fields.h"

#include "numbers.h"
#include "watchdog/conversions.h"
#include "watchdog/rules.h"

namespace stelvar::watchdog {
namespace {

// A whole number; the board gets it limited to its range, as the write limits it.
FieldReader limited(int offset, const FieldStorage& storage) {
    return [offset, storage](const ImageReader& r) {
        const qint32 v = r.i32(offset);
        // A value stored outside the storage's range shows once as stored and once limited, as the
        // write would send it.
        return FieldValue{QString::number(v), QString::number(qint64(storage.limited(v)))};
    };
}

// The freeze-protection temperature: one decimal; the board gets the raw values of both of
// its temperature inputs.
FieldReader temperature(int offset) {
    return [offset](const ImageReader& r) {
        const double v = r.real(offset);
        // The digits are clamped to the two bytes the board keeps a raw value in.
        constexpr Limits Word{0, 65535};
        // The second text holds the thermistor and chip raw values separated by a blank; at 10.0
        // degrees this gives "1758 1113".
        return FieldValue{formatFixed(v, TempTooLowDecimals) + QStringLiteral(" \u00B0C"),
                          QString::number(Word.clamp(thermistorDigits(v))) + QLatin1Char(' ') +
                              QString::number(Word.clamp(chipDigits(v)))};
    };
}

} // namespace

ParameterFields parameterFields(const BoardRef&) {
    ParameterFields out;
    for (int k = 0; k < ParameterSet::InputCount; ++k) {
        const QString place = QStringLiteral("Input %1").arg(k + 1);
        // Every field of input k is shifted by this base, so the same field layout serves all
        // inputs.
        const int base = ParameterSet::analogOffset(k);
        out.append({place, QStringLiteral("Name"), at(AnalogInput::NameField, base),
                    fieldreader::text(at(AnalogInput::NameField, base))});
        out.append({place, QLatin1String(caption::Averages), at(AnalogInput::AverageField, base),
                    limited(base + AnalogInput::AverageField.offset, averageStorage())});
    }
    for (const ReloadRow& row : ReloadRows) {
        // The member pointer picks the row's field; a row that is neither the long nor the short
        // reload is taken as Reload and limited by reloadStorage.
        const bool isLong = row.field == &ParameterSet::ReloadLong;
        const Field f = isLong                                    ? ParameterSet::ReloadLongField
                        : row.field == &ParameterSet::ReloadShort ? ParameterSet::ReloadShortField
                                                                  : ParameterSet::ReloadField;
        out.append({{},
                    QLatin1String(row.caption),
                    f,
                    limited(f.offset, isLong ? reloadLongStorage() : reloadStorage())});
    }
    out.append({{},
                QLatin1String(caption::PowerIfAbove),
                ParameterSet::TempTooLowField,
                temperature(ParameterSet::TempTooLowField.offset)});
    ParameterField serial{{},
                          QLatin1String(caption::SerialNumber),
                          ParameterSet::SNField,
                          fieldreader::text(ParameterSet::SNField)};
    serial.serialNumber = true;
    out.append(serial);
    // The outputs go to the board with their own command, not with the parameters.
    for (const int output : OutputsFromTop) {
        // Each output has one byte in SOStr: output n sits at the SOStr offset plus n - 1, so
        // output 1 is at the offset itself.
        const int at = ParameterSet::SOStrField.offset + output - 1;
        out.append({{}, outputCaption(output), Field{at, 1}, fieldreader::flag(at, false)});
    }
    return out;
}

} // namespace stelvar::watchdog
