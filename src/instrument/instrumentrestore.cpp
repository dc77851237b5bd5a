/*
 * Compares, writes and verifies each chosen board of a loaded backup on the bus. restorePlan and
 * restoreInstrument share planned(), which decides from the backup and a scan alone whether a
 * board is touched, using Cancelled as "to do". restoreInstrument scans unless given a scan, puts
 * a RecordingObserver between the link and the job's observer, runs restoreBoard on its own
 * Exchange for each to-do board and records each written board in the service history.
 * restoreBoard reads every block, writes only those that differ, sends the family's closing
 * command and reads every block back. restoreSummary counts the rows' statuses into the job's
 * message.
 */
#include "instrumentrestore.h"

#include "families.h"
#include "instrumentjob.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "servicehistory.h"

#include <QElapsedTimer>
#include <algorithm>

namespace stelvar {

namespace {

// The text recordedMessage uses for a cancelled write, both in the row's message and in the
// history record.
const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

// An empty list chooses every board of the backup.
bool chosen(const QList<int>& boards, int address) {
    return boards.isEmpty() || boards.contains(address);
}

const FoundBoard* foundAt(const ScanResult& scan, int address) {
    for (const FoundBoard& f : scan.boards)
        if (f.board.address == address)
            return &f;
    return nullptr;
}

// The family that serves the backup's board now; nullptr when the catalog no longer has the
// board (its address is not defined, or another family serves it now).
const FamilyDescriptor* familyNow(const BackedUpBoard& b) {
    // Both the family serving the address now and the catalog line at the address must still fit;
    // a backup whose family name differs counts as not in the catalog.
    const BoardRef board = boardForAddress(b.address);
    const FamilyDescriptor* family = familyDescriptor(board.family);
    if (!family || QLatin1String(family->name) != b.family ||
        !isDefinedLine(catalogLines().value(b.address)))
        return nullptr;
    return family;
}

// The row of a board before anything is sent: what the backup and the scan alone decide.
BoardRestoreResult planned(const BackedUpBoard& b, const ScanResult& scan, bool includeReplaced) {
    BoardRestoreResult r;
    r.address = b.address;
    r.line = b.line;
    r.backupSerialNumber = b.serialNumber;
    const FoundBoard* f = foundAt(scan, b.address);
    if (f) {
        r.serialNumber = f->serialNumber;
        r.revision = f->revision;
    }
    // The order decides the status: a board whose backup failed is NotBackedUp even if the catalog
    // and the bus lack it; the serial-number check comes last and includeReplaced waives it.
    if (!b.backedUp)
        r.status = BoardRestoreStatus::NotBackedUp;
    else if (!familyNow(b))
        r.status = BoardRestoreStatus::NotInCatalog;
    else if (!f)
        r.status = BoardRestoreStatus::NotFound;
    else if (f->serialNumber != b.serialNumber && !includeReplaced)
        r.status = BoardRestoreStatus::SerialNumberDiffers;
    else
        r.status = BoardRestoreStatus::Cancelled; // to do
    return r;
}

// Reads every block of expected and lists those the board holds otherwise (or did not
// answer). False once the job stopped or a block did not come.
bool differingBlocks(Exchange& ex, const MemoryBlocks& expected, QList<qint32>& differing,
                     int* unread = nullptr) {
    // differing holds both the blocks that differ and the blocks that did not answer.
    differing.clear();
    bool every = true;
    for (auto it = expected.cbegin(); it != expected.cend() && !ex.halted(); ++it) {
        QByteArray held;
        if (!readBlock(ex, it.key(), held)) {
            every = false;
            differing << it.key();
            // Without unread the compare stops at the first unread block; with it every block is
            // still read and the unread ones are counted, as the read-back needs.
            if (!unread)
                return false;
            ++*unread;
        } else if (held != it.value()) {
            differing << it.key();
        }
    }
    // Also false when the job halted partway, even if every block read so far matched.
    return every && !ex.halted();
}

struct BoardWork {
    BoardRestoreStatus status = BoardRestoreStatus::Failed;
    Outcome outcome; // of the write and its read-back, for the history
    bool wrote = false;
};

// Compares, writes what differs, closes, reads every block back.
BoardWork restoreBoard(Exchange& ex, const FamilyDescriptor& family, const BackedUpBoard& b,
                       BoardRestoreResult& r) {
    BoardWork work;
    QList<qint32> differing;
    // A failed compare ends the board's exchange with the family's read-failure text; wrote stays
    // false, so no history record is made.
    if (!differingBlocks(ex, b.blocks, differing)) {
        work.outcome = ex.finish(true, QLatin1String(family.readFailed));
        work.status = work.outcome.wasCancelled() ? BoardRestoreStatus::Cancelled
                                                  : BoardRestoreStatus::Failed;
        return work;
    }
    // Every block already holds the backup's bytes: nothing is sent and outcome stays as
    // constructed.
    if (differing.isEmpty()) {
        work.status = BoardRestoreStatus::AlreadyMatched;
        return work;
    }
    // The form of each block's write and the closing command are the family's.
    const BoardRef board = boardForAddress(b.address);
    const WriteShape shape = writeShapeOf(family, board, b.parameterImage);
    QByteArray closing = shape.closingCommand;
    // The closing command is sent ending in a carriage return, added when the family's shape lacks
    // one.
    if (!closing.endsWith('\r'))
        closing += '\r';
    // Set before the first write, so a board whose writes fail or are cancelled still gets a
    // history record.
    work.wrote = true;
    bool fail = false;
    // A write that is not acknowledged marks the board failed, but the remaining blocks are still
    // written; only a halt stops the loop.
    for (const qint32 at : std::as_const(differing)) {
        if (ex.halted())
            break;
        if (!ex.sendAcknowledged(shape.blockWriteCommand(ex.addressText(), at, b.blocks.value(at))))
            fail = true;
    }
    r.blocksWritten = int(differing.size());
    if (!ex.halted())
        ex.send(closing); // the read-back below judges what the board took
    // fail or a halt makes this outcome not ok, and the read-back is then skipped.
    work.outcome = ex.finish(fail, QLatin1String(family.writeFailed));
    if (!work.outcome.ok()) {
        work.status = work.outcome.wasCancelled() ? BoardRestoreStatus::Cancelled
                                                  : BoardRestoreStatus::Failed;
        return work;
    }
    int unread = 0;
    // Every block of the backup is read again, not only those written; unread blocks land in
    // differing too, so 3 unread and 1 wrong of 40 give "4 of 40 blocks differ".
    differingBlocks(ex, b.blocks, differing, &unread);
    // The read-back exchange's own outcome comes first: a cancelled or failed exchange is reported
    // as such before any comparison.
    const Outcome readBack = ex.finish(false, {});
    if (!readBack.ok()) {
        work.outcome = readBack;
        work.status =
            readBack.wasCancelled() ? BoardRestoreStatus::Cancelled : BoardRestoreStatus::Failed;
        return work;
    }
    if (!differing.isEmpty()) {
        work.outcome = Outcome::failure(
            errorMessage(QStringLiteral("Read-back failed: %1 of %2 blocks differ from the backup")
                             .arg(differing.size())
                             .arg(b.blocks.size())));
        work.status = BoardRestoreStatus::Failed;
        return work;
    }
    work.outcome = Outcome::success();
    work.status = BoardRestoreStatus::WrittenAndVerified;
    return work;
}

void recordRestore(const FamilyDescriptor& family, const BackedUpBoard& b,
                   const BoardRestoreResult& r, const QString& port, const Outcome& outcome,
                   const QStringList& told, const QList<TimedTraceLine>& trace) {
    HistoryRecord record;
    // The record takes the serial number and revision the scan found now, and the board type of
    // the address in the current catalog.
    record.time = QDateTime::currentDateTime();
    record.port = port;
    record.address = b.address;
    record.serialNumber = r.serialNumber;
    record.revision = r.revision;
    record.family = QLatin1String(family.name);
    record.boardType = boardForAddress(b.address).boardType;
    // The kind is Full and the recorded image is the backup's whole parameter file, even when only
    // some blocks were written.
    record.kind = WriteKind::Full;
    record.status = outcome.status;
    record.message = recordedMessage(outcome, CancelledWrite, told);
    record.imageSuffix = QLatin1String(family.file->suffix);
    // A history that cannot be written does not change how the restore ended; the job's
    // result says the board's outcome all the same.
    writeHistoryRecord(record, b.parameterImage, traceFileText(trace), nullptr);
}

} // namespace

QString BoardRestoreResult::name() const {
    // Drops the first four bytes of the catalog line, the address part in the header's example.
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
        // Cancelled falls through to "cancelled" after the switch, as does any value the switch
        // does not name.
        break;
    }
    return QStringLiteral("cancelled");
}

