// The transfers of stelvar-cli on the simulated bus, for every family: the write and its
// read-back (a healthy board, and one that keeps one write wrongly), the read and one that
// fails, files that do not load, and diff between files, a board and the defaults, ending
// with the README's round trip.

#include "clibench.h"
#include "link/encodings.h"
#include "link/scriptexport.h"
#include "sensor/records.h"
#include "valve/records.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cstring>

using namespace stelvar;
using test::CliBench;

namespace {

// Copies the raw bytes of a value into a byte array of its size, so a test can place a field into
// a file image: bytesOf(330.0f) gives the four bytes of that float, bytesOf(qint32(4)) the four of
// that integer.
template <class T> QByteArray bytesOf(T value) {
    QByteArray b(sizeof value, '\0');
    std::memcpy(b.data(), &value, sizeof value); // the file images are little-endian, as x86
    return b;
}

// Plain decimal text of an address for the --board option, with no padding: number(16) gives "16".
QString number(int address) {
    return QString::number(address);
}

// The family's own text for a failed serial-number read, taken from the profile of the family at
// that address; the expected error lines of a failed read begin with it.
QString readFailure(int address) {
    return QLatin1String(test::familyAt(address).profile->serialReadFailed);
}

// The field lines of diff's output: without the serial number and revision, which differ
// between a file and a board.
QString fieldLines(const QString& out) {
    // SkipEmptyParts drops the empty piece after the final newline, so a trailing newline does not
    // count as a line.
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Only the serial number and revision lines are dropped; every other line, field or not, is
    // kept in order.
    lines.removeIf([](const QString& l) {
        return l.startsWith(QLatin1String("-\tSerial number")) ||
               l.startsWith(QLatin1String("-\tRevision"));
    });
    // An output with nothing left gives an empty string rather than a lone newline, so it compares
    // equal to QString(); otherwise the kept lines are joined and given back their final newline.
    return lines.isEmpty() ? QString() : lines.join('\n') + '\n';
}

} // namespace

