#include "cali/model.h"

namespace stelvar::cali {

const ParameterFileKind ParameterFile{"afg", "Konfigurationsdateien (*.afg)|*.afg", "",
                                      CaliParameters::Size};

Outcome saveParameters(const CaliParameters& c, const QString& path) {
    QString error;
    if (!writeFileAtomically(path, c.toImage(), &error))
        return Outcome::failure(errorMessage(error));
    return Outcome::success();
}

Outcome loadParameters(CaliParameters& c, const QString& path) {
    // A longer file loads its first record; the rest is ignored.
    const FileRead file = readFileHead(path, CaliParameters::Size);
    if (!file.ok())
        return Outcome::failure(errorMessage(file.error));
    if (file.data.size() < CaliParameters::Size)
        return Outcome::failure(errorMessage(QStringLiteral("Read past end of file")));
    c = CaliParameters::fromImage(file.data);
    return Outcome::success();
}

} // namespace stelvar::cali
