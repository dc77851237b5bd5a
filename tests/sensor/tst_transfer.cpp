// Writing and reading SensorInterface boards over the simulated bus: the exact commands on the
// line, the script export, the read that gives back what a write sends, the output mask and
// the serial number.
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sensor/descriptor.h"
#include "sensor/model.h"
#include "sensor/transfer.h"
#include "sim/simport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor;

namespace {

// An editor's link and exchange on a simulated bus with every catalog board, unpaced unless
// a test asks for the line's pace.
struct Bench {
    explicit Bench(int address, int wireBaud = 0) : ex(link, profiles::sensor) {
        bus.populateDefault();
        bus.setWireBaud(wireBaud);
        link.setObserver(&observer);
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(address);
        ex.portOpen = link.open(SimulatorPortName);
        set = defaultParameterSet();
    }
    QList<QByteArray> sent() const { return bus.commandsTo(ex.address()); }
    QStringList busWarnings() const {
        QStringList w;
        for (const LoggedCommand& c : bus.commandLog())
            w += c.warnings;
        return w;
    }

    SimBus bus;
    SerialLink link;
    test::RecordingObserver observer{profiles::sensor};
    Exchange ex;
    ParameterSet set;
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using SetChange = void (*)(ParameterSet&);

} // namespace

Q_DECLARE_METATYPE(SetChange)

class TestSensorTransfer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void fullWriteOfTheDefaults() {
        Bench b(2);
        QVERIFY(writeBoard(b.ex, b.set).ok());
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent.size(), 97);
        QCOMPARE(sent.size(), writeCommandCount());
        QCOMPARE(sent[0], QByteArray("CW002 F 00032 4 032 032 032 032\r"));
        // Entry 2, the CO board: SF 1-4, SF 5-8, Range 1-4, Range 5-8, Average 1-4, 5-8.
        QCOMPARE(sent.mid(12, 6), (QList<QByteArray>{
                                      "CW002 F 00096 4 200 200 200 032\r",
                                      "CW002 F 00100 4 032 032 032 032\r",
                                      "CW002 F 00104 4 007 007 007 007\r",
                                      "CW002 F 00108 4 007 007 007 007\r",
                                      "CW002 F 00112 4 010 010 010 001\r",
                                      "CW002 F 00116 4 001 001 001 001\r",
                                  }));
        // The 96th: the averages of channels 5 to 8 of entry 15.
        QCOMPARE(sent[95], QByteArray("CW002 F 00532 4 001 001 001 001\r"));
        QCOMPARE(sent[96], QByteArray("RL002\r"));
        QCOMPARE(sent, tableWriteCommands(b.set, "002") << "RL002\r");
        QVERIFY(b.observer.messages.isEmpty());
        QVERIFY(b.busWarnings().isEmpty());

