#pragma once
// The board's rules for the ValveHeater editor, so that its window only binds fields and
// renders: how each edit is taken (limits, ignored values, unreadable text), the texts the
// refill puts into the edits and labels, the row captions and rows of the clima and pump
// views, the window caption, the loop shown first, the revision rule, the output check boxes
// and the overview grid.

#include "numbers.h"
#include "outcome.h"
#include "valve/model.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace stelvar::valve {

// --- taking the user's input ---

// Whole-number fields of a loop. AVG outside its range is ignored (the loop keeps its
// value); the others are clamped to their range when taken.
constexpr Limits AverageLimits{1, 10};       // AVG
constexpr Limits StepLimits{0, 255};         // StepFast, StepMid, StepSlow, Step
constexpr Limits DeltaLimits{0, 255};        // DeltaFast, DeltaMid, DeltaSlow
constexpr Limits DeltaIntervalLimits{1, 30}; // DeltaInt, seconds
constexpr Limits GainLimits{0, 65535};       // KP, KI, KD

// A temperature (set-point or border, typed or as set-point + delta) is taken only when it is
// a finite number from absolute zero to 10000 degrees; anything else is wrong input.
constexpr double LowestTemperature = -273.15;
constexpr double HighestTemperature = 10000.0;
std::optional<float> temperatureEntry(const QString& text);
// A border typed as a delta to the set-point: set-point + delta under the same rule.
std::optional<float> borderFromDeltaEntry(const QString& text, float setTemp);
// The delta a border shows: border - set-point in single precision.
float deltaOfBorder(float border, float setTemp);

// The message of every unreadable or refused entry.
inline Message wrongInputMessage() {
    return errorMessage(QStringLiteral("Wrong input"));
}

// The rows of the "Factors" group that hold a temperature, top to bottom.
enum class Row { SetTemp, FastLo, FastHi, MidLo, MidHi, SlowLo, SlowHi };
constexpr int BorderRowCount = 6;
// The border of border row k (0 = FastLo ... 5 = SlowHi).
constexpr Row borderRow(int k) {
    return static_cast<Row>(k + 1);
}
// The loop's field behind a row.
float HeaterLoop::*rowField(Row row);

// The texts of the loop edits and the serial-number field. Border rows are indexed as by
// borderRow(): 0 = fast low ... 5 = slow high.
struct LoopEntries {
    QString setTemp;
    std::array<QString, BorderRowCount> absolute;
    std::array<QString, BorderRowCount> delta;
    QString stepFast, stepMid, stepSlow, step;
    QString deltaFast, deltaMid, deltaSlow, deltaInterval;
    QString average;
    QString kp, ki, kd;
    QString serialNumber;

    // Equal texts: nothing was typed since the refill.
    bool operator==(const LoopEntries&) const = default;
};

// What the refill puts into the edits for the loop shown: temperatures and deltas with two
// decimals, the rest as whole numbers, the serial-number field.
LoopEntries loopEntries(const ValveModel& m);

// Takes the edits into the loop shown, in this order: set-point; AVG (ignored outside 1..10);
// the six borders (from the delta edits when the set's Delta is on, set-point + delta, else
// from the absolute edits); steps; deltas; delta interval; gains; then the serial-number
// text, padded with zeros to five characters and cut to five, into both the set's SN and
// the serial-number field. The first unreadable or refused edit stops the taking with
// "Wrong input"; what was taken before it stays, each value limited as it is taken.
// holdsDefaults is cleared in every case.
Outcome takeLoopEntries(ValveModel& m, const LoopEntries& entries);

// The gain edits are also taken while the user types: at every key, but only when the text
// reads as a whole number (a half-typed number waits; unreadable text is reported when the
// edit is left). Returns whether it was taken; then holdsDefaults is cleared.
enum class Gain { KP, KI, KD };
bool takeGainAtKey(ValveModel& m, Gain gain, const QString& text);

