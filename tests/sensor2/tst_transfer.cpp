// Reading and writing SensorInterface2-family boards: the exact commands on the line, the
// script export, and a write read back through the simulated board.
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/scriptexport.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sensor2/transfer.h"
#include "sim/simport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor2;
using namespace stelvar::conversions;

namespace {

// An editor's link and exchange on a simulated bus with every catalog board, unpaced.
struct Bench {
    // The link's observer and port factory are set before open() so the open goes through the
    // simulated bus and anything it reports is recorded. The exchange keeps open()'s result in
    // portOpen. boardType is assigned before setDefaults() so the defaults are filled in for that
    // board type.
    explicit Bench(int address, int boardType) : ex(link, profiles::sensor2) {
        bus.populateDefault();
        link.setObserver(&observer);
        // The factory ignores the port name it is given. Every port the link opens is therefore a
        // SimPort on this bench's own bus.
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(address);
        ex.portOpen = link.open(SimulatorPortName);
        model.boardType = boardType;
        model.setDefaults();
    }
    // Lists the commands the bus logged for the exchange's current address, in order. The log
    // grows until clearCommandLog() empties it, so later steps clear it to count only their own
    // traffic.
    QList<QByteArray> sent() const { return bus.commandsTo(ex.address()); }

    // Members are built in declaration order. link must come before ex because the initializer
    // list builds ex from link, and observer exists before the constructor body hands it to link.
    SimBus bus;
    SerialLink link;
    test::RecordingObserver observer{profiles::sensor2};
    Exchange ex;
    Sensor2Model model;
};

// Every value a read can bring back is set to something no board holds.
void scramble(Sensor2Model& m) {
    // The values 99, 77, -999 and true are ones no board holds. After a read, any field still
    // holding them was not filled in, which is how the checks tell read fields from skipped ones.
    for (DataSet& ds : m.dataSets) {
        for (AnalogChannel& a : ds.AnalogSet)
            a.SF = a.Range = a.Average = 99;
        for (HeaterLoop& h : ds.HeatSet) {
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

// How far apart two neighbouring counts read at this value: the resolution of the loop.
double digitStep(float value, int sensor) {
    // Turns the value into the sensor's count, then measures the gap between that count and the
    // next one up.
    const qint32 count = valueToDigits(value, sensor);
    // Splits a count into its low and high bytes and decodes it again with scale 1.0 and offset
    // 0.0, the same path a value read from the board takes.
    const auto read = [&](qint32 c) {
        const CountBytes b = splitCount(c);
        return valueFromDigits(sensor, 1.0, 0.0, b.lo, b.hi);
    };
    // qAbs keeps the step positive whichever way the sensor's scale runs. writeThenReadRestores
    // uses it as the allowed error for a read-back value.
    return qAbs(read(count + 1) - read(count));
}

} // namespace

// initTestCase makes m_dir the current directory, so the Board_096.conf that exportScript writes
// lands in a temporary place.
class TestSensor2Transfer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void fullWriteOfValveHeater2() {
        Bench b(96, boardtype::ValveHeater2);
        QVERIFY(writeBoard(b.ex, b.model, WriteScope::Full).ok());
        const QList<QByteArray> sent = b.sent();
        // 144 = 16 data sets × 9 analog commands (sent[9] opens data set 1). 640 = 16 sets × 4
        // loops × 10 blocks. The final 1 is the closing RL096.
        QCOMPARE(sent.size(), 144 + 640 + 1);
        // The predicted count must match what actually went on the line.
        QCOMPARE(sent.size(), writeCommandCount(b.model, WriteScope::Full));
        QCOMPARE(sent[0], QByteArray("CW096 F 02560 4 001 001 001 001\r"));
        QCOMPARE(sent[2], QByteArray("CW096 F 02568 4 001 001 000 000\r"));
        // Analog blocks of a data set sit 64 bytes apart: data set 0 starts at 02560 and data set
        // 1 at 02624.
        QCOMPARE(sent[6], QByteArray("CW096 F 02592 4 128 128 128 128\r"));
        QCOMPARE(sent[9], QByteArray("CW096 F 02624 4 001 001 001 001\r")); // data set 1
        // A heater loop is eight 4-byte blocks in a row (00512..00540) plus two blocks in a second
        // area (03584, 03588).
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
        QCOMPARE(sent.last(), QByteArray("RL096\r"));
        // An empty message list means the write brought no error up to the user.
        QVERIFY(b.observer.messages.isEmpty());
    }

    void downloadToFileScriptsTheSameCommands() {
        Bench b(96, boardtype::ValveHeater2);
        QVERIFY(writeBoard(b.ex, b.model, WriteScope::Full).ok());
        // The first 784 commands are the whole write without the closing RL096, which is what the
        // script is expected to hold.
        const QList<QByteArray> written = b.sent().mid(0, 784);
        // Clearing the command log and the trace here means the checks below see only what
        // exportScript did.
        b.bus.clearCommandLog();
        b.observer.log.clear();

        QVERIFY(exportScript(b.ex, b.model).ok());
        QFile f("Board_096.conf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected;
        // Each command already ends in \r, so every line of the script ends \r\r\n.
        for (const QByteArray& c : written)
            expected += c + "\r\n";
        QCOMPARE(f.readAll(), expected);
        // Only the closing command went to the board, and only it was traced.
        QCOMPARE(b.sent(), QList<QByteArray>{"RL096\r"});
        QCOMPARE(b.observer.trace().size(), 1);
    }

    // The script is still written in full when no board answers. Only the closing command fails,
    // and that failure is what the outcome reports.
    void downloadWithNoBoardCompletesTheFileThenReports() {
        Bench b(96, boardtype::ValveHeater2);
        b.bus.removeBoard(96);
        const Outcome outcome = exportScript(b.ex, b.model);
        // Each line is 34 bytes: 31 characters of command, its \r, then \r\n. 784 lines × 34 bytes
        // gives the expected file size.
        QCOMPARE(QFileInfo("Board_096.conf").size(), qint64(784 * 34));
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
    }

    // Test scope writes only the data set at boardIndex. Here that is 9 analog commands for set 1,
    // six blocks for each of three loops, and the closing RL: 28 commands.
    void testWriteCoversTheShownBoardIndex() {
        Bench b(69, boardtype::COControl);
        b.model.boardIndex = 1;
        QVERIFY(writeBoard(b.ex, b.model, WriteScope::Test).ok());
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent.size(), 9 + 3 * 6 + 1);
        QCOMPARE(sent.size(), writeCommandCount(b.model, WriteScope::Test));
        // 02624 is the first analog address of data set 1 (02560 + 64).
        QCOMPARE(sent[0], QByteArray("CW069 F 02624 4 001 001 001 001\r"));
        // Loop 0 of data set 1 is N = 4: set-point and fast border, then steps, gains.
        QCOMPARE(sent.mid(9, 6).first().left(15), QByteArray("CW069 F 00640 4"));
        QList<QByteArray> addresses;
        // Skipping the 8 characters of "CW069 F " leaves the 5-digit address at mid(8, 5).
        for (const QByteArray& c : sent.mid(9, 18))
            addresses << c.mid(8, 5);
        // Data set 1, loop 0 starts at 512 + 128 = 640, and the loops follow 32 bytes apart (640,
        // 672, 704). Their second-area blocks start at 3584 + 32 = 3616, 8 bytes apart per loop.
        // Only block offsets 0, 16, 24 and 28 of each loop are sent.
        QCOMPARE(addresses,
                 (QList<QByteArray>{"00640", "00656", "00664", "00668", "03616", "03620", "00672",
                                    "00688", "00696", "00700", "03624", "03628", "00704", "00720",
                                    "00728", "00732", "03632", "03636"}));
        QCOMPARE(sent.last(), QByteArray("RL069\r"));
    }

    void writeThenReadRestores_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("boardType");
        QTest::newRow("ValveHeat2") << 96 << boardtype::ValveHeater2;
        QTest::newRow("COControl") << 68 << boardtype::COControl;
        QTest::newRow("ValveHeat3") << 33 << boardtype::ValveHeater3;
        QTest::newRow("PhotoBoard") << 121 << boardtype::Photometer;
        QTest::newRow("MultiGas") << 118 << boardtype::MultiGas;
    }
    void writeThenReadRestores() {
        QFETCH(int, address);
        QFETCH(int, boardType);
        Bench b(address, boardType);
        // Make every data set differ from the next.
        for (int i = 0; i < DataSetCount; ++i)
            for (int k = 0; k < 10; ++k)
                b.model.dataSets[i].AnalogSet[k].SF = 3 + i * 10 + k;
        // SF is 3 + 10·set + channel: for example set 2, channel 5 gets 28. Every value is unique,
        // so a set read into the wrong slot shows up.
        QVERIFY(writeBoard(b.ex, b.model, WriteScope::Full).ok());

        Sensor2Model back;
        back.boardType = boardType;
        back.setDefaults();
        // back starts from the same defaults as the bench model, then gets the scramble markers.
        scramble(back);
        // The log is cleared so sent() holds only the read's commands, which readCommandCount must
        // predict.
        b.bus.clearCommandLog();
        QVERIFY(readBoard(b.ex, back).ok());
        QCOMPARE(b.sent().size(), readCommandCount(back));

        // Sets beyond info.analogSets, and sets or loops outside info.heaterRead, are not read.
        // They must keep scramble's 99 and 77.
        const BoardTypeInfo& info = back.boardInfo();
        for (int i = 0; i < DataSetCount; ++i) {
            const bool analogRead = i < info.analogSets;
            for (int k = 0; k < 10; ++k) {
                const AnalogChannel& w = b.model.dataSets[i].AnalogSet[k];
                const AnalogChannel& r = back.dataSets[i].AnalogSet[k];
                QCOMPARE(r.SF, analogRead ? w.SF : 99);
                QCOMPARE(r.Range, analogRead ? w.Range : 99);
                QCOMPARE(r.Average, analogRead ? w.Average : 99);
            }
            for (int h = 0; h < 4; ++h) {
                const HeaterLoop& w = b.model.dataSets[i].HeatSet[h];
                const HeaterLoop& r = back.dataSets[i].HeatSet[h];
                const bool read = i < info.heaterRead.sets && h < info.heaterRead.loops;
                if (!read) {
                    QCOMPARE(r.Sensor, 77);
                    continue;
                }
                QCOMPARE(r.Sensor, w.Sensor);
                // Read back, each value gives the count it was written as; every code but the
                // cooler thermistor (read on a scale of its own) within a count of the value
                // written.
                const auto same = [&](float written, float got) {
                    // The same count on both sides means the conversion lost nothing the board
                    // stores.
                    QCOMPARE(valueToDigits(got, w.Sensor), valueToDigits(written, w.Sensor));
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
                // A gain is stored in thousandths, so what comes back is the written gain rounded
                // through that conversion, not the raw float.
                QCOMPARE(r.KP, thousandthsToGain(gainToThousandths(w.KP)));
                QCOMPARE(r.KI, thousandthsToGain(gainToThousandths(w.KI)));
                QCOMPARE(r.KD, thousandthsToGain(gainToThousandths(w.KD)));
            }
        }
        // An empty message list means a full round trip raised no message.
        QVERIFY(b.observer.messages.isEmpty());
    }

    void readWithThePortClosedSendsNothing() {
        Bench b(96, boardtype::ValveHeater2);
        b.ex.portOpen = false;
        // A copy taken before the read, so the check can show the failed read touched no data set.
        const Sensor2Model before = b.model;
        const Outcome outcome = readBoard(b.ex, b.model);
        QVERIFY(b.sent().isEmpty());
        QCOMPARE(outcome.message, errorMessage("fail reading from controller"));
        QVERIFY(b.model.dataSets == before.dataSets);
    }

    void aLoopWithAFailedBlockIsNotTaken() {
        Bench b(96, boardtype::ValveHeater2);
        QVERIFY(writeBoard(b.ex, b.model, WriteScope::Full).ok());
        Sensor2Model back;
        back.boardType = boardtype::ValveHeater2;
        back.setDefaults();
        scramble(back);
        // The board does not answer the third block of data set 0, loop 1 (three tries), then
        // answers again: the loop's other blocks, the last included, come in.
        int silencedTries = 0;
        // Silence starts when block 00548 is requested, so the requests for 00552 that follow go
        // unanswered. On the third request for 00552 the faults are cleared, and the blocks after
        // it are answered.
        b.bus.onCommand = [&](const LoggedCommand& c) {
            if (c.text.startsWith("CR096 F 00548 ")) {
                BoardFaults silent;
                silent.silent = true;
                b.bus.setFaults(96, silent);
            } else if (c.text.startsWith("CR096 F 00552 ") && ++silencedTries == 3) {
                b.bus.setFaults(96, BoardFaults{});
            }
        };
        const Outcome outcome = readBoard(b.ex, back);
        // Clearing the hook stops it from reacting to later traffic on the bus.
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("fail reading from controller"));
        // Loop 1 keeps scramble's markers even though its other blocks were answered. A loop's
        // values are taken only if every block in it came back.
        QCOMPARE(back.dataSets[0].HeatSet[1].Sensor, 77);
        QCOMPARE(back.dataSets[0].HeatSet[1].StepFast, 99);
        // The loops before and after it were read.
        QCOMPARE(back.dataSets[0].HeatSet[0].Sensor, b.model.dataSets[0].HeatSet[0].Sensor);
        QCOMPARE(back.dataSets[0].HeatSet[2].Sensor, b.model.dataSets[0].HeatSet[2].Sensor);
    }

    void outputMasksAndUvSetpoint() {
        Bench b(84, boardtype::SensorInterface2);
        b.model.dataSets[0].SOStr[0] = b.model.dataSets[0].SOStr[1] = true;
        b.model.dataSets[0].ECStr[7] = true;
        // Bit 0 of the mask is the rightmost character: SOStr[0] and [1] give "00000011", and
        // ECStr[7] gives "10000000".
        QCOMPARE(soCommand(b.model, b.ex.addressText()), QByteArray("SO084 00000011\r"));
        QCOMPARE(ecCommand(b.model, b.ex.addressText()), QByteArray("EC084 10000000\r"));
        // The expected first field fits 255 × percent / 100 with the fraction dropped: 50 gives
        // 127.5, shown as 127. The second field is 255 unless the percent is 0.
        QCOMPARE(uvSetPointCommand("084", 50), QByteArray("SP084 1 127 255 \r"));
        QCOMPARE(uvSetPointCommand("084", 100), QByteArray("SP084 1 255 255 \r"));
        QCOMPARE(uvSetPointCommand("084", 0), QByteArray("SP084 1 000 000 \r"));
        sendSo(b.ex, b.model);
        QVERIFY(sendUvSetPoint(b.ex, 50).ok());
        // Only these two commands reached the board, in the order they were sent.
        QCOMPARE(b.sent(), (QList<QByteArray>{"SO084 00000011\r", "SP084 1 127 255 \r"}));
        b.bus.removeBoard(84);
        // With the board gone the set-point gets no answer, and the outcome carries the write
        // error.
        QCOMPARE(sendUvSetPoint(b.ex, 50).message, errorMessage("fail writing to controller"));
    }
};

QTEST_GUILESS_MAIN(TestSensor2Transfer)
#include "tst_transfer.moc"
