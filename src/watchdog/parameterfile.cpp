/*
 * Saves and loads the watchdog parameter set as a bare 328-byte image, changing the file or the
 * model only after a full image was written or read.
 */
#include "watchdog/model.h"

#include "recordfile.h"

namespace stelvar::watchdog {

const ParameterFileKind WatchdogFile{"wfg", "Konfigurationsdateien (*.wfg)|*.wfg", "Watchdog",
                                     ParameterSet::Size};

Outcome saveParameters(const WatchdogModel& model, const QString& path) {
    if (!writeFileAtomically(path, model.set.toImage()))
        return Outcome::failure(errorMessage(QStringLiteral("Error writing file ") + path));
    return Outcome::success();
}

Outcome loadParameters(WatchdogModel& model, const QString& path) {
    // A longer file gives its first image; the bytes after it are not read.
    const FileRead file = readWholeImage(path, ParameterSet::Size);
    if (!file.reason.isEmpty())
        return Outcome::failure(failedToReadFile(path, file.reason));
    model.set = ParameterSet::fromImage(file.data);
    // A loaded set no longer counts as the built-in defaults, whatever bytes it holds.
    model.holdsDefaults = false;
    return Outcome::success();
}

} // namespace stelvar::watchdog
