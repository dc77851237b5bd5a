#pragma once
// The board's rules for what the calibration-control editor shows and takes from the user:
// the texts of both grids in every view, how a typed cell is taken, the set-point entries and
// track bars, the output and control bit captions, the address selector, the serial number
// and the revision list. The window only binds its controls to these.

#include "cali/model.h"
#include "numbers.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace stelvar::cali {

// The window's caption; each revision chosen appends a blank and its letter.
constexpr char WindowCaption[] = "Cali Setup";

// --- loop grid: column 0 the row titles, column i = 1..5 loop i, row 0 the headings ---

constexpr int LoopGridColumns = 6;
constexpr int LoopGridRows = 29;
constexpr int LoopGridTitleWidth = 80;
constexpr int LoopGridColumnWidth = 66; // the room right of the panels, shared by five
constexpr int LoopGridRowHeight = 16;

namespace looprow {
constexpr int Active = 1;
constexpr int Name = 2;
constexpr int Unit = 3;
constexpr int Target = 4;
constexpr int FastControlHi = 5;
constexpr int MidControlHi = 6;
constexpr int SlowControlHi = 7;
constexpr int SlowControlLo = 8;
constexpr int MidControlLo = 9;
constexpr int FastControlLo = 10;
constexpr int StepFast = 11; // rows 11..18: steps and deltas
constexpr int StepMid = 12;
constexpr int StepSlow = 13;
constexpr int Step = 14;
constexpr int DeltaFast = 15;
constexpr int DeltaMid = 16;
constexpr int DeltaSlow = 17;
constexpr int DeltaInterval = 18;
constexpr int Hysteresis = 19;
constexpr int InputNr = 20;
constexpr int Sensor = 21;
constexpr int Slope = 22;
constexpr int Offset = 23;
constexpr int RangeMin = 24;
constexpr int RangeMax = 25;
constexpr int KP = 26;
constexpr int KI = 27;
constexpr int KD = 28;
} // namespace looprow

// What the editor says to input a field cannot take, followed by the field's name and range.
constexpr char WrongInputText[] = "wrong input";
constexpr int NameLength = ControlLoop::NameCapacity;
constexpr int UnitsLength = 6; // the window keeps six characters of a unit

// Only the units view can be edited; "as Delta" can be switched except in the digit view.
constexpr bool loopGridEditable(LoopView view) {
    return view == LoopView::Units;
}
constexpr bool asDeltaEnabled(LoopView view) {
    return view != LoopView::Digit;
}

QString loopRowTitle(int row); // "Active" .. "KD"; "" for row 0
// Decimals of the target, the borders and the range: 2; a linear loop 1 when its slope is at
// least 0.1 and 3 when it is at most 0.01.
int loopDecimals(const ControlLoop& loop);
// What a cell of loop column shows (rows 1..28). An inactive loop shows only "n" and its
// name. Target and borders: the raw value (digit view), its percent of 65535 (percent view),
// the value, or in the units view with asDelta the borders as differences to the target.
// Gains: thousandths in the digit view. Slope, Offset and the range are "-" for thermistor
// loops; Slope and Offset are shown in the shortest form that reads back as the same value.
QString loopCellText(const ControlLoop& loop, int row, LoopView view, bool asDelta);
// Any cell of the loop grid, titles and headings included.
QString loopGridCell(const CaliParameters& c, int row, int column, LoopView view, bool asDelta);

