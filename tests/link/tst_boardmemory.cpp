// Board memory, serial number and revision over a real pseudo-terminal.
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "peerbench.h"
#include "scripteddialogs.h"

#include <QtTest>

using namespace stelvar;
using test::AnswerChunk;
using test::dataAnswer;
using test::PeerBench;
using test::ScriptedPeer;

namespace {

// A board whose serial-number bytes are the given eight values.
ScriptedPeer::Responder memory(QList<int> bytes) {
    // Each read is recognised by its address field alone, so the trailing carriage return does not
    // matter. Address 00000 answers with the first four bytes and address 00004 with the last
    // four.
    return [bytes](const QByteArray& command, int) -> QList<AnswerChunk> {
        if (command.startsWith("CR018 F 00000 4"))
            return {{dataAnswer(bytes[0], bytes[1], bytes[2], bytes[3]), 0}};
        if (command.startsWith("CR018 F 00004 4"))
            return {{dataAnswer(bytes[4], bytes[5], bytes[6], bytes[7]), 0}};
        // Any other command gets no answer at all.
        return {};
    };
}

} // namespace

// m_dialogs collects every message the code under test shows. init() empties it before each test,
// so each check on messages sees only that test's own output.
class TestBoardMemory : public QObject {
    Q_OBJECT
    test::ScriptedDialogs m_dialogs;

private slots:
    void init() { m_dialogs.messages.clear(); }

    void readSerialNumber_data() {
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("sn");
        QTest::addColumn<char>("revision");
        // Bytes 48 to 52 are the digits '0' to '4', and 66 becomes the revision 'B'.
        QTest::newRow("01234 B") << QList<int>{48, 49, 50, 51, 52, 66, 0, 0} << "VaskSensor2"
                                 << QByteArray("01234") << 'B';
        // This row expects 31 and 123 to come out as blanks in the serial number. A 123 in the
        // revision slot leaves rev at its starting 'x'.
        QTest::newRow("32 is a blank, 123 is ignored")
            << QList<int>{32, 123, 65, 122, 31, 123, 0, 0} << "CaliSetup" << QByteArray("  Az ")
            << 'x';
        // The same bytes as the first row, but this family never sets the revision.
        QTest::newRow("no revision on the sensor board")
            << QList<int>{48, 49, 50, 51, 52, 66, 0, 0} << "VaskSensor" << QByteArray("01234")
            << 'x';
    }
    void readSerialNumber() {
        QFETCH(QList<int>, bytes);
        QFETCH(QString, family);
        QFETCH(QByteArray, sn);
        QFETCH(char, revision);
        PeerBench b(memory(bytes), test::profileNamed(family));
        // 'x' is a sentinel, so a row can tell that the revision was left untouched.
        char rev = 'x';
        QCOMPARE(ReadSNFromController(b.ex, rev), sn);
        QCOMPARE(rev, revision);
        // Exactly two reads, in address order, each ending in a carriage return.
        QCOMPARE(b.peer.commands(), (QList<QByteArray>{"CR018 F 00000 4\r", "CR018 F 00004 4\r"}));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void failedReadShowsTheFamilyMessageOnce_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("message");
        QTest::newRow("sensor2") << "VaskSensor2"
                                 << "Reading serial number failed";
        QTest::newRow("watchdog") << "BoardWatchdog"
                                  << "Reading serial number failed";
        QTest::newRow("sensor") << "VaskSensor"
                                << "failed reading serial number";
        QTest::newRow("valve") << "VaskValve"
                               << "Failed to read serial number";
        QTest::newRow("cali") << "CaliSetup"
                              << "fail reading serial number";
    }
    // The read fails, so the result is five dashes. Only one error is shown, and its wording
    // depends on the family.
    void failedReadShowsTheFamilyMessageOnce() {
        QFETCH(QString, family);
        QFETCH(QString, message);
        // The first answer is one character short.
        PeerBench b(
            [](const QByteArray& command, int) -> QList<AnswerChunk> {
                if (command.contains("00000"))
                    return {{dataAnswer(48, 49, 50, 51).left(24) + "\3"
                                                                   "0",
                             0}};
                // The second block answers well, so the failure comes from the first block alone.
                return {{dataAnswer(52, 66, 0, 0), 0}};
            },
            test::profileNamed(family));
        char rev = 'A';
        QCOMPARE(ReadSNFromController(b.ex, rev), QByteArray("-----"));
        // One text only, even though two reads are made.
        QCOMPARE(m_dialogs.texts(), QStringList{message});
        QCOMPARE(m_dialogs.messages[0].icon, MessageIcon::Error);
    }

    // No family is given, so the bench's default profile is used.
    void closedPortInAFamilyThatHonoursTheFlag() {
        PeerBench b(memory({48, 49, 50, 51, 52, 66, 0, 0}));
        b.ex.RSIsOpen = false;
        char rev = 'A';
        QCOMPARE(ReadSNFromController(b.ex, rev), QByteArray("-----"));
        QCOMPARE(m_dialogs.texts(), QStringList{"Reading serial number failed"});
        // With the port marked closed, nothing is sent at all.
        QVERIFY(b.peer.commands().isEmpty());
    }