// Each slot runs stelvar-cli commands through CliBench against the simulated bus on the port
// SIMULATOR; faults are set on that bus with simulatorBus() before a run, and the command log and
// memory writes it records after a run are checked.
class TestCliTransfers : public QObject {
    Q_OBJECT

private slots:
    // The writes of "write" and "sn" are recorded as the editors record theirs; "history"
    // lists them newest first, with the set each write sent.
    void writesAreRecordedAndListed() {
        // The bench gives a folder for the test's files; b.file writes an image under a name there
        // and returns its path, which the commands then take as an argument.
        CliBench b;
        // The address-97 defaults are both the file written and the bytes the history must keep
        // for the first write.
        const QByteArray set = test::defaultsAt(97);
        const QString file = b.file(test::fileNameFor(97, "set"), set);
        const QStringList board{"--port", "SIMULATOR", "--board", "97"};
        QCOMPARE(
            CliBench::run(QStringList{"write"} + board + QStringList{file, "--no-verify"}).code, 0);
        QCOMPARE(CliBench::run(QStringList{"sn"} + board + QStringList{"--set", "S0971"}).code, 0);
        // The board hears its serial number read, but one write of the set never.
        BoardFaults deaf;
        deaf.answerFromAttempt = 5;
        deaf.attemptEvery = 300;
        simulatorBus().setFaults(97, deaf);
        const test::CliRun failed = CliBench::run(QStringList{"write"} + board + QStringList{file});
        QCOMPARE(failed.code, 1);
        // The faults are cleared so the later history command runs on a healthy bus.
        simulatorBus().setFaults(97, {});

        const test::CliRun r = CliBench::run({"history", "--board", "97"});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // Exactly three records: the first write, the serial number, and the failed write.
        QCOMPARE(lines.size(), 3);
        const auto columns = [&](int line) { return lines.at(line).split('\t'); };
        // Newest first: the failed write (the board's serial number by then S0971), the
        // serial number, the first write.
        QCOMPARE(columns(0).mid(1, 2), (QStringList{"Write all", "failure"}));
        // Column 3 is the record's message: not empty for the failure, and part of what the failed
        // run wrote to standard error.
        QVERIFY(!columns(0).at(3).isEmpty());
        QVERIFY2(failed.err.contains(columns(0).at(3)), qPrintable(failed.err));
        // Column 4 is the serial number at the time of the write; the sn command had already set
        // S0971 before the failed write.
        QCOMPARE(columns(0).at(4), QStringLiteral("S0971"));
        QCOMPARE(columns(1).mid(1, 2), (QStringList{"Write serial number", "success"}));
        QCOMPARE(columns(1).at(4), QStringLiteral("S0971"));
        // For the first, successful write: kind, status, an empty message, the serial number S0970
        // the board had before sn, and revision T.
        QCOMPARE(columns(2).mid(1, 5), (QStringList{"Write all", "success", "", "S0970", "T"}));
        // The last column is the path of the set that write sent; reading it back must give the
        // defaults byte for byte.
        QFile written(columns(2).last());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), set);
        // Only the board of a serial number.
        QCOMPARE(CliBench::run({"history", "--board", "97", "--sn", "S0970"}).out.count('\n'), 1);
    }

    // The history's folder: --history, else STELVAR_HISTORY, for the commands that record
    // ("write", "sn") and the one that lists; after the command the folder is as before.
    void historyFolderFromOptionOrEnvironment_data() {
        // The option and environment columns name folders under the bench; an empty column means
        // that source is not given.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("used");
        // The third row gives both, and the option's folder must be the one used.
        QTest::newRow("--history") << "option"
                                   << ""
                                   << "option";
        QTest::newRow("STELVAR_HISTORY") << ""
                                         << "environment"
                                         << "environment";
        QTest::newRow("--history before STELVAR_HISTORY") << "option"
                                                          << "environment"
                                                          << "option";
    }
    void historyFolderFromOptionOrEnvironment() {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, used);
        CliBench b;
        // The history root before the commands, to check afterwards that no command left it
        // changed.
        const QString benchFolder = historyRoot();
        // The variable's old value is put back when the slot returns, even when a failed QCOMPARE
        // returns early.
        const QByteArray oldEnvironment = qgetenv("STELVAR_HISTORY");
        const auto restore = qScopeGuard([&] { qputenv("STELVAR_HISTORY", oldEnvironment); });
        // An empty environment column unsets the variable, so a value from outside the test cannot
        // choose the folder.
        if (environment.isEmpty())
            qunsetenv("STELVAR_HISTORY");
        else
            qputenv("STELVAR_HISTORY", QFile::encodeName(b.path(environment)));
        // An empty option column adds no --history at all.
        const QStringList folder =
            option.isEmpty() ? QStringList() : QStringList{"--history", b.path(option)};
        // The watchdog defaults are written as the set both commands act on.
        const QString file = b.file(test::fileNameFor(253, "set"), test::defaultsAt(253));

        QCOMPARE(CliBench::run(QStringList{"write", "--port", "SIMULATOR", "--board", "253", file,
                                           "--no-verify"} +
                               folder)
                     .code,
                 0);
        QCOMPARE(CliBench::run(
                     QStringList{"sn", "--port", "SIMULATOR", "--board", "253", "--set", "S2531"} +
                     folder)
                     .code,
                 0);
        // After the commands the root is what it was, and the bench's own folder got no record for
        // board 253.
        QCOMPARE(historyRoot(), benchFolder);
        QCOMPARE(historyOf(253).size(), 0);
        // Pointing the root at the folder that should have been used finds both records, the write
        // and the serial number; the root is then set back.
        setHistoryRoot(b.path(used));
        QCOMPARE(historyOf(253).size(), 2);
        setHistoryRoot(benchFolder);
        const test::CliRun listed =
            CliBench::run(QStringList{"history", "--board", "253"} + folder);
        // The list command, given the same option, reads the same folder: two lines, and the paths
        // in them contain that folder in native separators.
        QCOMPARE(listed.out.count('\n'), 2);
        QVERIFY2(listed.out.contains(QDir::toNativeSeparators(b.path(used))),
                 qPrintable(listed.out));
    }

    // One row per family, with two rows for the SensorInterface2 family at different addresses.
    void writeReadsBackWhatItWrote_data() {
        QTest::addColumn<int>("address");
        QTest::newRow("SensorInterface2 family (ValveHeater2)") << 97;
        QTest::newRow("SensorInterface2 family (COControl)") << 68;
        QTest::newRow("ValveHeater") << 16;
        QTest::newRow("SensorInterface") << 2;
        QTest::newRow("CaliControl") << 48;
        QTest::newRow("Watchdog") << 253;
    }
    void writeReadsBackWhatItWrote() {
        QFETCH(int, address);
        CliBench b;
        const QString file = b.file(test::fileNameFor(address, "set"), test::defaultsAt(address));
        const QStringList write{"write", "--port", "SIMULATOR", "--board", number(address), file};
        // The expected number of memory writes is one less than the family's writeCommands count
        // for that board.
        const int writes = test::familyAt(address).writeCommands(boardForAddress(address)) - 1;

        test::CliRun r = CliBench::run(write);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // A good read-back ends standard output with "all as written".
        QVERIFY(r.out.endsWith("all as written\n"));
        QCOMPARE(test::memoryWritesTo(address).size(), writes);

        // A board that acknowledges its third write but keeps it wrongly: that block is named.
        simulatorBus().populateDefault();
        BoardFaults f;
        // misstoreWrite 3 is the third write; memoryWritesTo(...).at(2) below is that same write,
        // counted from zero.
        f.misstoreWrite = 3;
        simulatorBus().setFaults(address, f);
        r = CliBench::run(write);
        QCOMPARE(r.code, 1);
        const int wrong = test::memoryWritesTo(address).at(2);
        // Only the wrongly kept block gets a "Block " line, and it starts with the address field
        // of the third write.
        const QStringList blocks = r.out.split('\n').filter("Block ");
        QCOMPARE(blocks.size(), 1);
        QVERIFY2(
            blocks[0].startsWith(
                QStringLiteral("Block %1: written ").arg(QLatin1String(memoryAddressField(wrong)))),
            qPrintable(blocks[0]));
        // The error begins "Read-back failed: 1 of ", the count of differing blocks being one.
        QVERIFY2(r.err.startsWith("Read-back failed: 1 of "), qPrintable(r.err));
        // The history holds the write as failed, with the read-back's message and trace.
        QList<HistoryRecord> records = historyOf(address);
        // Two records, newest first: the failed write just made and the successful one before it.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.first().status, Status::Failed);
        // The record's message plus a newline is exactly standard error.
        QCOMPARE(records.first().message + '\n', r.err);
        QCOMPARE(records.last().status, Status::Ok);
        // The record's trace holds the command sent for the wrongly kept block, with the board's
        // address text and that block's address field.
        QFile trace(records.first().tracePath());
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(trace.readAll().contains("out: CR" + addressText(address) + " F " +
                                         memoryAddressField(wrong) + " 4 <013>"));

        // Without the read-back the same write goes through.
        simulatorBus().populateDefault();
        simulatorBus().setFaults(address, f);
        r = CliBench::run(write + QStringList{"--no-verify"});
        QCOMPARE(r.code, 0);
        QVERIFY(!r.out.contains("Block "));
        records = historyOf(address);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.first().status, Status::Ok);
    }

    // With --test 3 the number of writes is the family's testWriteCommands count less one, and the
    // read-back covers that many blocks, not all of the set's.
    void testWriteReadsBackItsBlocksOnly() {
        CliBench b;
        const QString file = b.file("set.ssg", test::defaultsAt(97));
        const test::CliRun r =
            CliBench::run({"write", "--port", "SIMULATOR", "--board", "97", file, "--test", "3"});
        QCOMPARE(r.code, 0);
        const int writes = test::familyAt(97).testWriteCommands(boardForAddress(97)) - 1;
        QCOMPARE(test::memoryWritesTo(97).size(), writes);
        QVERIFY2(r.out.contains(QStringLiteral("Read back %1 written blocks").arg(writes)),
                 qPrintable(r.out));
    }

    // Each row sets one fault on one board and expects one exact line on standard error.
    void failedReadWritesNoFile_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("fault"); // silent, garbled, or hang-up
        QTest::addColumn<QString>("message");
        // A script goes over many boards: the serial number's message names board and port.
        const auto silent = [](int address) {
            return readFailure(address) + ": board " + QLatin1String(addressText(address)) +
                   " did not answer on SIMULATOR";
        };
        QTest::newRow("silent ValveHeater2") << 97 << "silent" << silent(97);
        QTest::newRow("silent CaliControl") << 48 << "silent" << silent(48);
        QTest::newRow("silent Watchdog") << 253 << "silent" << silent(253);
        // A garbled answer gets its own text after the same prefix.
        QTest::newRow("garbled Watchdog")
            << 253 << "garbled"
            << readFailure(253) + ": board 253 on SIMULATOR gave no answer that could be read";
        // The port going away is told once; the read adds no failure text of its own.
        const QString lost = "Connection to SIMULATOR lost: the simulated board hung up";
        QTest::newRow("ValveHeater2 gone after its serial number") << 97 << "hang-up" << lost;
        QTest::newRow("CaliControl gone after its serial number") << 48 << "hang-up" << lost;
        QTest::newRow("Watchdog gone after its serial number") << 253 << "hang-up" << lost;
        QTest::newRow("silent ValveHeater") << 16 << "silent" << silent(16);
        QTest::newRow("SensorInterface gone after its serial number") << 2 << "hang-up" << lost;
    }
    void failedReadWritesNoFile() {
        QFETCH(int, address);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        CliBench b;
        BoardFaults f;
        // Only the fault of the row is set; the others stay false or zero. corruptAt 3 garbles,
        // hangUpAfter 2 ends the connection after the serial number, as the row names say.
        f.silent = fault == "silent";
        f.corruptAt = fault == "garbled" ? 3 : 0;
        f.hangUpAfter = fault == "hang-up" ? 2 : 0;
        simulatorBus().setFaults(address, f);
        const test::CliRun r = CliBench::run(
            {"read", "--port", "SIMULATOR", "--board", number(address), "-o", b.path("out")});
        // Every failed read exits with 1 and leaves no output file behind, not even a partial one.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, message + '\n');
        QVERIFY(!QFile::exists(b.path("out")));
    }

    // A file that is not a whole parameter file of the board's family (another family's
    // file, known by its name or its size, among them): the loader's message, exit code 2,
    // nothing sent to the board and no script written.
    void filesThatDoNotLoad_data() {
        // "diff files" compares a good file of the family with the bad one, with no --board.
        QTest::addColumn<QString>("command"); // "diff" with --defaults; "diff files": two files
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("kind");    // short, missing, directory, DataSet.ssg, 14400 bytes
        QTest::addColumn<QString>("message"); // %1: the file's path
        // A short file is the defaults less their last byte: 14399 of 14400 bytes.
        QTest::newRow("write of a short data set file")
            << "write" << 97 << "short"
            << "Failed to read file %1\n14399 bytes, a whole parameter file has 14400";
        QTest::newRow("export of a missing ValveHeater file")
            << "export" << 16 << "missing"
            << "Failed to read file %1\nthe file does not exist";
        // Messages without %1 are compared exactly as given, with no path filled in.
        QTest::newRow("export of a short CaliControl file") << "export" << 48 << "short"
                                                            << "Read past end of file";
        QTest::newRow("write of a missing CaliControl file") << "write" << 48 << "missing"
                                                             << "No such file or directory";
        QTest::newRow("diff with a directory for a watchdog file")
            << "diff" << 253 << "directory"
            << "Failed to read file %1\nthe file cannot be read: it is a folder";
        // The data set text takes %2 for what the board takes; dataSetFile.arg("%1", text) fills
        // %1 with "%1" again and %2 with the text, so the path can still go in later.
        const QString dataSetFile =
            "Failed to read file %1\nDataSet.ssg is a SensorInterface2 parameter file (14400 "
            "bytes); this board takes a %2";
        QTest::newRow("write of a data set file to a SensorInterface board")
            << "write" << 3 << "DataSet.ssg"
            << dataSetFile.arg("%1", "SensorInterface parameter file (.sfg, 5136 bytes)");
        // Here the file has the board family's name, bad.wfg, but 14400 bytes, so it is known by
        // its size.
        QTest::newRow("write of a data set file named .wfg to a watchdog board")
            << "write" << 253 << "14400 bytes"
            << "Failed to read file %1\nbad.wfg is a SensorInterface2 parameter file (14400 "
               "bytes); this board takes a Watchdog parameter file (.wfg, 328 bytes)";
        QTest::newRow("export of a data set file for a ValveHeater board")
            << "export" << 16 << "DataSet.ssg"
            << dataSetFile.arg("%1", "ValveHeater parameter file (.vfg, 3600 bytes)");
        // This diff message has no %1 and is compared exactly.
        QTest::newRow("diff of a data set file with the CaliControl defaults")
            << "diff" << 48 << "DataSet.ssg"
            << "DataSet.ssg is a SensorInterface2 parameter file (14400 bytes); this board takes "
               "a CaliControl parameter file (.afg, 2216 bytes)";
        QTest::newRow("diff of two ValveHeater files, one a data set file by its size")
            << "diff files" << 16 << "14400 bytes"
            << "Failed to read file %1\nbad.vfg is a SensorInterface2 parameter file (14400 "
               "bytes); this board takes a ValveHeater parameter file (.vfg, 3600 bytes)";
    }
    void filesThatDoNotLoad() {
        QFETCH(QString, command);
        QFETCH(int, address);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        CliBench b;
        // The bad file's path; for "missing" nothing is made there.
        QString file = b.path(test::fileNameFor(address, "bad"));
        // A short file is written under the bad name; a directory is made with that name;
        // "DataSet.ssg" swaps in a file of that name holding the address-97 defaults; "14400
        // bytes" writes those defaults under the bad name.
        if (kind == "short")
            b.file(QFileInfo(file).fileName(), test::defaultsAt(address).chopped(1));
        else if (kind == "directory")
            QVERIFY(QDir(b.path({})).mkdir(QFileInfo(file).fileName()));
        else if (kind == "DataSet.ssg")
            file = b.file(kind, test::defaultsAt(97));
        else if (kind == "14400 bytes")
            b.file(QFileInfo(file).fileName(), test::defaultsAt(97));
        // The file comes after the board; only write gets a port, and only diff gets --defaults.
        QStringList args{command, "--board", number(address), file};
        if (command == "write")
            args << "--port"
                 << "SIMULATOR";
        if (command == "diff")
            args << "--defaults";
        // For "diff files" the arguments are rebuilt: a good file of the family first, then the
        // bad one.
        if (command == "diff files")
            args = QStringList{
                "diff", b.file(test::fileNameFor(address, "good"), test::defaultsAt(address)),
                file};
        // The log is cleared here so that the check below sees only this run's commands, and it
        // must see none.
        simulatorBus().clearCommandLog();
        const test::CliRun r = CliBench::run(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        // Where the message has %1 the bad file's path goes in; the whole of standard error is one
        // message and its newline.
        QCOMPARE(r.err, (message.contains("%1") ? message.arg(file) : message) + '\n');
        QVERIFY(simulatorBus().commandLog().isEmpty());
        // No script file named for the board's address is left in the folder.
        QVERIFY(!QFile::exists(b.path(scriptFileName(addressText(address)))));
    }

    // The field changed in a file, and on the board: diff names it between files, against the
    // defaults, and (where the board keeps the field) against the board as read now; a read of
    // the board gives the changed file back.
    void diffNamesTheChangedField_data() {
        // place and name pick the field, bytes is its new value, line is the one diff line
        // expected, and boardKeepsIt says whether the board can be compared.
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("boardKeepsIt");
        // 330.0f as a float changes the default 325.00 °C; the line shows place, name, left value
        // and right value, tab-separated.
        QTest::newRow("ValveHeater2")
            << 97 << "Set 1 Loop 0"
            << "Setpoint Temp" << bytesOf(330.0f)
            << "Set 1 Loop 0\tSetpoint Temp\t325.00 °C\t330.00 °C" << true;
        QTest::newRow("ValveHeater") << 16 << "Loop 28"
                                     << "Mode Cooling Temp" << bytesOf(31.5f)
                                     << "Loop 28\tMode Cooling Temp\t27.00 °C\t31.50 °C" << true;
        // A 32-bit integer field: averages from 1 to 4.
        QTest::newRow("SensorInterface")
            << 2 << "Entry 0 Chl 8"
            << "Averages" << bytesOf(qint32(4)) << "Entry 0 Chl 8\tAverages\t1\t4" << true;
        QTest::newRow("CaliControl") << 48 << "Loop 1"
                                     << "KP" << bytesOf(0.5f) << "Loop 1\tKP\t0.070\t0.500" << true;
        // The outputs are a command of their own, not part of the parameters on the board.
        QTest::newRow("Watchdog output")
            << 253 << ""
            << "Output 1 (Modem)" << QByteArray(1, '\1') << "-\tOutput 1 (Modem)\tno\tyes" << false;
    }
    void diffNamesTheChangedField() {
        QFETCH(int, address);
        QFETCH(QString, place);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        QFETCH(bool, boardKeepsIt);
        CliBench b;
        const QByteArray defaults = test::defaultsAt(address);
        // a is the defaults, changed is the defaults with that one field replaced.
        const QString a = b.file(test::fileNameFor(address, "a"), defaults);
        const QString changed = b.file(test::fileNameFor(address, "b"),
                                       test::withField(address, defaults, place, name, bytes));
        const QString board = number(address);

        // The same file twice, and the defaults against the defaults, give no output.
        QCOMPARE(CliBench::run({"diff", "--board", board, a, a}).out, QString());
        QCOMPARE(CliBench::run({"diff", "--board", board, "--defaults", a}).out, QString());
        test::CliRun r = CliBench::run({"diff", "--board", board, a, changed});
        // A difference makes exit code 1, with only the field's line on standard output.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, line + '\n');
        // Two files alone: the family from their names.
        QCOMPARE(CliBench::run({"diff", a, changed}).out, line + '\n');
        // The defaults on the left.
        r = CliBench::run({"diff", "--board", board, changed, "--defaults"});
        // With the defaults on the left there is still one line.
        QCOMPARE(r.out.count('\n'), 1);

        // Rows whose field the board does not keep end here.
        if (!boardKeepsIt)
            return;
        const QStringList port{"--port", "SIMULATOR", "--board", board};
        // After writing changed, the board read now differs from a in that field alone, once
        // serial number and revision lines are dropped, and does not differ from changed.
        QCOMPARE(CliBench::run(QStringList{"write"} + port + QStringList{changed}).code, 0);
        r = CliBench::run(QStringList{"diff"} + port + QStringList{a});
        QCOMPARE(r.err, QString());
        QCOMPARE(fieldLines(r.out), line + '\n');
        QCOMPARE(fieldLines(CliBench::run(QStringList{"diff"} + port + QStringList{changed}).out),
                 QString());
        // A read of the board gives back a file that diff finds equal to changed.
        const QString read = b.path(test::fileNameFor(address, "read"));
        QCOMPARE(CliBench::run(QStringList{"read"} + port + QStringList{"-o", read}).code, 0);
        QCOMPARE(CliBench::run({"diff", read, changed}).out, QString());
    }

    // A set read from a board and written again sends the bytes the board was written with.
    void readThenWriteSendsTheSameCommands_data() {
        QTest::addColumn<int>("address");
        QTest::newRow("SensorInterface2 family (ValveHeater2)") << 97;
        QTest::newRow("SensorInterface2 family (COControl)") << 68;
        QTest::newRow("ValveHeater") << 16;
        QTest::newRow("SensorInterface") << 2;
        QTest::newRow("CaliControl") << 48;
        QTest::newRow("Watchdog") << 253;
    }
    void readThenWriteSendsTheSameCommands() {
        QFETCH(int, address);
        CliBench b;
        const QStringList port{"--port", "SIMULATOR", "--board", number(address)};
        const QString defaults =
            b.file(test::fileNameFor(address, "defaults"), test::defaultsAt(address));
        // Writes a file with --no-verify on a cleared log and returns the commands sent to the
        // board, leaving out those with "F 00000 4" or "F 00004 4" in them; a failed write only
        // prints its error, and the lists are then compared.
        const auto written = [&](const QString& file) {
            simulatorBus().clearCommandLog();
            const test::CliRun r =
                CliBench::run(QStringList{"write"} + port + QStringList{"--no-verify", file});
            if (r.code != 0)
                qWarning() << r.err;
            QList<QByteArray> writes;
            for (const QByteArray& c : simulatorBus().commandsTo(address))
                if (!c.contains("F 00000 4") && !c.contains("F 00004 4"))
                    writes << c;
            return writes;
        };
        // The defaults are written, read back, and the read file written again: both writes must
        // send the same commands in the same order.
        const QList<QByteArray> first = written(defaults);
        const QString read = b.path(test::fileNameFor(address, "read"));
        QCOMPARE(CliBench::run(QStringList{"read"} + port + QStringList{"-o", read}).code, 0);
        QCOMPARE(written(read), first);
    }

    // What the board does not keep, a read takes from the defaults of the board's type, or
    // from the file --base names.
    void readTakesWhatTheBoardDoesNotKeepFromTheBase() {
        CliBench b;
        const QStringList valveBoard{"--port", "SIMULATOR", "--board", "16"};
        // The base differs from the defaults in HeatSet[3]'s name and in SOStr, set all false, and
        // is written to board 16.
        valve::ParameterSet valveBase = valve::ParameterSet::fromImage(test::defaultsAt(16));
        valveBase.HeatSet[3].Name = "Reaction Cell, site 4";
        valveBase.SOStr.fill(false);
        b.file("base.vfg", valveBase.toImage());
        QCOMPARE(CliBench::run(QStringList{"write"} + valveBoard + QStringList{"base.vfg"}).code,
                 0);
        // One byte, 0x2a, is put straight into the simulated memory, so the board now holds a
        // StepFast the base does not: 42.
        simulatorBus().writeMemory(16, 512 + 32 * 3 + 14, QByteArray(1, '\x2a')); // StepFast
        test::CliRun r = CliBench::run(QStringList{"read"} + valveBoard +
                                       QStringList{"--base", "base.vfg", "-o", "read.vfg"});
        QCOMPARE(r.code, 0);
        QFile file(b.path("read.vfg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With --base, the read equals the base except that StepFast, which comes from the board.
        valve::ParameterSet expected = valveBase;
        expected.HeatSet[3].StepFast = 42;
        QCOMPARE(valve::ParameterSet::fromImage(file.readAll()), expected);
        file.close();
        // Without --base the names are the defaults'.
        QCOMPARE(
            CliBench::run(QStringList{"read"} + valveBoard + QStringList{"-o", "read.vfg"}).code,
            0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Without --base the name comes back as the defaults' name, while StepFast still comes
        // from the board.
        const valve::ParameterSet plain = valve::ParameterSet::fromImage(file.readAll());
        QCOMPARE(plain.HeatSet[3].Name, QByteArray("Reaction Cell (NOx/2)"));
        QCOMPARE(plain.HeatSet[3].StepFast, 42);

        // The same for SensorInterface board 2: a base with a new analog name, written and read
        // back with --base, equals the base.
        sensor::ParameterSet sensorBase = sensor::ParameterSet::fromImage(test::defaultsAt(2));
        sensorBase.AnalogSet[2][0].Name = "CO Meas, site 4";
        b.file("base.sfg", sensorBase.toImage());
        const QStringList sensorBoard{"--port", "SIMULATOR", "--board", "2"};
        QCOMPARE(CliBench::run(QStringList{"write"} + sensorBoard + QStringList{"base.sfg"}).code,
                 0);
        r = CliBench::run(QStringList{"read"} + sensorBoard +
                          QStringList{"--base", "base.sfg", "-o", "read.sfg"});
        QCOMPARE(r.code, 0);
        QFile sensorFile(b.path("read.sfg"));
        QVERIFY(sensorFile.open(QIODevice::ReadOnly));
        QCOMPARE(sensor::ParameterSet::fromImage(sensorFile.readAll()), sensorBase);

        // A base that is no whole file of the family: its loader's message, nothing asked.
        b.file("short.vfg", "x");
        simulatorBus().clearCommandLog();
        r = CliBench::run(QStringList{"read"} + valveBoard + QStringList{"--base", "short.vfg"});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err,
                 "Failed to read file short.vfg\n1 bytes, a whole parameter file has 3600\n");
        QVERIFY(simulatorBus().commandLog().isEmpty());
    }

    void diffShowsDigitsWhereValuesLookTheSame() {
        CliBench b;
        const QByteArray defaults = test::defaultsAt(97);
        const QString a = b.file("a.ssg", defaults);
        // Only the sensor type changes, 100 to 101.
        const QString other = b.file(
            "b.ssg", test::withField(97, defaults, "Set 1 Loop 0", "Sensor", bytesOf(qint32(101))));
        const QStringList lines =
            CliBench::run({"diff", "--board", "97", a, other}).out.split('\n', Qt::SkipEmptyParts);
        // The sensor type, and the set-point and six borders the board now gets other digits of.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], "Set 1 Loop 0\tSensor\t100 Thermocouple\t101 Thermocouple 1000°");
        // The bracketed digits after each 325.00 °C are captured; they must differ though the
        // shown values are equal.
        const QRegularExpression setPoint(
            "^Set 1 Loop 0\tSetpoint Temp\t325.00 °C \\[(\\d+)\\]\t325.00 °C \\[(\\d+)\\]$");
        const QRegularExpressionMatch m = setPoint.match(lines.filter("Setpoint").value(0));
        QVERIFY2(m.hasMatch(), qPrintable(lines.join('\n')));
        QVERIFY(m.captured(1) != m.captured(2));
    }

    // The README's example: back up a board, change one field, write it back, see it.
    void backUpChangeWriteAndDiff() {
        CliBench b;
        const QStringList board{"--port", "SIMULATOR", "--board", "97"};
        // The board is read into backup.ssg, and the backup has the whole size of the family's
        // file.
        test::CliRun r =
            CliBench::run(QStringList{"read"} + board + QStringList{"-o", "backup.ssg"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "Serial number: S0970\nRevision: T\nSaved backup.ssg\n");
        QFile backup(b.path("backup.ssg"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        const QByteArray held = backup.readAll();
        QCOMPARE(held.size(), test::familyAt(97).file->size);

        // One field of the backup, Setpoint Temp of Set 1 Loop 0, is set to 50.0 and written to
        // the board.
        b.file("changed.ssg",
               test::withField(97, held, "Set 1 Loop 0", "Setpoint Temp", bytesOf(50.0f)));
        r = CliBench::run(QStringList{"write"} + board + QStringList{"changed.ssg"});
        QCOMPARE(r.code, 0);
        // The line diff prints between backup and changed; the board, after the write, must show
        // the same one line against the backup.
        const QString line = "Set 1 Loop 0\tSetpoint Temp\t0.00 %\t50.00 %\n";
        QCOMPARE(CliBench::run({"diff", "backup.ssg", "changed.ssg"}).out, line);
        // Diff against the board exits with 1 while a field differs, and the board against
        // changed.ssg prints nothing.
        r = CliBench::run(QStringList{"diff"} + board + QStringList{"backup.ssg"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, line);
        QCOMPARE(CliBench::run(QStringList{"diff"} + board + QStringList{"changed.ssg"}).out,
                 QString());
    }
};

// Runs the tests with no GUI application.
QTEST_GUILESS_MAIN(TestCliTransfers)
#include "tst_clitransfers.moc"
