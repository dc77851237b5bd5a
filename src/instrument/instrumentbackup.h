#pragma once
// The backup of a whole instrument: every board's raw memory blocks (the bytes its family's
// full write leaves on it) and its parameter file decoded from them, in one folder.
//
// A restore promises the board's bytes, not its values: some families' reads convert with
// other constants than their writes, so a parameter file read back and written again may
// change digits. The raw blocks are what a restore writes; the parameter files are for
// people and the editors' "Load".
//
// The folder holds, per board, "NNN_<serial>.<suffix>" (the family's parameter file) and
// "NNN_<serial>.blocks" (one line a block: the memory address as five digits and the four
// bytes as three digits each, "00512 001 002 003 004"), and "instrument.json": when, over
// which port, with which program version, and per board its address, catalog line, family,
// board type, serial number, revision, file names (with size and checksum) and how its backup
// ended. instrument.json carries a checksum of its own content, so a hand-edited one is
// refused as a damaged one is. A backup is written into a temporary folder beside the target
// and renamed at the end: a folder of that name is always a whole backup.
//
// The jobs run on the link thread (LinkThread::start), as the bus scan does; they send
// through the exchange of each board's family, watched by the job's observer: progress (one
// command done per exchange), Cancel (stops before the next command) and trace lines.

#include "catalog.h"
#include "link/busscan.h"
#include "memoryblocks.h"
#include "outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace stelvar {

class SerialLink;

// The file the backup's description is in.
inline constexpr char InstrumentFileName[] = "instrument.json";
// The suffix of a board's raw blocks file.
inline constexpr char BlocksFileSuffix[] = "blocks";

// One board of a backup, as instrument.json lists it.
struct BackedUpBoard {
    int address = 255;
    QByteArray line;         // the catalog line at backup time ("097 ValveHeater2 ...")
    QString family;          // the family's name ("SensorInterface2")
    int boardType = -1;      // SensorInterface2 family only
    QByteArray serialNumber; // as the board told it
    char revision = '\0';    // '\0': none
    QString parameterFile;   // file name in the folder ("097_S0970.ssg"); empty when failed
    QString blocksFile;      // file name in the folder ("097_S0970.blocks"); empty when failed
    bool backedUp = false;   // the board's blocks were all read
    QString message;         // why its backup failed (the family's message), else empty

    // Filled when a backup is loaded (loadInstrumentBackup) or made: the board's bytes and
    // its parameter file.
    MemoryBlocks blocks;
    QByteArray parameterImage;

    // "ValveHeater2 Board 1 (NOx)": the catalog line without its address.
    QString name() const;
};

struct InstrumentBackup {
    QString folder;              // where it is (absolute)
    QDateTime time;              // when it was made, local time
    QString port;                // the port it was read over
    QString programVersion;      // the program that made it ("1.003")
    QList<BackedUpBoard> boards; // by address
};

// The name of a board's files without suffix: the address as three digits, "_", the serial
// number with every character that is no letter, digit or "-" as "_" ("097_S0970").
QString boardFileStem(int address, const QByteArray& serialNumber);

// Reads and checks a whole backup folder, the files of every board included, without any
// board. Fails with a message naming the file and the reason, and leaves backup alone, when
// instrument.json is missing, not readable, damaged or edited by hand (its checksum), or a
// file it lists is missing, of another size or content than it lists, or not readable as a
// parameter file or block list:
//   "No backup in /path: instrument.json is missing"
//   "/path/instrument.json is damaged: <what>"
//   "/path/097_S0970.ssg is missing"
//   "/path/097_S0970.ssg has 700 bytes, the backup lists 14400"
//   "/path/097_S0970.blocks is damaged: <what>"
Outcome loadInstrumentBackup(const QString& folder, InstrumentBackup& backup);

// Writes backup into folder, which must not exist yet or be empty: first into a temporary
// folder beside it, then renamed. Fails with the file system's text and leaves nothing behind.
Outcome saveInstrumentBackup(const InstrumentBackup& backup, const QString& folder);

// --- The backup job --------------------------------------------------------------------

enum class BoardBackupStatus {
    BackedUp, // "backed up"
    Failed,   // "failed: <the family's message>"
    NotFound, // "not found": a chosen address the scan did not find
    Cancelled // "cancelled": the user stopped the job before or during this board
};

struct BoardBackupResult {
    FoundBoard found; // address, catalog line, serial number and revision from the scan
    BoardBackupStatus status = BoardBackupStatus::Failed;
    QString message;       // the family's message when failed
    QString parameterFile; // file names in the backup folder; empty when not backed up
    QString blocksFile;
    int blockCount = 0;

    // The result column of the window's table and the command line: "backed up",
    // "failed: <message>", "cancelled".
    QString statusText() const;
};

struct BackupOptions {
    QString folder;    // the backup folder to make; must not exist yet or be empty
    QString port;      // the port's name for instrument.json
    QList<int> boards; // the addresses to back up; empty: every board the scan finds
    // The scan's result to back up from (the window's scan): no new scan. Without it the job
    // scans the catalog's addresses first (only those of boards, when given).
    std::optional<ScanResult> scan;
    // The exchange profile of a family for the scan; empty: the families' own.
    std::function<const ExchangeProfile*(Family)> profileOf;
    // Called on the link thread after each board, in address order (the window may queue it
    // to its table); may be empty.
    std::function<void(const BoardBackupResult&)> boardDone;
};

struct BackupResult {
    // Succeeds when every board was backed up ("10 boards backed up; the backup is in
    // /path"); fails with "9 boards backed up, 1 failed; the backup is in /path" when any
    // failed or a chosen one was not found (the folder is written all the same for the
    // others), with the scan's outcome when no board answered, with the summary when no
    // board was backed up (nothing written), with "The backup cannot be written to /path:
    // <why>" when the folder cannot be written; cancelled when the user stopped it (nothing
    // written).
    Outcome outcome;
    QList<BoardBackupResult> boards; // by address
    ScanResult scan;                 // the scan it worked from
    QString folder;                  // the backup folder, once written
    qint64 elapsedMs = 0;
};

// Commands a backup of these boards sends when every exchange goes through at the first
// attempt (the reads of their blocks), for the job's progress; add the scan's addresses
// (scanAddresses(false).size()) when the job scans itself.
int backupCommands(const QList<FoundBoard>& boards);

// Backs up the instrument on the open port of link; runs on the link thread.
BackupResult backupInstrument(SerialLink& link, const BackupOptions& options);

// The status line's summary: "10 boards backed up", "9 boards backed up, 1 failed", and
// where there are any ", 1 not found", ", 2 cancelled".
QString backupSummary(const BackupResult& result);

} // namespace stelvar
