/*
 * Turns the calibration parameters into the text of the loop grid, the analog-input grid and
 * smaller controls, and takes edited text back into the records. loopCellText formats one loop
 * cell per row and view. takeLoopColumn compares every cell with what loopCellText gives for the
 * loop as it was, parses only the cells that differ through their field's FieldStorage, and
 * returns the first refusal as its message. takeRange runs last and keeps Slope, Offset, Range Min
 * and Range Max consistent. The remaining functions supply captions, set-point entry and the
 * address, serial and revision texts.
 */
#include "cali/rules.h"

#include "bytes.h"
#include "cali/conversions.h"
#include "cali/transfer.h"
#include "link/boardmemory.h"
#include "link/encodings.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

namespace stelvar::cali {

namespace {

// clang-format off
const char* const LoopRowTitles[LoopGridRows] = {
    "", "Active", "Name", "Unit", "Target", "FastControlHi", "MidControlHi", "SlowControlHi",
    "SlowControlLo", "MidControlLo", "FastControlLo", "Step Fast", "Step Mid", "Step Slow", "Step",
    "Delta Fast", "Delta Mid", "Delta Slow", "Delta Interval", "Histeresis n/y", "Input Nr",
    "Sensor", "Slope", "Offset", "Range Min", "Range Max", "KP", "KI", "KD"};

// Indexed by grid column, column 0 being the row-number column; takeAnalogRow also uses these
// headings as field titles in its refusals.
const char* const AnalogHeadings[AnalogGridColumns] = {"", "Name", "Range", "SF", "Avg"};
// Input i is shown on grid row i + 1, so analogGridCell reads AnalogNames[row - 1].
const char* const AnalogNames[CaliParameters::AnalogInCount] = {
    "MF1", "MF2", "UVRef", "Temp_UV", "Temp_Perm", "Press", "Ana7", "Press_UV"};

// Bits 8 down to 1.
const char* const SoCaptions[8] = {
    "DOut 4 (MV4)", "DOut 3 (MV3)", "DOut 2 (MV2)", "DOut 1 (MV1)", "Enable Heaters",
    "Shutdown +24V (is 12V then)", "not used", "not used"};
// Same order as SoCaptions, bit 8 first: scBitCaption reads index 8 - bit, so bit 8 is index 0 and
// bit 1 is index 7.
const char* const ScCaptions[8] = {
    "Analog Control Zero Flow", "Analog Control Span Gas Flow", "Fast TC for Zero Flow",
    "Fast TC for Span Gas Flow", "not used", "not used", "not used", "not used"};
// clang-format on

// Target and borders in grid order (rows 4..10).
float ControlLoop::*const ValueRows[7] = {&ControlLoop::SetTemp,
                                          &ControlLoop::FastControlBorderHi,
                                          &ControlLoop::MidControlBorderHi,
                                          &ControlLoop::SlowControlBorderHi,
                                          &ControlLoop::SlowControlBorderLo,
                                          &ControlLoop::MidControlBorderLo,
                                          &ControlLoop::FastControlBorderLo};
// Steps and deltas (rows 11..18).
qint32 ControlLoop::*const ByteRows[8] = {&ControlLoop::StepFast,  &ControlLoop::StepMid,
                                          &ControlLoop::StepSlow,  &ControlLoop::Step,
                                          &ControlLoop::DeltaFast, &ControlLoop::DeltaMid,
                                          &ControlLoop::DeltaSlow, &ControlLoop::DeltaInt};
// Each table is indexed by the row minus its first row: ValueRows by row - Target (Target 0, the
// upper borders 1 to 3, then the lower borders 4 to 6), ByteRows by row - StepFast, GainRows by
// row - KP.
float ControlLoop::*const GainRows[3] = {&ControlLoop::Kp, &ControlLoop::Ki, &ControlLoop::Kd};

QString yesNo(bool v) {
    // flagOf reads "y" and "n" back, so a flag cell left as shown parses to its current value.
    return v ? QStringLiteral("y") : QStringLiteral("n");
}

// The first character of a flag cell: set, clear, or leave.
std::optional<bool> flagOf(const QString& text) {
    // An empty cell leaves the flag as it was instead of clearing it.
    if (text.isEmpty())
        return std::nullopt;
    // Only the first character counts: "yes", "Ja" and "1" set the flag, "no" and "0" clear it,
    // and any other character such as "x" leaves it.
    switch (text.at(0).unicode()) {
    case 'y':
    case 'Y':
    case 'j':
    case 'J':
    case '1':
        return true;
    case 'n':
    case 'N':
    case '0':
        return false;
    default:
        return std::nullopt;
    }
}

// A number as a Single; none when it is not one or does not fit one.
std::optional<float> single(std::optional<double> v) {
    // NaN, infinities and doubles beyond the float range give none; for example 1e39 parses as a
    // double but has no float.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*v);
}

std::optional<float> cellNumber(const QString& text) {
    return single(parseNumber(text));
}

// What the board's four-byte float holds of a value (1.5 as 1.49997).
std::optional<float> boardFloat(float value) {
    // The value goes through the board's four-byte encoding and back, so the result is exactly
    // what the board will hold; none when boardFloatBytes cannot encode it.
    const std::optional<std::array<quint8, 4>> b = boardFloatBytes(double(value));
    if (!b)
        return std::nullopt;
    return single(boardFloatValue((*b)[0], (*b)[1], (*b)[2], (*b)[3]));
}

Message refusal(int row, const char* rule) {
    // The text reads the wrong-input text, a newline, the row title, ": " and the rule, for
    // example a Slope row followed by "a number other than 0".
    return errorMessage(QLatin1String(WrongInputText) + QLatin1Char('\n') + loopRowTitle(row) +
                        QStringLiteral(": ") + QLatin1String(rule));
}

// Slope, Offset, Range Min and Range Max from rows 22..25.
Message takeRange(ControlLoop& loop, const ControlLoop& before, const QStringList& cells,
                  const std::function<bool(int)>& changed) {
    // The three arrays run in parallel over k. rules is also indexed by refusedRow -
    // looprow::Slope, so the four rows must stay consecutive in this order.
    const int rows[4] = {looprow::Slope, looprow::Offset, looprow::RangeMin, looprow::RangeMax};
    const char* const rules[4] = {"a number other than 0", "a number",
                                  "a number other than Range Max", "a number other than Range Min"};
    const float shown[4] = {before.Slope, before.Offset, before.RangeMin, before.RangeMax};
    // When none of the four cells changed, the loop keeps its slope and range untouched.
    if (!changed(rows[0]) && !changed(rows[1]) && !changed(rows[2]) && !changed(rows[3]))
        return {};
    // A thermistor loop shows "-" in these rows and has no use for them.
    if (before.Sensor != SensorLinear)
        return {};
    float v[4];
    for (int k = 0; k < 4; ++k) {
        // Unchanged cells take the stored value, not their text: Range Min and Range Max are shown
        // rounded to the loop's decimals, and reparsing that text would shift the range.
        const std::optional<float> value =
            changed(rows[k]) ? cellNumber(cells.at(rows[k])) : std::optional<float>(shown[k]);
        if (!value)
            return refusal(rows[k], rules[k]);
        v[k] = *value;
    }
    float slope = loop.Slope, offset = loop.Offset;
    int refusedRow = looprow::Slope;
    // The slope and offset cells were edited; their values replace the current ones.
    if (v[0] != before.Slope || v[1] != before.Offset) {
        slope = v[0];
        offset = v[1];
    }
    // An edited range overrides edited slope and offset, because the range is derived last.
    // Example: Range Min 0 and Range Max 655.35 give a slope of 655.35 / 65535 = 0.01 and an
    // offset of 0.
    if (v[2] != before.RangeMin || v[3] != before.RangeMax) {
        slope = (v[3] - v[2]) / 65535.0f;
        offset = v[2];
        // The refusal goes to Range Max if that cell was typed, otherwise to Range Min; equal ends
        // give a slope of 0 and are refused with that row's rule.
        refusedRow = changed(looprow::RangeMax) ? looprow::RangeMax : looprow::RangeMin;
    }
    // The board keeps slope and offset as its four-byte floats; the range follows from them.
    const std::optional<float> boardSlope = boardFloat(slope);
    const std::optional<float> boardOffset = boardFloat(offset);
    // A slope of 0 would divide by zero in every conversion of the loop.
    if (!boardSlope || *boardSlope == 0 || !boardOffset ||
        !std::isfinite(*boardSlope * 65535.0f + *boardOffset))
        return refusal(refusedRow, rules[refusedRow - looprow::Slope]);
    // Stores the board-held values and recomputes the range from them, so Range Min equals Offset
    // and Range Max equals Offset + 65535 * Slope, as records.h states.
    loop.Slope = *boardSlope;
    loop.Offset = *boardOffset;
    loop.RangeMin = *boardOffset;
    loop.RangeMax = *boardSlope * 65535.0f + *boardOffset;
    return {};
}

} // namespace

QString shortestDecimal(float value) {
    // The shorter of the plain and the exponent form, the exponent without leading zeros
    // ("7.629511e-5", not "0.0007629511" or "7.629511e-05"): the loop grid's columns are narrow.
    const auto text = [value](std::chars_format format) {
        // The longest fixed form of a float, the smallest subnormal with its sign, needs 48
        // characters, so 64 suffices.
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back as the same float
        // in each format.
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format);
        return QString::fromLatin1(buffer, int(r.ptr - buffer));
    };
    const QString plain = text(std::chars_format::fixed);
    QString exponent = text(std::chars_format::scientific);
    // Leading zeros of the exponent are dropped and then "e+" becomes "e": 1000000 gives "1e+06",
    // then "1e6". Its 3 characters beat the plain "1000000", while a tie keeps the plain form.
    exponent.replace(QRegularExpression(QStringLiteral("e([-+]?)0+(?=\\d)")),
                     QStringLiteral("e\\1"));
    exponent.replace(QStringLiteral("e+"), QStringLiteral("e"));
    QString shortest = exponent.size() < plain.size() ? exponent : plain;
    // The point follows the current locale, so a comma locale shows "0,5".
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        shortest.replace(QLatin1Char('.'), point);
    return shortest;
}

