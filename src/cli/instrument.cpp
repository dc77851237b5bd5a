// "backup" and "restore": every board of an instrument into one folder, and back again with
// a read-back of every block.

#include "bytes.h"
#include "commandline.h"
#include "commands.h"
#include "instrumentrestore.h"
#include "jobwatch.h"
#include "link/seriallink.h"
#include "sim/simport.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stelvar::cli {

namespace {

// A function-local static, so backup and restore add the same option object, built on the first
// call.
const QCommandLineOption& boardsOption() {
    static const QCommandLineOption option(
        QStringLiteral("boards"),
        QStringLiteral("Only the boards at these addresses (comma-separated, 097,016)."),
        QStringLiteral("LIST"));
    return option;
}

// The addresses of --boards; false (said on standard error) when one is no address.
bool parseBoards(Console& console, const QString& text, QList<int>& boards) {
    // SkipEmptyParts drops empty fields: "097,,016" gives two fields. An unset --boards yields no
    // fields, so the function returns true with boards left empty.
    for (const QString& field : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Each field is trimmed and read as a decimal number: " 097" gives 97.
        const int address = field.trimmed().toInt(&ok);
        if (!ok || address < 0 || address > 255) {
            console.complain(QStringLiteral("--boards takes bus addresses 0..255, not \"%1\"")
                                 .arg(field.trimmed()));
            // The first bad field stops the parse; addresses read before it may already be in
            // boards, but the callers then return at once.
            return false;
        }
        boards << address;
    }
    return true;
}

// Opens the port on a link of the command's own, watched by watch. The exit code when that
// failed, else none.
std::optional<int> openLink(Console& console, SerialLink& link, JobWatch& watch, const Target& t) {
    // The trace file is opened before the port, so a trace-file error gives UsageOrFileError
    // without the port being touched.
    QString error;
    if (!t.tracePath.isEmpty() && !watch.traceTo(t.tracePath, &error)) {
        console.complain(
            QStringLiteral("Cannot write the trace file %1: %2").arg(t.tracePath, error));
        return UsageOrFileError;
    }
    // The simulator port is added before open, so t.port may name it. The observer is set before
    // open, so the link's messages about opening reach watch.
    addSimulatorPort(link);
    link.setObserver(&watch);
    // A port that cannot be opened is said by the link, as for every board command.
    if (!link.open(t.port) || !link.isOpen())
        return BoardFailure;
    return std::nullopt;
}

// The address is padded to three digits (97 gives "097"), and an empty serial number shows as
// "-----".
QString row(int address, const QString& name, const QByteArray& serial, const QString& status) {
    return QStringList{QStringLiteral("%1").arg(address, 3, 10, QLatin1Char('0')), name,
                       serial.isEmpty() ? QStringLiteral("-----") : fromBytes(serial), status}
        .join(QLatin1Char('\t'));
}

} // namespace

int backupBoards(const QStringList& arguments, Console& console) {
    CommandLine cl(
        "backup",
        QStringLiteral(
            "Scans the bus and backs up every board found (or those of --boards) into a new "
            "folder: per board its memory blocks as read (NNN_<serial>.blocks) and its "
            "parameter file decoded from them (NNN_<serial>.<suffix>, loadable in the editor), "
            "and instrument.json. Prints one line per board, tab-separated: address, name, "
            "serial number, result; then the summary. Exit code 1 when a board failed (the "
            "others are backed up), 2 when the folder exists already or cannot be written."),
        {}, CommandLine::PortRequired, 0, 0);
    cl.addExample(QStringLiteral("backup --port /dev/ttyUSB0 -o rack-2026-12-14"),
                  QStringLiteral("backs up every board of the instrument into a new folder"));
    cl.addExample(QStringLiteral("backup --port /dev/ttyUSB0 -o valves --boards 097,098"),
                  QStringLiteral("backs up the boards at addresses 097 and 098 only"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The backup folder to make (must not exist, "
                                                   "or be empty)."),
                                    QStringLiteral("DIR"));
    cl.addOption(output);
    cl.addOption(boardsOption());
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t, false))
        return *done;
    QList<int> boards;
    // -o is checked after parsing because it is an ordinary option: without it, the command stops
    // before any port is opened.
    if (!cl.isSet(output)) {
        console.complain(QStringLiteral("backup needs the folder to make: -o DIR"));
        return UsageOrFileError;
    }
    if (!parseBoards(console, cl.value(boardsOption()), boards))
        return UsageOrFileError;
    const QString folder = cl.value(output);
    const QFileInfo target(folder);
    // An existing path is accepted only when it is an empty folder. A file of that name or a
    // folder with contents is refused; a path that does not exist passes.
    if (target.exists() && (!target.isDir() || !QDir(folder).isEmpty())) {
        console.complain(QStringLiteral("The backup cannot be written to %1: it exists already")
                             .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return UsageOrFileError;
    }

    JobWatch watch(console,
                   [](int done) { return QStringLiteral("Backing up (%1 commands)").arg(done); });
    SerialLink link;
    if (const std::optional<int> done = openLink(console, link, watch, t))
        return *done;
    BackupOptions options;
    options.folder = folder;
    options.port = fromBytes(t.port);
    options.boards = boards;
    // The whole backup runs here. endProgress then ends the progress line on standard error before
    // the per-board rows are printed, and the observer is detached only after the link is closed.
    const BackupResult result = stelvar::backupInstrument(link, options);
    watch.endProgress();
    link.close();
    link.setObserver(nullptr);
    for (const BoardBackupResult& r : result.boards)
        console.say(row(r.found.board.address, fromBytes(r.found.line.mid(4)), r.found.serialNumber,
                        r.statusText()));
    if (result.outcome.ok()) {
        console.say(result.outcome.message.text);
        return Success;
    }
    if (result.outcome.wasCancelled()) {
        console.complain(QStringLiteral("Backup cancelled. No backup was written."));
        return BoardFailure;
    }
    console.complain(result.outcome.message.text);
    // A folder that could not be written is the user's to mend, as any file error.
    return result.folder.isEmpty() && !result.boards.isEmpty() &&
                   std::any_of(result.boards.cbegin(), result.boards.cend(),
                               [](const BoardBackupResult& r) {
                                   return r.status == BoardBackupStatus::BackedUp;
                               })
               ? UsageOrFileError
               : BoardFailure;
}

