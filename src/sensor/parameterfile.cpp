#include "sensor/model.h"

#include "recordfile.h"

namespace stelvar::sensor {

const ParameterFileKind ParameterFile{"sfg", "Konfigurationsdateien (*.sfg)|*.sfg",
                                      "SensorInterface", ParameterFileSize};

Outcome saveParameterSet(const SensorModel& model, const QString& path) {
    if (!writeFileAtomically(path, model.set.toImage()))
        return Outcome::failure(errorMessage(QStringLiteral("Fail to write file ") + path));
    return Outcome::success();
}

Outcome loadParameterSet(SensorModel& model, const QString& path) {
    // Any file of at least a set's size is taken: its first 5136 bytes are the set, whatever
    // follows them is not read.
    const FileRead file = readWholeImage(path, ParameterFileSize);
    if (!file.reason.isEmpty())
        return Outcome::failure(failedToReadFile(path, file.reason));
    model.set = ParameterSet::fromImage(file.data);
    model.holdsDefaults = false;
    return Outcome::success();
}

} // namespace stelvar::sensor
