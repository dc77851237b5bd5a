/*
 * Applies the editor's input rules to analog channels and heater loops and supplies per-board-type
 * texts. The three take functions share takeCell, which checks grid text against a field's
 * storage. moveSetTemp shifts the borders with the set-point, and cycleTimeMs sums sampling
 * factors. The captions and overview rows are table lookups and formatting with no state of their
 * own.
 */
#include "sensor2/rules.h"

#include "link/encodings.h"
#include "sensor2/model.h"

#include <cmath>

namespace stelvar::sensor2 {

namespace {

Message takeCell(qint32& field, const QString& text, const FieldStorage& storage,
                 const char* name) {
    // Text equal to the shown number counts as unchanged and returns with no check, so a stored
    // value the storage would refuse is not reported again.
    if (text == QString::number(field))
        return {};
    const FieldEntry e =
        takeEntry(storage, text, QLatin1String(name), QLatin1String(WrongInputText));
    // Only a taken entry changes the field; a refused one leaves it as it was, and its refusal is
    // returned.
    if (e.taken())
        field = qint32(*e.value);
    return e.refusal;
}

} // namespace

Message takeRange(AnalogChannel& channel, const QString& text) {
    return takeCell(channel.Range, text, rangeStorage(), "Range");
}

Message takeSF(AnalogChannel& channel, const QString& text) {
    return takeCell(channel.SF, text, sfStorage(), "SF");
}

Message takeAverage(AnalogChannel& channel, const QString& text) {
    return takeCell(channel.Average, text, averageStorage(), "Average");
}

void moveSetTemp(HeaterLoop& loop, float setTemp, bool bordersFollow) {
    if (bordersFollow) {
        const FieldStorage border = temperatureStorage(loop.Sensor);
        // Each border moves by the set-point's change: with SetTemp 50, a border of 45 and a new
        // set-point of 60, the border becomes 55.
        for (float HeaterLoop::*b :
             {&HeaterLoop::FastControlBorderLo, &HeaterLoop::FastControlBorderHi,
              &HeaterLoop::MidControlBorderLo, &HeaterLoop::MidControlBorderHi,
              &HeaterLoop::SlowControlBorderLo, &HeaterLoop::SlowControlBorderHi}) {
            const double moved = double(loop.*b) - double(loop.SetTemp) + double(setTemp);
            // A value the storage takes is stored as the storage holds it, so a per cent loop
            // drops the fraction; a value it refuses is kept unrounded.
            loop.*b = float(border.takes(moved) ? border.held(moved) : moved);
        }
    }
    // Set last, since every shift above is measured from the old set-point.
    loop.SetTemp = setTemp;
}

qint64 cycleTimeMs(const DataSet& set) {
    qint64 sum = 0;
    for (int k = 0; k < DataSet::AnalogCount; ++k)
        if (k != 7)
            sum += set.AnalogSet[size_t(k)].SF;
    if (sum == 0)
        return 0;
    // Nine channels at SF 128 sum to 1152, and 1152 * 48000 / 32768 = 1687.5, which rounds to 1688
    // under the default rounding mode.
    return qint64(std::nearbyint(double(sum) * 24 * 2 * 1000 / 32768)); // half to even
}

namespace {
// Output captions 8 down to 1, by board type.
// clang-format off
const char* const SoCaptions[BoardTypeCount][8] = {
    {"HVPS on", "O3Gen/Flasher on", "nc", "nc", "Digi_D", "Digi_C", "Digi_B", "Digi_A"},
    {"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve Zero", "Valve Span", "Enable Heaters", "UVCtrlOn", "Fan on", "Valve3 (NO/NOx)"},
    {"Motor on", "AGC on", "Valve Zero", "Valve Span", "Enable Heaters", "IRSource on", "nc", "nc"},
    {"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"},
    {" ", " ", " ", " ", "Enable Heaters", " ", "Fan on", " "},
    {"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve3 ", "Valve Zero", "Valve Span", "Fan on", "O3Gen/15V on", "Motor on"},
    {"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"},
    {"nc", "nc", "FlowOn", "Digi_D", "Heater", "Valve3", "Valve2", "Valve1"},
};
const char* const EcCaptions[8] = {
    "Enable Heaters", "CtrlUVIntensity", "nc", "nc", "nc", "nc", "nc", "nc"};
// clang-format on
} // namespace

QString soOutputCaption(int boardType, int output) {
    if (boardType < 0 || boardType >= BoardTypeCount)
        boardType = boardtype::SensorInterface2;
    // The tables run from output 8 down to 1, so output 1 reads index 7 and output 8 reads index
    // 0; an output outside 1-8 is clamped first.
    return QLatin1String(SoCaptions[boardType][8 - qBound(1, output, 8)]);
}

QString ecOutputCaption(int output) {
    return QLatin1String(EcCaptions[8 - qBound(1, output, 8)]);
}

QStringList overviewHeaders() {
    return {QString(),
            QStringLiteral("Name"),
            QStringLiteral("SetT"),
            QStringLiteral("F-LO"),
            QStringLiteral("F-HI"),
            QStringLiteral("M-LO"),
            QStringLiteral("M-HI"),
            QStringLiteral("S-LO"),
            QStringLiteral("S-HI"),
            QStringLiteral("Fast"),
            QStringLiteral("Mid"),
            QStringLiteral("Slow"),
            QStringLiteral("Hyst")};
}

QStringList overviewRow(int set, int loop, const HeaterLoop& h) {
    // Thirteen cells, one for each header; set 3, loop 1 gives "3/1".
    return {QStringLiteral("%1/%2").arg(set).arg(loop),
            QString::fromLatin1(h.Name),
            formatFixed(h.SetTemp, 2),
            formatFixed(h.FastControlBorderLo, 1),
            formatFixed(h.FastControlBorderHi, 1),
            formatFixed(h.MidControlBorderLo, 1),
            formatFixed(h.MidControlBorderHi, 1),
            formatFixed(h.SlowControlBorderLo, 1),
            formatFixed(h.SlowControlBorderHi, 1),
            QString::number(h.StepFast),
            QString::number(h.StepMid),
            QString::number(h.StepSlow),
            h.AllowHyst ? QStringLiteral("yes") : QStringLiteral("no")};
}

} // namespace stelvar::sensor2
