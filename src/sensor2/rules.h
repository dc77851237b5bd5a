#pragma once
// The board's rules for what the editor takes from the user, and what it shows per board
// type: the limits of every field, the gain grid, borders typed as deltas to the set-point,
// the cycle time, the output captions and where the UV set-point belongs.

#include "numbers.h"
#include "sensor2/records.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace stelvar::sensor2 {

// Heater loop fields, clamped to their range when taken.
constexpr Limits StepLimits{0, 255};         // StepFast, StepMid, StepSlow, Step
constexpr Limits DeltaLimits{0, 255};        // DeltaFast, DeltaMid, DeltaSlow
constexpr Limits DeltaIntervalLimits{1, 30}; // DeltaInt, seconds

// Analog channel fields: a value outside its range is ignored, the field keeps what it had.
constexpr Limits RangeLimits{0, 8};
constexpr Limits SFLimits{3, 255};
constexpr Limits AverageLimits{1, 25};
// An unreadable Range cell counts as this range and is stored.
constexpr qint32 UnreadableRange = 1;

// Takes the grid's text of one analog field into the channel by the rules above.
void takeRange(AnalogChannel& channel, const QString& text);
void takeSF(AnalogChannel& channel, const QString& text);
void takeAverage(AnalogChannel& channel, const QString& text);

// A gain as the board will keep it: on its grid of thousandths, 0 to 65.535 (1.23456 gives
// 1.234).
float boardGain(double typed);

// A border typed as a delta to the set-point, and the delta shown for a border.
float borderFromDelta(double delta, float setPoint);
double deltaOfBorder(float border, float setPoint);

// The time one round of the analog inputs takes: every channel but 8 is sampled SF times
// 24 double conversions of 1/32768 s each, rounded half to even (SF 128 everywhere: 1688).
qint64 cycleTimeMs(const DataSet& set);

// Captions of the output check boxes by board type, output 1..8 ("nc" where nothing is
// connected, a single blank where the board has no name for it).
QString soOutputCaption(int boardType, int output);
// The "EC" outputs of the ValveHeater3 board.
QString ecOutputCaption(int output);

// The heater overview: its column headers (the first is empty) and the row of a loop
// ("set/loop", name, set-point with two decimals, the six borders with one, the three
// steps, "yes" or "no" for AllowHyst).
QStringList overviewHeaders();
QStringList overviewRow(int set, int loop, const HeaterLoop& values);

// The UV set-point belongs to board index 3.
constexpr bool hasUvSetPoint(int boardIndex) {
    return boardIndex == 3;
}

} // namespace stelvar::sensor2