QString loopRowTitle(int row) {
    // Rows outside the grid get an empty title.
    if (row < 0 || row >= LoopGridRows)
        return {};
    return QLatin1String(LoopRowTitles[row]);
}

// A linear loop with slope 0.1 or more gets 1 decimal, 0.01 or less gets 3 (negative slopes
// included), and between gets 2; a thermistor loop gets 2.
int loopDecimals(const ControlLoop& loop) {
    if (loop.Sensor == SensorLinear) {
        if (double(loop.Slope) >= 0.1)
            return 1;
        if (double(loop.Slope) <= 0.01)
            return 3;
    }
    return 2;
}

QString loopCellText(const ControlLoop& loop, int row, LoopView view, bool asDelta) {
    if (row == looprow::Active)
        return yesNo(loop.Active);
    if (row == looprow::Name)
        return fromBytes(loop.Name);
    // An inactive loop shows only its Active and Name cells; row 0 and rows past KD are empty as
    // well.
    if (!loop.Active || row < looprow::Unit || row > looprow::KD)
        return {};
    const int p = loopDecimals(loop);
    if (row == looprow::Unit)
        return fromBytes(loop.Units);
    if (row >= looprow::Target && row <= looprow::FastControlLo) {
        const float value = loop.*ValueRows[row - looprow::Target];
        // The raw value comes from the loop's sensor conversion. The Percent view scales it to the
        // 16-bit range, so raw 32768 shows as 32768 * 100 / 65535, "50.00".
        const qint32 raw = toDigit(loop.Sensor, loop.Slope, loop.Offset, value);
        if (view == LoopView::Digit)
            return QString::number(raw);
        if (view == LoopView::Percent)
            return formatFixed(raw * 100.0 / 65535.0, 2);
        // In delta view a border shows its distance to the set-point: SetTemp 40.0 and
        // FastControlBorderHi 42.5 at 1 decimal give "2.5", while the Target row stays absolute.
        if (asDelta && row != looprow::Target)
            return formatFixed(double(value) - double(loop.SetTemp), p);
        return formatFixed(double(value), p);
    }
    if (row >= looprow::StepFast && row <= looprow::DeltaInterval)
        return QString::number(loop.*ByteRows[row - looprow::StepFast]);
    if (row == looprow::Hysteresis)
        return yesNo(loop.AllowHyst);
    if (row == looprow::InputNr)
        return QString::number(loop.Input);
    if (row == looprow::Sensor)
        return QString::number(loop.Sensor);
    // Slope and Offset use shortestDecimal because a slope such as 7.6e-5 would show as 0.000 at
    // the loop's decimals.
    if (row >= looprow::Slope && row <= looprow::RangeMax) {
        if (loop.Sensor != SensorLinear)
            return QStringLiteral("-");
        switch (row) {
        case looprow::Slope:
            return shortestDecimal(loop.Slope);
        case looprow::Offset:
            return shortestDecimal(loop.Offset);
        case looprow::RangeMin:
            return formatFixed(double(loop.RangeMin), p);
        default:
            return formatFixed(double(loop.RangeMax), p);
        }
    }
    // Every earlier row has returned, so only KP to KD reach here, and row - KP is 0 to 2.
    const float gain = loop.*GainRows[row - looprow::KP];
    // The Digit view shows a gain in the thousandths the board stores, as gainStorage describes.
    if (view == LoopView::Digit)
        return QString::number(gainToThousandths(gain));
    return formatFixed(double(gain), 3);
}

