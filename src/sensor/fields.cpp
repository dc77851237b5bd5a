/*
 * Lists the editor's fields of the sensor parameter set: four fields for each of the 128 channels
 * (16 entries by 8 channels), then the file's serial number, then the eight output flags in
 * check-box order. Each field pairs a place, a caption and the bytes it covers with a reader that
 * turns image bytes into texts.
 */
#include "sensor/fields.h"

#include "sensor/rules.h"

namespace stelvar::sensor {
namespace {

// The range as the range list shows it; the board gets the index as a byte.
FieldReader range(int offset) {
    return [offset](const ImageReader& r) {
        const qint32 v = r.i32(offset);
        // A value outside 0-7 has no list item and is shown as the raw number (9 shows "9"). The
        // second text is what rangeStorage sends for it.
        const int item = rangeListIndex(v);
        return FieldValue{item < 0 ? QString::number(v) : QLatin1String(RangeTexts[size_t(item)]),
                          QString::number(rangeStorage().sent(v))};
    };
}

} // namespace

ParameterFields parameterFields(const BoardRef&) {
    ParameterFields out;
    for (int k = 0; k < EntryCount; ++k) {
        for (int c = 1; c <= ChannelCount; ++c) {
            // The places run from "Entry 0 Chl 1" to "Entry 15 Chl 8".
            const QString place = QStringLiteral("Entry %1 Chl %2").arg(k).arg(c);
            // Entry 1, channel 2, for example, gives (8 * 1 + 2 - 1) * 40 = 360.
            const int base = ParameterSet::channelOffset(k, c);
            // The lambda captures place and base by reference, so it is used only inside this
            // iteration.
            const auto field = [&](const char* name, Field f, FieldReader read) {
                out.append({place, QLatin1String(name), at(f, base), std::move(read)});
            };
            field("Name", AnalogChannel::NameField,
                  fieldreader::text(at(AnalogChannel::NameField, base)));
            field("Range", AnalogChannel::RangeField,
                  range(base + AnalogChannel::RangeField.offset));
            field("SF Value", AnalogChannel::SFField,
                  fieldreader::stored(base + AnalogChannel::SFField.offset, sfStorage()));
            field("Averages", AnalogChannel::AverageField,
                  fieldreader::stored(base + AnalogChannel::AverageField.offset, averageStorage()));
        }
    }
    // It has no place, since the serial number belongs to no channel.
    ParameterField serial{{},
                          QStringLiteral("SerialNr:"),
                          ParameterSet::SNField,
                          fieldreader::text(ParameterSet::SNField)};
    serial.serialNumber = true;
    out.append(serial);
    // The outputs go to the board with their own command, not with the parameters.
    for (const int output : OutputBoxOrder) {
        // Output n is the byte SOStrField.offset + n - 1, so output 8 is byte 5133.
        const int at = ParameterSet::SOStrField.offset + output - 1;
        out.append({{}, outputCaption(output), Field{at, 1}, fieldreader::flag(at, false)});
    }
    return out;
}

} // namespace stelvar::sensor
