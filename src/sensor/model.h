#pragma once
// The editor state of the SensorInterface family: the parameter set (the whole channel table,
// the serial number of the file and the output bits), the entry and channel shown, the
// board's serial number, and whether the set still holds the built-in defaults. The board's
// address and port flag live in the editor's Exchange.
// Also the defaults and the parameter files (.sfg).

#include "outcome.h"
#include "recordfile.h"
#include "sensor/records.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace stelvar::sensor {

constexpr int MaxEntry = EntryCount - 1;

// The built-in parameter set: every channel "Analog In c not used" with Range 7, SF 32,
// Average 1, the named channels of the sensor boards 0-4 and 6, serial number "00000", all
// outputs off.
ParameterSet defaultParameterSet();

class SensorModel {
public:
    ParameterSet set;           // all zero until the defaults or a file fill it
    qint32 entry = 0;           // entry shown (sensor-board address), 0-15
    qint32 channel = 1;         // channel shown, 1-8 as the window numbers it
    QByteArray boardSerial;     // the board's serial number: read, shown and written
    bool holdsDefaults = false; // the set holds the built-in defaults untouched

    // Channel c (1-8) of entry k (0-15); indexes outside are pulled into range.
    AnalogChannel& channelAt(int k, int c);
    const AnalogChannel& channelAt(int k, int c) const;
    AnalogChannel& currentChannel() { return channelAt(entry, channel); }
    const AnalogChannel& currentChannel() const { return channelAt(entry, channel); }
    const Entry& currentEntry() const { return set.AnalogSet[size_t(qBound(0, entry, MaxEntry))]; }

    // Replaces the set with the defaults and sets holdsDefaults. The entry and channel shown
    // and the board's serial number are not touched.
    void setDefaults();
};

// --- parameter files: the 5136-byte image of the set and nothing else ---

constexpr qint64 ParameterFileSize = ParameterSet::Size;

// The family's parameter file: "SensorInterface.sfg" in the program's folder, suffix "sfg".
extern const ParameterFileKind ParameterFile;

// Writes the set to path, replacing the file only when everything was written. A failure says
// "Fail to write file " + path and leaves an existing file as it was.
Outcome saveParameterSet(const SensorModel& model, const QString& path);
// Takes the first 5136 bytes of path as the set; bytes after them are not read. A shorter
// file, a missing one, a directory or an unreadable file changes nothing and fails with
// "Failed to read file " + path and, on a second line, why. A load clears holdsDefaults; the
// entry and channel shown and the board's serial number stay.
Outcome loadParameterSet(SensorModel& model, const QString& path);

} // namespace stelvar::sensor