QString loopGridCell(const CaliParameters& c, int row, int column, LoopView view, bool asDelta) {
    // Column 0 holds the row titles, and columns 1 to 5 are HeatSet[1..5], so HeatSet[0] is never
    // shown. In row 0 the header is the column number, which is also the loop index.
    if (column == 0)
        return loopRowTitle(row);
    if (column < CaliParameters::FirstLoop || column > CaliParameters::LastLoop)
        return {};
    if (row == 0)
        return QString::number(column);
    return loopCellText(c.HeatSet[size_t(column)], row, view, asDelta);
}

Message takeLoopColumn(ControlLoop& loop, const QStringList& cells, LoopView view, bool asDelta) {
    // In a view that is not editable, nothing is taken and no message is returned.
    if (!loopGridEditable(view))
        return {};
    const ControlLoop before = loop;
    // A cell counts as changed only if its text differs from what the grid showed for the loop
    // before this call, and rows past the end of cells count as unchanged. Untouched cells are
    // therefore never reparsed, and the display rounding does not leak into the fields.
    const std::function<bool(int)> changed = [&](int row) {
        return row < cells.size() && cells.at(row) != loopCellText(before, row, view, asDelta);
    };
    const auto cell = [&](int row) { return cells.at(row); };
    // Keeps only the first refusal; a cell refused later still leaves its field as it was.
    Message first;
    // A number cell by its field's storage; the first refusal is the one told.
    const auto entry = [&](int row, const FieldStorage& storage,
                           double shift = 0) -> std::optional<double> {
        const FieldEntry e =
            takeEntry(storage, cell(row), loopRowTitle(row), QLatin1String(WrongInputText), shift);
        if (!e.taken() && first.isEmpty())
            first = e.refusal;
        return e.value;
    };

    if (changed(looprow::Active))
        if (const std::optional<bool> f = flagOf(cell(looprow::Active)))
            loop.Active = *f;
    // An empty name or unit is ignored, and longer text is cut to NameLength or UnitsLength
    // characters before conversion.
    if (changed(looprow::Name) && !cell(looprow::Name).isEmpty())
        loop.Name = toBytes(cell(looprow::Name).left(NameLength));
    if (changed(looprow::Unit) && !cell(looprow::Unit).isEmpty())
        loop.Units = toBytes(cell(looprow::Unit).left(UnitsLength));

    // With delta cells, borders follow a new target unless their own cell was typed; an
    // inactive loop shows no borders, so nothing of it follows.
    const bool bordersFollow = asDelta && before.Active;
    // When borders follow, the target's storage admits only targets that keep every border within
    // 16 bits.
    if (changed(looprow::Target))
        if (const std::optional<double> v =
                entry(looprow::Target, targetStorage(before, bordersFollow)))
            loop.SetTemp = float(*v);
    // Compared after the target entry, so a refused target moves no border.
    const bool targetMoved = loop.SetTemp != before.SetTemp;
    for (int row = looprow::FastControlHi; row <= looprow::FastControlLo; ++row) {
        float& border = loop.*ValueRows[row - looprow::Target];
        // The storage is built from the updated loop, so a border's limits are measured from the
        // new set-point; rows up to SlowControlHi are the upper borders.
        const FieldStorage storage = borderStorage(loop, row <= looprow::SlowControlHi);
        if (changed(row)) {
            // In delta view the cell shows the border minus the set-point, so the new set-point is
            // passed as the shift.
            if (const std::optional<double> v =
                    entry(row, storage, asDelta ? double(loop.SetTemp) : 0.0))
                border = float(*v);
        } else if (bordersFollow && targetMoved) {
            // Keeps the border's distance to the set-point: with a target moved from 40 to 45, a
            // border at 42.5 becomes 47.5, rounded to the board-held value when the storage takes
            // it.
            const double moved = double(border) - double(before.SetTemp) + double(loop.SetTemp);
            if (const std::optional<float> f =
                    single(storage.takes(moved) ? storage.held(moved) : moved))
                border = *f;
        }
    }

    // Each step and delta is a byte from 0 to 255 (loopByteStorage).
    for (int row = looprow::StepFast; row <= looprow::DeltaInterval; ++row)
        if (changed(row))
            if (const std::optional<double> v = entry(row, loopByteStorage()))
                loop.*ByteRows[row - looprow::StepFast] = qint32(*v);
    if (changed(looprow::Hysteresis))
        if (const std::optional<bool> f = flagOf(cell(looprow::Hysteresis)))
            loop.AllowHyst = *f;
    if (changed(looprow::InputNr))
        if (const std::optional<double> v = entry(looprow::InputNr, inputStorage()))
            loop.Input = qint32(*v);
    // takeRange tests before.Sensor, so switching a loop to linear in the same edit does not read
    // its range rows, which still showed "-".
    if (changed(looprow::Sensor))
        if (const std::optional<double> v = entry(looprow::Sensor, sensorStorage()))
            loop.Sensor = qint32(*v);
    for (int row = looprow::KP; row <= looprow::KD; ++row)
        if (changed(row))
            if (const std::optional<double> v = entry(row, gainStorage()))
                loop.*GainRows[row - looprow::KP] = float(*v);
    // takeRange runs even after earlier refusals, and its refusal is reported only when no earlier
    // one exists.
    const Message range = takeRange(loop, before, cells, changed);
    if (first.isEmpty())
        first = range;
    return first;
}