// Takes a loop's column of the grid back (cells[row], rows 0..28; row 0 is not read). Only in
// the units view, and only cells whose text differs from what the loop shows: a value is
// never rounded to its display precision by merely being looked at. Per row:
//  - Active, Histeresis: "y", "Y", "j", "J", "1" set it; "n", "N", "0" clear it; else no change;
//  - Name, Unit: a non-empty cell, cut to 25 and 6 characters;
//  - the numbers by the storage of their field (records.h): Target and the borders on the
//    raw values of the loop, kept as the value the board holds (a loop of 2 units a digit
//    holds a target of 2.5 as 2.0); with asDelta a border cell is the difference to the
//    (new) target, and a new target moves the borders whose cells were not touched along, so
//    their differences stay; steps and deltas 0..255, Input Nr a byte, Sensor 0..2; KP, KI,
//    KD on the board's grid of thousandths (0.000..65.535);
//  - Slope and Offset (thermistor loops: ignored): a new slope or offset sets the range
//    (Range Min = Offset, Range Max = Slope * 65535 + Offset); a new Range Min or Max sets
//    the slope and offset from the range. Slope and offset are kept as the board's four-byte
//    floats hold them. A result with a slope of 0 or not a finite number is refused whole.
// A cell the loop cannot take leaves its field as it was. Returns the message of the first
// cell refused ("wrong input", the row's title and its range), else none.
Message takeLoopColumn(ControlLoop& loop, const QStringList& cells, LoopView view, bool asDelta);

// --- analog-input grid: row 0 the headings, rows 1..8 inputs 0..7 ---

constexpr int AnalogGridColumns = 5;
constexpr int AnalogGridRows = 9;
constexpr int AnalogGridWidths[AnalogGridColumns] = {20, 70, 40, 40, 40};
namespace analogcolumn {
constexpr int Number = 0;
constexpr int Name = 1; // fixed names, never read
constexpr int Range = 2;
constexpr int SF = 3;
constexpr int Avg = 4;
} // namespace analogcolumn

// "", "Name", "Range", "SF", "Avg"; then "1".."8", "MF1".."Press_UV" and the numbers.
QString analogGridCell(const CaliParameters& c, int row, int column);
// Takes one row: Range, SF, Avg, each cell that differs from what the grid shows, by its
// storage (records.h). Returns the message of the first cell refused, else none.
Message takeAnalogRow(AnalogInput& input, const QString& range, const QString& sf,
                      const QString& avg);

// --- set-points ---

QString setPointBoxCaption(SetPointChannel channel); // "Zero air", "Span gas", "UVPS"
constexpr char SetPointLabel[] = "setpoint in percent";
constexpr char SetPointSendCaption[] = "send";
constexpr Limits TrackBarLimits{0, 100}; // ticks at 10, 20, .. 90
constexpr int TrackBarTickStep = 10;

// The entry shows two decimals; the track bar the whole percent (12.5 shows 12).
QString setPointText(float percent);
int trackBarPosition(float percent);
// What the board takes as a set-point: 0.00 to 100.00 percent, sent as two bytes of
// percent * 655.35.
FieldStorage setPointStorage();
// A typed set-point by that storage; refused: "wrong input", the box's caption and the range
// (the entry shows the old one again).
FieldEntry takeSetPoint(const QString& text, SetPointChannel channel);
// The label after a set-point was sent: "Value: 50 i: 32768".
QString setPointTrace(float percent, qint32 raw);

// --- output ("SO") and control ("SC") bits; the panels list bit 8 at the top down to 1 ---

QString soBitCaption(int bit); // "DOut 4 (MV4)" for bit 8 .. "not used" for 1 and 2
QString scBitCaption(int bit); // "Analog Control Zero Flow" for bit 8 .. "not used"

// --- board address, serial number, revision ---

// The address field shows the bus address 0..15; the selector wraps around (15 + 1 is 0).
QString addressFieldText(const CaliModel& m);
// "Address 048": the catalog number the commands carry.
QString addressLabel(const CaliModel& m);
// The serial number typed: the first five characters, zeros in front when shorter.
QByteArray serialFromField(const QString& text);
// The revision selector's items "A" .. "K", and the item showing a revision (none: the
// selection stays as it is).
const QStringList& revisionItems();
std::optional<int> revisionItemIndex(char revision);
// A board that told no revision is taken as revision A, the first item.
char revisionAfterSerialRead(char revision);
// The caption after the user chose a revision: a blank and the letter appended.
QString captionWithRevision(const QString& caption, char revision);

// The shortest decimal text of a Single that reads back as the same Single, with the
// locale's decimal separator ("7.629511e-5", "12.5"), the shorter of the plain and the
// exponent form.
QString shortestDecimal(float value);

} // namespace stelvar::cali
