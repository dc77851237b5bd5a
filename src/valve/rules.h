#pragma once
// The board's rules for the ValveHeater editor, so that its window only binds fields and
// renders: the fields the edits take (by what the board keeps of them, records.h) and the
// family's text for what they refuse, the texts of the labels, the row captions and rows of the
// clima and pump views, the window caption, the loop shown first, the revision rule, the output
// check boxes and the overview grid.

#include "numbers.h"
#include "outcome.h"
#include "valve/model.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace stelvar::valve {

// --- taking the user's input ---

// The family's text for input a field cannot take; the field's name and range follow it.
constexpr char WrongInputText[] = "Wrong input";

// The rows of the "Factors" group that hold a temperature, top to bottom.
enum class Row { SetTemp, FastLo, FastHi, MidLo, MidHi, SlowLo, SlowHi };
constexpr int BorderRowCount = 6;
// The border of border row k (0 = FastLo ... 5 = SlowHi).
constexpr Row borderRow(int k) {
    return static_cast<Row>(k + 1);
}
// The loop's field behind a row.
float HeaterLoop::*rowField(Row row);

// The whole-number fields of the "Factors" group as the window labels them, with what the
// board keeps of them (records.h).
struct NumberField {
    const char* caption;
    qint32 HeaterLoop::*field;
    FieldStorage (*storage)();
};
extern const std::array<NumberField, 12> NumberFields; // steps, deltas, averages, gains
// The gains (KP, KI, KD) are taken at every key as well: NumberFields[k] for these k.
constexpr std::array<int, 3> GainFields{9, 10, 11};

// A new set-point; with bordersFollow (the set's Delta) every border keeps its distance to
// it, on two decimals as the border's edit shows it.
void moveSetTemp(HeaterLoop& loop, float setTemp, bool bordersFollow);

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
