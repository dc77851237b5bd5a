#pragma once
// The editor state of the watchdog board: its parameter set, the serial number and revision
// shown in the window, and whether the set still holds the built-in defaults. The board's
// address and port flag live in the editor's Exchange. Also the defaults and the parameter
// files (.wfg).

#include "outcome.h"
#include "recordfile.h"
#include "watchdog/records.h"

#include <QByteArray>
#include <QString>

namespace stelvar::watchdog {

class WatchdogModel {
public:
    ParameterSet set;
    QByteArray serialNumber;    // the window's serial number, five characters
    char revision = '\0';       // revision letter; '\0' until the board told one
    bool holdsDefaults = false; // the set holds the built-in defaults untouched

    // Fills the set with the built-in defaults (SN "00000", outputs off, reload times 1500,
    // 28800 and 90 s, 10.0 degrees Celsius) and sets holdsDefaults. serialNumber and
    // revision are not touched.
    void setDefaults();
};

// The built-in parameter set.
ParameterSet defaultParameterSet();

// --- parameter files: one ParameterSet image, nothing else ---

// "Watchdog.wfg" in the program's folder, suffix "wfg", 328 bytes.
extern const ParameterFileKind WatchdogFile;

// Writes the set to path, replacing the file only when every byte was written. A failure
// says "Error writing file " + path and leaves an existing file as it was.
Outcome saveParameters(const WatchdogModel& model, const QString& path);
// Takes the first 328 bytes of path as the set (bytes after them are not read) and clears
// holdsDefaults. A shorter, missing or unreadable file, or a directory, changes nothing and
// fails with "Failed to read file " + path and, on a second line, why.
Outcome loadParameters(WatchdogModel& model, const QString& path);

} // namespace stelvar::watchdog
