// The commands that move a parameter set: read, write (with the read-back of what was
// written), export and the serial number.

#include "bytes.h"
#include "commandline.h"
#include "commands.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "output.h"
#include "recordfile.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace stelvar::cli {

namespace {

// The texts passed with each outcome to exitCodeOf and recordedMessage for a cancelled run; each
// says what a cancel at that step leaves behind: nothing on disk for a read, a possibly partial
// set or serial number for a write, and an unverified but complete set for a cancel during
// read-back.
const QString CancelledRead = QStringLiteral("Transfer cancelled. No file was written.");
const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");
const QString CancelledSerialWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.");
const QString CancelledReadBack =
    QStringLiteral("Read-back cancelled. The board holds the written parameter set, not verified.");

// The highest data set a test write takes.
constexpr int MaxTestSet = 15;

// Each byte is cast to quint8 first, so a byte above 127 gives its field text rather than a
// negative value; the fields are joined with single spaces, and an empty array gives an empty
// string.
QString bytesText(const QByteArray& bytes) {
    QStringList fields;
    for (const char b : bytes)
        fields << fromBytes(byteField(static_cast<quint8>(b)));
    return fields.join(QLatin1Char(' '));
}

// Reads back the blocks a write left on the board and compares their bytes with what the
// write sent: converted values would not do, as some conversions are not their own inverse.
// Lists each block that differs; the outcome fails with the count of them.
Outcome verifyWrite(Console& console, BoardSession& session, const Target& t,
                    const Transfer& write) {
    StandInBoard standIn(*t.family, t.board.address);
    write(standIn.exchange());
    const MemoryBlocks blocks = standIn.writtenBlocks();

    QStringList differing;
    const Outcome o =
        session.run(QStringLiteral("Reading back"), int(blocks.size()), [&](Exchange& ex) {
            // Once the exchange halts, the remaining blocks go unchecked; the run's outcome is
            // then not ok, and the list built so far is dropped below.
            for (auto it = blocks.cbegin(); it != blocks.cend() && !ex.halted(); ++it) {
                // The four values start at 0 so that the vector has its size before readBlocks
                // fills it and reports through read.
                QVector<qint32> values(4, 0);
                bool read = false;
                readBlocks(ex, it.key(), 4, values, &read);
                QByteArray held;
                for (const qint32 v : values) {
                    // A value outside 0..255 is no byte, so the block counts as not read. For
                    // example, 300 clears read even though char(300) is still appended to held.
                    read = read && v >= 0 && v <= 255;
                    held += char(v);
                }
                // A block is listed when it was not read or its four bytes differ from the written
                // bytes. A written block of another length never equals held, so it is always
                // listed.
                if (!read || held != it.value())
                    differing << QStringLiteral("Block %1: written %2, %3")
                                     .arg(fromBytes(memoryAddressField(it.key())),
                                          bytesText(it.value()),
                                          read ? QStringLiteral("read ") + bytesText(held)
                                               : QStringLiteral("not read"));
            }
            return ex.finish(false, {});
        });
    // Stopped, or the port went away (said when it happened): no verdict on the blocks.
    if (!o.ok())
        return o;
    // The differences are printed only after a completed run, one line per block, before the
    // failure that counts them (for example "2 of 40").
    for (const QString& line : differing)
        console.say(line);
    if (!differing.isEmpty())
        return Outcome::failure(
            errorMessage(QStringLiteral("Read-back failed: %1 of %2 written blocks differ from "
                                        "what was written")
                             .arg(differing.size())
                             .arg(blocks.size())));
    console.say(QStringLiteral("Read back %1 written blocks: all as written").arg(blocks.size()));
    return o;
}

// The file a read names after its board: address, "_", the serial number as read, the family's
// suffix ("097_S0970.ssg"). A character of the serial number that a file name cannot hold on
// every system (a path separator among them) becomes "_".
QString boardFileName(int address, const QByteArray& serialNumber, const FamilyDescriptor& family) {
    // Only letters, digits, '-' and '.' survive, so a serial number "S/09" gives "S_09" and cannot
    // reach into another folder.
    QString serial = fromBytes(serialNumber);
    for (QChar& c : serial)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return fromBytes(addressText(address)) + QLatin1Char('_') + serial + QLatin1Char('.') +
           QLatin1String(family.file->suffix);
}

} // namespace

