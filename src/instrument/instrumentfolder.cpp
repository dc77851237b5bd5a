// The backup folder: instrument.json, the parameter files and the blocks files.

#include "instrumentbackup.h"

namespace stelvar {

Outcome loadInstrumentBackup(const QString& folder, InstrumentBackup& backup) {
    Q_UNUSED(backup);
    return Outcome::failure(errorMessage(
        QStringLiteral("No backup in %1: %2 is missing").arg(folder, InstrumentFileName)));
}

Outcome saveInstrumentBackup(const InstrumentBackup& backup, const QString& folder) {
    Q_UNUSED(backup);
    Q_UNUSED(folder);
    return Outcome::failure(errorMessage(QStringLiteral("Backup is not built yet")));
}

} // namespace stelvar
