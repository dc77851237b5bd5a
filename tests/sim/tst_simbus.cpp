// The simulated bus as a board sees the line: what it answers, what it keeps, what it logs,
// and when its answer bytes are due.

#include "catalog.h"
#include "link/encodings.h"
#include "sim/simbus.h"

#include <QTest>

using namespace stelvar;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(stelvar::BoardFaults)

namespace {

// Every accepted command is answered with these bytes. They are built in two parts because, inside
// one literal, "\x03" followed by "05" would be read as a single longer hex escape.
const QByteArray Ok = QByteArray("\x02OK\x03") + "05";

// The 27-character answer to a memory read of the board at address.
QByteArray data(int address, int v0, int v1, int v2, int v3) {
    // The frame starts with STX, then "CR", the address text and " F ", then the four fields
    // separated by spaces, then ETX.
    QByteArray a = QByteArray(1, STX) + "CR" + addressText(address) + " F " + byteField(v0) + ' ' +
                   byteField(v1) + ' ' + byteField(v2) + ' ' + byteField(v3) + ETX;
    // The block check covers the whole frame, STX and ETX included, and is appended as two hex
    // characters.
    return a + hex2(blockCheck(a));
}

// Feeds the pieces in order to the same bus and joins the bytes of every reply. A command split
// over several pieces is therefore answered once, when its last piece arrives.
QByteArray answersTo(SimBus& bus, const QList<QByteArray>& pieces) {
    QByteArray all;
    for (const QByteArray& piece : pieces)
        for (const Reply& reply : bus.feed(piece))
            all += reply.bytes();
    return all;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which QtTest runs
// once per row.
class TestSimBus : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void defaultPopulation_data();
    void defaultPopulation();
    void commandLogKeepsEveryCommandAsItArrived();
    void answerTiming_data();
    void answerTiming();
    void loadMemories_data();
    void loadMemories();
    void memoriesSurviveSaveAndLoad();
    void misstoredWriteIsAcknowledgedButKeptWrongly();
};

// Each row lists the pieces written to a freshly populated bus and the exact bytes that all of its
// answers must add up to, in order.
void TestSimBus::answers_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected");

    // This is the frame without its block check; the rows below append the right check ("4E") or a
    // wrong one ("4F").
    const QByteArray framedWrite = QByteArray("\x02") + "CW048 F 00100 4 001 002 003 004\x03";

