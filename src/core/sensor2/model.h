#pragma once
// The editor state of the SensorInterface2 family: sixteen data sets (one per board index of
// the board type), the shown board index and heater loop, serial number and revision, and the
// board type. The board's address and port flag live in the editor's Exchange.
// Also the board type table, the defaults and the data set files (.ssg).

#include "sensor2/conversions.h"
#include "sensor2/records.h"
#include "userdialogs.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace stelvar::sensor2 {

// Board types of the family.
constexpr int SensorInt2 = 0;
constexpr int ValveHeat2 = 1;
constexpr int COControl = 2;
constexpr int ECBoard = 3;
constexpr int SamplFilt = 4;
constexpr int ValveHeat3 = 5;
constexpr int MultiGas = 6;
constexpr int PhotoBoard = 7;
constexpr int BoardTypeCount = 8;

constexpr int MaxDataSet = 15;
constexpr int DataSetCount = MaxDataSet + 1;
// The stem of the default data set file name.
inline constexpr char FileNamen[] = "DataSet";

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

// The entry of a board type 0-7; any other value gets the entry of SensorInt2.
const BoardTypeInfo& boardTypeInfo(int boardType);

class VaskSensor2Model {
public:
    std::array<TDataSet, DataSetCount> DataSet{};
    qint32 AktB = 0;           // board index shown, 0-15
    qint32 AktHeater = 0;      // heater loop shown, 0-3
    QByteArray SN;             // serial number, five characters
    char AktRev = '\0';        // revision letter; '\0' until the board told one
    bool DefaultWerte = false; // the data sets hold the built-in defaults untouched
    bool Delta = false;        // borders are edited as deltas to the set-point
    bool HasChanged = false;   // the heater overview must be rebuilt at the next fill
    int BoardType = SensorInt2;

    const BoardTypeInfo& boardInfo() const { return boardTypeInfo(BoardType); }

    // Loop heaterNr of data set dsNr; indexes outside 0-15 / 0-3 are pulled into range.
    THeatSet& heatSet(int dsNr, int heaterNr);
    const THeatSet& heatSet(int dsNr, int heaterNr) const;
    // The loop shown (AktB, AktHeater).
    THeatSet& aktHeatSet() { return heatSet(AktB, AktHeater); }
    const THeatSet& aktHeatSet() const { return heatSet(AktB, AktHeater); }

    // The conversions with the sensor code of loop heaterNr of data set dsNr.
    double TempToResistor(float wert, int dsNr, int heaterNr, QString& zwiString) const;
    double ResistorToVolt(double wert, int dsNr, int heaterNr, QString& zwiString) const;
    qint32 AllThermCalc(double wert, int dsNr, int heaterNr) const;
    QString AllToStr(double wert, int dsNr, int heaterNr) const;

    // Fills all sixteen data sets with the defaults of BoardType; SN "00000", DefaultWerte
    // set. SensorName and ECStr stay; AktB, AktHeater and AktRev are not touched.
    void SetDefault();
};

// --- data set files: 16 records of TDataSet::Size bytes, record i is DataSet[i] ---

constexpr qint64 DataSetFileSize = qint64(DataSetCount) * TDataSet::Size;

// The request of both file dialogs: the program's directory + "DataSet.ssg", suffix "ssg".
FileDialogRequest DataSetFileRequest();

// Writes all sixteen data sets to path, replacing the file only when everything was written.
// A failure shows "Error writting file " + path and leaves an existing file as it was.
bool SaveDataSets(const VaskSensor2Model& model, const QString& path);
// Reads the records of path into DataSet[0], [1], ... (at most sixteen; more are ignored).
// A file with fewer than sixteen whole records keeps what it gave and shows
// "Failed to read file " + path. A complete read clears DefaultWerte.
// Returns the number of data sets taken.
int LoadDataSets(VaskSensor2Model& model, const QString& path);

// Button "Save": asks for the file name; cancelling does nothing. True when the file was
// written.
bool WriteDataSet(const VaskSensor2Model& model);
// Button "Load": asks for the file name and loads it; cancelling changes nothing. True when
// at least one data set was taken. The window refills itself in every case.
bool ReadDataSet(VaskSensor2Model& model);

} // namespace stelvar::sensor2