QString analogGridCell(const CaliParameters& c, int row, int column) {
    // Out-of-grid cells are empty. Row 0 holds the headings, and rows 1 onward are AnalogIn[row -
    // 1].
    if (column < 0 || column >= AnalogGridColumns || row < 0 || row >= AnalogGridRows)
        return {};
    if (row == 0)
        return QLatin1String(AnalogHeadings[column]);
    const AnalogInput& a = c.AnalogIn[size_t(row - 1)];
    switch (column) {
    case analogcolumn::Number:
        return QString::number(row);
    case analogcolumn::Name:
        return QLatin1String(AnalogNames[row - 1]);
    case analogcolumn::Range:
        return QString::number(a.Range);
    case analogcolumn::SF:
        return QString::number(a.SF);
    default:
        return QString::number(a.Avg);
    }
}

// Each cell whose text equals its field's current number is skipped, in the order Range, SF, Avg.
// A taken value is stored, and a refused cell leaves its field; the first refusal is returned.
Message takeAnalogRow(AnalogInput& input, const QString& range, const QString& sf,
                      const QString& avg) {
    const struct {
        const QString& text;
        qint32& field;
        FieldStorage storage;
        int column;
    } cells[] = {{range, input.Range, analogRangeStorage(), analogcolumn::Range},
                 {sf, input.SF, analogSFStorage(), analogcolumn::SF},
                 {avg, input.Avg, analogAvgStorage(), analogcolumn::Avg}};
    Message first;
    for (const auto& c : cells) {
        if (c.text == QString::number(c.field))
            continue;
        const FieldEntry e = takeEntry(c.storage, c.text, QLatin1String(AnalogHeadings[c.column]),
                                       QLatin1String(WrongInputText));
        if (e.taken())
            c.field = qint32(*e.value);
        else if (first.isEmpty())
            first = e.refusal;
    }
    return first;
}

