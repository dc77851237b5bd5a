#pragma once
// The editor state of the ValveHeater family: the parameter set of all 32 loops, the loop
// shown, the serial number and revision of the board, and whether the set still holds the
// built-in defaults. The board's address and port flag live in the editor's Exchange.
// Also the defaults and the parameter files (.vfg).

#include "outcome.h"
#include "recordfile.h"
#include "valve/records.h"

#include <QByteArray>
#include <QString>

namespace stelvar::valve {

constexpr int MaxLoop = ParameterSet::LoopCount - 1;

class ValveModel {
public:
    ParameterSet set{};
    qint32 heater = 0;          // loop shown, 0-31
    QByteArray serialNumber;    // the serial-number field: five characters
    char revision = '\0';       // revision letter; '\0' until the board told one
    bool holdsDefaults = false; // the set holds the built-in defaults untouched

    // The loop shown; an index outside 0-31 is pulled into range.
    HeaterLoop& currentLoop() { return set.HeatSet[size_t(qBound(0, heater, MaxLoop))]; }
    const HeaterLoop& currentLoop() const {
        return set.HeatSet[size_t(qBound(0, heater, MaxLoop))];
    }

    // Fills the set with the built-in defaults: serial number "00000" in the set, all 32
    // loops, every output bit on; holdsDefaults set. Delta, heater, serialNumber and revision
    // are not touched.
    void setDefaults();
};

// The built-in defaults as a parameter set.
ParameterSet defaultParameterSet();

// --- parameter files: one ParameterSet image of 3600 bytes ---

// The family's parameter file: "ValveHeater.vfg" in the program's folder, suffix "vfg".
extern const ParameterFileKind ValveFile;

// Writes the set to path, replacing the file only when everything was written. A failure
// says "Error writing file " + path and leaves an existing file as it was.
Outcome saveParameterSet(const ValveModel& model, const QString& path);
// Reads the first 3600 bytes of path into the set (bytes after them are ignored) and clears
// holdsDefaults. A shorter, missing or unreadable file, or a directory, changes nothing and
// fails with "Failed to read file " + path and, on a second line, why.
Outcome loadParameterSet(ValveModel& model, const QString& path);

} // namespace stelvar::valve
