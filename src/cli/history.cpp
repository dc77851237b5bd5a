// The service history on the command line: the writes of "write" and "sn" are recorded as
// the editors record theirs, and "history" lists a board's records.

#include "bytes.h"
#include "commandline.h"
#include "commands.h"
#include "session.h"

#include <QDir>

namespace stelvar::cli {

// The record takes its time when recordWrite is called, the port from the session, the address and
// board type from board, the family name and image suffix from family, and everything else from
// write. A failed history write is only complained about: nothing is returned, so the caller's
// exit code is left as it was.
void recordWrite(Console& console, const BoardSession& session, const FamilyDescriptor& family,
                 const BoardRef& board, const WriteRecord& write) {
    HistoryRecord r;
    r.time = QDateTime::currentDateTime();
    r.port = fromBytes(session.port());
    r.address = board.address;
    r.serialNumber = write.serialNumber;
    r.revision = write.revision;
    r.family = QLatin1String(family.name);
    r.boardType = board.boardType;
    // The write's test set is stored as the record's board index.
    r.boardIndex = write.testSet;
    r.kind = write.kind;
    r.status = write.status;
    r.message = write.message;
    r.imageSuffix = QLatin1String(family.file->suffix);
    QString error;
    // The trace is turned into trace-file text here, and the history's root folder is named in the
    // complaint.
    if (!writeHistoryRecord(r, write.image, traceFileText(write.trace), &error))
        console.complain(QStringLiteral("The service history cannot be written (%1): %2")
                             .arg(QDir::toNativeSeparators(historyRoot()), error));
}

int listHistory(const QStringList& arguments, Console& console) {
    CommandLine cl("history",
                   QStringLiteral("Lists the writes to the board at the address, newest first, "
                                  "as the editor's \"History\" does: time, write, outcome, "
                                  "message, serial number, revision, port, family and the "
                                  "record's parameter file, tab-separated."),
                   {}, CommandLine::Board | CommandLine::History, 0, 0);
    const QCommandLineOption serial(QStringLiteral("sn"),
                                    QStringLiteral("Only the writes to the board of this serial "
                                                   "number."),
                                    QStringLiteral("SN"));
    cl.addOption(serial);
    cl.addExample(QStringLiteral("history --board 97 --sn S0970"),
                  QStringLiteral("the writes to the board S0970 at address 097"));
    Target t;
    // parseTarget gives an exit code when the command is finished already, for example after a
    // refused command line; otherwise t holds the board.
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t))
        return *done;
    // Each record's history columns get the path of its parameter file as one more column, joined
    // by tabs. The command returns Success even when no record is listed.
    for (const HistoryRecord& r : historyOf(t.board.address, toBytes(cl.value(serial))))
        console.say(
            (historyColumns(r) << QDir::toNativeSeparators(r.imagePath())).join(QLatin1Char('\t')));
    return Success;
}

} // namespace stelvar::cli