QString setPointBoxCaption(SetPointChannel channel) {
    // UVPS breaks out of the switch, so it and any value outside the enum get the caption "UVPS".
    switch (channel) {
    case SetPointChannel::ZeroAir:
        return QStringLiteral("Zero air");
    case SetPointChannel::SpanGas:
        return QStringLiteral("Span gas");
    case SetPointChannel::UVPS:
        break;
    }
    return QStringLiteral("UVPS");
}

QString setPointText(float percent) {
    return formatFixed(double(percent), 2);
}

int trackBarPosition(float percent) {
    // The negated comparison also catches NaN, which goes to the lower limit. Other values are
    // truncated and clamped, so 57.9 gives 57.
    if (!(percent >= TrackBarLimits.low))
        return TrackBarLimits.low;
    return TrackBarLimits.clamp(qint64(std::trunc(percent)));
}

FieldStorage setPointStorage() {
    // The set-point takes 0 to 100 at 2 decimals. Its raw value comes from setPointRaw, and a
    // percent that setPointRaw refuses has no raw value.
    FieldStorage s;
    s.bytes = 2;
    s.low = 0;
    s.high = 100;
    s.decimals = 2;
    s.single = true;
    s.toRaw = [](double percent) -> std::optional<qint64> {
        const std::optional<qint32> raw = setPointRaw(float(percent));
        if (!raw)
            return std::nullopt;
        return *raw;
    };
    return s;
}

