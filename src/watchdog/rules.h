#pragma once
// The watchdog board's rules for what the editor shows and takes: the limits of the
// averages and reload times, the freeze-protection range, the texts the edits show and how
// they are taken back, the output captions and their order, the captions of the window, its
// groups and buttons, and the revision list with its default.

#include "numbers.h"
#include "outcome.h"
#include "watchdog/model.h"
#include "watchdog/transfer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

namespace stelvar::watchdog {

// An edit that holds no number the board takes; the field's name and range follow it.
constexpr const char* WrongInputText = "wrong input (384)";

// The texts of the window's edits.
struct ShownValues {
    std::array<QString, ParameterSet::InputCount> averages; // edtAvg1 .. edtAvg9
    QString reload;                                         // edtReload1
    QString reloadLong;                                     // edtReload2
    QString reloadShort;                                    // edtReload3
    QString tempTooLow;                                     // edtTemp, one decimal
    QString serialNumber;                                   // edtSN
};
// What the edits show for the model.
ShownValues shownValues(const WatchdogModel& m);
// Takes the edits into the model in this order: averages 1-9, normal, long and short reload,
// temperature, each when its text differs from what it shows, by what the board keeps of it
// (records.h); then the serial number (zeros in front to five characters, into the window's
// and the set's serial number). An edit the field cannot take leaves the field as it was and
// the outcome fails with "wrong input (384)", the field's name and its range; the other
// edits are taken all the same. In every case holdsDefaults is cleared.
Outcome takeValues(WatchdogModel& m, const ShownValues& shown);
// What a read from the board ends with: the window's limits apply to what the board
// delivered (averages and reload times limited to their ranges, a temperature within its
// range on one decimal; one outside it, such as NoTemperature, stays as read).
void settleAfterRead(WatchdogModel& m);

// --- outputs ---

// The output check boxes from the top: output 8 first.
constexpr std::array<int, ParameterSet::OutputCount> OutputsFromTop{8, 7, 6, 5, 4, 3, 2, 1};
// "Output 8 Shut Down PC" ... "Output 1 (Modem)"; output 1-8.
QString outputCaption(int output);
// All eight boxes become the output bits (boxes[0] is output 1); holdsDefaults is cleared.
void takeOutputs(WatchdogModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes);
// The label under the boxes: the SO command built from the bits, without its carriage return
// ("SO253 00000000").
QString soLabelText(const ParameterSet& p, const QByteArray& addressText);

// --- captions ---

// "Watchdog Interface Adress: " + the three-digit address.
QString windowCaption(const QByteArray& addressText);
// A chosen revision is appended to the caption after a blank.
QString captionWithRevision(const QString& caption, char revision);

// The reload edits from the top, with their captions.
struct ReloadRow {
    const char* caption;
    qint32 ParameterSet::*field;
};
constexpr std::array<ReloadRow, 3> ReloadRows{{
    {"normal Reload", &ParameterSet::Reload},
    {"short Reload", &ParameterSet::ReloadShort},
    {"long Reload", &ParameterSet::ReloadLong},
}};

// The test buttons and what they send.
struct TriggerButton {
    const char* caption;
    Trigger trigger;
};
constexpr std::array<TriggerButton, 3> TriggerButtons{{
    {"Trigger Watchdog normal", Trigger::Normal},
    {"Trigger Watchdog  long", Trigger::Long}, // with two blanks
    {"Trigger Watchdog short", Trigger::Short},
}};
struct BoardCommandButton {
    const char* caption;
    BoardCommand command;
};
constexpr std::array<BoardCommandButton, 6> BoardCommandButtons{{
    {"start charging", BoardCommand::StartCharging},
    {"start tickle", BoardCommand::StartTickle},
    {"stop charging", BoardCommand::StopCharging},
    {"PS N", BoardCommand::PowerN},
    {"PS S", BoardCommand::PowerS},
    {"PS L", BoardCommand::PowerL},
}};

// Fixed texts of the window; "\xB0" is the degree sign.
namespace caption {
constexpr const char* ReloadGroup = "Watchdog [sec]";
constexpr const char* AnalogGroup = "AnalogIn";
constexpr const char* Averages = "Averages";
constexpr const char* FreezeGroup = "Freeze Protection";
constexpr const char* PowerIfAbove = "PC Power if Temp >";
constexpr const char* DegreesCelsius = "\xB0"
                                       "C";
constexpr const char* OutputsGroup = "Outputs";
constexpr const char* SerialNumber = "SerialNr.:";
constexpr const char* DefaultMarker = "Default";
constexpr const char* DefaultButton = "Default";
constexpr const char* CloseButton = "Close";
constexpr const char* SaveButton = "Save to file";
constexpr const char* LoadButton = "Load from file";
constexpr const char* WriteButton = "write to controller";
constexpr const char* ReadButton = "read from controller";
constexpr const char* SerialWriteButton = "write SN+Rev to controller";
constexpr const char* ScriptButton = "download to file";
constexpr const char* SendSoButton = "send SO Command";
} // namespace caption

// --- revision ---

// The revision list: "A" to "H".
const QStringList& revisionItems();
// The list entry of a revision letter; -1 when the list has none (the selection stays).
int revisionIndex(char revision);
// After the serial number was read at activation: a revision the board did not tell becomes
// "B" when the serial number is not a whole number (as "-----" after a failed read), else "A".
char revisionAfterActivation(char revision, const QByteArray& serialNumber);

} // namespace stelvar::watchdog