    void writeSerialNumber_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("sn");
        QTest::addColumn<QList<QByteArray>>("commands");
        // The serial number is padded with leading '0' to five digits. The revision 'A' (065)
        // follows it, and RL018 closes the write.
        QTest::newRow("00000 A") << "VaskSensor2" << QByteArray("00000")
                                 << QList<QByteArray>{"CW018 F 00000 4 048 048 048 048\r",
                                                      "CW018 F 00004 4 048 065 000 000\r",
                                                      "RL018\r"};
        QTest::newRow("01234 A") << "VaskValve" << QByteArray("01234")
                                 << QList<QByteArray>{"CW018 F 00000 4 048 049 050 051\r",
                                                      "CW018 F 00004 4 052 065 000 000\r",
                                                      "RL018\r"};
        // "12" is padded to "00012". This family writes 000 where the others write the revision.
        QTest::newRow("sensor board has no revision")
            << "VaskSensor" << QByteArray("12")
            << QList<QByteArray>{"CW018 F 00000 4 048 048 048 049\r",
                                 "CW018 F 00004 4 050 000 000 000\r", "RL018\r"};
    }
    void writeSerialNumber() {
        QFETCH(QString, family);
        QFETCH(QByteArray, sn);
        QFETCH(QList<QByteArray>, commands);
        // Every command is acknowledged with an OK answer.
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); },
                    test::profileNamed(family));
        QVERIFY(WriteSNToController(b.ex, sn, 'A'));
        QCOMPARE(b.peer.commands(), commands);
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void failedWriteSendsAllThreeAndReportsOnce_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        // The closing command goes once through SendRS, or four times through SendRS_OK.
        QTest::newRow("sensor2") << "VaskSensor2" << 4 + 4 + 1 << "fail writing to controller";
        QTest::newRow("valve") << "VaskValve" << 4 + 4 + 4 << "fail writing SN to controller";
    }
    void failedWriteSendsAllThreeAndReportsOnce() {
        QFETCH(QString, family);
        QFETCH(int, sent);
        QFETCH(QString, message);
        PeerBench b([](const QByteArray&, int) -> QList<AnswerChunk> { return {}; },
                    test::profileNamed(family));
        // The peer never answers, so the write fails.
        QVERIFY(!WriteSNToController(b.ex, "00000", 'A'));
        // Each of the two data writes is sent four times before it counts as failed.
        QCOMPARE(b.peer.commands().size(), sent);
        // The closing command is sent even after the data writes fail.
        QCOMPARE(b.peer.commands().last(), QByteArray("RL018\r"));
        QCOMPARE(m_dialogs.texts(), QStringList{message});
    }

    void readBytesInBlocks() {
        PeerBench b([](const QByteArray& command, int) -> QList<AnswerChunk> {
            // Characters 8 to 12 hold the address, e.g. "00512" in "CR018 F 00512 4 \r". The first
            // byte of each answer is that address mod 256: 512 gives 0, 516 gives 4.
            const int address = command.mid(8, 5).toInt();
            return {{dataAnswer(address % 256, 1, 2, 3), 0}};
        });
        QVector<qint32> values(8, -1);
        bool allBlocks = false;
        // Six bytes from 512 take two blocks of four. Only values[0..5] are filled, {0,1,2,3,4,1},
        // and the rest keep -1.
        QVERIFY(ReadBytesFromController(b.ex, 512, 6, values, &allBlocks));
        QVERIFY(allBlocks);
        QCOMPARE(b.peer.commands(),
                 (QList<QByteArray>{"CR018 F 00512 4 \r", "CR018 F 00516 4 \r"}));
        QCOMPARE(values, (QVector<qint32>{0, 1, 2, 3, 4, 1, -1, -1}));
    }

    void readNothing() {
        PeerBench b([](const QByteArray&, int) { return test::okAnswer(); });
        QVector<qint32> values(4, 7);
        // A count of zero returns false, sends nothing and leaves values as they were.
        QVERIFY(!ReadBytesFromController(b.ex, 0, 0, values));
        QVERIFY(b.peer.commands().isEmpty());
        QCOMPARE(values, QVector<qint32>(4, 7));
    }

    void onlyTheLastBlockDecides() {
        // The first block never answers properly; the second does.
        PeerBench b([](const QByteArray& command, int) -> QList<AnswerChunk> {
            // The first block's answer never has the expected shape.
            if (command.contains("00512"))
                return {{"\2NO\3"
                         "00",
                         0}};
            return {{dataAnswer(9, 9, 9, 9), 0}};
        });
        QVector<qint32> values(8, -1);
        // allBlocks starts true so the test can see it cleared.
        bool allBlocks = true;
        // The call still succeeds because the last block was read.
        QVERIFY(ReadBytesFromController(b.ex, 512, 8, values, &allBlocks));
        QVERIFY(!allBlocks);
        // The bad block is asked three times, the good one once.
        QCOMPARE(b.peer.commands().size(), 3 + 1);
        // The failed block leaves its four values at -1.
        QCOMPARE(values, (QVector<qint32>{-1, -1, -1, -1, 9, 9, 9, 9}));
    }
};

QTEST_GUILESS_MAIN(TestBoardMemory)
#include "tst_boardmemory.moc"