// The order of steps is parse, build the image, open the port, choose the output, read, save. Each
// step that stops returns its exit code at once, so no file exists unless the read succeeded.
int readBoard(const QStringList& arguments, Console& console) {
    CommandLine cl("read",
                   QStringLiteral("Reads the board's full parameter set and saves it as the "
                                  "family's parameter file; prints the board's serial number "
                                  "and revision. A failed read writes no file. What the board "
                                  "does not keep (names and the like) comes from the defaults "
                                  "of the board's type, or from --base."),
                   {}, CommandLine::Board | CommandLine::PortRequired, 0, 0);
    OutputFile output(cl,
                      QStringLiteral("The parameter file to write. Without -o the file is named "
                                     "after the board in the working folder: address, \"_\", "
                                     "serial number as read and the family's suffix, such as "
                                     "097_S0970.ssg."),
                      QStringLiteral("FILE"), OutputFile::Binary);
    const QCommandLineOption base(QStringLiteral("base"),
                                  QStringLiteral("The parameter file whose names (and whatever "
                                                 "else the board does not keep) the read set "
                                                 "takes, in place of the defaults."),
                                  QStringLiteral("FILE"));
    cl.addOption(base);
    cl.addExample(QStringLiteral("read --port /dev/ttyUSB0 --board 97"),
                  QStringLiteral("saves board 097 as 097_S0970.ssg (its serial number S0970)"));
    cl.addExample(QStringLiteral("read --port /dev/ttyUSB0 --board 97 -o - | gzip > 097.ssg.gz"),
                  QStringLiteral("writes the parameter file to standard output"));
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t))
        return *done;
    const FamilyDescriptor& family = *t.family;
    // What the read does not cover keeps the defaults, as in an editor fresh on the board, or
    // the base file's values.
    QByteArray image = family.defaults(t.board);
    // The base file overwrites the defaults in image; if it cannot be loaded, its code is returned
    // before any port is opened.
    if (cl.isSet(base))
        if (const std::optional<int> done =
                loadParameterFile(console, family, cl.value(base), image))
            return *done;

    BoardSession session(console, family, t.board);
    if (const std::optional<int> done = openSession(console, session, t.port, t.tracePath))
        return *done;
    // The identity lines (serial number and revision) are printed before the read, so they show
    // even when the read then fails.
    for (const QString& line : session.identityLines())
        console.say(line);
    // The name comes with the serial number; a file of that name is refused before the read.
    const QString picked =
        QDir::current().filePath(boardFileName(t.board.address, session.serialNumber(), family));
    if (const std::optional<int> done = output.choose(console, picked))
        return *done;
    // family.read fills image in place over the defaults or base values; readCommands gives the
    // run its command count.
    const Outcome o = session.run(QStringLiteral("Reading"), family.readCommands(t.board),
                                  [&](Exchange& ex) { return family.read(ex, t.board, image); });
    // A failed or cancelled read returns here, before output.write, which is why a failed read
    // leaves no file.
    if (const int code = exitCodeOf(console, o, CancelledRead); code != Success)
        return code;
    if (const std::optional<int> done = output.write(console, image, QStringLiteral("Saved")))
        return *done;
    return Success;
}