    // The literal spells out the same frame that data(17, 'S', '0', '1', '7') builds in the
    // two-piece row below.
    QTest::newRow("serial number, part 1") << QList<QByteArray>{"CR017 F 00000 4\r"}
                                           << QByteArray("\x02"
                                                         "CR017 F 083 048 049 055\x03"
                                                         "4A");
    // Bytes 4 to 7 hold '0', then the revision, then two zeros, matching the default memory head
    // "S0170R\0\0".
    QTest::newRow("serial number, part 2 with revision R")
        << QList<QByteArray>{"CR017 F 00004 4\r"} << data(17, '0', 'R', 0, 0);
    // On board 2 the revision byte stays 0.
    QTest::newRow("SensorInterface board keeps no revision")
        << QList<QByteArray>{"CR002 F 00004 4\r"} << data(2, '0', 0, 0, 0);
    QTest::newRow("plain write, then read back")
        << QList<QByteArray>{"CW017 F 00512 4 001 002 003 004\r", "CR017 F 00512 4 \r"}
        << Ok + data(17, 1, 2, 3, 4);
    // Each field is kept as its low byte. 310 - 256 gives 54, "0-1" is accepted and kept as 255
    // (the low byte of -1), and 1000 - 3 * 256 gives 232.
    QTest::newRow("fields outside a byte keep their low byte")
        << QList<QByteArray>{"CW017 F 00512 4 310 0-1 1000 000\r", "CR017 F 00512 4 \r"}
        << Ok + data(17, 54, 255, 232, 0);
    // Four bytes at 4092 end on byte 4095; the read at 4093 in the row of commands that do not
    // parse is refused because it would run past that byte.
    QTest::newRow("last block of the memory")
        << QList<QByteArray>{"CW017 F 04092 4 009 008 007 006\r", "CR017 F 04092 4 \r"}
        << Ok + data(17, 9, 8, 7, 6);
    QTest::newRow("framed write with the right block check")
        << QList<QByteArray>{framedWrite + "4E", "CR048 F 00100 4 \r"} << Ok + data(48, 1, 2, 3, 4);
    // No OK comes back, and the read still returns zeros, so the rejected write changed nothing.
    QTest::newRow("framed write with a wrong block check is ignored")
        << QList<QByteArray>{framedWrite + "4F", "CR048 F 00100 4 \r"} << data(48, 0, 0, 0, 0);
    // An address without a board gives no bytes at all, not even an error.
    QTest::newRow("no board at the address")
        << QList<QByteArray>{"CR007 F 00000 4\r"} << QByteArray();
    QTest::newRow("plain command in two pieces")
        << QList<QByteArray>{"CR017 F 00", "000 4\r"} << data(17, 'S', '0', '1', '7');
    // Here the split falls inside the block check itself.
    QTest::newRow("framed command in two pieces")
        << QList<QByteArray>{framedWrite + "4", "E"} << Ok;
    QTest::newRow("closing commands and output masks")
        << QList<QByteArray>{"RL017\r", "RE048\r", "SO017 00000001\r", "EC037 10000000\r",
                             "SC048 01010101\r"}
        << Ok + Ok + Ok + Ok + Ok;
    QTest::newRow("set-points, plain and framed")
        << QList<QByteArray>{"SP081 1 255 255 \r", framed("SP048 2 128 000")} << Ok + Ok;
    QTest::newRow("watchdog commands")
        << QList<QByteArray>{"WT253 N\r", "ST253 T\r", "PS253 L\r"} << Ok + Ok + Ok;
    // Each line fails parsing in its own way: a missing count, a four-digit offset, three fields,
    // a "0x4" field, a read past byte 4095, a seven-digit mask, an unknown watchdog letter, an
    // unknown command, and a two-digit address.
    QTest::newRow("commands that do not parse get no answer")
        << QList<QByteArray>{"CR017 F 00000\r",
                             "CR017 F 0000 4\r",
                             "CW017 F 00512 4 001 002 003\r",
                             "CW017 F 00512 4 001 002 003 0x4\r",
                             "CR017 F 04093 4\r",
                             "SO017 0000001\r",
                             "WT253 X\r",
                             "XX017\r",
                             "RL17\r"}
        << QByteArray();
    // The carriage return ends the unfinished frame without an answer, so the following RL048 is
    // still read as a command of its own.
    QTest::newRow("a broken frame does not swallow the next command")
        << QList<QByteArray>{"\x02"
                             "CW048 F 00\r",
                             "RL048\r"}
        << Ok;
    // A single piece holds two commands. The line feeds are skipped, and each command is answered.
    QTest::newRow("line feeds between commands")
        << QList<QByteArray>{"RL017\r\nRL017\r\n"} << Ok + Ok;
}

// Each row gets a new bus, so writes made in one row never show in another.
void TestSimBus::answers() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);
    SimBus bus;
    bus.populateDefault();
    QCOMPARE(answersTo(bus, pieces), expected);
}

void TestSimBus::defaultPopulation_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("head"); // memory bytes 0..7, empty: no board

    QTest::newRow("SensorInterface 0") << 0 << QByteArray("S0000\0\0\0", 8);
    QTest::newRow("undefined 7") << 7 << QByteArray();
    QTest::newRow("ValveHeater 17") << 17 << QByteArray("S0170R\0\0", 8);
    QTest::newRow("SensorInterface2 81") << 81 << QByteArray("S0810D\0\0", 8);
    QTest::newRow("undefined 120") << 120 << QByteArray();
    QTest::newRow("Watchdog 253") << 253 << QByteArray("S2530T\0\0", 8);
    QTest::newRow("undefined 255") << 255 << QByteArray();
}

