#include "instrumentbackup.h"

#include "families.h"
#include "instrumentjob.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/seriallink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#ifndef STELVAR_PROGRAM_VERSION
#define STELVAR_PROGRAM_VERSION ""
#endif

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
    case BoardBackupStatus::NotFound:
        return QStringLiteral("not found");
    case BoardBackupStatus::Cancelled:
        break;
    }
    return QStringLiteral("cancelled");
}

namespace {

// Reads the blocks at addresses from the board into blocks (three tries each). False at the
// first block that did not come, or once the job stops.
bool readRawBlocks(Exchange& ex, const QList<qint32>& addresses, MemoryBlocks& blocks) {
    for (const qint32 at : addresses) {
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

struct BoardBackupWork {
    MemoryBlocks blocks;
    QByteArray image;
    Outcome outcome;
};

// Reads the board's blocks once and decodes its parameter file from them: the family's own
// read runs against a stand-in board that answers from the blocks read. Whatever the decoding
// read asks, or the write of the decoded set leaves, beyond the blocks read so far (a list
// that follows the set's content) is read from the board too, until nothing is missing.
BoardBackupWork backUpBoard(Exchange& ex, const FamilyDescriptor& family, const BoardRef& board,
                            BlockListCache& lists) {
    BoardBackupWork work;
    const auto failed = [&] {
        work.outcome = ex.finish(true, QLatin1String(family.readFailed));
        return work;
    };
    MemoryBlocks written = lists.blocksOf(family, board);
    if (!readRawBlocks(ex, written.keys(), work.blocks))
        return failed();
    // The blocks the parameters are in, for a restore: what the write leaves on the board.
    QList<qint32> restoreSet = written.keys();
    constexpr int MaxRounds = 4;
    for (int round = 0; round < MaxRounds; ++round) {
        StandInBoard standIn(family, board.address);
        standIn.load(work.blocks);
        QByteArray image = family.defaults(board);
        const Outcome decoded = family.read(standIn.exchange(), board, image);
        QList<qint32> more = missing(standIn.readAddresses(), work.blocks);
        const MemoryBlocks left = blocksWrittenBy(family, board, image);
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            if (!restoreSet.contains(it.key()))
                restoreSet << it.key();
        more += missing(restoreSet, work.blocks);
        if (more.isEmpty()) {
            if (!decoded.ok()) {
                work.outcome = decoded;
                return work;
            }
            work.image = image;
            MemoryBlocks kept;
            for (const qint32 at : restoreSet)
                kept.insert(at, work.blocks.value(at));
            work.blocks = kept;
            work.outcome = ex.finish(false, {});
            return work;
        }
        if (!readRawBlocks(ex, more, work.blocks))
            return failed();
    }
    return failed();
}

} // namespace

int backupCommands(const QList<FoundBoard>& boards) {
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
    const auto profileOf = options.profileOf ? options.profileOf : familyProfile;
    if (options.scan) {
        result.scan = *options.scan;
    } else {
        // Chosen boards are asked for alone: the rest of the catalog costs time, not answers.
        QList<int> addresses = scanAddresses(false);
        if (!options.boards.isEmpty())
            addresses.removeIf([&](int a) { return !options.boards.contains(a); });
        result.scan = scanBus(link, {false, profileOf}, addresses);
    }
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
    for (const FoundBoard& f : chosen) {
        BoardBackupResult r;
        r.found = f;
        const FamilyDescriptor* family = familyDescriptor(f.board.family);
        if (stopped || link.observer().cancelled()) {
            stopped = true;
            r.status = BoardBackupStatus::Cancelled;
        } else if (!family) {
            r.status = BoardBackupStatus::Failed;
            r.message = QStringLiteral("no editor family serves this address");
        } else {
            Exchange ex(link, *family->profile);
            ex.setAddress(f.board.address);
            ex.portOpen = link.isOpen();
            const BoardBackupWork work = backUpBoard(ex, *family, f.board, lists);
            if (work.outcome.wasCancelled()) {
                stopped = true;
                r.status = BoardBackupStatus::Cancelled;
            } else if (!work.outcome.ok()) {
                r.status = BoardBackupStatus::Failed;
                r.message = work.outcome.message.isEmpty() ? QLatin1String(family->readFailed)
                                                           : work.outcome.message.text;
            } else {
                r.status = BoardBackupStatus::BackedUp;
                const QString stem = boardFileStem(f.board.address, f.serialNumber);
                r.parameterFile = stem + QLatin1Char('.') + QLatin1String(family->file->suffix);
                r.blocksFile = stem + QLatin1Char('.') + QLatin1String(BlocksFileSuffix);
                r.blockCount = int(work.blocks.size());
            }
            BackedUpBoard b;
            b.address = f.board.address;
            b.line = f.line;
            b.family = QLatin1String(family->name);
            b.boardType = f.board.boardType;
            b.serialNumber = f.serialNumber;
            b.revision = f.revision;
            b.backedUp = r.status == BoardBackupStatus::BackedUp;
            b.message = r.message;
            if (b.backedUp) {
                b.parameterFile = r.parameterFile;
                b.blocksFile = r.blocksFile;
                b.blocks = work.blocks;
                b.parameterImage = work.image;
            }
            backup.boards << b;
        }
        result.boards << r;
        if (options.boardDone)
            options.boardDone(r);
    }
    for (const int address : notFound) {
        BoardBackupResult r;
        r.found.board = boardForAddress(address);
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
    if (stopped) {
        result.outcome = Outcome::cancelled();
        return result;
    }
    if (backup.boards.isEmpty()) {
        result.outcome = Outcome::failure(errorMessage(backupSummary(result)));
        return result;
    }
    const Outcome saved = saveInstrumentBackup(backup, options.folder);
    if (!saved.ok()) {
        result.outcome = saved;
        return result;
    }
    result.folder = QFileInfo(options.folder).absoluteFilePath();
    const QString summary = backupSummary(result) + QStringLiteral("; the backup is in ") +
                            QDir::toNativeSeparators(result.folder);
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