// Options are checked before the file is loaded, and the file is loaded before the port is opened.
// The write and its read-back are then recorded once, with the combined trace, before the exit
// code is decided.
int writeBoard(const QStringList& arguments, Console& console) {
    CommandLine cl("write",
                   QStringLiteral("Writes a parameter file to the board: the full write, or with "
                                  "--test the test write of one data set where the family has "
                                  "one. Then reads the written memory blocks back and lists "
                                  "every block whose bytes differ from what was written."),
                   QStringLiteral("FILE"),
                   CommandLine::Board | CommandLine::PortRequired | CommandLine::History, 1, 1);
    const QCommandLineOption test(QStringLiteral("test"),
                                  QStringLiteral("The test write of data set SET (0-15) in place "
                                                 "of the full write."),
                                  QStringLiteral("SET"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Leaves out the read-back."));
    cl.addOption(test);
    cl.addOption(noVerify);
    cl.addExample(QStringLiteral("write --port /dev/ttyUSB0 --board 97 097_S0970.ssg"),
                  QStringLiteral("writes the file to board 097 and reads the written blocks back"));
    cl.addExample(QStringLiteral("write --port /dev/ttyUSB0 --board 97 097_S0970.ssg --test 3"),
                  QStringLiteral("the test write of data set 3 only"));
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t))
        return *done;
    const FamilyDescriptor& family = *t.family;
    // Left empty, this means a full write; otherwise it holds the data set of the test write.
    std::optional<int> set;
    if (cl.isSet(test)) {
        // A family without a test write is refused before the range check, so --test 99 on such a
        // family reports that the feature is not supported.
        if (!family.testWrite)
            return notSupported(console, QStringLiteral("The test write"), family);
        bool ok = false;
        set = cl.value(test).toInt(&ok);
        // A value that is not a number, such as "x", fails toInt; "16" or "-1" fail the range
        // check.
        if (!ok || *set < 0 || *set > MaxTestSet) {
            console.complain(QStringLiteral("--test needs a data set 0..15"));
            return UsageOrFileError;
        }
    }
    QByteArray image;
    if (const std::optional<int> done =
            loadParameterFile(console, family, cl.arguments().first(), image))
        return *done;

    BoardSession session(console, family, t.board);
    if (const std::optional<int> done = openSession(console, session, t.port, t.tracePath))
        return *done;
    for (const QString& line : session.identityLines())
        console.say(line);
    const BoardRef board = t.board;
    const Transfer write = set ? Transfer([&family, board, image, n = *set](Exchange& ex) {
        return family.testWrite(ex, board, image, n);
    })
                               : Transfer([&family, board, image](Exchange& ex) {
                                     return family.write(ex, board, image, {});
                                 });
    // The command count must match the chosen transfer: the test write's count for --test, the
    // full write's otherwise.
    const int commands = set ? family.testWriteCommands(board) : family.writeCommands(board);
    WriteRecord record;
    record.kind = set ? WriteKind::Test : WriteKind::Full;
    record.image = image;
    record.serialNumber = session.serialNumber();
    record.revision = session.revision();
    // A full write records -1 as its test set.
    record.testSet = set.value_or(-1);
    Outcome outcome = session.run(QStringLiteral("Writing"), commands, write);
    // The write run's trace and reports are taken before the read-back starts its own run; the
    // read-back's are appended after them.
    record.trace = session.runTrace();
    QStringList told = session.runReports();
    QString cancelText = CancelledWrite;
    // The history records the write once its read-back has decided how it ended.
    if (outcome.ok() && !cl.isSet(noVerify)) {
        outcome = verifyWrite(console, session, t, write);
        record.trace += session.runTrace();
        told += session.runReports();
        cancelText = CancelledReadBack;
    }
    record.status = outcome.status;
    record.message = recordedMessage(outcome, cancelText, told);
    // The write is recorded whatever the outcome, cancelled and failed runs included, before the
    // exit code returns.
    recordWrite(console, session, family, board, record);
    if (const int code = exitCodeOf(console, outcome, cancelText); code != Success)
        return code;
    // Without the read-back, nothing else confirms the write, so "Written" is printed; verifyWrite
    // prints its own summary line.
    if (cl.isSet(noVerify))
        console.say(QStringLiteral("Written"));
    return Success;
}