// A board must exist exactly where the catalog defines a line. When there is no board, left(8) of
// its memory is empty. When there is a board, everything after byte 7 must be zero.
void TestSimBus::defaultPopulation() {
    QFETCH(int, address);
    QFETCH(QByteArray, head);
    SimBus bus;
    bus.populateDefault();
    QCOMPARE(bus.hasBoard(address), isDefinedLine(catalogLines().at(address)));
    QCOMPARE(bus.memory(address).left(8), head);
    if (!head.isEmpty())
        QCOMPARE(bus.memory(address).mid(8), QByteArray(BoardMemorySize - 8, '\0'));
}

void TestSimBus::commandLogKeepsEveryCommandAsItArrived() {
    SimBus bus;
    bus.populateDefault();
    const QByteArray wrongCheck = QByteArray("\x02") + "CW048 F 00100 4 001 002 003 004\x03" + "00";
    // Six pieces make five log entries, because the two pieces of the split read are joined into
    // one. "hello" cannot be parsed and is logged with address -1.
    answersTo(bus, {"CR007 F 00000 4\r", "hello\r", "CR017 F 00", "000 4\r", wrongCheck,
                    "CW017 F 00516 4 310 000 000 000\r"});

    const QList<LoggedCommand>& log = bus.commandLog();
    QCOMPARE(log.size(), 5);
    const QList<int> addresses{log[0].address, log[1].address, log[2].address, log[3].address,
                               log[4].address};
    QCOMPARE(addresses, (QList<int>{7, -1, 17, 48, 17}));
    // The joined command is logged whole, carriage return included.
    QCOMPARE(log[2].text, QByteArray("CR017 F 00000 4\r"));
    // The framed command is logged as it arrived, with its wrong block check.
    QCOMPARE(log[3].text, wrongCheck);
    QCOMPARE(log[2].answer, data(17, 'S', '0', '1', '7'));
    // The entries for address 7, "hello" and the bad check have no answer but must carry a reason;
    // QVERIFY2 prints the command text if that reason is missing.
    for (int i : {0, 1, 3}) {
        QVERIFY(log[i].answer.isEmpty());
        QVERIFY2(!log[i].why.isEmpty(), log[i].text.constData());
    }
    // 310 - 256 gives 054. The write is still acknowledged; the warning only records the change.
    QCOMPARE(log[4].warnings, QStringList{"field 310 is outside 0..255, kept as 054"});
    // Only commands for address 17 are returned, in the order they arrived.
    QCOMPARE(bus.commandsTo(17),
             (QList<QByteArray>{"CR017 F 00000 4\r", "CW017 F 00516 4 310 000 000 000\r"}));
    // Control bytes appear as their decimal code in angle brackets: 013 for CR, 002 for STX, 003
    // for ETX. Warnings follow after two spaces.
    QCOMPARE(SimBus::logLine(log[4]),
             QString("017 out: CW017 F 00516 4 310 000 000 000<013> in: <002>OK<003>05"
                     "  warning: field 310 is outside 0..255, kept as 054"));
}

