// stelvar-boardsim over a real pseudo-terminal, driven by the program's own serial link and
// exchange: what each fault does to an acknowledged write, hang-ups, reopening the device,
// and the memory and log files.

#include "boardsimprocess.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/profile.h"
#include "link/seriallink.h"
#include "recordingobserver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace stelvar;
using test::BoardSimProcess;

namespace {

// The program's side of the line: a link on the simulator's device and an exchange with
// the SensorInterface2 family's parameters (four attempts, every trace line kept).
struct Client {
    // The device path is kept as local 8-bit bytes because that is what link.open() takes.
    explicit Client(const QString& device)
        : device(device.toLocal8Bit()), ex(link, profiles::sensor2) {
        link.setObserver(&observer);
        ex.setAddress(17);
    }
    // The exchange relies on portOpen, so open() stores the link's result there before returning
    // it.
    bool open() { return ex.portOpen = link.open(device); }

    QByteArray device;
    SerialLink link;
    test::RecordingObserver observer{profiles::sensor2};
    Exchange ex;
};

} // namespace

class TestBoardSim : public QObject {
    Q_OBJECT

private slots:
    void faultsSeenBySendRsOk_data();
    void faultsSeenBySendRsOk();
    void hangUpEndsARunQuickly();
    void deviceSurvivesReopening_data();
    void deviceSurvivesReopening();
    void memoriesAndCommandLogFiles();
    void boardsOfTheirOwnSerialNumbers();
    void badOptionsRefuseToStart_data();
    void badOptionsRefuseToStart();
};

void TestBoardSim::faultsSeenBySendRsOk_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("calls");       // the same write, this often
    QTest::addColumn<QString>("results"); // one T or F a call
    QTest::addColumn<int>("traceLines");
    QTest::addColumn<QString>("lastAnswer"); // as the trace renders it

    // The reply as the trace renders it: control byte 2, OK, control byte 3, then a two-character
    // block check.
    const QString ok = "<002>OK<003>05";
    QTest::newRow("no fault") << QStringList{} << 1 << "T" << 1 << ok;
    // Each attempt leaves a trace line. The board answers from its third attempt, so one call
    // takes three lines.
    QTest::newRow("answer on the third attempt")
        << QStringList{"--from-attempt", "17:3"} << 1 << "T" << 3 << ok;
    QTest::newRow("attempts count anew after an answer")
        << QStringList{"--from-attempt", "17:2"} << 2 << "TT" << 4 << ok;
    // Only every second command needs three attempts: 1 + 3 = 4 lines for the two calls.
    QTest::newRow("only every second command needs three attempts")
        << QStringList{"--from-attempt", "17:3:2"} << 2 << "TT" << 4 << ok;
    // The exchange gives up after its four attempts, which gives four lines and an empty answer.
    QTest::newRow("silent") << QStringList{"--silent", "17"} << 1 << "F" << 4 << "";
    QTest::newRow("silent range taking in the board")
        << QStringList{"--silent", "16-18"} << 1 << "F" << 4 << "";
    QTest::newRow("silence elsewhere") << QStringList{"--silent", "18"} << 1 << "T" << 1 << ok;
    // The second call loses its first answer and retries once: 1 + 2 = 3 lines.
    QTest::newRow("every second answer lost")
        << QStringList{"--drop-every", "17:2"} << 2 << "TT" << 3 << ok;
    // Character 1 is the reply's first byte. A reply spoiled there is never accepted, so all four
    // attempts are spent.
    QTest::newRow("corrupted STX")
        << QStringList{"--corrupt", "17:1"} << 1 << "F" << 4 << "BOK<003>05";
    // Character 6 falls in the block check, and the reply is still taken.
    QTest::newRow("corrupted block check is not looked at")
        << QStringList{"--corrupt", "17:6"} << 1 << "T" << 1 << "<002>OK<003>0u";
    // The second call has its first answer corrupted and gets a good one on retry: 1 + 2 = 3
    // lines.
    QTest::newRow("every second answer corrupted")
        << QStringList{"--corrupt", "17:2:2"} << 2 << "TT" << 3 << ok;
    QTest::newRow("late answer inside the receive window")
        << QStringList{"--late", "17:150"} << 1 << "T" << 1 << ok;
    // The two replies arrive back to back, and the pair is still accepted at the first attempt.
    QTest::newRow("two answers at once are no complete answer, but start with OK")
        << QStringList{"--twice", "17"} << 1 << "T" << 1 << ok + ok;
    QTest::newRow("an answer held back comes in front of the next one: the last is taken")
        << QStringList{"--stale", "17:2"} << 2 << "TT" << 3 << ok;
    QTest::newRow("answer in delayed pieces")
        << QStringList{"--split", "17:2:40"} << 1 << "T" << 1 << ok;
    QTest::newRow("garbage in front of a whole answer is passed over")
        << QStringList{"--garbage", "17:xy"} << 1 << "T" << 1 << "xy" + ok;
    QTest::newRow("paced at 38400 baud") << QStringList{"--pace"} << 1 << "T" << 1 << ok;
}

