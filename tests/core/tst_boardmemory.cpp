// Board memory, serial number and revision over a real pseudo-terminal.
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "peerbench.h"

#include <QtTest>

using namespace stelvar;
using test::AnswerChunk;
using test::dataAnswer;
using test::PeerBench;
using test::ScriptedPeer;

namespace {

// A board whose serial-number bytes are the given eight values.
ScriptedPeer::Responder memory(QList<int> bytes) {
    // The second argument is ignored. Only the two serial-number reads get an answer, each
    // carrying four of the eight bytes; any other command gets an empty list of answer chunks.
    return [bytes](const QByteArray& command, int) -> QList<AnswerChunk> {
        if (command.startsWith("CR018 F 00000 4"))
            return {{dataAnswer(bytes[0], bytes[1], bytes[2], bytes[3]), 0}};
        if (command.startsWith("CR018 F 00004 4"))
            return {{dataAnswer(bytes[4], bytes[5], bytes[6], bytes[7]), 0}};
        return {};
    };
}

} // namespace

// Each test drives the serial-number and block-memory functions through the bench's exchange b.ex,
// then checks the commands b.peer recorded.
class TestBoardMemory : public QObject {
    Q_OBJECT
private slots:

    void readSerialNumber_data() {
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("sn");
        QTest::addColumn<char>("revision");
        // Bytes 48 to 52 become the serial "01234", and the sixth byte, 66, is the revision 'B'.
        // The last two bytes are zero.
        QTest::newRow("01234 B") << QList<int>{48, 49, 50, 51, 52, 66, 0, 0} << "SensorInterface2"
                                 << QByteArray("01234") << 'B';
        // In the serial, 123 and 31 come out as blanks. As the revision byte, 123 leaves rev at
        // the caller's 'x'.
        QTest::newRow("32 is a blank, 123 is ignored")
            << QList<int>{32, 123, 65, 122, 31, 123, 0, 0} << "CaliControl" << QByteArray("  Az ")
            << 'x';
        // Under SensorInterface, rev stays at 'x' even though the sixth byte is 66.
        QTest::newRow("no revision on the sensor board")
            << QList<int>{48, 49, 50, 51, 52, 66, 0, 0} << "SensorInterface" << QByteArray("01234")
            << 'x';
    }
    void readSerialNumber() {
        QFETCH(QList<int>, bytes);
        QFETCH(QString, family);
        QFETCH(QByteArray, sn);
        QFETCH(char, revision);
        PeerBench b(memory(bytes), test::profileNamed(family));
        // rev is both input and output. Starting it at 'x' shows whether readSerialNumber wrote a
        // revision.
        char rev = 'x';
        const SerialNumberRead read = stelvar::readSerialNumber(b.ex, rev);
        QCOMPARE(read.serial, sn);
        QVERIFY(read.outcome.ok());
        QCOMPARE(rev, revision);
        // The serial is read in two four-byte reads, at offsets 00000 and 00004. Each command ends
        // in a carriage return.
        QCOMPARE(b.peer.commands(), (QList<QByteArray>{"CR018 F 00000 4\r", "CR018 F 00004 4\r"}));
    }

