#include "valve/model.h"

#include "recordfile.h"

namespace stelvar::valve {

const ParameterFileKind ValveFile{"vfg", "Konfigurationsdateien (*.vfg)|*.vfg", "ValveHeater",
                                  ParameterSet::Size};

Outcome saveParameterSet(const ValveModel& model, const QString& path) {
    if (!writeFileAtomically(path, model.set.toImage()))
        return Outcome::failure(errorMessage(QStringLiteral("Error writing file ") + path));
    return Outcome::success();
}

Outcome loadParameterSet(ValveModel& model, const QString& path) {
    // A file longer than one set is taken by its first 3600 bytes, as files have always been.
    const FileRead file = readWholeImage(path, ParameterSet::Size);
    if (!file.reason.isEmpty())
        return Outcome::failure(failedToReadFile(path, file.reason));
    model.set = ParameterSet::fromImage(file.data);
    model.holdsDefaults = false;
    return Outcome::success();
}

} // namespace stelvar::valve