// A baud of 0 means unpaced. atUs and chunks describe the last reply: the time of each chunk in
// microseconds, and its bytes.
void TestSimBus::answerTiming_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<BoardFaults>("faults");
    QTest::addColumn<int>("commands"); // "RL017" this often; the last reply is looked at
    QTest::addColumn<QList<int>>("atUs");
    QTest::addColumn<QByteArrayList>("chunks");

    const QByteArray ok = Ok;
    // When paced, each answer byte is expected as a chunk of its own.
    QByteArrayList perByte;
    for (const char c : ok)
        perByte << QByteArray(1, c);
    // Builds faults that send the answer in pieces of chunk bytes, with delayMs between pieces.
    const auto split = [](int chunk, int delayMs) {
        BoardFaults f;
        f.splitChunk = chunk;
        f.splitDelayMs = delayMs;
        return f;
    };
    // Builds faults that delay every answer whose turn comes up, counted by every, by ms
    // milliseconds.
    const auto late = [](int ms, int every) {
        BoardFaults f;
        f.lateMs = ms;
        f.lateEvery = every;
        return f;
    };

    QTest::newRow("unpaced: all at once")
        << 0 << BoardFaults{} << 1 << QList<int>{0} << QByteArrayList{ok};
    // At 1000 baud a byte takes 10 ms; "RL017\r" is six bytes on the line before the answer.
    QTest::newRow("paced: each byte when it has crossed the line")
        << 1000 << BoardFaults{} << 1 << QList<int>{70000, 80000, 90000, 100000, 110000, 120000}
        << perByte;
    // The six answer bytes go out as three pieces of two, 30 ms apart: at 0, 30 and 60 ms.
    QTest::newRow("split into pieces") << 0 << split(2, 30) << 1 << QList<int>{0, 30000, 60000}
                                       << QByteArrayList{ok.mid(0, 2), ok.mid(2, 2), ok.mid(4, 2)};
    // The first four bytes are paced and finish at 100 ms. The 100 ms pause follows, so the fifth
    // byte is done at 100 + 100 + 10 = 210 ms and the sixth at 220 ms.
    QTest::newRow("paced and split")
        << 1000 << split(4, 100) << 1 << QList<int>{70000, 80000, 90000, 100000, 210000, 220000}
        << perByte;
    // twiceEvery = 1 repeats every answer; the two copies arrive in one chunk.
    BoardFaults twice;
    twice.twiceEvery = 1;
    QTest::newRow("twice, at once") << 0 << twice << 1 << QList<int>{0} << QByteArrayList{ok + ok};
    // The program gets both copies when the second has crossed the line.
    QTest::newRow("twice and paced")
        << 1000 << twice << 1 << QList<int>{180000} << QByteArrayList{ok + ok};
    BoardFaults stale;
    stale.staleEvery = 2;
    // The second command still yields one Reply, but that Reply has no chunks.
    QTest::newRow("every second answer held back")
        << 0 << stale << 2 << QList<int>{} << QByteArrayList{};
    QTest::newRow("a held answer goes out in front of the next one")
        << 0 << stale << 3 << QList<int>{0} << QByteArrayList{ok + ok};
    // Without pacing, the whole answer comes 260 ms late. With pacing, the lateness is added
    // before the paced bytes, so the first byte arrives at 260 + 70 = 330 ms.
    QTest::newRow("late") << 0 << late(260, 1) << 1 << QList<int>{260000} << QByteArrayList{ok};
    QTest::newRow("late and paced")
        << 1000 << late(260, 1) << 1 << QList<int>{330000, 340000, 350000, 360000, 370000, 380000}
        << perByte;
    // With lateEvery = 2 the first answer is on time; only the second is delayed.
    QTest::newRow("only every second answer late, the first")
        << 0 << late(260, 2) << 1 << QList<int>{0} << QByteArrayList{ok};
    QTest::newRow("only every second answer late, the second")
        << 0 << late(260, 2) << 2 << QList<int>{260000} << QByteArrayList{ok};
}

// Faults are set on board 17 only. RL017 is sent commands times, only the last feed's replies are
// kept, and that feed must give exactly one Reply.
void TestSimBus::answerTiming() {
    QFETCH(int, baud);
    QFETCH(BoardFaults, faults);
    QFETCH(int, commands);
    QFETCH(QList<int>, atUs);
    QFETCH(QByteArrayList, chunks);
    SimBus bus;
    bus.populateDefault();
    bus.setWireBaud(baud);
    bus.setFaults(17, faults);

    QList<Reply> replies;
    for (int i = 0; i < commands; ++i)
        replies = bus.feed("RL017\r");
    QCOMPARE(replies.size(), 1);
    QList<int> gotAt;
    QByteArrayList gotChunks;
    for (const TimedChunk& chunk : replies.first().chunks) {
        // chunk.at is converted to whole microseconds to match atUs.
        gotAt << int(std::chrono::duration_cast<std::chrono::microseconds>(chunk.at).count());
        gotChunks << chunk.bytes;
    }
    QCOMPARE(gotAt, atUs);
    QCOMPARE(gotChunks, chunks);
}

