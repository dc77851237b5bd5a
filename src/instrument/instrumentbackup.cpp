/*
 * Backs up a whole bus. It uses a scan passed in or scans itself, reads each chosen board's raw
 * blocks over the link, and decodes them into the family's parameter file on a separate thread
 * while the link reads the next board. Then it reads any blocks the decoding found missing and
 * saves the collected BackedUpBoard entries with saveInstrumentBackup. One shared stopped flag
 * carries a cancel or a lost port forward, so every later board is marked Cancelled without
 * sending anything. Per-board results go to boardDone and are sorted by address at the end.
 */
#include "instrumentbackup.h"

#include "families.h"
#include "instrumentjob.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/seriallink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <future>
#include <list>

#ifndef STELVAR_PROGRAM_VERSION
// With no version given at build time, instrument.json records an empty program version.
#define STELVAR_PROGRAM_VERSION ""
#endif

namespace stelvar {

QString BackedUpBoard::name() const {
    // Skips the three address digits and the separator: "097 ValveHeater2" gives "ValveHeater2".
    return QString::fromLatin1(line.mid(4));
}

QString boardFileStem(int address, const QByteArray& serialNumber) {
    // The address is zero-padded to three digits: 7 gives "007_".
    QString stem = QStringLiteral("%1_").arg(address, 3, 10, QLatin1Char('0'));
    for (const char c : serialNumber) {
        // Only ASCII letters, digits and "-" pass; bytes outside those ranges, non-ASCII included,
        // become "_": address 97 with serial "S 09/7" gives "097_S_09_7".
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
    case BoardBackupStatus::NotFound:
        return QStringLiteral("not found");
    case BoardBackupStatus::Cancelled:
        // Falls through to the return below, which also covers any value outside the enumerators.
        break;
    }
    return QStringLiteral("cancelled");
}

namespace {

// Reads the blocks at addresses from the board into blocks (three tries each). False at the
// first block that did not come, or once the job stops.
bool readRawBlocks(Exchange& ex, const QList<qint32>& addresses, MemoryBlocks& blocks) {
    for (const qint32 at : addresses) {
        // Checked before each block, so a cancel stops between blocks and keeps those already
        // inserted.
        if (ex.halted())
            return false;
        QByteArray bytes;
        if (!readBlock(ex, at, bytes))
            return false;
        blocks.insert(at, bytes);
    }
    return true;
}

// The addresses of wanted that blocks does not hold yet.
QList<qint32> missing(const QList<qint32>& wanted, const MemoryBlocks& blocks) {
    QList<qint32> out;
    for (const qint32 at : wanted)
        if (!blocks.contains(at) && !out.contains(at))
            out << at;
    return out;
}

// A board's parameter file decoded from its blocks: the family's own read against a
// stand-in board that answers from them. What the read asked, or the write of the decoded
// set leaves, beyond the blocks at hand (the list may follow the set's content) is missing.
struct Decoded {
    QByteArray image;
    QList<qint32> restoreSet; // the blocks a restore writes: what the write leaves
    QList<qint32> missing;
    Outcome outcome;
};

Decoded decode(const FamilyDescriptor& family, const BoardRef& board, const MemoryBlocks& blocks,
               const QList<qint32>& restoreSet) {
    Decoded d;
    StandInBoard standIn(family, board.address);
    standIn.load(blocks);
    // Starts from the family's defaults, so anything the read does not set keeps its default
    // value.
    d.image = family.defaults(board);
    d.outcome = family.read(standIn.exchange(), board, d.image);
    d.missing = missing(standIn.readAddresses(), blocks);
    QSet<qint32> known(restoreSet.cbegin(), restoreSet.cend());
    d.restoreSet = restoreSet;
    // restoreSet grows: the given list stays in its order and every address the write of the
    // decoded image leaves is appended once. For example, {0, 4} plus a write leaving {4, 8} gives
    // {0, 4, 8}.
    const MemoryBlocks left = blocksWrittenBy(family, board, d.image);
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        if (!known.contains(it.key())) {
            known.insert(it.key());
            d.restoreSet << it.key();
        }
    // Missing covers both what the read asked for and what a restore would write, where blocks
    // lack it.
    d.missing += missing(d.restoreSet, blocks);
    return d;
}

// A board between its read and its decoding, which runs on a thread of its own while the
// link reads the next board: the decoding costs the processor, the reads the line.
struct PendingBoard {
    BoardBackupResult result;
    const FamilyDescriptor* family = nullptr;
    MemoryBlocks blocks;
    std::future<Decoded> decoding;
};

// Ends a board's backup once its decoding is done: reads what the decoding found missing
// (rarely anything) and decodes again, until nothing is missing.
void finishBoard(SerialLink& link, PendingBoard& p, BackedUpBoard& b) {
    BoardBackupResult& r = p.result;
    const FamilyDescriptor& family = *p.family;
    // get() blocks the link thread until the worker thread's decoding ends.
    Decoded d = p.decoding.get();
    Exchange ex(link, *family.profile);
    ex.setAddress(r.found.board.address);
    ex.portOpen = link.isOpen();
    constexpr int MaxRounds = 3;
    // At most three rounds. Each new block can change the decoded set and so the blocks its write
    // leaves, which is why decoding runs again with the grown restoreSet.
    for (int round = 0; !d.missing.isEmpty() && round < MaxRounds; ++round) {
        if (!readRawBlocks(ex, d.missing, p.blocks))
            break;
        d = decode(family, r.found.board, p.blocks, d.restoreSet);
    }
    // Counts as failed when any block is still missing, whether the rounds ran out or a read
    // failed.
    const Outcome read = ex.finish(!d.missing.isEmpty(), QLatin1String(family.readFailed));
    // A link failure takes precedence; the decoding's own outcome counts only when every read went
    // through.
    const Outcome o = read.ok() ? d.outcome : read;
    if (o.wasCancelled()) {
        r.status = BoardBackupStatus::Cancelled;
        return;
    }
    if (!o.ok()) {
        r.status = BoardBackupStatus::Failed;
        // An empty message falls back to the family's readFailed text.
        r.message = o.message.isEmpty() ? QLatin1String(family.readFailed) : o.message.text;
        b.message = r.message;
        return;
    }
    const QString stem = boardFileStem(r.found.board.address, r.found.serialNumber);
    r.status = BoardBackupStatus::BackedUp;
    r.parameterFile = stem + QLatin1Char('.') + QLatin1String(family.file->suffix);
    r.blocksFile = stem + QLatin1Char('.') + QLatin1String(BlocksFileSuffix);
    // Only restore-set blocks are kept; blocks the read asked for that no write leaves stay out of
    // the backup.
    for (const qint32 at : std::as_const(d.restoreSet))
        b.blocks.insert(at, p.blocks.value(at));
    r.blockCount = int(b.blocks.size());
    b.backedUp = true;
    b.parameterFile = r.parameterFile;
    b.blocksFile = r.blocksFile;
    b.parameterImage = d.image;
}

} // namespace

int backupCommands(const QList<FoundBoard>& boards) {
    // A fresh cache per call; each board adds the count of its family's default block list, and a
    // board without a family adds nothing.
    BlockListCache lists;
    int commands = 0;
    for (const FoundBoard& f : boards)
        if (const FamilyDescriptor* family = familyDescriptor(f.board.family))
            commands += int(lists.blocksOf(*family, f.board).size());
    return commands;
}

BackupResult backupInstrument(SerialLink& link, const BackupOptions& options) {
    BackupResult result;
    QElapsedTimer timer;
    timer.start();
    // An empty profileOf in the options means each family's own profile.
    const auto profileOf = options.profileOf ? options.profileOf : familyProfile;
    if (options.scan) {
        result.scan = *options.scan;
    } else {
        // Chosen boards are asked for alone: the rest of the catalog costs time, not answers.
        QList<int> addresses = scanAddresses(false);
        // With boards given, only their addresses are scanned.
        if (!options.boards.isEmpty())
            addresses.removeIf([&](int a) { return !options.boards.contains(a); });
        result.scan = scanBus(link, {false, profileOf}, addresses);
    }
    // Set here so a failed scan still reports its time.
    result.elapsedMs = timer.elapsed();
    if (!result.scan.outcome.ok()) {
        result.outcome = result.scan.outcome;
        return result;
    }

    // The chosen boards, by address; a chosen one the scan did not find is listed as such.
    QList<FoundBoard> chosen;
    QList<int> notFound;
    for (const FoundBoard& f : result.scan.boards)
        if (options.boards.isEmpty() || options.boards.contains(f.board.address))
            chosen << f;
    // A chosen address listed twice is reported as not found only once.
    for (const int address : options.boards)
        if (std::none_of(chosen.cbegin(), chosen.cend(),
                         [&](const FoundBoard& f) { return f.board.address == address; }) &&
            !notFound.contains(address))
            notFound << address;

    InstrumentBackup backup;
    backup.time = QDateTime::currentDateTime();
    backup.port = options.port;
    backup.programVersion = QStringLiteral(STELVAR_PROGRAM_VERSION);
    BlockListCache lists;
    bool stopped = false;
    // Elements never move as more are added, so the reference p stays valid while the loop goes
    // on.
    std::list<PendingBoard> pending; // stays where it is while its decoding runs
    for (const FoundBoard& f : chosen) {
        PendingBoard& p = pending.emplace_back();
        p.result.found = f;
        p.family = familyDescriptor(f.board.family);
        // Once stopped, the remaining boards are entered as Cancelled without sending anything.
        if (stopped || link.observer().cancelled()) {
            stopped = true;
            p.result.status = BoardBackupStatus::Cancelled;
            continue;
        }
        if (!p.family) {
            p.result.status = BoardBackupStatus::Failed;
            p.result.message = QStringLiteral("no editor family serves this address");
            continue;
        }
        // The blocks the write of the board type's defaults leaves; the decoding finds any
        // more the board's own set needs.
        const QList<qint32> wanted = lists.blocksOf(*p.family, f.board).keys();
        Exchange ex(link, *p.family->profile);
        ex.setAddress(f.board.address);
        ex.portOpen = link.isOpen();
        if (!readRawBlocks(ex, wanted, p.blocks)) {
            const Outcome o = ex.finish(true, QLatin1String(p.family->readFailed));
            // A lost port also stops the job: this board is Failed, and every later one Cancelled.
            stopped = o.wasCancelled() || ex.portLostInJob();
            p.result.status =
                o.wasCancelled() ? BoardBackupStatus::Cancelled : BoardBackupStatus::Failed;
            p.result.message =
                o.message.isEmpty() ? QLatin1String(p.family->readFailed) : o.message.text;
            continue;
        }
        // std::async copies the board, blocks and list into the task, so finishBoard can grow
        // p.blocks while the copy is decoded; the descriptor is passed by reference.
        p.decoding =
            std::async(std::launch::async, decode, std::cref(*p.family), f.board, p.blocks, wanted);
    }
    // Boards are finished in the order they were read, one at a time on the link thread.
    for (PendingBoard& p : pending) {
        BackedUpBoard b;
        b.address = p.result.found.board.address;
        b.line = p.result.found.line;
        b.family = p.family ? QLatin1String(p.family->name) : QString();
        b.boardType = p.result.found.board.boardType;
        b.serialNumber = p.result.found.serialNumber;
        b.revision = p.result.found.revision;
        b.message = p.result.message;
        // Only boards whose raw read succeeded have a decoding.
        if (p.decoding.valid()) {
            if (stopped || link.observer().cancelled()) {
                // Waits for the decoding to end and drops its result.
                p.decoding.wait();
                stopped = true;
                p.result.status = BoardBackupStatus::Cancelled;
            } else {
                finishBoard(link, p, b);
                stopped = p.result.status == BoardBackupStatus::Cancelled;
            }
        }
        // Failed boards with a family are still listed in instrument.json, with backedUp false;
        // cancelled boards and boards with no family are not.
        if (p.family && p.result.status != BoardBackupStatus::Cancelled)
            backup.boards << b;
        result.boards << p.result;
        if (options.boardDone)
            options.boardDone(p.result);
    }
    for (const int address : notFound) {
        BoardBackupResult r;
        r.found.board = boardForAddress(address);
        // value gives an empty line for an address outside the catalog.
        r.found.line = catalogLines().value(address);
        r.status = BoardBackupStatus::NotFound;
        result.boards << r;
        if (options.boardDone)
            options.boardDone(r);
    }
    std::sort(result.boards.begin(), result.boards.end(),
              [](const BoardBackupResult& a, const BoardBackupResult& b) {
                  return a.found.board.address < b.found.board.address;
              });
    result.elapsedMs = timer.elapsed();
    // A cancel returns before anything is written.
    if (stopped) {
        result.outcome = Outcome::cancelled();
        return result;
    }
    // When no board was backed up, the failure carries the summary and no folder is written.
    if (backup.boards.isEmpty()) {
        result.outcome = Outcome::failure(errorMessage(backupSummary(result)));
        return result;
    }
    const Outcome saved = saveInstrumentBackup(backup, options.folder);
    if (!saved.ok()) {
        result.outcome = saved;
        return result;
    }
    // The absolute path is set only after the save succeeded.
    result.folder = QFileInfo(options.folder).absoluteFilePath();
    const QString summary = backupSummary(result) + QStringLiteral("; the backup is in ") +
                            QDir::toNativeSeparators(result.folder);
    // Here only Failed and NotFound can make it true; any Cancelled board would have set stopped
    // and returned above.
    const bool anyFailed =
        std::any_of(result.boards.cbegin(), result.boards.cend(), [](const BoardBackupResult& r) {
            return r.status != BoardBackupStatus::BackedUp;
        });
    result.outcome = anyFailed ? Outcome::failure(errorMessage(summary))
                               : Outcome::success(infoMessage(summary));
    result.elapsedMs = timer.elapsed();
    return result;
}

QString backupSummary(const BackupResult& result) {
    int backedUp = 0;
    int failed = 0;
    int notFound = 0;
    int cancelled = 0;
    for (const BoardBackupResult& r : result.boards)
        switch (r.status) {
        case BoardBackupStatus::BackedUp:
            ++backedUp;
            break;
        case BoardBackupStatus::Failed:
            ++failed;
            break;
        case BoardBackupStatus::NotFound:
            ++notFound;
            break;
        case BoardBackupStatus::Cancelled:
            ++cancelled;
            break;
        }
    // The backed-up count always appears, even at zero; the other counts appear only when nonzero,
    // e.g. 9, 1, 0, 0 gives "9 boards backed up, 1 failed".
    QString text = countText(backedUp, QStringLiteral("board"), QStringLiteral("boards")) +
                   QStringLiteral(" backed up");
    if (failed)
        text += QStringLiteral(", %1 failed").arg(failed);
    if (notFound)
        text += QStringLiteral(", %1 not found").arg(notFound);
    if (cancelled)
        text += QStringLiteral(", %1 cancelled").arg(cancelled);
    return text;
}

} // namespace stelvar