// The command takes exactly one positional argument, DIR. The backup is loaded and checked, and
// each --boards address is looked up in it, before any port is opened.
int restoreBoards(const QStringList& arguments, Console& console) {
    CommandLine cl(
        "restore",
        QStringLiteral(
            "Restores the boards of a backup folder (or those of --boards): checks the whole "
            "backup first (nothing is sent when any file of it is missing or damaged), scans "
            "the backup's addresses, compares each board's memory blocks with the backup's and "
            "writes only those that differ, then the closing command, then reads every block "
            "back. A board whose serial number differs from the backup's (a replaced board) is "
            "skipped unless --include-replaced. Prints one line per board, tab-separated: "
            "address, name, serial number now, result; then the summary. Exit code 1 when a "
            "board failed or was not found, 2 when the backup is not usable."),
        QStringLiteral("DIR"), CommandLine::PortRequired, 1, 1);
    cl.addExample(QStringLiteral("restore --port /dev/ttyUSB0 rack-2026-12-14"),
                  QStringLiteral("puts the backup back onto every board that still has its "
                                 "serial number"));
    cl.addExample(
        QStringLiteral(
            "restore --port /dev/ttyUSB0 rack-2026-12-14 --boards 097 --include-replaced"),
        QStringLiteral("puts board 097's backup onto the board that replaced it"));
    const QCommandLineOption includeReplaced(
        QStringLiteral("include-replaced"),
        QStringLiteral("Also restores boards whose serial number differs from the backup's."));
    cl.addOption(boardsOption());
    cl.addOption(includeReplaced);
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t, false))
        return *done;
    QList<int> boards;
    if (!parseBoards(console, cl.value(boardsOption()), boards))
        return UsageOrFileError;
    InstrumentBackup backup;
    const Outcome loaded = loadInstrumentBackup(cl.arguments().first(), backup);
    if (!loaded.ok()) {
        console.complain(loaded.message.text);
        return UsageOrFileError;
    }
    // For example, "--boards 16" against a backup that holds only 097 fails with "The backup holds
    // no board at 016" and exit code 2.
    for (const int address : std::as_const(boards))
        if (std::none_of(backup.boards.cbegin(), backup.boards.cend(),
                         [&](const BackedUpBoard& b) { return b.address == address; })) {
            console.complain(QStringLiteral("The backup holds no board at %1")
                                 .arg(address, 3, 10, QLatin1Char('0')));
            return UsageOrFileError;
        }

    JobWatch watch(console,
                   [](int done) { return QStringLiteral("Restoring (%1 commands)").arg(done); });
    SerialLink link;
    if (const std::optional<int> done = openLink(console, link, watch, t))
        return *done;
    RestoreOptions options;
    options.port = fromBytes(t.port);
    options.boards = boards;
    options.includeReplaced = cl.isSet(includeReplaced);
    const RestoreResult result = stelvar::restoreInstrument(link, backup, options);
    watch.endProgress();
    link.close();
    link.setObserver(nullptr);
    for (const BoardRestoreResult& r : result.boards)
        console.say(row(r.address, r.name(),
                        r.serialNumber.isEmpty() ? r.backupSerialNumber : r.serialNumber,
                        r.statusText()));
    const QString summary = restoreSummary(result);
    // The summary is printed only when there are board rows. The outcome's message is complained
    // about only when it differs from that summary, so the same text is not printed twice.
    if (!result.boards.isEmpty())
        console.say(summary);
    if (result.outcome.ok())
        return Success;
    if (result.outcome.wasCancelled())
        console.complain(QStringLiteral("Restore cancelled. The board being written may hold "
                                        "part of its backup; run the restore again."));
    else if (result.outcome.message.text != summary)
        console.complain(result.outcome.message.text);
    // Every outcome that did not succeed ends here with 1, cancellation included.
    return BoardFailure;
}

} // namespace stelvar::cli
