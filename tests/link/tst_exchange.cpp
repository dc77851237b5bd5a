// The command exchange: acknowledgment and retries over a real pseudo-terminal, the trace
// windows of the families, and script mode.
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"
#include "peerbench.h"
#include "scripteddialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using test::AnswerChunk;
using test::PeerBench;
using test::ScriptedPeer;

namespace {

// Peer answer function that returns no chunks for any command, so the board never answers; script
// mode uses it to show that nothing reaches the peer.
QList<AnswerChunk> silent(const QByteArray&, int) {
    return {};
}

} // namespace

// Each test's dialogs land in m_dialogs.messages, so a test can count the messages a user would
// have seen.
class TestExchange : public QObject {
    Q_OBJECT
    test::ScriptedDialogs m_dialogs;
    // initTestCase makes this folder the working directory, so relative script names such as
    // Board_018.conf are created inside it and removed along with it.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }
    // Clearing before every test makes each message count cover only that test's own dialogs.
    void init() { m_dialogs.messages.clear(); }

    // traceLines is the number of attempts made. A refused or missing answer costs four attempts,
    // and only the leading STX, the OK and the ETX are checked, so "zz" passes where the two
    // trailing characters stand.
    void acknowledgment_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("answeredFromAttempt");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("traceLines");
        // The literal is split so that "\3" stays one byte; written as "\305" it would be read as
        // a single octal escape.
        const QByteArray ok = QByteArray("\2OK\3") + "05";
        QTest::newRow("ok with any two characters") << QByteArray("\2OK\3zz") << 1 << true << 1;
        QTest::newRow("ok without STX is refused") << QByteArray("OK\3"
                                                                 "05")
                                                   << 1 << false << 4;
        QTest::newRow("a complete answer that is not ok") << QByteArray("\2NO\3"
                                                                        "05")
                                                          << 1 << false << 4;
        QTest::newRow("answered at the third attempt") << ok << 3 << true << 3;
        QTest::newRow("answered at the fourth attempt") << ok << 4 << true << 4;
        QTest::newRow("silent board") << QByteArray() << 1 << false << 4;
    }
    void acknowledgment() {
        QFETCH(QByteArray, answer);
        QFETCH(int, answeredFromAttempt);
        QFETCH(bool, acknowledged);
        QFETCH(int, traceLines);
        PeerBench b([&](const QByteArray&, int index) -> QList<AnswerChunk> {
            // index counts attempts from zero. With answeredFromAttempt 3, indices 0 and 1 stay
            // silent and index 2 answers, giving three commands and three trace lines.
            if (index + 1 < answeredFromAttempt || answer.isEmpty())
                return {};
            return {{answer, 0}};
        });
        const QByteArray command = "CW018 F 02560 4 001 001 001 001\r";
        QCOMPARE(b.ex.SendRS_OK(command), acknowledged);
        QCOMPARE(b.ex.trace().size(), traceLines);
        QCOMPARE(b.peer.commands().size(), traceLines);
        // Every retry repeats the same command unchanged.
        for (const QByteArray& sent : b.peer.commands())
            QCOMPARE(sent, command);
        // The last trace line pairs the command with the final answer, which is empty for a silent
        // board.
        QCOMPARE(b.ex.trace().last(), Exchange::TraceLine(command, answer));
        // Even a failed acknowledgment shows no dialog.
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // For this profile SendRS returns nothing and traces nothing while RSIsOpen is false, while
    // SendRS_OK still sends. After the flag is set, the trace holds two lines, one for each sent
    // command.
    void sendRsHonoursThePortFlagInVariantA() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        b.ex.RSIsOpen = false;
        QCOMPARE(b.ex.SendRS("RL018\r"), QByteArray());
        QVERIFY(b.ex.trace().isEmpty());
        // The acknowledged exchange does not look at the flag.
        QVERIFY(b.ex.SendRS_OK("RL018\r"));
        QCOMPARE(b.peer.commands(), QList<QByteArray>{"RL018\r"});
        b.ex.RSIsOpen = true;
        QCOMPARE(b.ex.SendRS("RL018\r"), QByteArray("\2OK\3"
                                                    "05"));
        QCOMPARE(b.ex.trace().size(), 2);
    }

    // For VaskSensor, SendRS sends whatever the flag says, and the trace starts with an "RS232"
    // header before the first exchange line.
    void sendRsVariantBSendsRegardless() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); }, profiles::VaskSensor);
        b.ex.RSIsOpen = false;
        QCOMPARE(b.ex.SendRS("SO002 00000011\r"), QByteArray("\2OK\3"
                                                             "05"));
        QCOMPARE(b.ex.trace(),
                 (QStringList{"RS232", "out: SO002 00000011<013> in: <002>OK<003>05"}));
    }

    // The three pieces are joined into one answer, so the first attempt succeeds and leaves one
    // trace line.
    void anAnswerInChunksIsCollected() {
        PeerBench b([](const QByteArray&, int) -> QList<AnswerChunk> {
            return {{"\2O", 0}, {"K\3", 40}, {"05", 40}};
        });
        QVERIFY(b.ex.SendRS_OK("RL018\r"));
        QCOMPARE(b.ex.trace().size(), 1);
    }

    // With ActCom "none" there is no port, so each of the four attempts fails at once instead of
    // waiting out the profile's deadline; this is what keeps the time under 200 ms.
    void aClosedPortFailsInMoments() {
        TConf conf;
        conf.ActCom = "none";
        SerialLink link(conf);
        Exchange ex(link, profiles::VaskValve); // the family with the longest deadline
        QElapsedTimer t;
        t.start();
        QVERIFY(!ex.SendRS_OK("CW018 F 00032 4 032 032 032 032\r"));
        QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
        // Four attempts plus the header make exactly the five lines VaskValve keeps.
        QCOMPARE(ex.trace().size(), 5); // "RS232" and four attempts, rolled
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // Bytes 0, 2, 3 and 13 are shown as three-digit decimal codes in angle brackets, byte 14
    // passes through as itself, and bytes above 127 are read as Latin-1, so 0xB0 becomes U+00B0.
    void traceRendering_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QString>("line");
        QTest::newRow("serial number read, no answer")
            << QByteArray("CR018 F 00000 4\r") << QByteArray() << "out: CR018 F 00000 4<013> in: ";
        QTest::newRow("framing characters") << QByteArray("\2SP048\3")
                                            << QByteArray("\2OK\3"
                                                          "05")
                                            << "out: <002>SP048<003> in: <002>OK<003>05";
        QTest::newRow("code 14 is itself") << QByteArray("a\x0e") << QByteArray("\x0d")
                                           << QString("out: a") + QChar(14) + " in: <013>";
        // The explicit length keeps the embedded zero byte, which the plain C-string constructor
        // would stop at.
        QTest::newRow("zero and Latin-1") << QByteArray("x\0y", 3)
                                          << QByteArray("\xb0"
                                                        "C")
                                          << QString("out: x<000>y in: ") + QChar(0xB0) + "C";
    }
    void traceRendering() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, received);
        QFETCH(QString, line);
        QCOMPARE(Exchange::TraceLine(sent, received), line);
    }

    // Each family keeps its own trace window, a header line included. VaskSensor with 7 exchanges
    // c0 to c6 keeps c2 to c6. CaliSetup keeps its header plus ten lines, so its twelfth exchange
    // leaves c1 to c11.
    void traceWindows_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("first");
        QTest::newRow("sensor2 keeps every line") << "VaskSensor2" << 30 << 30 << "out: c0 in: ";
        QTest::newRow("watchdog: 4 fit beside its first line")
            << "BoardWatchdog" << 4 << 5 << "MemoRS";
        QTest::newRow("watchdog: the fifth drops the first")
            << "BoardWatchdog" << 5 << 5 << "out: c0 in: ";
        QTest::newRow("sensor rolls at 5") << "VaskSensor" << 7 << 5 << "out: c2 in: ";
        QTest::newRow("valve rolls at 5") << "VaskValve" << 4 << 5 << "RS232";
        QTest::newRow("cali keeps 11") << "CaliSetup" << 10 << 11 << "MemoRS";
        QTest::newRow("cali rolls at 11") << "CaliSetup" << 12 << 11 << "out: c1 in: ";
    }
    void traceWindows() {
        QFETCH(QString, family);
        QFETCH(int, exchanges);
        QFETCH(int, kept);
        QFETCH(QString, first);
        TConf conf;
        SerialLink link(conf);
        Exchange ex(link, test::profileNamed(family));
        // An empty answer renders as "out: cN in: ", which is the form the first and last checks
        // expect.
        for (int i = 0; i < exchanges; ++i)
            ex.MemoRSWrite("c" + QByteArray::number(i), {});
        QCOMPARE(ex.trace().size(), kept);
        QCOMPARE(ex.trace().first(), first);
        QCOMPARE(ex.trace().last(), "out: c" + QString::number(exchanges - 1) + " in: ");
    }

    // When SendRS_OK is given a file name, it appends the command to that file with "\r\n" instead
    // of sending it. Because WriteConfFile with true starts the file anew, each round replaces the
    // previous one.
    void scriptModeWritesLinesAndSendsNothing() {
        PeerBench b(silent);
        // The bench's address 018 gives the file name.
        const QString file = ScriptFileName(b.ex.AdressStr);
        QCOMPARE(file, QString("Board_018.conf"));
        for (int round = 0; round < 2; ++round) {
            QVERIFY(WriteConfFile({}, file, true));
            QVERIFY(b.ex.SendRS_OK("CW018 F 02560 4 001 001 001 001\r", file));
            // Framed wraps the command in STX and ETX and appends the two characters seen in the
            // expected file.
            QVERIFY(b.ex.SendRS_OK(Framed("CW048 F 00100 4 001 002 003 004"), file));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Exported twice: only the second export is there.
        QCOMPARE(f.readAll(), QByteArray("CW018 F 02560 4 001 001 001 001\r\r\n"
                                         "\2CW048 F 00100 4 001 002 003 004\3"
                                         "4E\r\n"));
        QVERIFY(b.ex.trace().isEmpty());
        QVERIFY(b.peer.commands().isEmpty());
    }

    // Two exchanges share one link, yet each takes its address from the first three digits of its
    // module name and writes to its own file.
    void twoAddressesGiveTwoFiles() {
        TConf conf;
        SerialLink link(conf);
        Exchange a(link, profiles::VaskValve);
        Exchange c(link, profiles::VaskSensor2);
        a.setAddressFromModulName("018 CO Valve Heater Board");
        c.setAddressFromModulName("081 SensorInterface2 1 (NOx)");
        for (Exchange* ex : {&a, &c}) {
            const QString file = ScriptFileName(ex->AdressStr);
            QVERIFY(WriteConfFile({}, file, true));
            QVERIFY(ex->SendRS_OK("RL" + ex->AdressStr + '\r', file));
        }
        QFile f18("Board_018.conf"), f81("Board_081.conf");
        QVERIFY(f18.open(QIODevice::ReadOnly) && f81.open(QIODevice::ReadOnly));
        QCOMPARE(f18.readAll(), QByteArray("RL018\r\r\n"));
        QCOMPARE(f81.readAll(), QByteArray("RL081\r\r\n"));
    }

    void aFileErrorEndsTheExport() {
        TConf conf;
        SerialLink link(conf);
        Exchange ex(link, profiles::VaskSensor2);
        // A folder where the script should be cannot be written.
        QVERIFY(QDir().mkpath("Board_blocked.conf"));
        QVERIFY(!WriteConfFile({}, "Board_blocked.conf", true));
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].icon, MessageIcon::Error);
        // The exchange stops the export at the first failing line, with one message.
        QVERIFY(!ex.SendRS_OK("CW255 F 02560 4 001 001 001 001\r", "Board_blocked.conf"));
        QVERIFY(ex.halted());
        // The second failing call adds no dialog, so the count of two is the WriteConfFile error
        // plus a single message from the exchange.
        QVERIFY(!ex.SendRS_OK("CW255 F 02564 4 001 001 001 001\r", "Board_blocked.conf"));
        QCOMPARE(m_dialogs.messages.size(), 2);
        // Resetting the transfer control clears the halted state.
        ex.setTransferControl(nullptr);
        QVERIFY(!ex.halted());
    }

    void aCancelledTransferSendsNothingMore() {
        // cancelled() is checked before anything is sent, and commandDone() counts each
        // acknowledged command.
        struct Control : TransferControl {
            bool stop = false;
            int done = 0;
            bool cancelled() const override { return stop; }
            void commandDone() override { ++done; }
        } control;
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        b.ex.setTransferControl(&control);
        QVERIFY(b.ex.SendRS_OK("CW018 F 00512 4 001 002 003 004\r"));
        QCOMPARE(control.done, 1);
        control.stop = true;
        QVERIFY(!b.ex.SendRS_OK("CW018 F 00516 4 001 002 003 004\r"));
        // Once the transfer is cancelled, both send paths return without sending, so the peer
        // still holds one command and done stays at 1.
        QCOMPARE(b.ex.SendRS("RL018\r"), QByteArray());
        QCOMPARE(b.peer.commands().size(), 1);
        QCOMPARE(control.done, 1);
        // control is a local object, so the exchange must stop pointing at it before the test
        // returns.
        b.ex.setTransferControl(nullptr);
    }
};

// The test runs without a GUI application object; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
