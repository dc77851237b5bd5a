#include "sensor2/model.h"

#include "userdialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace stelvar::sensor2 {

FileDialogRequest DataSetFileRequest() {
    return FileDialogRequest{QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                 QLatin1String(FileNamen) + QLatin1String(".ssg"),
                             QStringLiteral("ssg"),
                             QStringLiteral("Konfigurationsdateien (*.ssg)|*.ssg")};
}

bool SaveDataSets(const VaskSensor2Model& model, const QString& path) {
    // Written beside the target and renamed over it at the end, so a failing disk never
    // leaves a half-written data set file in place of a good one.
    // Unbuffered, so a short write (disk full, size limit) shows up in the count that write()
    // returns; through the write buffer it would be lost and the commit would succeed.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (const TDataSet& d : model.DataSet) {
        if (!ok)
            break;
        const QByteArray image = d.toImage();
        ok = file.write(image) == image.size();
    }
    ok = ok && file.commit();
    if (!ok)
        showError(QStringLiteral("Error writting file ") + path);
    return ok;
}

int LoadDataSets(VaskSensor2Model& model, const QString& path) {
    QFile file(path);
    int taken = 0;
    if (file.open(QIODevice::ReadOnly)) {
        // Records after the sixteenth have no slot and are not read.
        const QByteArray data = file.read(DataSetFileSize);
        taken = int(data.size() / TDataSet::Size);
        for (int i = 0; i < taken; ++i)
            model.DataSet[size_t(i)] = TDataSet::fromImage(data, i * TDataSet::Size);
    }
    if (taken < DataSetCount) {
        showError(QStringLiteral("Failed to read file ") + path);
        return taken;
    }
    model.DefaultWerte = false;
    return taken;
}

bool WriteDataSet(const VaskSensor2Model& model) {
    const QString path = dialogs().saveFileName(DataSetFileRequest());
    if (path.isEmpty())
        return false;
    return SaveDataSets(model, path);
}

bool ReadDataSet(VaskSensor2Model& model) {
    const QString path = dialogs().openFileName(DataSetFileRequest());
    if (path.isEmpty())
        return false;
    return LoadDataSets(model, path) > 0;
}

} // namespace stelvar::sensor2
