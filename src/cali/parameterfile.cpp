#include "cali/model.h"

#include "recordfile.h"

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
    // A longer file loads its first record; the rest is ignored. Only a whole image replaces
    // the set. A refusal says the file system's text, or "Read past end of file".
    const FileRead file = readWholeImage(path, CaliParameters::Size);
    if (!file.ok())
        return Outcome::failure(errorMessage(file.error));
    if (!file.reason.isEmpty())
        return Outcome::failure(errorMessage(QStringLiteral("Read past end of file")));
    c = CaliParameters::fromImage(file.data);
    return Outcome::success();
}

} // namespace stelvar::cali