        // The board's memory holds the table; addresses 56..63 of each entry are not written.
        const QByteArray memory = b.bus.memory(2);
        QCOMPARE(memory.mid(96, 24), QByteArray("\xC8\xC8\xC8\x20\x20\x20\x20\x20"
                                                "\x07\x07\x07\x07\x07\x07\x07\x07"
                                                "\x0A\x0A\x0A\x01\x01\x01\x01\x01"));
        QCOMPARE(memory.mid(120, 8), QByteArray(8, '\0'));
        QCOMPARE(memory.mid(536, 8), QByteArray(8, '\0'));
    }

    // The front ends write the image they hold through the family's descriptor.
    void theDescriptorWritesTheImage() {
        Bench b(2);
        b.set.AnalogSet[0][0].SF = 77;
        const BoardRef board{Family::Sensor, 2};
        QVERIFY(descriptor().write(b.ex, board, b.set.toImage(), {}).ok());
        QCOMPARE(b.sent(), tableWriteCommands(b.set, "002") << "RL002\r");
        QCOMPARE(b.sent()[0], QByteArray("CW002 F 00032 4 077 032 032 032\r"));
    }

    // A table written, read back through the descriptor into an editor holding something else
    // and written again: the second write sends the same bytes as the first. Names, the
    // file's serial number and the output bits stay the editor's. Read into the table that
    // was written, a table the board holds exactly comes back unchanged.
    void readBackWritesTheSameCommands_data() {
        QTest::addColumn<SetChange>("change");
        QTest::addColumn<bool>("heldExactly");
        QTest::newRow("defaults") << SetChange([](ParameterSet&) {}) << true;
        QTest::newRow("every range, bytes 0 and 255") << SetChange([](ParameterSet& s) {
            for (int k = 0; k < EntryCount; ++k)
                for (int c = 0; c < ChannelCount; ++c) {
                    AnalogChannel& a = s.AnalogSet[size_t(k)][size_t(c)];
                    a.Range = (k + c) % 8;
                    a.SF = (k + c) % 2 ? 255 : 0;
                    a.Average = (k + c) % 3 ? 0 : 255;
                }
        }) << true;
        QTest::newRow("values beyond a byte") << SetChange([](ParameterSet& s) {
            s.AnalogSet[3][1].SF = 300;
            s.AnalogSet[9][4].Range = -1;
            s.AnalogSet[15][7].Average = 1000;
        }) << false;
    }
    void readBackWritesTheSameCommands() {
        QFETCH(SetChange, change);
        QFETCH(bool, heldExactly);
        Bench b(3);
        ParameterSet written = defaultParameterSet();
        change(written);
        written.AnalogSet[5][2].Name = "written";
        QVERIFY(writeBoard(b.ex, written).ok());
        const QList<QByteArray> first = b.sent();
        QCOMPARE(first.size(), writeCommandCount());

        ParameterSet editor = defaultParameterSet();
        editor.AnalogSet[5][2].Name = "the editor's";
        editor.SN = "12345";
        editor.SOStr = {false, true, true, false, false, false, false, true};
        QByteArray image = editor.toImage();
        b.bus.clearCommandLog();
        QVERIFY(descriptor().read(b.ex, BoardRef{Family::Sensor, 3}, image).ok());
        const QList<QByteArray> reads = b.sent();
        QCOMPARE(reads.size(), readCommandCount());
        QCOMPARE(reads.first(), QByteArray("CR003 F 00032 4 \r"));
        QCOMPARE(reads.last(), QByteArray("CR003 F 00532 4 \r"));
        const ParameterSet read = ParameterSet::fromImage(image);
        QCOMPARE(read.AnalogSet[5][2].Name, QByteArray("the editor's"));
        QCOMPARE(read.SN, editor.SN);
        QCOMPARE(read.SOStr, editor.SOStr);

        b.bus.clearCommandLog();
        QVERIFY(writeBoard(b.ex, read).ok());
        QCOMPARE(b.sent(), first);

        ParameterSet again = written;
        QVERIFY(readBoard(b.ex, again).ok());
        if (heldExactly)
            QCOMPARE(again, written);
        QCOMPARE(tableWriteCommands(again, "003"), tableWriteCommands(written, "003"));
    }

    // What a file brings outside a byte goes out clamped: never a field the board cannot
    // parse such as "0-1" or "300".
    void valuesOutsideAByteAreClamped() {
        Bench b(1);
        Entry& e = b.set.AnalogSet[1];
        e[0].SF = 300;
        e[1].SF = -5;
        e[4].Range = -1;
        e[5].Range = 9;
        e[7].Average = 1000;
        QVERIFY(writeBoard(b.ex, b.set).ok());
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent[6], QByteArray("CW001 F 00064 4 255 000 200 032\r"));
        QCOMPARE(sent[9], QByteArray("CW001 F 00076 4 000 009 007 007\r"));
        QCOMPARE(sent[11], QByteArray("CW001 F 00084 4 001 001 001 255\r"));
        QVERIFY(b.busWarnings().isEmpty());
        // The set itself keeps what the file said.
        QCOMPARE(e[4].Range, -1);
        QCOMPARE(e[0].SF, 300);
    }

    void downloadToFileScriptsTheTable() {
        Bench b(2);
        b.set.AnalogSet[7][3].Average = 4;
        QVERIFY(exportScript(b.ex, b.set).ok());
        QByteArray expected;
        for (const QByteArray& c : tableWriteCommands(b.set, "002"))
            expected += c + "\r\n";
        const QByteArray file = readFile("Board_002.conf");
        QCOMPARE(file, expected);
        QVERIFY(file.startsWith("CW002 F 00032 4 032 032 032 032\r\r\n"
                                "CW002 F 00036 4 032 032 032 032\r\r\n"));
        QVERIFY(file.endsWith("CW002 F 00532 4 001 001 001 001\r\r\n"));
        QCOMPARE(file.count("\r\r\n"), 96);
        // Only the closing command went to the board, and only it was traced.
        QCOMPARE(b.sent(), QList<QByteArray>{"RL002\r"});
        QCOMPARE(b.observer.trace().size(), 2); // "RS232" and the closing command

        // A second export replaces the first.
        b.set.AnalogSet[7][3].Average = 5;
        QVERIFY(exportScript(b.ex, b.set).ok());
        QVERIFY(readFile("Board_002.conf").contains("CW002 F 00272 4 001 001 001 005\r\r\n"));
        QCOMPARE(readFile("Board_002.conf").size(), 96 * 34);
    }

    void downloadWithNoBoardCompletesTheFileThenReports() {
        Bench b(4);
        b.bus.removeBoard(4);
        const Outcome outcome = exportScript(b.ex, b.set);
        QCOMPARE(QFileInfo("Board_004.conf").size(), qint64(96 * 34));
        QCOMPARE(outcome.message, errorMessage("writing to controller failed"));
        QCOMPARE(b.sent(), QList<QByteArray>(4, "RL004\r"));
    }

    // One write the board never takes: every other command is still sent, and the write
    // reports once at the end.
    void aFailedWriteDoesNotStopTheOthers() {
        Bench b(3);
        int attempts = 0;
        b.bus.onCommand = [&](const LoggedCommand& c) {
            BoardFaults silent;
            silent.silent = true;
            if (c.text.startsWith("CW003 F 00196 "))
                b.bus.setFaults(3, silent); // the next one, 00200, is not answered
            else if (c.text.startsWith("CW003 F 00200 ") && ++attempts == 4)
                b.bus.setFaults(3, BoardFaults{});
        };
        const Outcome outcome = writeBoard(b.ex, b.set);
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("writing to controller failed"));
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent.size(), 97 + 3);
        QCOMPARE(sent.count("CW003 F 00200 4 007 007 007 007\r"), 4);
        QCOMPARE(sent[36], QByteArray("CW003 F 00204 4 007 007 007 007\r"));
        QCOMPARE(sent.last(), QByteArray("RL003\r"));
    }

    // On a line at 38400 baud an answer takes longer than this family's 2 ms deadline; every
    // attempt still listens for one receive window, so each write is taken at its first try.
    void atTheLinesPaceEveryWriteIsTakenAtOnce() {
        Bench b(6, DefaultWireBaud);
        QVERIFY(writeBoard(b.ex, b.set).ok());
        QCOMPARE(b.sent().size(), 97);
        QCOMPARE(b.bus.memory(6).at(blockAddress(6, 0) + 1), char(32));
        QCOMPARE(b.bus.memory(6).at(blockAddress(6, 0) + 2), char(100));
    }

    void aStoppedWriteSendsNothingMore() {
        Bench b(2);
        b.observer.cancelAfter = 10;
        const Outcome outcome = writeBoard(b.ex, b.set);
        QVERIFY(outcome.wasCancelled());
        QCOMPARE(b.sent().size(), 10);
        QVERIFY(!b.sent().contains("RL002\r"));
    }

    // The output mask goes out even while the editor's port flag is false.
    void outputMask() {
        Bench b(2);
        b.set.SOStr[0] = true;
        QCOMPARE(soCommand(b.set, "002"), QByteArray("SO002 00000001\r"));
        b.set.SOStr[7] = true;
        b.set.SOStr[2] = true;
        QCOMPARE(soCommand(b.set, "002"), QByteArray("SO002 10000101\r"));
        b.ex.portOpen = false;
        QVERIFY(sendSo(b.ex, b.set).ok());
        QCOMPARE(b.sent(), QList<QByteArray>{"SO002 10000101\r"});
        QCOMPARE(b.observer.trace().last(),
                 QStringLiteral("out: SO002 10000101<013> in: <002>OK<003>05"));
    }

    void serialNumber() {
        Bench b(2);
        SerialNumberRead read = readBoardSerial(b.ex);
        QVERIFY(read.outcome.ok());
        QCOMPARE(read.serial, QByteArray("S0020"));
        QVERIFY(writeBoardSerial(b.ex, "42").ok());
        read = readBoardSerial(b.ex);
        QCOMPARE(read.serial, QByteArray("00042"));
        QCOMPARE(b.sent(), (QList<QByteArray>{
                               "CR002 F 00000 4\r",
                               "CR002 F 00004 4\r",
                               "CW002 F 00000 4 048 048 048 052\r",
                               "CW002 F 00004 4 050 000 000 000\r",
                               "RL002\r",
                               "CR002 F 00000 4\r",
                               "CR002 F 00004 4\r",
                           }));
        // The byte after the serial number stays 0: the board has no revision.
        QCOMPARE(b.bus.memory(2).mid(0, 8), QByteArray("00042\0\0\0", 8));
    }

    void serialNumberWithNoBoard() {
        Bench b(5);
        b.bus.removeBoard(5);
        const SerialNumberRead read = readBoardSerial(b.ex);
        QCOMPARE(read.serial, QByteArray("-----"));
        QCOMPARE(read.outcome.message, errorMessage("failed reading serial number"));
        QCOMPARE(writeBoardSerial(b.ex, "01234").message,
                 errorMessage("writing to controller failed"));
    }
};

QTEST_GUILESS_MAIN(TestSensorTransfer)
#include "tst_transfer.moc"
