// The stelvar-cli executable as a script runs it: "SIMULATOR" with no pseudo-terminal
// anywhere, stelvar-boardsim on a pseudo-terminal with a board that keeps one write wrongly
// (and the history that records it) and with a silent board, standard error quiet when it is
// no terminal, and the exit codes.

#include "boardsimprocess.h"
#include "catalog.h"
#include "families.h"
#include "recordfile.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace stelvar;

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result runCli(const QStringList& arguments, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    // The service history of the program's writes goes to the test's folder, not the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(STELVAR_CLI), arguments);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString watchdogDefaults(const QTemporaryDir& dir) {
    const QString path = dir.filePath("watchdog.wfg");
    const FamilyDescriptor& d = *familyDescriptor(Family::Watchdog);
    if (!writeFileAtomically(path, d.defaults(boardForAddress(253))))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestCliProcess : public QObject {
    Q_OBJECT

private slots:
    void simulatorNeedsNoPseudoTerminal() {
        QTemporaryDir dir;
        const Result r =
            runCli({"read", "--port", "SIMULATOR", "--board", "253", "-o", "w.wfg"}, dir.path());
        QCOMPARE(r.err, QString()); // no progress: standard error is a pipe
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("Serial number: S2530\nRevision: T\nSaved w.wfg\n"));
        QCOMPARE(QFileInfo(dir.filePath("w.wfg")).size(), 328);
    }

    void boardThatKeepsOneWriteWronglyOverAPseudoTerminal() {
        test::BoardSimProcess sim({"--misstore", "253:4"});
        if (!sim.ok())
            QSKIP("stelvar-boardsim is not available here");
        QTemporaryDir dir;
        const QString file = watchdogDefaults(dir);
        Result r =
            runCli({"write", "--port", sim.devicePath(), "--board", "253", file}, dir.path());
        QCOMPARE(r.code, 1);
        // The fourth write of the watchdog's is the averages of inputs 5-8, at 52.
        QVERIFY2(r.out.contains("\nBlock 00052: written 010 010 001 001, read 011 010 001 001\n"),
                 qPrintable(r.out));
        QCOMPARE(r.err, QString("Read-back failed: 1 of 6 written blocks differ from what was "
                                "written\n"));
        // The service history calls that write what it was: a failure, with that message.
        const QStringList record =
            runCli({"history", "--board", "253"}, dir.path()).out.section('\n', 0, 0).split('\t');
        QCOMPARE(record.mid(1, 3),
                 (QStringList{"Write all", "failure",
                              "Read-back failed: 1 of 6 written blocks differ from what was "
                              "written"}));
        // The other watchdog board on the line keeps what it is given.
        r = runCli({"write", "--port", sim.devicePath(), "--board", "252", file}, dir.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
    }

    // A script goes over many boards and ports: a silent board is named with its port.
    void silentBoardIsNamedWithItsPort() {
        test::BoardSimProcess sim({"--silent", "97"});
        if (!sim.ok())
            QSKIP("stelvar-boardsim is not available here");
        QTemporaryDir dir;
        const Result r = runCli({"sn", "--port", sim.devicePath(), "--board", "97"}, dir.path());
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "Reading serial number failed: board 097 did not answer on " +
                            sim.devicePath() + '\n');
    }

    void scanOverAPseudoTerminal_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // %1: the device
        QTest::newRow("three boards")
            << QStringList{"--boards", "17,97,253", "--serial", "97:12345:B"} << 0
            << "017\tNOx Valve Heater Board\tValveHeater\tS0170\tR\n"
               "097\tValveHeater2 Board 1 (NOx)\tSensorInterface2\t12345\tB\n"
               "253\tWatchdog Board\tWatchdog\tS2530\tT\n"
            << "";
        QTest::newRow("silent bus") << QStringList{"--boards", "17", "--silent", "17"} << 1 << ""
                                    << "No board answered\n";
        // The board's second read finds the port gone: told once.
        QTest::newRow("hang-up") << QStringList{"--boards", "17,97", "--hangup-after", "97:1"} << 1
                                 << ""
                                 << "Connection to %1 lost: ";
    }
    void scanOverAPseudoTerminal() {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        test::BoardSimProcess sim(options);
        if (!sim.ok())
            QSKIP("stelvar-boardsim is not available here");
        QTemporaryDir dir;
        const Result r = runCli({"scan", "--port", sim.devicePath()}, dir.path());
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        const QString expectedErr = err.arg(sim.devicePath());
        if (expectedErr.endsWith('\n') || expectedErr.isEmpty())
            QCOMPARE(r.err, expectedErr);
        else
            QVERIFY2(r.err.startsWith(expectedErr) && r.err.count('\n') == 1, qPrintable(r.err));
    }

    // Ctrl+C stops the scan before its next address.
    void scanStopsAtCtrlC() {
        QTemporaryDir dir;
        const QString log = dir.filePath("commands.log");
        test::BoardSimProcess sim({"--boards", "17", "--silent", "17", "--log", log});
        if (!sim.ok())
            QSKIP("stelvar-boardsim is not available here");
        QProcess cli;
        cli.start(QStringLiteral(STELVAR_CLI), {"scan", "--port", sim.devicePath()});
        QVERIFY(cli.waitForStarted());
        const auto commands = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(commands() >= 5, 20000);
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString("Scan cancelled.\n"));
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        // It stopped in its first pass, which asks each of the 84 addresses once.
        const qsizetype heard = commands();
        QVERIFY2(heard < 84, qPrintable(QString::number(heard)));
    }

    // A restore from a backup that is not whole sends nothing to any board: the simulator's
    // log stays empty.
    void restoreOfADamagedBackupSendsNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message"); // the end of the one line on standard error
        QTest::newRow("instrument.json damaged")
            << "instrument.json"
            << "instrument.json is damaged: illegal value at character 1";
        QTest::newRow("board file missing") << "253_S2530.wfg"
                                            << "253_S2530.wfg is missing";
    }
    void restoreOfADamagedBackupSendsNothing() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Result made =
            runCli({"backup", "--port", "SIMULATOR", "--boards", "253", "-o", "b"}, dir.path());
        QCOMPARE(made.code, 0);
        const QString path = dir.filePath("b/" + file);
        QVERIFY(QFile::remove(path));
        if (file == QLatin1String("instrument.json"))
            QVERIFY(writeFileAtomically(path, "x{"));
        const QString log = dir.filePath("commands.log");
        test::BoardSimProcess sim({"--boards", "253", "--log", log});
        if (!sim.ok())
            QSKIP("stelvar-boardsim is not available here");
        const Result r = runCli({"restore", "--port", sim.devicePath(), "b"}, dir.path());
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.endsWith(message + '\n') && r.err.count('\n') == 1, qPrintable(r.err));
        sim.stop();
        QCOMPARE(QFileInfo(log).size(), 0);
    }

    void exitCodes() {
        QTemporaryDir dir;
        QCOMPARE(runCli({"read", "--help"}, dir.path()).code, 0);
        QCOMPARE(runCli({"read", "--board", "253"}, dir.path()).code, 2);
        QCOMPARE(
            runCli({"write", "--port", "SIMULATOR", "--board", "253", "missing.wfg"}, dir.path())
                .code,
            2);
        const Result r =
            runCli({"sn", "--port", dir.filePath("no-such-port"), "--board", "253"}, dir.path());
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.startsWith("COMPort choosen"));
    }
};

QTEST_GUILESS_MAIN(TestCliProcess)
#include "tst_cliprocess.moc"
