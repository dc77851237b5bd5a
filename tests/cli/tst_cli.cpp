// The command line of stelvar-cli: help for every command, usage errors and what a family
// lacks (exit code 2, nothing sent), the port and board lists, the serial number, the trace
// file, and progress only where standard error is a terminal.

#include "clibench.h"

#include <QFile>
#include <QRegularExpression>

using namespace stelvar;
using test::CliBench;

// Qt Test runs each private slot as a test, and a slot named with _data supplies its rows. Tests
// that build a CliBench get the default simulated bus and a temporary working folder for their own
// run. The help and list tests call the static run without one.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Each command is paired with one option that only its own help shows. ports and boards get an
    // empty option, and QString::contains("") is always true, so those rows check only the usage
    // line.
    void everyCommandHasItsHelp_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("option"); // one of its own
        QTest::newRow("ports") << "ports"
                               << "";
        QTest::newRow("boards") << "boards"
                                << "";
        QTest::newRow("read") << "read"
                              << "--output <FILE>";
        QTest::newRow("write") << "write"
                               << "--no-verify";
        QTest::newRow("export") << "export"
                                << "--output <SCRIPT>";
        QTest::newRow("diff") << "diff"
                              << "--defaults";
        QTest::newRow("sn") << "sn"
                            << "--rev <R>";
        QTest::newRow("scan") << "scan"
                              << "--all";
        QTest::newRow("backup") << "backup"
                                << "--output <DIR>";
        QTest::newRow("restore") << "restore"
                                 << "--include-replaced";
    }
    // A command's help must exit 0 and write only to standard output, and its first line must name
    // the command. The top-level help must also list the command.
    void everyCommandHasItsHelp() {
        QFETCH(QString, command);
        QFETCH(QString, option);
        const test::CliRun r = CliBench::run({command, "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("Usage: stelvar-cli " + command + " [options]"),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(option));
        QCOMPARE(r.err, QString());
        // The two spaces in front and the one after match the command as a whole word in the list,
        // so "read" is not found inside a longer name.
        QVERIFY(CliBench::run({"--help"}).out.contains("  " + command + " "));
    }

    // Only the first line of standard error is compared, so usage text may follow the message.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // the first line on standard error
        QTest::newRow("no command")
            << QStringList{} << "Usage: stelvar-cli COMMAND [options] [arguments]";
        QTest::newRow("unknown command")
            << QStringList{"flash"} << "stelvar-cli: unknown command \"flash\"";
        QTest::newRow("unknown option")
            << QStringList{"read", "--bord", "97"} << "Unknown option 'bord'.";
        QTest::newRow("no port") << QStringList{"read", "--board", "97"}
                                 << "stelvar-cli read needs --port";
        QTest::newRow("no board") << QStringList{"sn", "--port", "SIMULATOR"}
                                  << "stelvar-cli sn needs --board";
        // 300 lies outside 0..255, so it is refused as an address before any family is looked up.
        QTest::newRow("not an address")
            << QStringList{"sn", "--port", "SIMULATOR", "--board", "300"}
            << "--board needs a bus address 0..255, not \"300\"";
        // 64 is a catalog address, but its family is "-" (see the board list below). The address
        // is valid, yet no editor family serves it.
        QTest::newRow("an address no editor serves")
            << QStringList{"sn", "--port", "SIMULATOR", "--board", "64"}
            << "No editor family serves the address 064";
        QTest::newRow("write without a file")
            << QStringList{"write", "--port", "SIMULATOR", "--board", "97"}
            << "stelvar-cli write takes FILE";
        QTest::newRow("diff of one set")
            << QStringList{"diff", "--board", "97", "--defaults"}
            << "stelvar-cli diff compares two sets: two files, or one of a file, --port and "
               "--defaults with another";
        QTest::newRow("diff of files of no known family")
            << QStringList{"diff", "a.txt", "b.txt"}
            << "The family of a.txt and b.txt is not known from their names: give --board";
        // 16 is one past the last data set, 15.
        QTest::newRow("test write of a data set the boards do not have")
            << QStringList{"write", "--port", "SIMULATOR", "--board", "97", "f", "--test", "16"}
            << "--test needs a data set 0..15";
        QTest::newRow("revision without a serial number")
            << QStringList{"sn", "--port", "SIMULATOR", "--board", "97", "--rev", "B"}
            << "--rev goes with --set";
        QTest::newRow("scan without a port")
            << QStringList{"scan"} << "stelvar-cli scan needs --port";
        QTest::newRow("backup without a folder") << QStringList{"backup", "--port", "SIMULATOR"}
                                                 << "backup needs the folder to make: -o DIR";
        QTest::newRow("backup of boards not named by address")
            << QStringList{"backup", "--port", "SIMULATOR", "-o", "b", "--boards", "97,x"}
            << "--boards takes bus addresses 0..255, not \"x\"";
        QTest::newRow("restore without a backup")
            << QStringList{"restore", "--port", "SIMULATOR"} << "stelvar-cli restore takes DIR";
        QTest::newRow("scan of a named board") << QStringList{"scan", "--port", "SIMULATOR", "097"}
                                               << "stelvar-cli scan takes no arguments";
        // The brace is neither a letter nor a digit.
        QTest::newRow("serial number the board cannot read back")
            << QStringList{"sn", "--port", "SIMULATOR", "--board", "97", "--set", "12{4"}
            << "--set needs a serial number of letters and digits";
        // What the board cannot store is refused, not cut or guessed.
        const QStringList setSerial{"sn", "--port", "SIMULATOR", "--board", "97", "--set"};
        // Five characters is the limit, so "123456" is refused with its length, 6, rather than
        // cut.
        QTest::newRow("serial number of six characters")
            << setSerial + QStringList{"123456"}
            << "--set takes at most 5 characters, as the board stores them: \"123456\" has 6";
        // Each of these rows has a valid serial number, so the refusal comes from --rev alone. Two
        // letters, a small letter, a digit and an empty value are each quoted back.
        QTest::newRow("revision of two letters") << setSerial + QStringList{"12345", "--rev", "AB"}
                                                 << "--rev takes one letter A to Z, not \"AB\"";
        QTest::newRow("small revision letter") << setSerial + QStringList{"12345", "--rev", "c"}
                                               << "--rev takes one letter A to Z, not \"c\"";
        QTest::newRow("revision digit") << setSerial + QStringList{"12345", "--rev", "3"}
                                        << "--rev takes one letter A to Z, not \"3\"";
        QTest::newRow("empty revision") << setSerial + QStringList{"12345", "--rev", ""}
                                        << "--rev takes one letter A to Z, not \"\"";
    }
    // Exit code 2, empty standard output and an empty command log together show that the arguments
    // were refused before the bus was used.
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        CliBench b;
        const test::CliRun r = CliBench::run(arguments);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.section('\n', 0, 0), message);
        QCOMPARE(r.out, QString());
        QVERIFY(simulatorBus().commandLog().isEmpty());
    }

    // What a family does not have is refused as a whole, before anything is sent.
    void notSupportedYet_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList port{"--port", "SIMULATOR"};
        // v.vfg, w.wfg and s.sfg are written in the bench before the run, so the refusal cannot
        // come from a missing file.
        QTest::newRow("test write of a ValveHeater board")
            << port + QStringList{"write", "--board", "16", "v.vfg", "--test", "1"}
            << "The test write is not supported yet for ValveHeater boards";
        QTest::newRow("test write of a watchdog board")
            << port + QStringList{"write", "--board", "253", "w.wfg", "--test", "0"}
            << "The test write is not supported yet for Watchdog boards";
        QTest::newRow("revision of a SensorInterface board")
            << port + QStringList{"sn", "--board", "2", "--set", "1", "--rev", "A"}
            << "The revision is not supported yet for SensorInterface boards";
        // The board at 97 is of the SensorInterface2 family, and only its baud rate is refused.
        QTest::newRow("another baud rate")
            << port + QStringList{"read", "--board", "97", "--baud", "9600"}
            << "The baud rate 9600 is not supported yet for SensorInterface2 boards";
    }
    void notSupportedYet() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        CliBench b;
        // Files of the families' own defaults exist, so only what the family lacks can be refused.
        b.file("v.vfg", test::defaultsAt(16));
        b.file("w.wfg", test::defaultsAt(253));
        b.file("s.sfg", test::defaultsAt(2));
        // Each row starts with the two port arguments. Moving index 2 to the front turns
        // {"--port","SIMULATOR","write",...} into {"write","--port","SIMULATOR",...}.
        arguments.move(2, 0); // the command first
        const test::CliRun r = CliBench::run(arguments);
        QCOMPARE(r.code, 2);
        // Here the whole of standard error must be the message and its line break, with no usage
        // text after it.
        QCOMPARE(r.err, message + '\n');
        QVERIFY(simulatorBus().commandLog().isEmpty());
    }

    void portsAndBoards() {
        const test::CliRun ports = CliBench::run({"ports"});
        QCOMPARE(ports.code, 0);
        // The simulator is the last port listed. Its fields are separated by tabs, and the line
        // ends with a tab.
        QVERIFY(ports.out.endsWith("SIMULATOR\tsimulated board bus in this program\t\n"));
        const QStringList boards = CliBench::run({"boards"}).out.split('\n', Qt::SkipEmptyParts);
        // The board list has one line per chooser entry, except the "--- None ---" entry. The
        // lines run from address 000 to 253, and a board with no editor family shows "-".
        QCOMPARE(boards.size(), chooserEntries().size() - 1); // all but "--- None ---"
        QVERIFY(boards.contains("097 ValveHeater2 Board 1 (NOx)\tSensorInterface2"));
        QVERIFY(boards.contains("048 CaliControl Board 1\tCaliControl"));
        QVERIFY(boards.contains("064 WaterSens Board\t-"));
        QCOMPARE(boards.first(), "000 System Sensor Board\tSensorInterface");
        QCOMPARE(boards.last(), "253 Watchdog Board\tWatchdog");
    }

    // The in-program bus has a board at every catalog address; one is not in the catalog.
    void scanListsTheBoardsThatAnswer_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("lines");
        // The catalog holds 84 addresses, and the bench removes 253, so 83 boards answer. With
        // --all, 256 addresses are probed, and the board added at 200 makes 84.
        QTest::newRow("catalog") << QStringList{} << 83;
        QTest::newRow("every address") << QStringList{"--all"} << 84;
    }
    void scanListsTheBoardsThatAnswer() {
        QFETCH(QStringList, options);
        QFETCH(int, lines);
        CliBench b;
        // 200 is not a catalog address, so only the --all scan reaches it.
        simulatorBus().addBoard(200, "XY001", 'K');
        simulatorBus().removeBoard(253);
        const test::CliRun r = CliBench::run(
            QStringList{"scan", "--port", "SIMULATOR", "--trace", "scan.txt"} + options, true);
        QCOMPARE(r.code, 0);
        const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines);
        QCOMPARE(out.first(), "000\tSystem Sensor Board\tSensorInterface\tS0000\t-");
        QVERIFY(out.contains("097\tValveHeater2 Board 1 (NOx)\tSensorInterface2\tS0970\tT"));
        QVERIFY(out.contains("064\tWaterSens Board\t-\tS0640\tM"));
        // 252 comes last because the board at 253 was removed.
        QCOMPARE(out.last(), "252\tUniBase Board\tWatchdog\tS2520\tS");
        // The board at 200 is listed, marked as not in the catalog, only when options holds --all.
        QCOMPARE(out.contains("200\tnot in the catalog\t-\tXY001\tK"), !options.isEmpty());
        // Progress and the summary on a terminal; the trace holds every read.
        QVERIFY2(r.err.contains(QStringLiteral("\rScanning bus 100% (%1/%1)\n%2 boards found in ")
                                    .arg(options.isEmpty() ? 84 : 256)
                                    .arg(lines)),
                 qPrintable(r.err));
        QFile trace(b.path("scan.txt"));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        // The trace shows the read sent to 252 and the start of its answer.
        QVERIFY(trace.readAll().contains("out: CR252 F 00004 4<013> in: <002>CR252 F "));
        // Reads only.
        for (const LoggedCommand& c : simulatorBus().commandLog())
            QVERIFY2(c.text.startsWith("CR"), c.text.constData());
    }

    void serialNumberIsReadAndWritten_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("revisionLine"); // of the simulated board; "" without one
        // The CaliControl board at 48 reports a revision. The SensorInterface board at 2 reports
        // none, so no revision line is printed.
        QTest::newRow("CaliControl") << 48 << "Revision: W\n";
        QTest::newRow("SensorInterface, no revision") << 2 << "";
    }
    void serialNumberIsReadAndWritten() {
        QFETCH(int, address);
        QFETCH(QString, revisionLine);
        CliBench b;
        const QStringList board{"sn", "--port", "SIMULATOR", "--board", QString::number(address)};
        test::CliRun r = CliBench::run(board);
        QCOMPARE(r.code, 0);
        // With no --set, sn only reads the board's default serial number and any revision.
        QCOMPARE(r.out,
                 "Serial number: " + QString(SimBus::defaultSerial(address)) + '\n' + revisionLine);

        // Zeros in front, as the editor's field takes it; the board's revision is kept.
        r = CliBench::run(board + QStringList{"--set", "42"});
        QCOMPARE(r.code, 0);
        // The first six bytes of board memory hold the five-character serial number and then the
        // revision. "42" is stored as "00042" followed by the revision the board already had.
        QCOMPARE(simulatorBus().memory(address).left(6),
                 QByteArray("00042") + SimBus::defaultRevision(address));
        QCOMPARE(CliBench::run(board).out, "Serial number: 00042\n" + revisionLine);
        // Only a board with a revision can have it set, as the notSupportedYet rows show.
        if (!revisionLine.isEmpty()) {
            QCOMPARE(CliBench::run(board + QStringList{"--set", "S9876", "--rev", "Z"}).code, 0);
            QCOMPARE(CliBench::run(board).out, QString("Serial number: S9876\nRevision: Z\n"));
        }
    }

    void silentBoardFailsTheSerialNumber() {
        CliBench b;
        BoardFaults silent;
        silent.silent = true;
        // The board at 253 stays silent, so the read fails on the bus instead of in the arguments.
        simulatorBus().setFaults(253, silent);
        const test::CliRun r = CliBench::run({"sn", "--port", "SIMULATOR", "--board", "253"});
        // A board that does not answer gives exit code 1, kept apart from the 2 of a usage error.
        // Nothing reaches standard output.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err,
                 QString("Reading serial number failed: board 253 did not answer on SIMULATOR\n"));
        QCOMPARE(r.out, QString());
    }

    void portThatCannotBeOpened() {
        CliBench b;
        // A path that names no file is given as the port, so opening it fails with exit code 1.
        const test::CliRun r = CliBench::run({"sn", "--port", b.path("nothing"), "--board", "253"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("COMPort choosen" + b.path("nothing") + ' '), qPrintable(r.err));
    }

    // backup and restore: one line per board and the summary; a board cleared since is
    // written and read back, one that matches is only read, a replaced one is skipped unless
    // asked for; what cannot be done is refused before anything is sent.
    void backupAndRestore() {
        CliBench b;
        // The defaults are written to 97 first, so the backup holds a known image and the history
        // holds one write.
        const QString set = b.file(test::fileNameFor(97, "set"), test::defaultsAt(97));
        QCOMPARE(CliBench::run({"write", "--port", "SIMULATOR", "--board", "97", set}).code, 0);
        const QStringList port{"--port", "SIMULATOR"};
        // Without a board at 16, that address is reported as not found.
        simulatorBus().removeBoard(16);
        test::CliRun r =
            CliBench::run(QStringList{"backup", "-o", "rack", "--boards", "17,97,016"} + port);
        QCOMPARE(r.out, "016\tSystem Valve Heater Board\t-----\tnot found\n"
                        "017\tNOx Valve Heater Board\tS0170\tbacked up\n"
                        "097\tValveHeater2 Board 1 (NOx)\tS0970\tbacked up\n");
        // One board not found makes the backup exit with 1 even though the others were saved. The
        // summary goes to standard error.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("2 boards backed up, 1 not found; the backup is in %1\n")
                            .arg(QDir::toNativeSeparators(b.path("rack"))));
        // Each board's file is named from its address and serial number.
        QCOMPARE(QFile(b.path("rack/097_S0970.ssg")).size(), 14400);
        // The folder is not written over.
        r = CliBench::run(QStringList{"backup", "-o", "rack"} + port);
        // Refusing an existing folder is a usage error, exit code 2.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.endsWith("rack: it exists already\n"), qPrintable(r.err));

        // The command log is cleared before each restore, so memoryWritesTo sees only what that
        // restore sent.
        const auto restore = [&](const QStringList& more = {}) {
            simulatorBus().clearCommandLog();
            return CliBench::run(QStringList{"restore", "rack"} + port + more);
        };
        // Boards that already match are read but get no memory write.
        r = restore();
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "017\tNOx Valve Heater Board\tS0170\talready as in the backup\n"
                        "097\tValveHeater2 Board 1 (NOx)\tS0970\talready as in the backup\n"
                        "0 boards restored, 2 already matched, 0 failed\n");
        QCOMPARE(test::memoryWritesTo(97), QList<int>());

        // The board at 97 is added again with the same serial number and revision. The restore
        // below finds it no longer matching and writes it.
        const QByteArray held = simulatorBus().memory(97);
        simulatorBus().addBoard(97, SimBus::defaultSerial(97), SimBus::defaultRevision(97));
        r = restore();
        QCOMPARE(r.code, 0);
        // section('\n', 1) drops the first line, the one for 017, which still matches.
        QCOMPARE(r.out.section('\n', 1), "097\tValveHeater2 Board 1 (NOx)\tS0970\twritten and "
                                         "verified\n1 board restored, 1 already matched, 0 "
                                         "failed\n");
        QCOMPARE(simulatorBus().memory(97), held);
        // Two full writes are in the history: the one at the start of this test and this restore.
        QCOMPARE(CliBench::run({"history", "--board", "97"}).out.count("Write all\tsuccess"), 2);

        // A different serial number marks the board at 97 as replaced. By default it is skipped
        // without a single memory write.
        simulatorBus().addBoard(97, "N0001", 'T');
        r = restore({"--boards", "97"});
        QCOMPARE(r.out, "097\tValveHeater2 Board 1 (NOx)\tN0001\tskipped: serial number "
                        "differs\n0 boards restored, 0 already matched, 0 failed, 1 skipped\n");
        QCOMPARE(test::memoryWritesTo(97), QList<int>());
        r = restore({"--boards", "97", "--include-replaced"});
        QVERIFY2(r.out.startsWith("097\tValveHeater2 Board 1 (NOx)\tN0001\twritten and verified"),
                 qPrintable(r.out));
        // The first 8 bytes hold the board's own serial number (N0001) and revision, so only the
        // bytes after them are compared with the backup.
        QCOMPARE(simulatorBus().memory(97).mid(8), held.mid(8));

        // 16 was not found at backup time, so asking for it is refused with exit 2 before anything
        // is sent.
        r = restore({"--boards", "16"});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, "The backup holds no board at 016\n");
        QVERIFY(simulatorBus().commandLog().isEmpty());
        // A backup folder that does not exist is also a usage error.
        r = CliBench::run(QStringList{"restore", "nothing"} + port);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("No backup in %1: the folder does not exist\n")
                            .arg(QDir::toNativeSeparators(b.path("nothing"))));
        // Examples close the help of both.
        QVERIFY(CliBench::run({"restore", "--help"})
                    .out.contains(
                        "Examples:\n  stelvar-cli restore --port /dev/ttyUSB0 rack-2026-12-14\n"));
    }

    // The trace file holds every exchange, after its time, as the editor's trace shows it.
    void traceFile() {
        CliBench b;
        const test::CliRun r = CliBench::run({"read", "--port", "SIMULATOR", "--board", "253",
                                              "--trace", "trace.txt", "-o", "w.wfg"});
        QCOMPARE(r.code, 0);
        QFile trace(b.path("trace.txt"));
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = trace.readAll().split('\n');
        // The trace has 2 serial-number lines and 6 parameter lines, and the split after the final
        // line break adds one empty piece, which makes 9.
        QCOMPARE(lines.size(), 2 + 6 + 1); // serial number, parameters, the last line break
        // The time is hh:mm:ss.zzz, 12 characters, plus a space. That is why the lines are
        // compared from index 13.
        const QRegularExpression timed("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d out: ");
        QVERIFY(timed.match(QString(lines[0])).hasMatch());
        QCOMPARE(lines[0].mid(13),
                 QByteArray("out: CR253 F 00000 4<013> in: <002>CR253 F 083 050 053 051<003>4E"));
        // The third line is the first parameter read, at memory address 00048.
        QVERIFY(lines[2].mid(13).startsWith("out: CR253 F 00048 4<013> in: <002>CR253 F "));
    }

    void progressOnlyOnATerminal() {
        CliBench b;
        const QString file = b.file("w.wfg", test::defaultsAt(253));
        const QStringList write{"write", "--port", "SIMULATOR", "--board", "253", file};
        // With standard error not a terminal, a successful write prints nothing there.
        test::CliRun r = CliBench::run(write, false);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        r = CliBench::run(write, true);
        QCOMPARE(r.code, 0);
        // On a terminal, each phase ends at 100% with its step count: 7 writes, 6 read-backs and 2
        // serial-number reads.
        QVERIFY2(r.err.contains("\rWriting 100% (7/7)\n"), qPrintable(r.err));
        QVERIFY2(r.err.contains("\rReading back 100% (6/6)\n"), qPrintable(r.err));
        QVERIFY(r.err.contains("\rReading serial number 100% (2/2)\n"));
    }
};

// The test runs without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
