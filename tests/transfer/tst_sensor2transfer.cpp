// Reading and writing SensorInterface2-family boards: the exact commands on the line, the
// script export, and a write read back through the simulated board.
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"
#include "scripteddialogs.h"
#include "sensor2/transfer.h"
#include "sim/simport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor2;

namespace {

// An editor's link and exchange on a simulated bus with every catalog board, unpaced.
struct Bench {
    explicit Bench(int address, int boardType) : link(conf), ex(link, profiles::VaskSensor2) {
        bus.populateDefault();
        conf.ActCom = SimulatorPortName;
        // The factory is installed before SerialOpen, so opening the configured simulator port
        // builds a SimPort on this bench's bus.
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(address);
        ex.RSIsOpen = link.SerialOpen();
        model.BoardType = boardType;
        model.SetDefault();
    }
    // Only the commands logged for the bench's own address, in the order the bus received them.
    QList<QByteArray> sent() const { return bus.commandsTo(ex.Adress); }

    SimBus bus;
    TConf conf;
    SerialLink link;
    Exchange ex;
    VaskSensor2Model model;
};

// Every value a read can bring back is set to something no board holds.
void scramble(VaskSensor2Model& m) {
    // The marker values (99, 77, -999, true, 9) let a test tell a field a read never reached from
    // one it filled.
    for (TDataSet& ds : m.DataSet) {
        for (TAnalogSet& a : ds.AnalogSet)
            a.SF = a.Range = a.Average = 99;
        for (THeatSet& h : ds.HeatSet) {
            h.Sensor = 77;
            h.SetTemp = h.FastControlBorderLo = h.FastControlBorderHi = -999;
            h.MidControlBorderLo = h.MidControlBorderHi = -999;
            h.SlowControlBorderLo = h.SlowControlBorderHi = -999;
            h.StepFast = h.StepMid = h.StepSlow = h.Step = 99;
            h.DeltaFast = h.DeltaMid = h.DeltaSlow = h.DeltaInt = 99;
            h.AllowHyst = h.UsePID = true;
            h.KP = h.KI = h.KD = 9;
        }
    }
}

// What a value becomes on the board and back: the count its sensor code writes, read back.
float throughTheBoard(float value, int sensor) {
    // Runs the same path as a write and a read: the sensor code's count, split into two bytes,
    // then converted back with factor 1.0 and offset 0.0.
    const CountBytes b = SplitCount(AllThermCalc(value, sensor));
    return float(FromDigit(sensor, 1.0, 0.0, b.lo, b.hi));
}

// How far apart two neighbouring counts read at this value: the resolution of the loop.
double digitStep(float value, int sensor) {
    const qint32 count = AllThermCalc(value, sensor);
    const auto read = [&](qint32 c) {
        const CountBytes b = SplitCount(c);
        return FromDigit(sensor, 1.0, 0.0, b.lo, b.hi);
    };
    // The gap between the readings of this count and the next one up.
    return qAbs(read(count + 1) - read(count));
}

} // namespace

class TestSensor2Transfer : public QObject {
    Q_OBJECT
    test::ScriptedDialogs m_dialogs;
    // The temporary directory becomes the working directory, so files such as Board_096.conf are
    // written there and not into the source tree.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }
    // m_dialogs lives across all test functions, so its messages are cleared before each one.
    void init() { m_dialogs.messages.clear(); }