QList<BoardRestoreResult> restorePlan(const InstrumentBackup& backup, const ScanResult& scan,
                                      const QList<int>& boards) {
    QList<BoardRestoreResult> rows;
    for (const BackedUpBoard& b : backup.boards)
        if (chosen(boards, b.address))
            rows << planned(b, scan, false);
    return rows;
}

int restoreCommands(const InstrumentBackup& backup, const QList<int>& boards) {
    int commands = 0;
    // One read per block of each chosen, backed-up board; boards not in the catalog or not found
    // are counted as well.
    for (const BackedUpBoard& b : backup.boards)
        if (chosen(boards, b.address) && b.backedUp)
            commands += int(b.blocks.size());
    return commands;
}

RestoreResult restoreInstrument(SerialLink& link, const InstrumentBackup& backup,
                                const RestoreOptions& options) {
    RestoreResult result;
    QElapsedTimer timer;
    timer.start();
    // Without a profile lookup in the options, familyProfile serves the scan.
    const auto profileOf = options.profileOf ? options.profileOf : familyProfile;
    if (options.scan) {
        result.scan = *options.scan;
    } else {
        QList<int> addresses;
        // Only addresses a restore could touch are scanned: chosen, backed up and still in the
        // catalog.
        for (const BackedUpBoard& b : backup.boards)
            if (chosen(options.boards, b.address) && b.backedUp && familyNow(b))
                addresses << b.address;
        result.scan = scanBus(link, {false, profileOf}, addresses);
        // No board answering is the boards' "not found", not the job's end.
        if (result.scan.outcome.wasCancelled() ||
            (result.scan.outcome.failed() && !result.scan.boards.isEmpty()) ||
            (result.scan.outcome.failed() && result.scan.outcome.message.isEmpty())) {
            result.outcome = result.scan.outcome;
            result.elapsedMs = timer.elapsed();
            return result;
        }
    }

    // The job's observer is swapped for the recorder during the loop and set back after it; the
    // loop has no early exit, so it is always set back.
    LinkObserver& job = link.observer();
    RecordingObserver watch(job);
    link.setObserver(&watch);
    bool stopped = false;
    for (const BackedUpBoard& b : backup.boards) {
        if (!chosen(options.boards, b.address))
            continue;
        // A replaced board is restored when every such board is included or when its own address
        // is ticked.
        const bool include =
            options.includeReplaced || options.includeReplacedBoards.contains(b.address);
        BoardRestoreResult r = planned(b, result.scan, include);
        const FamilyDescriptor* family = familyNow(b);
        // Only rows still Cancelled ("to do") are worked on, and only while no earlier board
        // stopped the job, the user has not cancelled, the port is open and the family still
        // serves the board.
        if (r.status == BoardRestoreStatus::Cancelled && !stopped && !watch.cancelled() &&
            link.isOpen() && family) {
            Exchange ex(link, *family->profile);
            ex.setAddress(b.address);
            ex.portOpen = true;
            // Trace lines and reports from earlier boards are dropped, so this board's record and
            // message hold only its own.
            watch.takeTrace();
            watch.takeReports();
            const BoardWork work = restoreBoard(ex, *family, b, r);
            r.status = work.status;
            const QStringList told = watch.takeReports();
            if (work.status == BoardRestoreStatus::Failed)
                r.message = recordedMessage(work.outcome, CancelledWrite, told);
            if (work.wrote && options.recordHistory)
                recordRestore(*family, b, r, options.port, work.outcome, told, watch.takeTrace());
            // A cancelled board or a lost port stops the later boards, whose rows then stay
            // Cancelled.
            stopped = work.outcome.wasCancelled() || ex.portLostInJob();
        }
        // Without a stop, a to-do board met with a closed port is marked failed instead of
        // cancelled.
        if (r.status == BoardRestoreStatus::Cancelled && !stopped && !link.isOpen()) {
            // The port went away before this board (that was said when it happened).
            r.status = BoardRestoreStatus::Failed;
            r.message = QStringLiteral("the port is not open");
        }
        result.boards << r;
        if (options.boardDone)
            options.boardDone(r);
    }
    link.setObserver(&job);

    result.elapsedMs = timer.elapsed();
    const bool cancelled =
        std::any_of(result.boards.cbegin(), result.boards.cend(), [](const BoardRestoreResult& r) {
            return r.status == BoardRestoreStatus::Cancelled;
        });
    const bool failed =
        std::any_of(result.boards.cbegin(), result.boards.cend(), [](const BoardRestoreResult& r) {
            return r.status == BoardRestoreStatus::Failed ||
                   r.status == BoardRestoreStatus::NotFound;
        });
    const QString summary = restoreSummary(result);
    // Cancelled rows make the job cancelled only when the job's observer was cancelled; otherwise,
    // as after a lost port, they count as a failure with the summary as message, as do NotFound
    // rows.
    if (cancelled && job.cancelled())
        result.outcome = Outcome::cancelled();
    else if (failed || cancelled)
        result.outcome = Outcome::failure(errorMessage(summary));
    else
        result.outcome = Outcome::success(infoMessage(summary));
    return result;
}

