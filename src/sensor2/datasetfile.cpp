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

Outcome loadDataSets(Sensor2Model& model, const QString& path, int* taken) {
    // Records after the sixteenth have no slot and are not read.
    const FileRead file = readFileHead(path, DataSetFileSize);
    const int records = int(file.data.size() / DataSet::Size);
    for (int i = 0; i < records; ++i)
        model.dataSets[size_t(i)] = DataSet::fromImage(file.data, i * DataSet::Size);
    if (taken)
        *taken = records;
    if (records < DataSetCount)
        return Outcome::failure(errorMessage(QStringLiteral("Failed to read file ") + path));
    model.holdsDefaults = false;
    return Outcome::success();
}

} // namespace stelvar::sensor2
