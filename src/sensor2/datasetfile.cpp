#include "sensor2/model.h"

#include "recordfile.h"

namespace stelvar::sensor2 {

const ParameterFileKind DataSetFile{"ssg", "Konfigurationsdateien (*.ssg)|*.ssg", "DataSet",
                                    DataSetFileSize};

Outcome saveDataSets(const Sensor2Model& model, const QString& path) {
    QByteArray image;
    image.reserve(DataSetFileSize);
    for (const DataSet& d : model.dataSets)
        image += d.toImage();
    if (!writeFileAtomically(path, image))
        return Outcome::failure(errorMessage(QStringLiteral("Error writting file ") + path));
    return Outcome::success();
}

Outcome loadDataSets(Sensor2Model& model, const QString& path) {
    // Records after the sixteenth have no slot and are not read. A file short of sixteen
    // takes none of its records: half a file's sets among the old ones would pass for a set
    // the technician never had.
    const FileRead file = readWholeImage(path, DataSetFileSize);
    if (!file.reason.isEmpty())
        return Outcome::failure(failedToReadFile(path, file.reason));
    for (int i = 0; i < DataSetCount; ++i)
        model.dataSets[size_t(i)] = DataSet::fromImage(file.data, i * DataSet::Size);
    model.holdsDefaults = false;
    return Outcome::success();
}

} // namespace stelvar::sensor2