// Each call sends the same four-byte write to block 512 of board 17 and adds T or F for its
// result.
void TestBoardSim::faultsSeenBySendRsOk() {
    QFETCH(QStringList, options);
    QFETCH(int, calls);
    QFETCH(QString, results);
    QFETCH(int, traceLines);
    QFETCH(QString, lastAnswer);

    BoardSimProcess sim(options);
    QVERIFY(sim.ok());
    Client client(sim.devicePath());
    QVERIFY(client.open());

    QString got;
    for (int i = 0; i < calls; ++i)
        got += client.ex.sendAcknowledged(writeCommand("017", 512, 1, 2, 3, 4)) ? 'T' : 'F';
    QCOMPARE(got, results);
    const QStringList& trace = client.observer.trace();
    QCOMPARE(trace.size(), traceLines);
    QCOMPARE(trace.last(), "out: CW017 F 00512 4 001 002 003 004<013> in: " + lastAnswer);
    // None of these faults may raise a message to the user.
    QCOMPARE(client.observer.texts(), QStringList());
}

// The simulator hangs up after five commands on board 17. The remaining 15 writes must fail
// quickly instead of waiting out every attempt.
void TestBoardSim::hangUpEndsARunQuickly() {
    BoardSimProcess sim({"--hangup-after", "17:5"});
    QVERIFY(sim.ok());
    Client client(sim.devicePath());
    QVERIFY(client.open());

    QElapsedTimer timer;
    timer.start();
    QString got;
    for (int k = 0; k < 20; ++k)
        got += client.ex.sendAcknowledged(writeCommand("017", 512 + 4 * k, k, 0, 0, 0)) ? 'T' : 'F';
    // Fifteen writes to a silent board would take four receive windows each.
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(got, QString(5, 'T') + QString(15, 'F'));
    // After the hang-up the link is closed, and one message names the device.
    QVERIFY(!client.link.isOpen());
    QCOMPARE(client.observer.messages.size(), 1);
    QVERIFY2(client.observer.messages.first().text.contains(sim.devicePath()),
             qPrintable(client.observer.messages.first().text));

    QVERIFY(sim.waitForExit(10000));
    // The simulator ends on its own after the hang-up, and its output names the board that hung
    // up.
    QVERIFY2(sim.stop().contains("017 hung up"), "the simulator says which board hung up");
}

void TestBoardSim::deviceSurvivesReopening_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("unpaced") << QStringList{};
    QTest::newRow("paced") << QStringList{"--pace"};
}

void TestBoardSim::deviceSurvivesReopening() {
    QFETCH(QStringList, options);
    BoardSimProcess sim(options);
    QVERIFY(sim.ok());
    Client client(sim.devicePath());
    // Three rounds of open, read, close. Each round costs two commands, which matches "stopped
    // after 6 commands" at the end.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(client.open());
        char revision = '?';
        QCOMPARE(readSerialNumber(client.ex, revision).serial, QByteArray("S0170"));
        QCOMPARE(revision, 'R');
        client.link.close();
        // While nobody has the device open, the simulator must neither fail nor spin.
        QTest::qWait(100);
    }
    QCOMPARE(client.observer.texts(), QStringList());
    QVERIFY(sim.stop().contains("stopped after 6 commands"));
}

