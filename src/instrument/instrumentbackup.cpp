#include "instrumentbackup.h"

#include "families.h"

namespace stelvar {

QString BackedUpBoard::name() const {
    return QString::fromLatin1(line.mid(4));
}

QString boardFileStem(int address, const QByteArray& serialNumber) {
    QString stem = QStringLiteral("%1_").arg(address, 3, 10, QLatin1Char('0'));
    for (const char c : serialNumber) {
        const bool plain =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        stem += plain ? QLatin1Char(c) : QLatin1Char('_');
    }
    return stem;
}

QString BoardBackupResult::statusText() const {
    switch (status) {
    case BoardBackupStatus::BackedUp:
        return QStringLiteral("backed up");
    case BoardBackupStatus::Failed:
        return QStringLiteral("failed: ") + message;
    case BoardBackupStatus::Cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

int backupCommands(const QList<FoundBoard>& boards) {
    Q_UNUSED(boards);
    return 0;
}

BackupResult backupInstrument(SerialLink& link, const BackupOptions& options) {
    Q_UNUSED(link);
    Q_UNUSED(options);
    BackupResult result;
    result.outcome = Outcome::failure(errorMessage(QStringLiteral("Backup is not built yet")));
    return result;
}

QString backupSummary(const BackupResult& result) {
    Q_UNUSED(result);
    return {};
}

} // namespace stelvar