// There is no PortRequired option, so the script is built with no board attached; the default name
// comes from the address, such as Board_097.conf.
int exportScript(const QStringList& arguments, Console& console) {
    CommandLine cl("export",
                   QStringLiteral("Writes the command script of a parameter file without any "
                                  "board: the lines of the editor's \"Download to file\", byte "
                                  "for byte."),
                   QStringLiteral("FILE"), CommandLine::Board, 1, 1);
    OutputFile output(cl,
                      QStringLiteral("The script file to write. Without -o it is "
                                     "Board_NNN.conf in the working folder, as the editor names "
                                     "it."),
                      QStringLiteral("SCRIPT"), OutputFile::Text);
    cl.addExample(QStringLiteral("export --board 97 097_S0970.ssg"),
                  QStringLiteral("writes the script of the file as Board_097.conf"));
    cl.addExample(QStringLiteral("export --board 97 097_S0970.ssg -o - | grep CW097"),
                  QStringLiteral("writes the script to standard output"));
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t))
        return *done;
    const FamilyDescriptor& family = *t.family;
    QByteArray image;
    if (const std::optional<int> done =
            loadParameterFile(console, family, cl.arguments().first(), image))
        return *done;
    if (const std::optional<int> done = output.choose(
            console, QDir::current().filePath(scriptFileName(addressText(t.board.address)))))
        return *done;
    // The write puts its lines into a file of its own first: a write that refuses the set leaves
    // no script behind, and standard output gets the same bytes as a file.
    const QTemporaryDir scratch;
    // The scratch folder and its script are removed when scratch goes out of scope, on every
    // return path.
    const QString script = scratch.filePath(QStringLiteral("script.conf"));
    QString error;
    // If the temporary folder could not be made, its own error text is shown, because
    // resetScriptFile was never called.
    if (!scratch.isValid() || !resetScriptFile(script, &error)) {
        console.complain(QStringLiteral("Error writing file %1: %2")
                             .arg(QDir::toNativeSeparators(script),
                                  scratch.isValid() ? error : scratch.errorString()));
        return UsageOrFileError;
    }
    // The write's closing command goes to a stand-in: there is no board to take it.
    StandInBoard standIn(family, t.board.address);
    const Outcome o = family.write(standIn.exchange(), t.board, image, script);
    // A refused set returns here, and the scratch file goes away with the folder, so no output
    // file is written.
    if (!o.ok()) {
        console.complain(o.message.text);
        return UsageOrFileError;
    }
    // The finished script is read back whole, so a file and standard output both receive exactly
    // these bytes.
    QFile written(script);
    if (!written.open(QIODevice::ReadOnly)) {
        console.complain(QStringLiteral("Error reading file %1: %2")
                             .arg(QDir::toNativeSeparators(script), written.errorString()));
        return UsageOrFileError;
    }
    if (const std::optional<int> done =
            output.write(console, written.readAll(), QStringLiteral("Wrote")))
        return *done;
    return Success;
}