    void failedReadShowsTheFamilyMessageOnce_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("message");
        QTest::newRow("sensor2") << "SensorInterface2"
                                 << "Reading serial number failed";
        QTest::newRow("watchdog") << "Watchdog"
                                  << "Reading serial number failed";
        QTest::newRow("sensor") << "SensorInterface"
                                << "failed reading serial number";
        QTest::newRow("valve") << "ValveHeater"
                               << "Failed to read serial number";
        QTest::newRow("cali") << "CaliControl"
                              << "fail reading serial number";
    }
    void failedReadShowsTheFamilyMessageOnce() {
        QFETCH(QString, family);
        QFETCH(QString, message);
        // The first answer is one character short.
        PeerBench b(
            [](const QByteArray& command, int) -> QList<AnswerChunk> {
                // The first answer is cut to 24 characters, then gets "\3" and "0". The literal is
                // split so that the octal escape \3 does not swallow the following 0 into \30.
                if (command.contains("00000"))
                    return {{dataAnswer(48, 49, 50, 51).left(24) + "\3"
                                                                   "0",
                             0}};
                return {{dataAnswer(52, 66, 0, 0), 0}};
            },
            test::profileNamed(family));
        char rev = 'A';
        const SerialNumberRead read = stelvar::readSerialNumber(b.ex, rev);
        // A failed read gives the serial "-----" and one outcome carrying the family's message
        // text.
        QCOMPARE(read.serial, QByteArray("-----"));
        QVERIFY(read.outcome.failed());
        QCOMPARE(read.outcome.message, errorMessage(message));
    }

    void cancelledAfterBothAnswersIsNoSerialNumber() {
        PeerBench b(memory({48, 49, 50, 51, 52, 66, 0, 0}));
        // Both commands still go out, but the result counts as cancelled, not as a serial number.
        b.observer.cancelAfter = 2; // Cancel pressed while the second answer came in
        char rev = 'A';
        const SerialNumberRead read = stelvar::readSerialNumber(b.ex, rev);
        QCOMPARE(read.serial, QByteArray("-----"));
        QVERIFY(read.outcome.wasCancelled());
        QCOMPARE(b.peer.commands().size(), 2);
    }

    void closedPortInAFamilyThatHonoursTheFlag() {
        PeerBench b(memory({48, 49, 50, 51, 52, 66, 0, 0}));
        // With the port marked closed, no command is sent. The bench's own family gives this
        // message, and the serial is "-----".
        b.ex.portOpen = false;
        char rev = 'A';
        const SerialNumberRead read = stelvar::readSerialNumber(b.ex, rev);
        QCOMPARE(read.serial, QByteArray("-----"));
        QCOMPARE(read.outcome.message.text, QStringLiteral("Reading serial number failed"));
        QVERIFY(b.peer.commands().isEmpty());
    }

    void writeSerialNumber_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("sn");
        QTest::addColumn<QList<QByteArray>>("commands");
        // The serial goes out as three-digit character codes: four characters at 00000, then the
        // fifth, the revision 'A' (065) and two zeros at 00004. RL018 closes the sequence.
        QTest::newRow("00000 A") << "SensorInterface2" << QByteArray("00000")
                                 << QList<QByteArray>{"CW018 F 00000 4 048 048 048 048\r",
                                                      "CW018 F 00004 4 048 065 000 000\r",
                                                      "RL018\r"};
        QTest::newRow("01234 A") << "ValveHeater" << QByteArray("01234")
                                 << QList<QByteArray>{"CW018 F 00000 4 048 049 050 051\r",
                                                      "CW018 F 00004 4 052 065 000 000\r",
                                                      "RL018\r"};
        // "12" is padded to "00012" before writing. SensorInterface writes 000 where the revision
        // would go.
        QTest::newRow("sensor board has no revision")
            << "SensorInterface" << QByteArray("12")
            << QList<QByteArray>{"CW018 F 00000 4 048 048 048 049\r",
                                 "CW018 F 00004 4 050 000 000 000\r", "RL018\r"};
    }
    void writeSerialNumber() {
        QFETCH(QString, family);
        QFETCH(QByteArray, sn);
        QFETCH(QList<QByteArray>, commands);
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); },
                    test::profileNamed(family));
        QVERIFY(stelvar::writeSerialNumber(b.ex, sn, 'A').ok());
        QCOMPARE(b.peer.commands(), commands);
    }

    void failedWriteSendsAllThreeAndReportsOnce_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        // The closing command goes once through send, or four times through sendAcknowledged.
        QTest::newRow("sensor2") << "SensorInterface2" << 4 + 4 + 1 << "fail writing to controller";
        QTest::newRow("valve") << "ValveHeater" << 4 + 4 + 4 << "fail writing SN to controller";
    }
    void failedWriteSendsAllThreeAndReportsOnce() {
        QFETCH(QString, family);
        QFETCH(int, sent);
        QFETCH(QString, message);
        PeerBench b([](const QByteArray&, int) -> QList<AnswerChunk> { return {}; },
                    test::profileNamed(family));
        const Outcome outcome = stelvar::writeSerialNumber(b.ex, "00000", 'A');
        QVERIFY(outcome.failed());
        QCOMPARE(b.peer.commands().size(), sent);
        // Even after both block writes fail, the closing RL018 is still the last command sent.
        QCOMPARE(b.peer.commands().last(), QByteArray("RL018\r"));
        QCOMPARE(outcome.message, errorMessage(message));
    }

    void serialNumberPadding_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("kept");
        // Short input is padded on the left with zeros to five characters, longer input keeps its
        // first five, and empty input becomes "00000".
        QTest::newRow("short") << QByteArray("123") << QByteArray("00123");
        QTest::newRow("42") << QByteArray("42") << QByteArray("00042");
        QTest::newRow("long") << QByteArray("1234567") << QByteArray("12345");
        QTest::newRow("empty") << QByteArray() << QByteArray("00000");
    }
    void serialNumberPadding() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, kept);
        QCOMPARE(paddedSerialNumber(typed), kept);
    }

    void readBytesInBlocks() {
        PeerBench b([](const QByteArray& command, int) -> QList<AnswerChunk> {
            // Characters 8 to 12 of "CR018 F 00512 4 \r" hold the address. The answer's first byte
            // is that address modulo 256, so 512 gives 0 and 516 gives 4.
            const int address = command.mid(8, 5).toInt();
            return {{dataAnswer(address % 256, 1, 2, 3), 0}};
        });
        QVector<qint32> values(8, -1);
        bool allBlocks = false;
        // Six values from 512 take two four-byte blocks. Only the first six slots are written, so
        // the second block's last two bytes are dropped and slots 6 and 7 keep -1.
        QVERIFY(readBlocks(b.ex, 512, 6, values, &allBlocks));
        QVERIFY(allBlocks);
        QCOMPARE(b.peer.commands(),
                 (QList<QByteArray>{"CR018 F 00512 4 \r", "CR018 F 00516 4 \r"}));
        QCOMPARE(values, (QVector<qint32>{0, 1, 2, 3, 4, 1, -1, -1}));
    }

    void readNothing() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        QVector<qint32> values(4, 7);
        // A count of zero returns false, sends nothing and leaves the values untouched.
        QVERIFY(!readBlocks(b.ex, 0, 0, values));
        QVERIFY(b.peer.commands().isEmpty());
        QCOMPARE(values, QVector<qint32>(4, 7));
    }

    void onlyTheLastBlockDecides() {
        // The first block never answers properly; the second does.
        PeerBench b([](const QByteArray& command, int) -> QList<AnswerChunk> {
            // "\2NO\3" "00" is not a data answer, so this block never reads properly.
            if (command.contains("00512"))
                return {{"\2NO\3"
                         "00",
                         0}};
            return {{dataAnswer(9, 9, 9, 9), 0}};
        });
        QVector<qint32> values(8, -1);
        bool allBlocks = true;
        QVERIFY(readBlocks(b.ex, 512, 8, values, &allBlocks));
        QVERIFY(!allBlocks);
        // The first block is sent three times and the second once. readBlocks still returns true
        // because the last block was read, while allBlocks reports false and the first block's
        // slots stay -1.
        QCOMPARE(b.peer.commands().size(), 3 + 1);
        QCOMPARE(values, (QVector<qint32>{-1, -1, -1, -1, 9, 9, 9, 9}));
    }
};

QTEST_GUILESS_MAIN(TestBoardMemory)
#include "tst_boardmemory.moc"