    void fullWriteOfValveHeater2() {
        Bench b(96, ValveHeat2);
        QCOMPARE(WriteToController(b.ex, b.model, false), TransferResult::Ok);
        const QList<QByteArray> sent = b.sent();
        // 16 data sets of 9 commands come first (data set 1 begins at index 9), then 16 × 4 loops
        // × 10 heater blocks, then the closing RL command.
        QCOMPARE(sent.size(), 144 + 640 + 1);
        QCOMPARE(sent.size(), WriteCommandCount(b.model, false));
        QCOMPARE(sent[0], QByteArray("CW096 F 02560 4 001 001 001 001\r"));
        QCOMPARE(sent[2], QByteArray("CW096 F 02568 4 001 001 000 000\r"));
        QCOMPARE(sent[6], QByteArray("CW096 F 02592 4 128 128 128 128\r"));
        QCOMPARE(sent[9], QByteArray("CW096 F 02624 4 001 001 001 001\r")); // data set 1
        // Indices 144 to 153 are data set 0, loop 0: eight blocks at addresses 00512 to 00540,
        // then two at 03584 and 03588.
        const QList<QByteArray> loop0 = sent.mid(144, 10);
        QCOMPARE(loop0,
                 (QList<QByteArray>{
                     "CW096 F 00512 4 127 157 127 142\r", "CW096 F 00516 4 255 149 255 156\r",
                     "CW096 F 00520 4 127 172 255 164\r", "CW096 F 00524 4 255 157 100 050\r",
                     "CW096 F 00528 4 020 000 100 020\r", "CW096 F 00532 4 003 001 005 020\r",
                     "CW096 F 00536 4 010 000 060 000\r", "CW096 F 00540 4 232 003 010 000\r",
                     "CW096 F 03584 4 168 097 080 000\r", "CW096 F 03588 4 048 117 000 000\r"}));
        // Data set 15, loop 3 is the last heater block.
        QCOMPARE(sent[783], QByteArray("CW096 F 04092 4 016 039 000 000\r"));
        // A successful write shows the user no message.
        QCOMPARE(sent.last(), QByteArray("RL096\r"));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void downloadToFileScriptsTheSameCommands() {
        Bench b(96, ValveHeat2);
        QVERIFY(WriteToController(b.ex, b.model, false) == TransferResult::Ok);
        // The first 784 commands are the write without the closing RL; these are what the script
        // must contain.
        const QList<QByteArray> written = b.sent().mid(0, 784);
        b.bus.clearCommandLog();
        b.ex.clearTrace();

        QCOMPARE(DownloadToFile(b.ex, b.model), TransferResult::Ok);
        QFile f("Board_096.conf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected;
        for (const QByteArray& c : written)
            expected += c + "\r\n";
        QCOMPARE(f.readAll(), expected);
        // Only the closing command went to the board, and only it was traced.
        QCOMPARE(b.sent(), QList<QByteArray>{"RL096\r"});
        // The trace count of 1 shows the scripted commands were not traced as sent.
        QCOMPARE(b.ex.trace().size(), 1);
    }

    void downloadWithNoBoardCompletesTheFileThenReports() {
        Bench b(96, ValveHeat2);
        b.bus.removeBoard(96);
        QCOMPARE(DownloadToFile(b.ex, b.model), TransferResult::Failed);
        // The file is written in full even with no board: 784 lines of 34 bytes, each a
        // 32-character command with CR plus the CR LF line end.
        QCOMPARE(QFileInfo("Board_096.conf").size(), qint64(784 * 34));
        QCOMPARE(m_dialogs.texts(), QStringList{"fail writing to controller"});
    }

    void testWriteCoversTheShownBoardIndex() {
        Bench b(69, COControl);
        b.model.AktB = 1;
        QCOMPARE(WriteToController(b.ex, b.model, true), TransferResult::Ok);
        const QList<QByteArray> sent = b.sent();
        // A test write sends the 9 commands of the shown data set, then 3 loops of 6 blocks each,
        // then RL.
        QCOMPARE(sent.size(), 9 + 3 * 6 + 1);
        QCOMPARE(sent.size(), WriteCommandCount(b.model, true));
        QCOMPARE(sent[0], QByteArray("CW069 F 02624 4 001 001 001 001\r"));
        // Loop 0 of data set 1 is N = 4: set-point and fast border, then steps, gains.
        QCOMPARE(sent.mid(9, 6).first().left(15), QByteArray("CW069 F 00640 4"));
        QList<QByteArray> addresses;
        for (const QByteArray& c : sent.mid(9, 18))
            addresses << c.mid(8, 5);
        // In data set 1 the loops start 32 apart (00640, 00672, 00704), and their second-area
        // blocks start 8 apart (03616, 03624, 03632).
        QCOMPARE(addresses,
                 (QList<QByteArray>{"00640", "00656", "00664", "00668", "03616", "03620", "00672",
                                    "00688", "00696", "00700", "03624", "03628", "00704", "00720",
                                    "00728", "00732", "03632", "03636"}));
        QCOMPARE(sent.last(), QByteArray("RL069\r"));
    }

    void writeThenReadRestores_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("boardType");
        QTest::newRow("ValveHeat2") << 96 << ValveHeat2;
        QTest::newRow("COControl") << 68 << COControl;
        QTest::newRow("ValveHeat3") << 33 << ValveHeat3;
        QTest::newRow("PhotoBoard") << 121 << PhotoBoard;
        QTest::newRow("MultiGas") << 118 << MultiGas;
    }
    void writeThenReadRestores() {
        QFETCH(int, address);
        QFETCH(int, boardType);
        Bench b(address, boardType);
        // Make every data set differ from the next.
        for (int i = 0; i < DataSetCount; ++i)
            for (int k = 0; k < 10; ++k)
                b.model.DataSet[i].AnalogSet[k].SF = 3 + i * 10 + k;
        QCOMPARE(WriteToController(b.ex, b.model, false), TransferResult::Ok);

        VaskSensor2Model back;
        back.BoardType = boardType;
        back.SetDefault();
        scramble(back);
        b.bus.clearCommandLog();
        // The command log is cleared first, so only the read's commands are counted against
        // ReadCommandCount.
        QCOMPARE(ReadController(b.ex, back), TransferResult::Ok);
        QCOMPARE(b.sent().size(), ReadCommandCount(back));

        const BoardTypeInfo& info = back.boardInfo();
        for (int i = 0; i < DataSetCount; ++i) {
            // Data sets the board type does not read keep the 99 from scramble.
            const bool analogRead = i < info.analogSets;
            for (int k = 0; k < 10; ++k) {
                const TAnalogSet& w = b.model.DataSet[i].AnalogSet[k];
                const TAnalogSet& r = back.DataSet[i].AnalogSet[k];
                QCOMPARE(r.SF, analogRead ? w.SF : 99);
                QCOMPARE(r.Range, analogRead ? w.Range : 99);
                QCOMPARE(r.Average, analogRead ? w.Average : 99);
            }
            for (int h = 0; h < 4; ++h) {
                const THeatSet& w = b.model.DataSet[i].HeatSet[h];
                const THeatSet& r = back.DataSet[i].HeatSet[h];
                // Only the data sets and loops in heaterRead are read; the others must keep the
                // sensor code 77.
                const bool read = i < info.heaterRead.sets && h < info.heaterRead.loops;
                if (!read) {
                    QCOMPARE(r.Sensor, 77);
                    continue;
                }
                QCOMPARE(r.Sensor, w.Sensor);
                const auto same = [&](float written, float got) {
                    // Exact equality holds because throughTheBoard repeats the count conversion
                    // the write and read went through.
                    QCOMPARE(got, throughTheBoard(written, w.Sensor));
                    // Every code but the cooler thermistor comes back within one count.
                    if (w.Sensor != 4)
                        QVERIFY2(qAbs(got - written) <= digitStep(written, w.Sensor) + 1e-3,
                                 qPrintable(QString("%1 %2").arg(written).arg(got)));
                };
                same(w.SetTemp, r.SetTemp);
                same(w.FastControlBorderLo, r.FastControlBorderLo);
                same(w.FastControlBorderHi, r.FastControlBorderHi);
                same(w.MidControlBorderLo, r.MidControlBorderLo);
                same(w.MidControlBorderHi, r.MidControlBorderHi);
                same(w.SlowControlBorderLo, r.SlowControlBorderLo);
                same(w.SlowControlBorderHi, r.SlowControlBorderHi);
                QCOMPARE(r.StepFast, w.StepFast);
                QCOMPARE(r.StepMid, w.StepMid);
                QCOMPARE(r.StepSlow, w.StepSlow);
                QCOMPARE(r.Step, w.Step);
                QCOMPARE(r.DeltaFast, w.DeltaFast);
                QCOMPARE(r.DeltaMid, w.DeltaMid);
                QCOMPARE(r.DeltaSlow, w.DeltaSlow);
                QCOMPARE(r.DeltaInt, w.DeltaInt);
                QCOMPARE(r.AllowHyst, w.AllowHyst);
                QCOMPARE(r.UsePID, w.UsePID);
                // The gains are compared after the same KxToInt and IntToKx conversion the board
                // storage applies.
                QCOMPARE(r.KP, IntToKx(KxToInt(w.KP)));
                QCOMPARE(r.KI, IntToKx(KxToInt(w.KI)));
                QCOMPARE(r.KD, IntToKx(KxToInt(w.KD)));
            }
        }
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void readWithThePortClosedSendsNothing() {
        Bench b(96, ValveHeat2);
        // With the port marked closed, the read must fail before anything is sent and leave the
        // data sets untouched.
        b.ex.RSIsOpen = false;
        const VaskSensor2Model before = b.model;
        QCOMPARE(ReadController(b.ex, b.model), TransferResult::Failed);
        QVERIFY(b.sent().isEmpty());
        QCOMPARE(m_dialogs.texts(), QStringList{"fail reading from controller"});
        QVERIFY(b.model.DataSet == before.DataSet);
    }

    void aLoopWithAFailedBlockIsNotTaken() {
        Bench b(96, ValveHeat2);
        QVERIFY(WriteToController(b.ex, b.model, false) == TransferResult::Ok);
        VaskSensor2Model back;
        back.BoardType = ValveHeat2;
        back.SetDefault();
        scramble(back);
        // The board does not answer the third block of data set 0, loop 1 (three tries), then
        // answers again: the loop's other blocks, the last included, come in.
        int silencedTries = 0;
        // Silence begins when block 00548 is requested and is lifted on the third request for
        // 00552; only 00552 requests are counted.
        b.bus.onCommand = [&](const LoggedCommand& c) {
            if (c.text.startsWith("CR096 F 00548 ")) {
                BoardFaults silent;
                silent.silent = true;
                b.bus.setFaults(96, silent);
            } else if (c.text.startsWith("CR096 F 00552 ") && ++silencedTries == 3) {
                b.bus.setFaults(96, BoardFaults{});
            }
        };
        QCOMPARE(ReadController(b.ex, back), TransferResult::Failed);
        b.bus.onCommand = nullptr;
        QCOMPARE(m_dialogs.texts(), QStringList{"fail reading from controller"});
        // The failed loop keeps its scrambled 77 and 99 even though its other blocks were
        // answered.
        QCOMPARE(back.DataSet[0].HeatSet[1].Sensor, 77);
        QCOMPARE(back.DataSet[0].HeatSet[1].StepFast, 99);
        // The loops before and after it were read.
        QCOMPARE(back.DataSet[0].HeatSet[0].Sensor, b.model.DataSet[0].HeatSet[0].Sensor);
        QCOMPARE(back.DataSet[0].HeatSet[2].Sensor, b.model.DataSet[0].HeatSet[2].Sensor);
    }

    void outputMasksAndUvSetpoint() {
        Bench b(84, SensorInt2);
        b.model.DataSet[0].SOStr[0] = b.model.DataSet[0].SOStr[1] = true;
        b.model.DataSet[0].ECStr[7] = true;
        // Outputs 0 and 1 set give "00000011": the rightmost character is output 0, so ECStr[7] is
        // the leftmost.
        QCOMPARE(MakeSOStr(b.model, b.ex.AdressStr), QByteArray("SO084 00000011\r"));
        QCOMPARE(MakeECStr(b.model, b.ex.AdressStr), QByteArray("EC084 10000000\r"));
        // 50 % maps to 127 and 100 % to 255, matching 50 × 255 / 100 = 127.5 cut to 127.
        QCOMPARE(UVSetpointCommand("084", 50), QByteArray("SP084 1 127 255 \r"));
        QCOMPARE(UVSetpointCommand("084", 100), QByteArray("SP084 1 255 255 \r"));
        QCOMPARE(UVSetpointCommand("084", 0), QByteArray("SP084 1 000 000 \r"));
        SendSO(b.ex, b.model);
        QVERIFY(SendUVSetpoint(b.ex, 50));
        QCOMPARE(b.sent(), (QList<QByteArray>{"SO084 00000011\r", "SP084 1 127 255 \r"}));
        b.bus.removeBoard(84);
        // With the board removed, the setpoint goes unanswered, so the call returns false and
        // reports the write failure.
        QVERIFY(!SendUVSetpoint(b.ex, 50));
        QCOMPARE(m_dialogs.texts(), QStringList{"fail writing to controller"});
    }
};

// The test runs without a GUI application; every dialog goes through the ScriptedDialogs member.
QTEST_GUILESS_MAIN(TestSensor2Transfer)
#include "tst_sensor2transfer.moc"
