#include "instrumentrestore.h"

namespace stelvar {

QString BoardRestoreResult::name() const {
    return QString::fromLatin1(line.mid(4));
}

QString BoardRestoreResult::statusText() const {
    switch (status) {
    case BoardRestoreStatus::AlreadyMatched:
        return QStringLiteral("already as in the backup");
    case BoardRestoreStatus::WrittenAndVerified:
        return QStringLiteral("written and verified");
    case BoardRestoreStatus::Failed:
        return QStringLiteral("failed: ") + message;
    case BoardRestoreStatus::SerialNumberDiffers:
        return QStringLiteral("skipped: serial number differs");
    case BoardRestoreStatus::NotFound:
        return QStringLiteral("not found");
    case BoardRestoreStatus::NotInCatalog:
        return QStringLiteral("not in the catalog");
    case BoardRestoreStatus::NotBackedUp:
        return QStringLiteral("skipped: its backup failed");
    case BoardRestoreStatus::Cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

QList<BoardRestoreResult> restorePlan(const InstrumentBackup& backup, const ScanResult& scan,
                                      const QList<int>& boards) {
    Q_UNUSED(backup);
    Q_UNUSED(scan);
    Q_UNUSED(boards);
    return {};
}

int restoreCommands(const InstrumentBackup& backup, const QList<int>& boards) {
    Q_UNUSED(backup);
    Q_UNUSED(boards);
    return 0;
}

RestoreResult restoreInstrument(SerialLink& link, const InstrumentBackup& backup,
                                const RestoreOptions& options) {
    Q_UNUSED(link);
    Q_UNUSED(backup);
    Q_UNUSED(options);
    RestoreResult result;
    result.outcome = Outcome::failure(errorMessage(QStringLiteral("Restore is not built yet")));
    return result;
}

QString restoreSummary(const RestoreResult& result) {
    Q_UNUSED(result);
    return {};
}

} // namespace stelvar
