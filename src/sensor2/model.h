#pragma once
// The editor state of the SensorInterface2 family: sixteen data sets (one per board index of
// the board type), the shown board index and heater loop, serial number and revision, and the
// board type. The board's address and port flag live in the editor's Exchange.
// Also the board type table, the defaults and the data set files (.ssg).

#include "outcome.h"
#include "recordfile.h"
#include "conversions/measurement.h"
#include "sensor2/records.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace stelvar::sensor2 {

// Board types of the family, as the board chooser hands them over.
namespace boardtype {
constexpr int SensorInterface2 = 0;
constexpr int ValveHeater2 = 1;
constexpr int COControl = 2;
constexpr int ElectroChem = 3;
constexpr int SampleFilter = 4;
constexpr int ValveHeater3 = 5;
constexpr int MultiGas = 6;
constexpr int Photometer = 7;
} // namespace boardtype
constexpr int BoardTypeCount = 8;

constexpr int MaxDataSet = 15;
constexpr int DataSetCount = MaxDataSet + 1;

// Data sets 0..sets-1 with loops 0..loops-1 of each; sets == 0 means none.
struct SetLoopRange {
    int sets;
    int loops;
    bool any() const { return sets > 0 && loops > 0; }
};

// What a board type offers and what the full read and write cover.
struct BoardTypeInfo {
    const char* caption;      // window caption before the board index
    int maxBoardIndex;        // maximum of the board index selector
    int maxHeater;            // maximum of the heater selector; -1: the selector keeps its maximum
    bool heatersTab;          // tab "Heaters" shown
    bool pidTab;              // tab "PID" shown
    bool ecPanel;             // "EC" output panel shown
    int analogSets;           // analog blocks of sets 0..analogSets-1 read and written
    SetLoopRange heaterRead;  // heater blocks of the full read
    SetLoopRange heaterWrite; // heater blocks of the full write
};

// The entry of a board type 0-7; any other value gets the entry of SensorInterface2.
const BoardTypeInfo& boardTypeInfo(int boardType);

class Sensor2Model {
public:
    std::array<DataSet, DataSetCount> dataSets{};
    qint32 boardIndex = 0;      // board index shown, 0-15
    qint32 heater = 0;          // heater loop shown, 0-3
    QByteArray serialNumber;    // five characters
    char revision = '\0';       // revision letter; '\0' until the board told one
    bool holdsDefaults = false; // the data sets hold the built-in defaults untouched
    int boardType = boardtype::SensorInterface2;

    const BoardTypeInfo& boardInfo() const { return boardTypeInfo(boardType); }

    // Loop heaterNr of data set dsNr; indexes outside 0-15 / 0-3 are pulled into range.
    HeaterLoop& loop(int dsNr, int heaterNr);
    const HeaterLoop& loop(int dsNr, int heaterNr) const;
    // The loop shown (boardIndex, heater).
    HeaterLoop& currentLoop() { return loop(boardIndex, heater); }
    const HeaterLoop& currentLoop() const { return loop(boardIndex, heater); }
    DataSet& currentSet() { return dataSets[size_t(qBound(0, boardIndex, MaxDataSet))]; }
    const DataSet& currentSet() const {
        return dataSets[size_t(qBound(0, boardIndex, MaxDataSet))];
    }

    // Fills all sixteen data sets with the defaults of boardType; serial number "00000",
    // holdsDefaults set. SensorName and ECStr stay; boardIndex, heater and revision are not
    // touched.
    void setDefaults();
};

// --- data set files: 16 records of DataSet::Size bytes, record i is dataSets[i] ---

constexpr qint64 DataSetFileSize = qint64(DataSetCount) * DataSet::Size;

// The family's parameter file: "DataSet.ssg" in the program's folder, suffix "ssg".
extern const ParameterFileKind DataSetFile;

// Writes all sixteen data sets to path, replacing the file only when everything was written.
// A failure says "Error writting file " + path and leaves an existing file as it was.
Outcome saveDataSets(const Sensor2Model& model, const QString& path);
// Reads the first sixteen records of path into dataSets[0] to [15] (records after them are
// ignored) and clears holdsDefaults. A file with fewer than sixteen whole records, a missing
// or unreadable one changes no data set and fails with "Failed to read file " + path and,
// on a second line, why.
Outcome loadDataSets(Sensor2Model& model, const QString& path);

} // namespace stelvar::sensor2
