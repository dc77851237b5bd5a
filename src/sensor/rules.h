#pragma once
// The board's rules for what the SensorInterface editor takes from the user and what it
// shows: the selectors of entry and channel, the limits of the channel fields, the range
// list, the serial number field, the captions that follow the board address and the entry,
// the output check boxes and the overview grid of an entry.

#include "numbers.h"
#include "outcome.h"
#include "sensor/model.h"

#include <QString>
#include <array>

namespace stelvar::sensor {

// --- the entry (0-15) and channel (1-8) selectors; their arrows wrap around ---

constexpr Limits EntryLimits{0, MaxEntry};
constexpr Limits ChannelLimits{1, ChannelCount};

// The position a selector moves to by step (+1 or -1): past one end it continues at the
// other (entry 15 + 1 is 0, channel 1 - 1 is 8).
qint32 steppedWrapping(Limits limits, qint32 position, int step);

// The entry shown when the editor is activated for the board at address: a sensor board
// (address below 16) shows its own entry, any other address keeps the entry shown.
qint32 startingEntry(qint32 address, qint32 shownEntry);

// --- the fields of the shown channel ---

// What the editor says to a number a field cannot take; the field's name and range follow.
constexpr char WrongInputText[] = "wrong input";

// The texts of the range list, item i shows Range i.
constexpr int RangeCount = 8;
extern const std::array<const char*, RangeCount> RangeTexts;
// The list item that shows range; -1 (no item) for a range outside 0-7, as a file may bring.
int rangeListIndex(qint32 range);

// The first 25 characters of the text; 8-bit (a character outside Latin-1 becomes "?").
void takeName(AnalogChannel& channel, const QString& text);
// A picked range list item; -1 (nothing picked, as after a range outside 0-7 was shown)
// keeps the channel's range as it is.
void takeRange(AnalogChannel& channel, int listIndex);
// The serial number field: zeros in front to five characters, cut to five (42 gives 00042).
QByteArray serialOfField(const QString& text);
// What the serial number field shows when the board's serial number could not be read.
constexpr char UnreadSerialNumber[] = "-----";

// What the window holds for the shown channel and the serial number field when it takes
// them over (a field is left, Enter released, the range picked, a selector moved).
struct ChannelEdits {
    QString name;
    QString sf;
    QString average;
    QString serial;
    int rangeListIndex = -1;
};
// Takes the edits into the shown channel (model.entry, model.channel), the serial number into
// both the file's (set.SN) and the board's (boardSerial), and clears holdsDefaults. "SF
// Value" and "Averages" are taken when their text differs from what they show, by what the
// board keeps of them (records.h): a text they cannot take leaves the field as it was while
// the other fields are taken, and the outcome fails with "wrong input", the field's name and
// its range ("wrong input\nSF Value: 0 to 255"). A serial number field that still reads "-----"
// says only that the board did not tell its number: both serial numbers stay as they are, so that a
// channel edit after a failed read does not put "-----" into the parameter file.
Outcome takeEdits(SensorModel& model, const ChannelEdits& edits);

// --- captions ---

// "Sensor Interface Adress: " + the address as three digits.
QString windowCaption(const QByteArray& addressText);
// "for " + the catalog line of the sensor board of the entry ("for 002 CO Sensor Board").
QString entryCaption(qint32 entry);

// The output check boxes from left to right show the outputs 8, 7, ..., 1; "Output " + n.
constexpr std::array<int, OutputCount> OutputBoxOrder{8, 7, 6, 5, 4, 3, 2, 1};
QString outputCaption(int output);

// --- the overview grid of the shown entry: 5 columns, a header row and one row a channel ---

constexpr int GridColumns = 5;
constexpr int GridRows = ChannelCount + 1;
constexpr std::array<int, GridColumns> GridColumnWidths{38, 203, 61, 47, 70};
// Row 0 is the header ("", "Name", "Range", "SF", "Average"); row c (1-8) shows channel c:
// its number, Name, Range, SF and Average, numbers in decimal. Cells outside the grid are
// empty.
QString gridCell(const Entry& entry, int row, int column);

} // namespace stelvar::sensor