void TestBoardSim::memoriesAndCommandLogFiles() {
    QTemporaryDir dir;
    const QString memories = dir.filePath("memories.txt");
    const QString log = dir.filePath("commands.log");
    {
        // The block ends this simulator and its client before the log is read and the saved
        // memories are loaded again below.
        BoardSimProcess sim({"--save", memories, "--log", log});
        QVERIFY(sim.ok());
        Client client(sim.devicePath());
        QVERIFY(client.open());
        QVERIFY(client.ex.sendAcknowledged(writeCommand("017", 512, 1, 2, 3, 4)));
        // 310 does not fit in a byte. The simulator keeps 310 − 256 = 54 and logs a warning.
        QVERIFY(client.ex.sendAcknowledged("CW017 F 00516 4 310 000 000 000\r"));
        // There is no board at 7, so the reply is empty.
        QVERIFY(client.ex.send("CR007 F 00000 4\r").isEmpty());
        client.link.close();
        QVERIFY(sim.stop().contains("017 warning: field 310 is outside 0..255, kept as 054"));
    }
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    // The second entry is two adjacent string literals joined into one line. The trailing "" comes
    // from the log's final newline.
    QCOMPARE(logFile.readAll().split('\n'),
             (QList<QByteArray>{
                 "017 out: CW017 F 00512 4 001 002 003 004<013> in: <002>OK<003>05",
                 "017 out: CW017 F 00516 4 310 000 000 000<013> in: <002>OK<003>05"
                 "  warning: field 310 is outside 0..255, kept as 054",
                 "007 out: CR007 F 00000 4<013> in:   no answer: no board at this address", ""}));

    // A fresh simulator loads the saved memories with only board 17. The eight values read back
    // are the two writes above: 1, 2, 3, 4 and then 54, 0, 0, 0.
    BoardSimProcess sim({"--load", memories, "--boards", "17"});
    QVERIFY(sim.ok());
    Client client(sim.devicePath());
    QVERIFY(client.open());
    QVector<qint32> values;
    QVERIFY(readBlocks(client.ex, 512, 8, values));
    QCOMPARE(values, (QVector<qint32>{1, 2, 3, 4, 54, 0, 0, 0}));
    client.ex.setAddress(18); // saved, but not on this bus
    QVERIFY(client.ex.send("CR018 F 00000 4\r").isEmpty());
    QCOMPARE(client.observer.texts(), QStringList());
}

void TestBoardSim::boardsOfTheirOwnSerialNumbers() {
    BoardSimProcess sim({"--boards", "2,17,97", "--serial", "97:12345:B", "--serial", "2:77"});
    QVERIFY(sim.ok());
    // Each read uses a link and exchange of its own with the given family's profile, so the boards
    // are asked under different profiles.
    const auto read = [&](int address, const ExchangeProfile& profile) {
        SerialLink link;
        Exchange ex(link, profile);
        ex.setAddress(address);
        ex.portOpen = link.open(sim.devicePath().toLocal8Bit());
        char revision = '-';
        const QByteArray serial = readSerialNumber(ex, revision).serial;
        return serial + '/' + revision;
    };
    QCOMPARE(read(97, profiles::sensor2), QByteArray("12345/B"));
    QCOMPARE(read(17, profiles::valve), QByteArray("S0170/R")); // the default
    // A serial shorter than five characters comes back padded with spaces. With no revision given,
    // the caller's '-' stays.
    QCOMPARE(read(2, profiles::sensor), QByteArray("77   /-")); // no revision on the board
    // With no board at 18, the result holds only dashes.
    QCOMPARE(read(18, profiles::valve), QByteArray("-----/-")); // not on this bus
}

void TestBoardSim::badOptionsRefuseToStart_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("fault for an empty address") << QStringList{"--silent", "7"} << "no board";
    QTest::newRow("attempt missing") << QStringList{"--from-attempt", "17"} << "--from-attempt";
    QTest::newRow("character 0") << QStringList{"--corrupt", "17:0"} << "--corrupt";
    QTest::newRow("address beyond 255") << QStringList{"--boards", "17,300"} << "--boards";
    QTest::newRow("serial number of six characters")
        << QStringList{"--serial", "17:123456"} << "--serial";
    QTest::newRow("revision of two letters") << QStringList{"--serial", "17:1:AB"} << "--serial";
    QTest::newRow("serial number for an empty address")
        << QStringList{"--boards", "17", "--serial", "18:1"} << "no board";
    QTest::newRow("memory file missing")
        << QStringList{"--load", "/nonexistent/memories.txt"} << "cannot load";
}

// The simulator must fail to start, and what it printed must contain the expected complaint.
void TestBoardSim::badOptionsRefuseToStart() {
    QFETCH(QStringList, options);
    QFETCH(QString, complaint);
    BoardSimProcess sim(options);
    QVERIFY(!sim.ok());
    const QString printed = sim.stop();
    QVERIFY2(printed.contains(complaint), qPrintable(printed));
}

QTEST_GUILESS_MAIN(TestBoardSim)
#include "tst_boardsim.moc"
