// The port "SIMULATOR": the program's own link and exchange talking to the in-process bus.

#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/profile.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simport.h"

#include <QElapsedTimer>
#include <QTest>

using namespace stelvar;

// Runs the program's own SerialLink and Exchange against simulated boards, with no hardware
// involved.
class TestSimPort : public QObject {
    Q_OBJECT

private slots:
    void serialNumberThroughTheLink();
    void pacedAnswerArrivesWithItsWireTime();
    void hangUpLosesThePortOnce();
};

void TestSimPort::serialNumberThroughTheLink() {
    test::RecordingObserver observer(profiles::sensor2);
    SerialLink link;
    link.setObserver(&observer);
    // This registers the shared in-process bus under the port name "SIMULATOR", so later opens by
    // that name reach it.
    addSimulatorPort(link);
    QVERIFY(link.portNames().contains(QStringLiteral("SIMULATOR")));
    QVERIFY(link.open(SimulatorPortName));
    Exchange ex(link, profiles::sensor2);
    ex.setAddress(81);
    // Set by hand because the link was opened here directly, not through a job.
    ex.portOpen = true;
    // The bus is shared by the whole process, so its log is cleared and commandsTo shows only this
    // test's commands.
    simulatorBus().clearCommandLog();

    char revision = '?';
    QCOMPARE(readSerialNumber(ex, revision).serial, QByteArray("S0810"));
    QCOMPARE(revision, 'D');
    // The serial number and revision take two 4-byte reads, at offsets 0 and 4.
    QCOMPARE(simulatorBus().commandsTo(81),
             (QList<QByteArray>{"CR081 F 00000 4\r", "CR081 F 00004 4\r"}));

    QVERIFY(writeSerialNumber(ex, "01234", 'B').ok());
    QCOMPARE(simulatorBus().memory(81).left(6), QByteArray("01234B"));
    QCOMPARE(readSerialNumber(ex, revision).serial, QByteArray("01234"));
    QCOMPARE(revision, 'B');
    // No message reached the observer throughout.
    QCOMPARE(observer.texts(), QStringList());
    // Puts board 81's default serial and revision back, since the shared bus outlives this test.
    simulatorBus().addBoard(81, SimBus::defaultSerial(81), SimBus::defaultRevision(81));
}

void TestSimPort::pacedAnswerArrivesWithItsWireTime() {
    // A bus of its own, so the pacing set here cannot affect any other test.
    SimBus bus;
    bus.populateDefault();
    bus.setWireBaud(1200); // 8.3 ms a byte: slow enough to see every byte wait its turn
    SimPort port(bus);
    QString error;
    QVERIFY(port.open(QString::fromLatin1(SimulatorPortName), &error));

    const QByteArray command = "CR017 F 00000 4\r";
    QElapsedTimer timer;
    timer.start();
    QVERIFY(port.write(command, &error));
    // Straight after the write nothing is waiting yet, because no answer byte can have crossed the
    // line.
    QCOMPARE(port.bytesWaiting(), 0);

    QVERIFY(port.waitForByte(5000));
    const qint64 firstIn = timer.nsecsElapsed();
    QByteArray answer;
    // Reads in bursts until the full answer is in. The loop stops early only if a 5 s wait finds
    // no byte.
    while (answer.size() < DataAnswerLength && port.waitForByte(5000)) {
        char c = 0;
        while (port.readByte(&c))
            answer += c;
    }
    const qint64 lastIn = timer.nsecsElapsed();

    QCOMPARE(answer, QByteArray("\x02"
                                "CR017 F 083 048 049 055\x03"
                                "4A"));
    // Never before the line could have carried the bytes; late only by a generous margin.
    QVERIFY(firstIn >= bus.wireTime(command.size() + 1).count());
    QVERIFY(lastIn >= bus.wireTime(command.size() + DataAnswerLength).count());
    // wireTime is compared with nanoseconds here, so 2'000'000'000 allows two seconds of lateness.
    QVERIFY(lastIn < bus.wireTime(command.size() + DataAnswerLength).count() + 2'000'000'000LL);
}

// hangUpAfter = 2 lets two writes through. The port factory gives each open a new SimPort on this
// bus.
void TestSimPort::hangUpLosesThePortOnce() {
    test::RecordingObserver observer(profiles::sensor2);
    SimBus bus;
    bus.populateDefault();
    BoardFaults faults;
    faults.hangUpAfter = 2;
    bus.setFaults(17, faults);
    SerialLink link;
    link.setObserver(&observer);
    link.setPortFactory([&bus](const QString&) { return std::make_unique<SimPort>(bus); });
    QVERIFY(link.open(SimulatorPortName));
    Exchange ex(link, profiles::sensor2);
    ex.setAddress(17);

    QList<bool> results;
    for (int k = 0; k < 5; ++k)
        results << ex.sendAcknowledged(writeCommand("017", 512 + 4 * k, k, 0, 0, 0));
    // The third write finds the line gone, and the fourth and fifth fail because the link has
    // closed.
    QCOMPARE(results, (QList<bool>{true, true, false, false, false}));
    QVERIFY(!link.isOpen());
    // Only one message is shown for all the failures, and it names the hang-up.
    QCOMPARE(observer.messages.size(), 1);
    QVERIFY2(observer.messages.first().text.contains("hung up"),
             qPrintable(observer.messages.first().text));

    // A port opened anew (by the next job, as an editor's next activation) finds the board
    // answering again.
    QVERIFY(link.open(SimulatorPortName));
    ex.beginJob();
    QVERIFY(ex.sendAcknowledged(writeCommand("017", 600, 9, 0, 0, 0)));
    // Writes 4 and 5 never reach the bus, and the write after reopening is heard again.
    QCOMPARE(bus.commandsTo(17), (QList<QByteArray>{writeCommand("017", 512, 0, 0, 0, 0),
                                                    writeCommand("017", 516, 1, 0, 0, 0),
                                                    writeCommand("017", 520, 2, 0, 0, 0),
                                                    writeCommand("017", 600, 9, 0, 0, 0)}));
}

QTEST_GUILESS_MAIN(TestSimPort)
#include "tst_simport.moc"
