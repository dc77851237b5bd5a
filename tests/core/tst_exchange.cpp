// The command exchange: acknowledgment and retries over a real pseudo-terminal, the trace
// windows of the families, and script mode.
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"
#include "link/tracelog.h"
#include "peerbench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using test::AnswerChunk;
using test::PeerBench;
using test::ScriptedPeer;

namespace {

// Peer answer function that returns no chunks whatever the command or its count, so the board
// never answers; passed by name where a silent board is wanted.
QList<AnswerChunk> silent(const QByteArray&, int) {
    return {};
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Every test runs in a fresh temporary folder, so script files written by a relative name,
    // such as Board_018.conf, land there and vanish with it.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    // Columns: the peer's reply, the 1-based attempt from which it replies, whether the command
    // counts as acknowledged, and how many trace lines and sent commands are expected.
    void acknowledgment_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("answeredFromAttempt");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("traceLines");
        // An acknowledgment is STX, "OK", ETX and two more characters; the first row shows that
        // any two characters, even "zz", pass.
        const QByteArray ok = QByteArray("\2OK\3") + "05";
        QTest::newRow("ok with any two characters") << QByteArray("\2OK\3zz") << 1 << true << 1;
        // Refused replies and silence all use the four attempts, giving four sends and four trace
        // lines.
        QTest::newRow("ok without STX is refused") << QByteArray("OK\3"
                                                                 "05")
                                                   << 1 << false << 4;
        QTest::newRow("a complete answer that is not ok") << QByteArray("\2NO\3"
                                                                        "05")
                                                          << 1 << false << 4;
        // With answeredFromAttempt 3, indexes 0 and 1 stay silent because index + 1 < 3, and index
        // 2 answers, so three commands go out; at 4 the last attempt still succeeds.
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
            // index counts every command the peer has received; only one command is sent here, so
            // it equals the attempt number minus one.
            if (index + 1 < answeredFromAttempt || answer.isEmpty())
                return {};
            return {{answer, 0}};
        });
        const QByteArray command = "CW018 F 02560 4 001 001 001 001\r";
        QCOMPARE(b.ex.sendAcknowledged(command), acknowledged);
        QCOMPARE(b.trace().size(), traceLines);
        QCOMPARE(b.peer.commands().size(), traceLines);
        for (const QByteArray& sent : b.peer.commands())
            QCOMPARE(sent, command);
        // The last trace line pairs the command with what the last attempt heard, which is an
        // empty "in: " part for a silent board.
        QCOMPARE(b.trace().last(), traceLine(command, answer));
        // Neither a refusal nor silence raises a message to the user.
        QVERIFY(b.observer.messages.isEmpty());
    }

    // In this family send() returns nothing and traces nothing while portOpen is false; afterwards
    // the trace holds two lines, the acknowledged exchange's and this send's.
    void sendRsHonoursThePortFlagInVariantA() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        b.ex.portOpen = false;
        QCOMPARE(b.ex.send("RL018\r"), QByteArray());
        QVERIFY(b.trace().isEmpty());
        // The acknowledged exchange does not look at the flag.
        QVERIFY(b.ex.sendAcknowledged("RL018\r"));
        QCOMPARE(b.peer.commands(), QList<QByteArray>{"RL018\r"});
        b.ex.portOpen = true;
        QCOMPARE(b.ex.send("RL018\r"), QByteArray("\2OK\3"
                                                  "05"));
        QCOMPARE(b.trace().size(), 2);
    }

    void sendRsVariantBSendsRegardless() {
        // With the SensorInterface profile the flag is ignored, and the trace begins with "RS232"
        // before the rendered exchange.
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); }, profiles::sensor);
        b.ex.portOpen = false;
        QCOMPARE(b.ex.send("SO002 00000011\r"), QByteArray("\2OK\3"
                                                           "05"));
        QCOMPARE(b.trace(), (QStringList{"RS232", "out: SO002 00000011<013> in: <002>OK<003>05"}));
    }

    void anAnswerInChunksIsCollected() {
        // The reply comes in three pieces with waits between them; they are joined into one reply,
        // so the first attempt is acknowledged and only one trace line is written.
        PeerBench b([](const QByteArray&, int) -> QList<AnswerChunk> {
            return {{"\2O", 0}, {"K\3", 40}, {"05", 40}};
        });
        QVERIFY(b.ex.sendAcknowledged("RL018\r"));
        QCOMPARE(b.trace().size(), 1);
    }

    void aClosedPortFailsInMoments() {
        SerialLink link;
        test::RecordingObserver observer(profiles::valve);
        link.setObserver(&observer);
        // The port name "none" opens without error but leaves the port closed and reports that
        // once.
        QVERIFY(link.open("none"));         // no port chosen: said once, the port stays closed
        Exchange ex(link, profiles::valve); // the family with the longest deadline
        QElapsedTimer t;
        t.start();
        QVERIFY(!ex.sendAcknowledged("CW018 F 00032 4 032 032 032 032\r"));
        // Even with the longest deadline, four attempts on a closed port must end in under 200 ms.
        QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(observer.trace().size(), 5); // "RS232" and four attempts, rolled
        QCOMPARE(observer.texts(), QStringList{"You need to choose a COM post first"});
        QCOMPARE(observer.messages[0].caption, QStringLiteral("Reply"));
    }

    void anAnswerIsNeverLeftForTheNextCommand() {
        // The SensorInterface family's deadline is 2 ms, less than the board needs: every
        // attempt still runs one receive window, so a late OK belongs to its own command.
        PeerBench b(
            [](const QByteArray&, int) -> QList<AnswerChunk> {
                return {{QByteArray("\2OK\3") + "05", 30}};
            },
            profiles::sensor);
        // Two sends for two commands shows each late OK was taken by its own command: no retry was
        // needed, and no stale reply was read as the second command's answer.
        QVERIFY(b.ex.sendAcknowledged("CW018 F 00032 4 032 032 032 032\r"));
        QVERIFY(b.ex.sendAcknowledged("CW018 F 00036 4 032 032 032 032\r"));
        QCOMPARE(b.peer.commands().size(), 2);
    }

    // traceLine writes "out: " and the sent bytes, then " in: " and the received bytes; CR, STX,
    // ETX and NUL appear as <013>, <002>, <003>, <000>; byte 14 stays as it is; byte 0xB0 is read
    // as Latin-1.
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
        QTest::newRow("zero and Latin-1") << QByteArray("x\0y", 3)
                                          << QByteArray("\xb0"
                                                        "C")
                                          << QString("out: x<000>y in: ") + QChar(0xB0) + "C";
    }
    void traceRendering() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, received);
        QFETCH(QString, line);
        QCOMPARE(traceLine(sent, received), line);
    }

    // Columns: family name, lines appended, lines kept, and the first line kept.
    void traceWindows_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("first");
        QTest::newRow("sensor2 keeps every line")
            << "SensorInterface2" << 30 << 30 << "out: c0 in: ";
        // Watchdog starts with a "MemoRS" line, so four exchanges make five lines; the fifth
        // pushes out "MemoRS" and c0 comes first.
        QTest::newRow("watchdog: 4 fit beside its first line") << "Watchdog" << 4 << 5 << "MemoRS";
        QTest::newRow("watchdog: the fifth drops the first")
            << "Watchdog" << 5 << 5 << "out: c0 in: ";
        // Seven exchanges in a window of five keep c2 to c6.
        QTest::newRow("sensor rolls at 5") << "SensorInterface" << 7 << 5 << "out: c2 in: ";
        QTest::newRow("valve rolls at 5") << "ValveHeater" << 4 << 5 << "RS232";
        // CaliControl's "MemoRS" plus ten exchanges fill eleven lines; at twelve exchanges c0 and
        // "MemoRS" are gone, leaving c1 to c11.
        QTest::newRow("cali keeps 11") << "CaliControl" << 10 << 11 << "MemoRS";
        QTest::newRow("cali rolls at 11") << "CaliControl" << 12 << 11 << "out: c1 in: ";
    }
    void traceWindows() {
        QFETCH(QString, family);
        QFETCH(int, exchanges);
        QFETCH(int, kept);
        QFETCH(QString, first);
        TraceLog log(test::profileNamed(family));
        for (int i = 0; i < exchanges; ++i)
            log.append(traceLine("c" + QByteArray::number(i), {}));
        QCOMPARE(log.lines().size(), kept);
        QCOMPARE(log.lines().first(), first);
        QCOMPARE(log.lines().last(), "out: c" + QString::number(exchanges - 1) + " in: ");
        // After clear() only the family's initial line remains, or nothing when that text is
        // empty.
        log.clear();
        QCOMPARE(log.lines().size(),
                 QString::fromLatin1(test::profileNamed(family).initialTrace).isEmpty() ? 0 : 1);
    }

    void scriptModeWritesLinesAndSendsNothing() {
        PeerBench b(silent);
        // The default bench address "018" gives the file name Board_018.conf.
        const QString file = scriptFileName(b.ex.addressText());
        QCOMPARE(file, QString("Board_018.conf"));
        // Each round first empties the file, so after two rounds only the second round's lines
        // remain.
        for (int round = 0; round < 2; ++round) {
            QString error;
            QVERIFY(resetScriptFile(file, &error));
            // When a file is given, sendAcknowledged writes the command with CR LF added instead
            // of sending it, and reports success.
            QVERIFY(b.ex.sendAcknowledged("CW018 F 02560 4 001 001 001 001\r", file));
            // A framed command keeps its STX, ETX and two trailing characters in the file.
            QVERIFY(b.ex.sendAcknowledged(framed("CW048 F 00100 4 001 002 003 004"), file));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Exported twice: only the second export is there.
        QCOMPARE(f.readAll(), QByteArray("CW018 F 02560 4 001 001 001 001\r\r\n"
                                         "\2CW048 F 00100 4 001 002 003 004\3"
                                         "4E\r\n"));
        QVERIFY(b.trace().isEmpty());
        QVERIFY(b.peer.commands().isEmpty());
    }

    void twoAddressesGiveTwoFiles() {
        SerialLink link;
        Exchange a(link, profiles::valve);
        Exchange c(link, profiles::sensor2);
        // Each exchange takes its address from the leading number of a catalog line, which gives
        // 018 and 081 here, and so writes to its own file on the shared link.
        a.setAddressFromLine("018 CO Valve Heater Board");
        c.setAddressFromLine("081 SensorInterface2 1 (NOx)");
        for (Exchange* ex : {&a, &c}) {
            const QString file = scriptFileName(ex->addressText());
            QString error;
            QVERIFY(resetScriptFile(file, &error));
            QVERIFY(ex->sendAcknowledged("RL" + ex->addressText() + '\r', file));
        }
        QFile f18("Board_018.conf"), f81("Board_081.conf");
        QVERIFY(f18.open(QIODevice::ReadOnly) && f81.open(QIODevice::ReadOnly));
        QCOMPARE(f18.readAll(), QByteArray("RL018\r\r\n"));
        QCOMPARE(f81.readAll(), QByteArray("RL081\r\r\n"));
    }

    void aFileErrorEndsTheExport() {
        SerialLink link;
        Exchange ex(link, profiles::sensor2);
        // A folder where the script should be cannot be written.
        QVERIFY(QDir().mkpath("Board_blocked.conf"));
        QString error;
        QVERIFY(!resetScriptFile("Board_blocked.conf", &error));
        QVERIFY(!error.isEmpty());
        // The exchange stops the export at the first failing line and keeps its reason.
        QVERIFY(!ex.sendAcknowledged("CW255 F 02560 4 001 001 001 001\r", "Board_blocked.conf"));
        // Once halted, the exchange refuses further writes and sends, so nothing reaches the board
        // while the export is broken.
        QVERIFY(ex.halted());
        const QString reason = ex.scriptError();
        QVERIFY(!reason.isEmpty());
        QVERIFY(!ex.sendAcknowledged("CW255 F 02564 4 001 001 001 001\r", "Board_blocked.conf"));
        QCOMPARE(ex.send("RL255\r"), QByteArray());
        // The transfer ends with the file system's text, not with the board's failure text.
        const Outcome outcome = ex.finish(true, QStringLiteral("fail writing to controller"));
        QVERIFY(outcome.failed());
        QCOMPARE(outcome.message.text, reason);
        // beginJob() clears the halt, so the next job starts fresh.
        ex.beginJob();
        QVERIFY(!ex.halted());
    }

    void aSilentBoardEndsTheJob() {
        PeerBench b(silent);
        int acknowledged = 0;
        for (int k = 0; k < 10; ++k)
            acknowledged += b.ex.sendAcknowledged(writeCommand("018", 512 + 4 * k, k, 0, 0, 0));
        QCOMPARE(acknowledged, 0);
        // Three commands with all their attempts, then nothing more, the closing one neither.
        QCOMPARE(b.peer.commands().size(), Exchange::SilentWindowLimit);
        QVERIFY(b.ex.boardSilent());
        QCOMPARE(b.ex.send("RL018\r"), QByteArray());
        QCOMPARE(b.peer.commands().size(), Exchange::SilentWindowLimit);
        // A silent board ends the job with the caller's failure text and raises no message of its
        // own.
        const Outcome outcome = b.ex.finish(true, QStringLiteral("fail writing to controller"));
        QCOMPARE(outcome.message.text, QStringLiteral("fail writing to controller"));
        QVERIFY(b.observer.messages.isEmpty());
        // The next job tries again.
        b.ex.beginJob();
        QVERIFY(!b.ex.halted());
    }

    void anAnswerNowAndThenKeepsTheJobGoing() {
        // Eleven silent windows, then an answer: the count starts again.
        PeerBench b([](const QByteArray&, int i) -> QList<AnswerChunk> {
            // i counts sends across the whole job: i = 11 answers the third command at its fourth
            // attempt, and i = 23 answers the sixth, so 6 × 4 = 24 sends and the silent count
            // never reaches its limit.
            return i % 12 == 11 ? test::okAnswer() : QList<AnswerChunk>{};
        });
        for (int k = 0; k < 6; ++k)
            b.ex.sendAcknowledged(writeCommand("018", 512 + 4 * k, k, 0, 0, 0));
        QVERIFY(!b.ex.halted());
        QCOMPARE(b.peer.commands().size(), 6 * 4);
    }

    void aPortGoneAwayEndsTheJobWithOneMessage() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        QVERIFY(b.ex.sendAcknowledged(writeCommand("018", 512, 1, 2, 3, 4)));
        b.peer.hangUp();
        bool fail = false;
        for (int k = 1; k < 10; ++k)
            fail = !b.ex.sendAcknowledged(writeCommand("018", 512 + 4 * k, k, 0, 0, 0)) || fail;
        QVERIFY(fail);
        QVERIFY(b.ex.portLostInJob());
        // Losing the port raises exactly one message, and it names the device path.
        QCOMPARE(b.observer.messages.size(), 1);
        QVERIFY2(b.observer.messages[0].text.contains(b.peer.slavePath()),
                 qPrintable(b.observer.messages[0].text));
        // The transfer fails without a second message of its own.
        const Outcome outcome = b.ex.finish(fail, QStringLiteral("fail writing to controller"));
        QVERIFY(outcome.failed());
        QVERIFY(outcome.message.isEmpty());
    }

    void aCancelledTransferSendsNothingMore() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        // The observer cancels after one finished step; done counts the steps it was told of.
        b.observer.cancelAfter = 1;
        QVERIFY(b.ex.sendAcknowledged("CW018 F 00512 4 001 002 003 004\r"));
        QCOMPARE(b.observer.done, 1);
        // After the cancel, acknowledged and plain sends both refuse without sending, so the peer
        // sees only the first command.
        QVERIFY(!b.ex.sendAcknowledged("CW018 F 00516 4 001 002 003 004\r"));
        QCOMPARE(b.ex.send("RL018\r"), QByteArray());
        QCOMPARE(b.peer.commands().size(), 1);
        QCOMPARE(b.observer.done, 1);
        QVERIFY(b.ex.finish(true, QStringLiteral("x")).wasCancelled());
    }
};

// The test runs without a GUI application object; the .moc include is needed because a Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