int serialNumber(const QStringList& arguments, Console& console) {
    CommandLine cl("sn",
                   QStringLiteral("Reads the board's serial number and revision, or writes them "
                                  "with --set."),
                   {}, CommandLine::Board | CommandLine::PortRequired | CommandLine::History, 0, 0);
    const QCommandLineOption setOption(
        QStringLiteral("set"),
        QStringLiteral("Writes this serial number of at most five characters, as the board "
                       "stores it; a shorter one gets zeros in front, as in the editor's field."),
        QStringLiteral("SN"));
    const QCommandLineOption revisionOption(
        QStringLiteral("rev"),
        QStringLiteral("Writes this revision letter (A to Z) with it (default: the board's)."),
        QStringLiteral("R"));
    cl.addOption(setOption);
    cl.addOption(revisionOption);
    cl.addExample(QStringLiteral("sn --port /dev/ttyUSB0 --board 97"),
                  QStringLiteral("prints the serial number and revision of board 097"));
    cl.addExample(QStringLiteral("sn --port /dev/ttyUSB0 --board 97 --set 12345 --rev B"),
                  QStringLiteral("writes the serial number 12345 and revision B"));
    Target t;
    if (const std::optional<int> done = cl.parseTarget(arguments, console, t))
        return *done;
    const FamilyDescriptor& family = *t.family;
    // Only families whose profile has serialHasRevision accept --rev, or record a revision.
    const bool hasRevision = family.profile->serialHasRevision;
    const bool writing = cl.isSet(setOption);
    const QString typedRevision = cl.value(revisionOption);
    // The board reads back only characters 32..122.
    const auto storable = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() < 32 || c.unicode() > 122)
                return false;
        return true;
    };
    // All option checks happen before the port is opened, so a bad --rev or --set costs no
    // connection.
    if (cl.isSet(revisionOption)) {
        if (!hasRevision)
            return notSupported(console, QStringLiteral("The revision"), family);
        if (!writing) {
            console.complain(QStringLiteral("--rev goes with --set"));
            return UsageOrFileError;
        }
        // Nothing is cut or guessed: what is written is what was typed.
        const bool letter = typedRevision.size() == 1 && typedRevision.at(0) >= QLatin1Char('A') &&
                            typedRevision.at(0) <= QLatin1Char('Z');
        if (!letter) {
            console.complain(
                QStringLiteral("--rev takes one letter A to Z, not \"%1\"").arg(typedRevision));
            return UsageOrFileError;
        }
    }
    const QString typedSerial = cl.value(setOption);
    if (writing && (typedSerial.isEmpty() || !storable(typedSerial))) {
        console.complain(QStringLiteral("--set needs a serial number of letters and digits"));
        return UsageOrFileError;
    }
    // The length is checked against SerialNumberLength, the stored width (five characters per the
    // help); anything longer is refused, not cut.
    if (writing && typedSerial.size() > SerialNumberLength) {
        console.complain(QStringLiteral("--set takes at most %1 characters, as the board stores "
                                        "them: \"%2\" has %3")
                             .arg(SerialNumberLength)
                             .arg(typedSerial)
                             .arg(typedSerial.size()));
        return UsageOrFileError;
    }

    BoardSession session(console, family, t.board);
    if (const std::optional<int> done = openSession(console, session, t.port, t.tracePath))
        return *done;
    // Without --set, the command only prints what the session read when it opened.
    if (!writing) {
        for (const QString& line : session.identityLines())
            console.say(line);
        return Success;
    }
    // Without --rev, the board's own revision is written back with the new serial number.
    const char revision =
        typedRevision.isEmpty() ? session.revision() : typedRevision.at(0).toLatin1();
    // A '\0' revision means the board reported none; a family with revisions needs one given
    // explicitly.
    if (hasRevision && revision == '\0') {
        console.complain(QStringLiteral("The board told no revision: give one with --rev"));
        return UsageOrFileError;
    }
    // Following the --set help, a serial number shorter than the stored width is padded with
    // leading zeros before it is sent.
    const QByteArray serial = paddedSerialNumber(toBytes(typedSerial));
    const Outcome o =
        session.run(QStringLiteral("Writing serial number"), FamilyDescriptor::SerialWriteCommands,
                    [&](Exchange& ex) { return writeSerialNumber(ex, serial, revision); });
    // The aggregate follows the field order of WriteRecord: kind, empty image, serial, revision
    // ('\0' where the family has none), test set -1, status, message and trace.
    recordWrite(console, session, family, t.board,
                {WriteKind::SerialNumber,
                 {},
                 serial,
                 hasRevision ? revision : '\0',
                 -1,
                 o.status,
                 recordedMessage(o, CancelledSerialWrite, session.runReports()),
                 session.runTrace()});
    if (const int code = exitCodeOf(console, o, CancelledSerialWrite); code != Success)
        return code;
    // The padded serial number is printed, as the board now holds it, rather than what was typed.
    console.say(QStringLiteral("Serial number: ") + fromBytes(serial));
    if (hasRevision)
        console.say(QStringLiteral("Revision: ") + fromBytes(QByteArray(1, revision)));
    return Success;
}

} // namespace stelvar::cli