FieldEntry takeSetPoint(const QString& text, SetPointChannel channel) {
    return takeEntry(setPointStorage(), text, setPointBoxCaption(channel),
                     QLatin1String(WrongInputText));
}

QString setPointTrace(float percent, qint32 raw) {
    return QStringLiteral("Value: ") + shortestDecimal(percent) + QStringLiteral(" i: ") +
           QString::number(raw);
}

QString soBitCaption(int bit) {
    // The bit is clamped to 1 to 8: bit 8 reads index 0 and bit 1 index 7, and a bit out of range
    // gets the caption of the nearest end.
    return QLatin1String(SoCaptions[8 - qBound(1, bit, 8)]);
}

QString scBitCaption(int bit) {
    return QLatin1String(ScCaptions[8 - qBound(1, bit, 8)]);
}

QString addressFieldText(const CaliModel& m) {
    return QString::number(m.busAddress());
}

QString addressLabel(const CaliModel& m) {
    return QStringLiteral("Address ") + fromBytes(addressText(m.catalogNumber));
}

QByteArray serialFromField(const QString& text) {
    // At most the first 5 characters, matching SNCapacity, go to paddedSerialNumber.
    return paddedSerialNumber(toBytes(text.left(5)));
}

const QStringList& revisionItems() {
    static const QStringList items{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    return items;
}

std::optional<int> revisionItemIndex(char revision) {
    // Letters A to K map to indices 0 to 10; any other revision gives none.
    const qsizetype i = revisionItems().indexOf(QString(QLatin1Char(revision)));
    if (i < 0)
        return std::nullopt;
    return int(i);
}

char revisionAfterSerialRead(char revision) {
    // A serial read that left the revision as '\0' is shown as revision 'A'.
    return revision == '\0' ? 'A' : revision;
}

QString captionWithRevision(const QString& caption, char revision) {
    return caption + QLatin1Char(' ') + QLatin1Char(revision);
}

} // namespace stelvar::cali
