/*
 * Lists the calibration parameter set as flat fields for diff and Compare. For each loop there is
 * one entry per grid row from Active to KD, with the row's byte range in the image. Its reader
 * decodes the loop and returns the text shown in units together with the text the board would get.
 * After the loops come three columns for each analog input, the averaging count of display
 * channels 1 to 16, and the SO and SC bits. RowFields and looprow must stay in the same order,
 * because a grid row indexes the table directly.
 */
#include "cali/fields.h"

#include "cali/conversions.h"
#include "cali/rules.h"

namespace stelvar::cali {
namespace {

// The field behind each row of the loop grid; row 0 holds the headings.
constexpr Field RowFields[LoopGridRows] = {
    {0, 0},
    ControlLoop::ActiveField,
    ControlLoop::NameField,
    ControlLoop::UnitsField,
    ControlLoop::SetTempField,
    ControlLoop::FastControlBorderHiField,
    ControlLoop::MidControlBorderHiField,
    ControlLoop::SlowControlBorderHiField,
    ControlLoop::SlowControlBorderLoField,
    ControlLoop::MidControlBorderLoField,
    ControlLoop::FastControlBorderLoField,
    ControlLoop::StepFastField,
    ControlLoop::StepMidField,
    ControlLoop::StepSlowField,
    ControlLoop::StepField,
    ControlLoop::DeltaFastField,
    ControlLoop::DeltaMidField,
    ControlLoop::DeltaSlowField,
    ControlLoop::DeltaIntField,
    ControlLoop::AllowHystField,
    ControlLoop::InputField,
    ControlLoop::SensorField,
    ControlLoop::SlopeField,
    ControlLoop::OffsetField,
    ControlLoop::RangeMinField,
    ControlLoop::RangeMaxField,
    ControlLoop::KpField,
    ControlLoop::KiField,
    ControlLoop::KdField,
};
// Checks the order at two rows only: if a row is inserted or moved, the build fails here instead
// of pairing a row with the wrong field.
static_assert(RowFields[looprow::Target].offset == ControlLoop::SetTempField.offset &&
              RowFields[looprow::KD].offset == ControlLoop::KdField.offset);

// What the board gets for a row, as text; empty for the rows it never gets.
QString rowDigits(const ControlLoop& loop, int row) {
    // Flags become "0" or "1"; the clamp keeps any value within a byte's range.
    const auto byte = [](qint32 v) { return QString::number(qBound(0, v, 255)); };
    if (row == looprow::Active)
        return byte(loop.Active ? 1 : 0);
    if (row == looprow::Hysteresis)
        return byte(loop.AllowHyst ? 1 : 0);
    if (row == looprow::Name || row == looprow::Unit)
        return {};
    // Target through FastControlLo and the gains from KP on use the grid's digit view: a raw
    // 16-bit value, or a gain in thousandths.
    if ((row >= looprow::Target && row <= looprow::FastControlLo) || row >= looprow::KP)
        return loopCellText(loop, row, LoopView::Digit, false);
    if (row == looprow::Slope || row == looprow::Offset) {
        const float v = row == looprow::Slope ? loop.Slope : loop.Offset;
        // Slope and Offset go to the board as four board-float bytes. A value that is not finite
        // has no bytes and shows "-". trimmed drops the leading space, so 1.5 reads "000 255 191
        // 063".
        return QString::fromLatin1(boardFloatFields(double(v)).value_or("-")).trimmed();
    }
    // The remaining rows (steps, deltas, input, sensor) show what their storage sends for the
    // digit text. Input and sensor each have their own storage; the others are plain loop bytes.
    const FieldStorage storage = row == looprow::InputNr  ? inputStorage()
                                 : row == looprow::Sensor ? sensorStorage()
                                                          : loopByteStorage();
    return QString::number(storage.sent(loopCellText(loop, row, LoopView::Digit, false).toInt()));
}

// A row of the loop grid in the units view, also for a loop switched off (whose cells the
// grid leaves empty).
FieldReader loopRow(int base, int row) {
    return [base, row](const ImageReader& r) {
        ControlLoop loop = ControlLoop::decode(r, base);
        if (row != looprow::Active)
            loop.Active = true;
        // The range goes nowhere but the file: shown whole, so that the same value never
        // looks different (the grid's decimals follow the slope).
        if (row == looprow::RangeMin || row == looprow::RangeMax)
            return FieldValue{
                shortestDecimal(row == looprow::RangeMin ? loop.RangeMin : loop.RangeMax), {}};
        return FieldValue{loopCellText(loop, row, LoopView::Units, false), rowDigits(loop, row)};
    };
}

} // namespace

// The board is not consulted, so every board gets the same list.
ParameterFields parameterFields(const BoardRef&) {
    ParameterFields out;
    for (int i = CaliParameters::FirstLoop; i <= CaliParameters::LastLoop; ++i) {
        const int base = CaliParameters::loopOffset(i);
        for (int row = looprow::Active; row <= looprow::KD; ++row)
            out.append({QStringLiteral("Loop %1").arg(i), loopRowTitle(row),
                        at(RowFields[row], base), loopRow(base, row)});
    }
    // A default set is used only for captions, so an input's label does not depend on the images
    // being compared.
    CaliParameters none;
    for (int k = 0; k < CaliParameters::AnalogInCount; ++k) {
        const QString place = QStringLiteral("Input %1 %2")
                                  .arg(analogGridCell(none, k + 1, analogcolumn::Number),
                                       analogGridCell(none, k + 1, analogcolumn::Name));
        const int base = CaliParameters::analogOffset(k);
        for (const auto& [column, f] : {std::pair{analogcolumn::Range, AnalogInput::RangeField},
                                        std::pair{analogcolumn::SF, AnalogInput::SFField},
                                        std::pair{analogcolumn::Avg, AnalogInput::AvgField}})
            out.append({place, analogGridCell(none, 0, column), at(f, base),
                        fieldreader::stored(base + f.offset,
                                            column == analogcolumn::Range ? analogRangeStorage()
                                            : column == analogcolumn::SF  ? analogSFStorage()
                                                                          : analogAvgStorage())});
    }
    // Only channels 1 to 16 are listed.
    for (int ch = 1; ch <= 16; ++ch) {
        const int base = CaliParameters::dispOffset(ch);
        out.append({QStringLiteral("Display %1").arg(ch), QStringLiteral("NrToAvg"),
                    at(DisplayChannel::NrToAvgField, base),
                    fieldreader::byte(base + DisplayChannel::NrToAvgField.offset)});
    }
    // The bits go to the board with their own commands, not with the parameters.
    for (int bit = 8; bit >= 1; --bit) {
        // Each bit has its own byte in SOStr (bit n at offset n - 1). Bits are listed from 8 down
        // to 1 and read as flags.
        const int so = CaliParameters::SOStrField.offset + bit - 1;
        out.append({{},
                    QStringLiteral("SO %1 ").arg(bit) + soBitCaption(bit),
                    Field{so, 1},
                    fieldreader::flag(so, false)});
    }
    for (int bit = 8; bit >= 1; --bit) {
        const int sc = CaliParameters::SCStrField.offset + bit - 1;
        out.append({{},
                    QStringLiteral("SC %1 ").arg(bit) + scBitCaption(bit),
                    Field{sc, 1},
                    fieldreader::flag(sc, false)});
    }
    return out;
}

} // namespace stelvar::cali
