#pragma once
// The board's rules for what the editor takes from the user, and what it shows per board
// type: the fields of the analog grid and the heater loop with what the board keeps of them
// (records.h), the family's texts for input they cannot take, borders following the
// set-point, the cycle time, the output captions and where the UV set-point belongs.

#include "numbers.h"
#include "sensor2/records.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace stelvar::sensor2 {

// What the editor says to input a field cannot take, followed by the field's name and range:
// the heater edits and the analog grid, and the set-point of the "PID" tab.
constexpr char WrongInputText[] = "wrong input (861)";
constexpr char PidSetPointWrongInputText[] = "Wrong input (790)";

// Takes the grid's text of one analog field ("Range", "SF", "Average") into the channel when
// it differs from what the grid shows, by the field's storage (records.h). Returns why it was
// refused, else none; a refused field keeps its value.
Message takeRange(AnalogChannel& channel, const QString& text);
Message takeSF(AnalogChannel& channel, const QString& text);
Message takeAverage(AnalogChannel& channel, const QString& text);

// A new set-point; with bordersFollow (the window's delta mode) every border keeps its
// distance to it, each held as its storage holds it.
void moveSetTemp(HeaterLoop& loop, float setTemp, bool bordersFollow);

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
