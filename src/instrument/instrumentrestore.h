#pragma once
// The restore of an instrument from its backup (see instrumentbackup.h): each chosen board is
// compared first by reading its blocks; a board that holds the backup's bytes gets no write.
// For the others the blocks that differ are written with the memory-write command, then the
// family's closing command, then every block is read back and compared. A board whose serial
// number differs from the backup's (a replaced board) is skipped unless chosen explicitly; a
// board of the backup that does not answer is reported, never guessed. Every restore write
// leaves a record in the service history, as any write does (its set is the backup's
// parameter file). A restore that was interrupted runs again and does only what is left.

#include "instrumentbackup.h"

#include <QSet>

namespace stelvar {

enum class BoardRestoreStatus {
    AlreadyMatched,      // "already as in the backup"
    WrittenAndVerified,  // "written and verified"
    Failed,              // "failed: <the family's message>"
    SerialNumberDiffers, // "skipped: serial number differs"
    NotFound,            // "not found"
    NotInCatalog,        // "not in the catalog": the program no longer knows the address
    NotBackedUp,         // "skipped: its backup failed": the backup holds none of its bytes
    Cancelled,           // "cancelled": the user stopped the job before it was done
};

struct BoardRestoreResult {
    int address = 255;
    QByteArray line;               // the catalog line of the backup
    QByteArray backupSerialNumber; // the backup's
    QByteArray serialNumber;       // the board's now; empty when it did not answer
    char revision = '\0';          // the board's now
    BoardRestoreStatus status = BoardRestoreStatus::Cancelled;
    QString message;       // the family's message when failed
    int blocksWritten = 0; // blocks that differed and were written

    // "ValveHeater2 Board 1 (NOx)": the catalog line without its address.
    QString name() const;
    // The result column of the window's table and the command line.
    QString statusText() const;
};

// The window's table before a restore: the backup's boards (the chosen ones) beside the scan
// of the bus now. Each row says what a restore would do without explicit choices: the
// statuses SerialNumberDiffers, NotFound, NotInCatalog, NotBackedUp for boards it would not
// touch, Cancelled ("to do") for the boards it would compare and write.
QList<BoardRestoreResult> restorePlan(const InstrumentBackup& backup, const ScanResult& scan,
                                      const QList<int>& boards = {});

struct RestoreOptions {
    QString port;      // the port's name for the service history
    QList<int> boards; // the addresses to restore; empty: every board of the backup
    // Boards restored although their serial number differs from the backup's (the window's
    // tick per board); includeReplaced restores every such board.
    QSet<int> includeReplacedBoards;
    bool includeReplaced = false;
    // The scan's result (the window's, shown beside the backup): no new scan. Without it the
    // job scans the backup's chosen addresses first.
    std::optional<ScanResult> scan;
    std::function<const ExchangeProfile*(Family)> profileOf;
    // Records each write in the service history (off only for benchmarks).
    bool recordHistory = true;
    // Called on the link thread after each board, in address order; may be empty.
    std::function<void(const BoardRestoreResult&)> boardDone;
};

struct RestoreResult {
    // Succeeds when every chosen board holds the backup's bytes or was skipped on purpose
    // (serial number differs, not backed up, not in the catalog); fails, with the summary as
    // its message, when a board failed or was not found; cancelled when the user stopped it.
    Outcome outcome;
    QList<BoardRestoreResult> boards; // by address
    ScanResult scan;
    qint64 elapsedMs = 0;
};

// Commands the compare of these boards sends when every exchange goes through at the first
// attempt (the reads of their blocks), for the job's progress; writes and read-backs of the
// boards that differ come on top.
int restoreCommands(const InstrumentBackup& backup, const QList<int>& boards = {});

// Restores backup on the open port of link; runs on the link thread. backup must be loaded
// whole (loadInstrumentBackup): nothing is checked here that could stop the restore halfway.
RestoreResult restoreInstrument(SerialLink& link, const InstrumentBackup& backup,
                                const RestoreOptions& options);

// "7 boards restored, 2 already matched, 1 failed", and where there are any ", 1 skipped"
// (serial number differs, backup failed), ", 1 not in the catalog", ", 1 not found",
// ", 2 cancelled"; "1 board restored, ...".
QString restoreSummary(const RestoreResult& result);

} // namespace stelvar