QString restoreSummary(const RestoreResult& result) {
    QMap<BoardRestoreStatus, int> n;
    for (const BoardRestoreResult& r : result.boards)
        ++n[r.status];
    // The first three counts always appear, the others only when not zero: 7 written, 2 matched, 1
    // failed and 1 not found give "7 boards restored, 2 already matched, 1 failed, 1 not found".
    QString text = countText(n.value(BoardRestoreStatus::WrittenAndVerified),
                             QStringLiteral("board"), QStringLiteral("boards")) +
                   QStringLiteral(" restored, %1 already matched, %2 failed")
                       .arg(n.value(BoardRestoreStatus::AlreadyMatched))
                       .arg(n.value(BoardRestoreStatus::Failed));
    // Skipped counts only the boards left out on purpose: a differing serial number or a failed
    // backup.
    const int skipped =
        n.value(BoardRestoreStatus::SerialNumberDiffers) + n.value(BoardRestoreStatus::NotBackedUp);
    if (skipped)
        text += QStringLiteral(", %1 skipped").arg(skipped);
    if (const int k = n.value(BoardRestoreStatus::NotInCatalog))
        text += QStringLiteral(", %1 not in the catalog").arg(k);
    if (const int k = n.value(BoardRestoreStatus::NotFound))
        text += QStringLiteral(", %1 not found").arg(k);
    if (const int k = n.value(BoardRestoreStatus::Cancelled))
        text += QStringLiteral(", %1 cancelled").arg(k);
    return text;
}

} // namespace stelvar