// The output check boxes as the user left them, top to bottom (see OutputBoxes); clears
// holdsDefaults.
void takeOutputBoxes(ValveModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes);

// --- what the window shows ---

// "ValveHeater Adress: " + three-digit address, " Clima Control" appended at 30 and " Pump
// Control" at 31.
QString windowCaption(int address);
// The caption after a revision was chosen in the list: a blank and the letter appended.
QString captionWithRevision(const QString& caption, char revision);

// The loop shown first for a board: (address - 16) * 2 within 0..31 (16 shows loop 0, 30 the
// clima loop 28, 31 and 255 the pump loops 30 and 31).
int startingLoop(int address);
// The loop selector steps with wrap-around: up from 31 is 0, down from 0 is 31.
int steppedLoop(int loop, int step);

// The start of a session on a board: fresh (the board chooser opened the editor, or its
// first activation) fills the defaults; every activation shows the board's starting loop.
void beginActivation(ValveModel& m, int address, bool fresh);
// After the serial-number read: a revision still unknown becomes "C" when the serial number
// is no whole number (as "-----" after a failed read) and "B" otherwise.
char revisionAfterRead(char revision, const QByteArray& serialNumber);

// The revision list: "A" to "K"; the index of a letter in it, -1 when it is not there (the
// window adds a letter a board told beyond them to its list).
QStringList revisionItems();
int revisionIndex(char revision);

// The three special views: loop 28 is the climate controller, loops 30 and 31 the pump-room
// fan controllers.
enum class LoopView { Normal, Clima, Pump };
LoopView loopView(int loop);

// The caption of a row for a loop ("Fan on Temp" for the set-point of loops 30 and 31).
QString rowCaption(Row row, int loop);

// Which parts of the "Factors" group a loop shows. Always shown, in every view: the set-point
// row, the fast-low row (its edits too), the averages edit, the delta check box and the loop
// panel. A border row shown shows its caption, both edits and its conversion label.
struct ShownRows {
    std::array<bool, BorderRowCount> borders;
    bool stepsAndDeltas; // the step, delta and delta interval rows with captions and units
    bool allowHyst;      // "No Hysteresis"
    bool pid;            // "use PID" with the gain edits and their labels
};
ShownRows shownRows(int loop);

// Enabled edits: the absolute border edits when Delta is off, the delta edits when it is on,
// the gains when the loop uses PID.
constexpr bool absoluteEditsEnabled(const ParameterSet& set) {
    return !set.Delta;
}
constexpr bool deltaEditsEnabled(const ParameterSet& set) {
    return set.Delta;
}
constexpr bool gainEditsEnabled(const HeaterLoop& loop) {
    return loop.UsePID;
}

// The conversion label of a row: the conversion text of the row's value for the loop.
QString rowConversionText(const HeaterLoop& loop, Row row);

// The panel of the loop shown.
QString loopNameText(const HeaterLoop& loop);
QString sensorText(const HeaterLoop& loop);

// The output check boxes, top to bottom: caption and the output bit (1..8) each shows.
struct OutputBox {
    const char* caption;
    int output; // SOStr[output - 1]
};
extern const std::array<OutputBox, ParameterSet::OutputCount> OutputBoxes;
// The states of the boxes, top to bottom.
std::array<bool, ParameterSet::OutputCount> outputBoxStates(const ParameterSet& set);

// The overview grid: a heading row and one row per loop (row = loop + 1).
constexpr int GridColumns = 13;
constexpr int GridRows = ParameterSet::LoopCount + 1;
constexpr int GridColumnWidth = 38;
constexpr int GridNameColumnWidth = 124; // column 1
constexpr int GridRowHeight = 16;
QString gridHeading(int column);
// Loop number, name, set-point (two decimals), the six borders (one decimal), the three
// steps, "yes"/"no" for AllowHyst.
QString gridCell(const ParameterSet& set, int loop, int column);

} // namespace stelvar::valve