// In the text, "board NNN" chooses a board, and each row gives a start offset and bytes written
// from there. Text after '#' and blank lines are ignored.
void TestSimBus::loadMemories_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("head"); // bytes 0..7 of that board afterwards

    const QByteArray defaultHead("S0170R\0\0", 8);
    // A board named in the text starts from an empty memory: bytes 2 to 5, which read "0170" by
    // default, come back as zero, and only the rows' bytes are set.
    QTest::newRow("rows with comments")
        << QByteArray("# saved\nboard 017  # the board\n00000 065 066\n\n00006 001 002\n") << true
        << 17 << QByteArray("AB\0\0\0\0\1\2", 8);
    QTest::newRow("a new board") << QByteArray("board 200\n00002 007\n") << true << 200
                                 << QByteArray("\0\0\7\0\0\0\0\0", 8);
    QTest::newRow("row before any board")
        << QByteArray("00000 065\n") << false << 17 << defaultHead;
    // Each rejected text leaves board 17 with its default head.
    QTest::newRow("bus address beyond 255")
        << QByteArray("board 300\n00000 065\n") << false << 17 << defaultHead;
    // Two bytes starting at 4095 would run past the last byte.
    QTest::newRow("row beyond the memory")
        << QByteArray("board 017\n04095 001 002\n") << false << 17 << defaultHead;
    QTest::newRow("byte beyond 255")
        << QByteArray("board 017\n00000 256\n") << false << 17 << defaultHead;
    // The error in the second board rejects the whole text, so board 18, even though its own rows
    // were good, keeps its memory as well.
    QTest::newRow("not a number, after a good board")
        << QByteArray("board 018\n00000 065\nboard 017\n00000 abc\n") << false << 17 << defaultHead;
}

void TestSimBus::loadMemories() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, address);
    QFETCH(QByteArray, head);
    SimBus bus;
    bus.populateDefault();
    const QByteArray board18 = bus.memory(18);
    QString error;
    QCOMPARE(bus.loadMemoriesText(text, &error), valid);
    // The error text is filled in exactly when loading fails.
    QCOMPARE(error.isEmpty(), valid);
    QCOMPARE(bus.memory(address).left(8), head);
    // A board the text does not name, or any board after a failed load, keeps its memory.
    if (!valid || !text.contains("board 018"))
        QCOMPARE(bus.memory(18), board18);
}

// The copy starts with no boards, so matching addresses show that the text recreates every board,
// not just the changed ones.
void TestSimBus::memoriesSurviveSaveAndLoad() {
    SimBus bus;
    bus.populateDefault();
    QByteArray pattern;
    // The 300 bytes wrap as i * 7 exceeds 255. Written at offset 3790, they fill bytes 3790 to
    // 4089.
    for (int i = 0; i < 300; ++i)
        pattern += char(i * 7);
    bus.writeMemory(97, 3790, pattern);
    // This writes the very last byte of board 253's memory.
    bus.writeMemory(253, 4095, "\xff");

    SimBus copy;
    QString error;
    QVERIFY2(copy.loadMemoriesText(bus.memoriesText(), &error), qPrintable(error));
    QCOMPARE(copy.addresses(), bus.addresses());
    for (const int address : bus.addresses())
        QVERIFY2(copy.memory(address) == bus.memory(address), qPrintable(QString::number(address)));
}

// A board that stores one write wrongly answers it like every other: only reading the
// memory back shows it.
void TestSimBus::misstoredWriteIsAcknowledgedButKeptWrongly() {
    SimBus bus;
    bus.populateDefault();
    BoardFaults f;
    // misstoreWrite = 2 targets the second write. Its first byte, 255, is kept as 0, while its
    // other bytes and the writes on either side land as sent.
    f.misstoreWrite = 2;
    bus.setFaults(17, f);
    QCOMPARE(
        answersTo(bus, {"CW017 F 00512 4 001 002 003 004\r", "CW017 F 00516 4 255 006 007 008\r",
                        "CW017 F 00520 4 009 010 011 012\r"}),
        Ok + Ok + Ok);
    QCOMPARE(bus.memory(17).mid(512, 12),
             QByteArray("\x01\x02\x03\x04\x00\x06\x07\x08\x09\x0a\x0b\x0c", 12));
    // The read returns what was stored, 0, not the 255 that was acknowledged.
    QCOMPARE(answersTo(bus, {"CR017 F 00516 4 \r"}), data(17, 0, 6, 7, 8));
}

QTEST_GUILESS_MAIN(TestSimBus)
#include "tst_simbus.moc"
