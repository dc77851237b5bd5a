// Reading and writing the calibration-control board over the simulated bus: the exact
// commands on the line, the script export, a write read back, groups that fail, set-points,
// bits and the temperature-correction reset.
#include "cali/conversions.h"
#include "cali/descriptor.h"
#include "cali/transfer.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace stelvar;
using namespace stelvar::cali;

namespace {

constexpr int Board = 48;

// An editor's link and exchange on a simulated bus with every catalog board, unpaced.
struct Bench {
    Bench() : ex(link, profiles::cali) {
        bus.populateDefault();
        link.setObserver(&observer);
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(Board);
        ex.portOpen = link.open(SimulatorPortName);
        setDefaults(params);
    }
    QList<QByteArray> sent() const { return bus.commandsTo(Board); }
    // The memory address a logged command names.
    static int addressOf(const QByteArray& command) {
        const qsizetype at = command.indexOf(" F ");
        return at < 0 ? -1 : command.mid(at + 3, 5).toInt();
    }
    // Silences the board after the command naming `after`, for `tries` commands naming
    // `silenced`.
    void silence(int after, int silenced, int tries) {
        auto count = std::make_shared<int>(0);
        bus.onCommand = [=, this](const LoggedCommand& c) {
            if (addressOf(c.text) == after) {
                BoardFaults quiet;
                quiet.silent = true;
                bus.setFaults(Board, quiet);
            } else if (addressOf(c.text) == silenced && ++*count == tries) {
                bus.setFaults(Board, BoardFaults{});
            }
        };
    }

    SimBus bus;
    SerialLink link;
    test::RecordingObserver observer{profiles::cali};
    Exchange ex;
    CaliParameters params;
};

QByteArray frame(const char* text) {
    return framed(QByteArray(text));
}

// Every value a read can bring back set to something no board holds.
void scramble(CaliParameters& c) {
    for (ControlLoop& h : c.HeatSet) {
        h.Sensor = 77;
        h.SetTemp = h.FastControlBorderLo = h.FastControlBorderHi = -999;
        h.MidControlBorderLo = h.MidControlBorderHi = -999;
        h.SlowControlBorderLo = h.SlowControlBorderHi = -999;
        h.StepFast = h.StepMid = h.StepSlow = h.Step = 99;
        h.DeltaFast = h.DeltaMid = h.DeltaSlow = h.DeltaInt = h.Input = 99;
        h.AllowHyst = h.Active = false;
        h.Slope = h.Offset = h.RangeMin = h.RangeMax = -7;
        h.Kp = h.Ki = h.Kd = 9;
    }
    for (DisplayChannel& d : c.Disp)
        d.NrToAvg = 99;
    for (AnalogInput& a : c.AnalogIn)
        a.SF = a.Range = a.Avg = 99;
}

// A parameter set whose loops differ from each other and from the defaults.
CaliParameters varied() {
    CaliParameters c;
    setDefaults(c);
    ControlLoop& zero = c.HeatSet[1];
    zero.AllowHyst = true;
    zero.SetTemp = 1.005f;
    zero.StepMid = 17;
    ControlLoop& gas = c.HeatSet[2];
    gas.Offset = -3.5f;
    gas.RangeMin = gas.Offset;
    gas.DeltaInt = 250;
    c.HeatSet[3].Active = false;
    c.HeatSet[3].Input = 8;
    ControlLoop& perm = c.HeatSet[5];
    perm.Sensor = 2;
    perm.SetTemp = 50.25f;
    perm.Ki = 12.345f;
    for (int ch = 1; ch <= 16; ++ch)
        c.Disp[size_t(ch)].NrToAvg = ch * 3;
    for (int k = 0; k < 8; ++k) {
        c.AnalogIn[size_t(k)].Range = 1 + k % 7;
        c.AnalogIn[size_t(k)].SF = 20 + k;
        c.AnalogIn[size_t(k)].Avg = 1 + k;
    }
    return c;
}

} // namespace

class TestCaliTransfer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    // The family's row runs the same transfers on file images.
    void theFamilyRow() {
        Bench b;
        const FamilyDescriptor& d = descriptor();
        QCOMPARE(d.family, Family::Cali);
        QCOMPARE(d.profile, &profiles::cali);
        QVERIFY(!d.testWrite);
        const BoardRef board = boardForAddress(Board);
        QByteArray image = d.defaults(board);
        QCOMPARE(image, b.params.toImage());
        QVERIFY(d.write(b.ex, board, image, {}).ok());
        QCOMPARE(b.sent().size(), d.writeCommands(board));

        CaliParameters scrambled = b.params;
        scramble(scrambled);
        image = scrambled.toImage();
        b.bus.clearCommandLog();
        QVERIFY(d.read(b.ex, board, image).ok());
        QCOMPARE(b.sent().size(), d.readCommands(board));
        const CaliParameters back = CaliParameters::fromImage(image);
        QCOMPARE(back.HeatSet[2].StepFast, 128);
        QCOMPARE(back.AnalogIn, b.params.AnalogIn);
    }

    void framedCommands() {
        QCOMPARE(framedWriteCommand("048", 100, {1, 2, 3, 4}),
                 QByteArray("\x02"
                            "CW048 F 00100 4 001 002 003 004\x03"
                            "4E"));
        QCOMPARE(floatWriteCommand("048", 720, 1.5),
                 std::optional<QByteArray>("CW048 F 00720 4 000 255 191 063\r"));
        QVERIFY(!floatWriteCommand("048", 720, std::nan("")));
        QCOMPARE(closeParametersCommand("063"), QByteArray("RE063\r"));
    }

    void fullWriteOfTheDefaults() {
        Bench b;
        QVERIFY(writeBoard(b.ex, b.params).ok());
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent.size(), 75);
        QCOMPARE(writeCommandCount(), 75);
        // Set-points: 13107, 32768, 32768, 51599, 51599, low byte first.
        QCOMPARE(sent.mid(0, 3), (QList<QByteArray>{frame("CW048 F 00528 4 051 051 000 128"),
                                                    frame("CW048 F 00532 4 000 128 143 201"),
                                                    frame("CW048 F 00536 4 143 201 000 000")}));
        // Loop 4's fast lower border 45 degrees lies 2043 digits below its set-point.
        QCOMPARE(sent[4].mid(1, 15), QByteArray("CW048 F 00544 4"));
        QCOMPARE(sent[4].mid(25, 8), QByteArray("251 007\x03"));
        // A five-byte group takes two blocks; the second carries loop 5 and three zeros.
        QCOMPARE(sent.mid(21, 2), (QList<QByteArray>{frame("CW048 F 00612 4 030 128 025 128"),
                                                     frame("CW048 F 00616 4 128 000 000 000")}));
        QCOMPARE(sent[43], frame("CW048 F 00700 4 000 000 000 001"));
        // Slope and Offset go plain, as board floats.
        QCOMPARE(sent[45], "CW048 F 00708 4" + *boardFloatFields(5.0f / 65535.0f) + "\r");
        QCOMPARE(sent[48], QByteArray("CW048 F 00720 4 000 000 128 063\r"));
        QCOMPARE(sent[54], QByteArray("CW048 F 00748 4 000 000 000 000\r"));
        QCOMPARE(sent[55], frame("CW048 F 00512 4 003 003 003 003"));
        QCOMPARE(sent[59], frame("CW048 F 00048 4 001 001 001 001"));
        QCOMPARE(sent[63], frame("CW048 F 00080 4 016 016 016 016"));
        // KP 0.07 0.07 0.5 0.5 0.5 as thousandths.
        QCOMPARE(sent[65], frame("CW048 F 00756 4 070 000 070 000"));
        QCOMPARE(sent[66], frame("CW048 F 00760 4 244 001 244 001"));
        QCOMPARE(sent[73], frame("CW048 F 00788 4 232 003 000 000"));
        QCOMPARE(sent.last(), QByteArray("RE048\r"));

        QList<int> addresses;
        for (const QByteArray& c : sent.mid(0, 74))
            addresses << Bench::addressOf(c);
        QList<int> expected{528, 532, 536};
        for (const int base : {540, 552, 564, 576, 588, 600})
            expected << base << base + 4 << base + 8;
        for (int base = 612; base <= 700; base += 8)
            expected << base << base + 4;
        for (const int base : {708, 732})
            for (int i = 0; i < 5; ++i)
                expected << base + 4 * i;
        expected << 512 << 516 << 520 << 524 << 48 << 52 << 64 << 68 << 80 << 84;
        for (const int base : {756, 768, 780})
            expected << base << base + 4 << base + 8;
        QCOMPARE(addresses, expected);
    }

    void downloadToFileScriptsTheSameCommands() {
        Bench b;
        QVERIFY(writeBoard(b.ex, b.params).ok());
        const QList<QByteArray> written = b.sent().mid(0, 74);
        b.bus.clearCommandLog();
        b.observer.log.clear();

        QVERIFY(exportScript(b.ex, b.params).ok());
        QFile f("Board_048.conf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected;
        for (const QByteArray& c : written)
            expected += c + "\r\n";
        QCOMPARE(f.readAll(), expected);
        // Only the closing command went to the board, and only it was traced.
        QCOMPARE(b.sent(), QList<QByteArray>{"RE048\r"});
        QCOMPARE(b.observer.trace(), (QStringList{"MemoRS", "out: RE048<013> in: <002>OK<003>05"}));
    }

    // The closing "RE" of the parameter write is not judged: with no board the file is
    // complete and nothing is reported.
    void downloadWithNoBoardReportsNothing() {
        Bench b;
        b.bus.removeBoard(Board);
        const Outcome outcome = exportScript(b.ex, b.params);
        QVERIFY(outcome.ok());
        QVERIFY(outcome.message.isEmpty());
        QFile f("Board_048.conf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 74);
    }

    void writeThenReadRestores() {
        Bench b;
        const CaliParameters w = varied();
        QVERIFY(writeBoard(b.ex, w).ok());
        const QList<QByteArray> written = b.sent();

        CaliParameters r = w;
        scramble(r);
        b.bus.clearCommandLog();
        QVERIFY(readBoard(b.ex, r).ok());
        QCOMPARE(b.sent().size(), readCommandCount());
        QCOMPARE(readCommandCount(), 74);

        for (int i = 1; i <= 5; ++i) {
            const ControlLoop& a = w.HeatSet[size_t(i)];
            const ControlLoop& z = r.HeatSet[size_t(i)];
            QCOMPARE(z.Sensor, a.Sensor);
            QCOMPARE(z.Active, a.Active);
            QCOMPARE(z.AllowHyst, a.AllowHyst);
            QCOMPARE(z.Input, a.Input);
            QCOMPARE(z.StepFast, a.StepFast);
            QCOMPARE(z.StepMid, a.StepMid);
            QCOMPARE(z.StepSlow, a.StepSlow);
            QCOMPARE(z.Step, a.Step);
            QCOMPARE(z.DeltaFast, a.DeltaFast);
            QCOMPARE(z.DeltaMid, a.DeltaMid);
            QCOMPARE(z.DeltaSlow, a.DeltaSlow);
            QCOMPARE(z.DeltaInt, a.DeltaInt);
            // The board's floats keep 15 bits of the mantissa.
            QVERIFY(std::fabs(z.Slope - a.Slope) <= std::fabs(a.Slope) / 32768);
            QVERIFY(std::fabs(z.Offset - a.Offset) <= std::fabs(a.Offset) / 32768);
            QCOMPARE(z.RangeMin, z.Offset);
            QCOMPARE(z.RangeMax, z.Offset + z.Slope * 65535.0f);
            // Within a digit or two of the loop's scale (0.005 degrees on the curves).
            const double tolerance = a.Sensor == 0 ? 2.5 * double(a.Slope) : 0.005;
            const float ControlLoop::*values[] = {&ControlLoop::SetTemp,
                                                  &ControlLoop::FastControlBorderLo,
                                                  &ControlLoop::FastControlBorderHi,
                                                  &ControlLoop::MidControlBorderLo,
                                                  &ControlLoop::MidControlBorderHi,
                                                  &ControlLoop::SlowControlBorderLo,
                                                  &ControlLoop::SlowControlBorderHi};
            for (const auto field : values)
                QVERIFY2(std::fabs(double(z.*field) - double(a.*field)) <= tolerance,
                         qPrintable(QString("loop %1: %2 read as %3")
                                        .arg(i)
                                        .arg(double(a.*field), 0, 'g', 9)
                                        .arg(double(z.*field), 0, 'g', 9)));
            QCOMPARE(z.Kp, thousandthsToGain(gainToThousandths(a.Kp)));
            QCOMPARE(z.Ki, thousandthsToGain(gainToThousandths(a.Ki)));
            QCOMPARE(z.Kd, thousandthsToGain(gainToThousandths(a.Kd)));
            // Never exchanged.
            QCOMPARE(z.Name, a.Name);
            QCOMPARE(z.Avg, a.Avg);
        }
        QCOMPARE(r.HeatSet[0].Sensor, 77);
        for (int ch = 1; ch <= 16; ++ch)
            QCOMPARE(r.Disp[size_t(ch)].NrToAvg, w.Disp[size_t(ch)].NrToAvg);
        QCOMPARE(r.Disp[0].NrToAvg, 99);
        QCOMPARE(r.Disp[17].NrToAvg, 99);
        QCOMPARE(r.AnalogIn, w.AnalogIn);
        // Curve 1, raw value 51599: the value the write gives it for, 50 degrees, not the
        // 49.999 of the curve's way back, which the write would send as 51598.
        QCOMPARE(r.HeatSet[4].SetTemp, 50.0f);

        // Written again, the set read sends the bytes the board was written with.
        b.bus.clearCommandLog();
        QVERIFY(writeBoard(b.ex, r).ok());
        QCOMPARE(b.sent(), written);
    }

    void oddBoardValues() {
        Bench b;
        CaliParameters w = b.params;
        w.HeatSet[1].StepFast = 300;
        w.AnalogIn[0].SF = 256;
        // A lower border above its set-point goes out as two zero bytes.
        w.HeatSet[2].MidControlBorderLo = 26.0f;
        QVERIFY(writeBoard(b.ex, w).ok());
        QCOMPARE(quint8(b.bus.memory(Board)[612]), quint8(255));
        QCOMPARE(quint8(b.bus.memory(Board)[80]), quint8(255));
        QCOMPARE(b.bus.memory(Board).mid(554, 2), QByteArray(2, '\0'));
        // Loop 1: sensor 3, AllowHyst 2, Active 2; loop 2: slope of four zero bytes.
        b.bus.writeMemory(Board, 700, QByteArray(1, 3));
        b.bus.writeMemory(Board, 636, QByteArray(1, 2));
        b.bus.writeMemory(Board, 692, QByteArray(1, 2));
        b.bus.writeMemory(Board, 712, QByteArray(4, '\0'));

        CaliParameters r = w;
        scramble(r);
        QVERIFY(readBoard(b.ex, r).ok());
        QCOMPARE(r.HeatSet[2].MidControlBorderLo, r.HeatSet[2].SetTemp);
        QCOMPARE(r.HeatSet[1].Sensor, 0);
        QVERIFY(!r.HeatSet[1].AllowHyst);
        QVERIFY(!r.HeatSet[1].Active);
        QCOMPARE(r.HeatSet[2].Slope, 1.0f);
        QCOMPARE(r.HeatSet[2].RangeMax, 65535.0f);
        QCOMPARE(r.AnalogIn[0].SF, 255);
    }

    // A group counts only when every block of it was acknowledged.
    void aFailingFirstBlockFailsTheWrite() {
        Bench b;
        b.silence(608, 612, 4); // the first block of StepFast goes unheard four times
        const Outcome outcome = writeBoard(b.ex, b.params);
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        QCOMPARE(b.sent().size(), 75 + 3);
        QCOMPARE(b.sent().last(), QByteArray("RE048\r"));
    }

    // A group is taken only when every block of it was read; the others are.
    void aFailingFirstBlockLeavesTheGroup() {
        Bench b;
        QVERIFY(writeBoard(b.ex, varied()).ok());
        CaliParameters r;
        scramble(r);
        b.silence(616, 620, 3); // StepMid's first block three times; its second answers
        const Outcome outcome = readBoard(b.ex, r);
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(r.HeatSet[size_t(i)].StepMid, 99);
            QCOMPARE(r.HeatSet[size_t(i)].StepFast, varied().HeatSet[size_t(i)].StepFast);
            QCOMPARE(r.HeatSet[size_t(i)].StepSlow, varied().HeatSet[size_t(i)].StepSlow);
        }
        QVERIFY(std::fabs(r.HeatSet[1].SetTemp - varied().HeatSet[1].SetTemp) < 0.001);
    }

    // Without the sensors of this pass, set-points and borders are not converted at all.
    void aFailedSensorReadSkipsTheValues() {
        Bench b;
        QVERIFY(writeBoard(b.ex, varied()).ok());
        CaliParameters r;
        scramble(r);
        b.bus.clearCommandLog();
        b.silence(692 + 4, 700, 3);
        const Outcome outcome = readBoard(b.ex, r);
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        for (const QByteArray& c : b.sent()) {
            const int a = Bench::addressOf(c);
            QVERIFY2(a < 528 || a >= 612, c.constData());
        }
        QCOMPARE(r.HeatSet[1].SetTemp, -999.0f);
        QCOMPARE(r.HeatSet[4].FastControlBorderHi, -999.0f);
        QVERIFY(r.HeatSet[1].Slope > 0); // a group of its own, read
        QCOMPARE(r.HeatSet[1].Sensor, 77);
        QCOMPARE(r.AnalogIn, varied().AnalogIn);
    }

    // A thermistor raw value at the top of the scale stands for no temperature: the field
    // keeps its value and the read fails; the rest is read.
    void anUnreadableTemperatureIsKept() {
        Bench b;
        QVERIFY(writeBoard(b.ex, b.params).ok());
        b.bus.writeMemory(Board, 528 + 6, QByteArray(2, char(255))); // loop 4: 65535
        CaliParameters r;
        scramble(r);
        const Outcome outcome = readBoard(b.ex, r);
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        QCOMPARE(r.HeatSet[4].SetTemp, -999.0f);
        // Its slow lower border lies some 200 digits below: above 64000 too.
        QCOMPARE(r.HeatSet[4].SlowControlBorderLo, -999.0f);
        QVERIFY(std::fabs(r.HeatSet[4].FastControlBorderLo - 45.0f) > 1); // 65535 - 2043
        QCOMPARE(r.HeatSet[5].SetTemp, 50.0f);
        QVERIFY(std::fabs(r.HeatSet[1].SetTemp - 1.0f) < 0.0001);
    }

    // An answer of the right length whose fields are no byte values is no read of the board.
    void anAnswerWithGarbageFieldsIsNotTaken() {
        Bench b;
        QVERIFY(writeBoard(b.ex, b.params).ok());
        BoardFaults garbled;
        garbled.corruptAt = 10; // the first value's first digit: "0" arrives as "p"
        b.bus.setFaults(Board, garbled);
        CaliParameters r;
        scramble(r);
        const CaliParameters before = r;
        QCOMPARE(readBoard(b.ex, r).message, errorMessage("fail writing to controller"));
        QCOMPARE(r, before);
    }

    void aValueThatIsNoNumberIsNotWritten() {
        Bench b;
        CaliParameters w = b.params;
        w.HeatSet[2].Offset = std::numeric_limits<float>::infinity();
        const Outcome outcome = writeBoard(b.ex, w);
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        QCOMPARE(b.sent().size(), 74);
        for (const QByteArray& c : b.sent())
            QVERIFY(Bench::addressOf(c) != 736);
    }

    void readWithThePortClosedSendsNothing() {
        Bench b;
        b.ex.portOpen = false;
        CaliParameters r = b.params;
        QCOMPARE(readBoard(b.ex, r).message, errorMessage("fail writing to controller"));
        QVERIFY(b.sent().isEmpty());
        QCOMPARE(r, b.params);
    }

    void aCancelledWriteStops() {
        Bench b;
        b.observer.cancelAfter = 10;
        QVERIFY(writeBoard(b.ex, b.params).wasCancelled());
        QCOMPARE(b.sent().size(), 10);
    }

    void setPoints_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<float>("percent");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("zero air 50 %") << 1 << 50.0f << frame("SP048 1 128 000");
        QTest::newRow("span gas 100 %") << 2 << 100.0f << frame("SP048 2 255 255");
        QTest::newRow("UVPS 0 %") << 3 << 0.0f << frame("SP048 3 000 000");
        // 30 % is 19660.5 digits: half-way, to the even 19660.
        QTest::newRow("half-way to even") << 1 << 30.0f << frame("SP048 1 076 204");
        QTest::newRow("12.5 %") << 1 << 12.5f << frame("SP048 1 032 000");
        QTest::newRow("100.5 % is not sent") << 1 << 100.5f << QByteArray();
        QTest::newRow("below 0 is not sent") << 2 << -0.5f << QByteArray();
    }
    void setPoints() {
        QFETCH(int, channel);
        QFETCH(float, percent);
        QFETCH(QByteArray, command);
        Bench b;
        const Outcome outcome = sendSetPoint(b.ex, SetPointChannel(channel), percent);
        if (command.isEmpty()) {
            QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
            QVERIFY(b.sent().isEmpty());
            return;
        }
        QVERIFY(outcome.ok());
        QCOMPARE(b.sent(), QList<QByteArray>{command});
        QCOMPARE(setPointCommand("048", SetPointChannel(channel), *setPointRaw(percent)), command);
    }

    void setPointBlockCheck() {
        QCOMPARE(frame("SP048 1 128 000").right(2), QByteArray("24"));
        QCOMPARE(setPointRaw(50.0f), std::optional<qint32>(32768));
        QCOMPARE(setPointRaw(100.0f), std::optional<qint32>(65535));
        QVERIFY(!setPointRaw(std::nanf("")));
    }

    void aSetPointTheBoardDoesNotTakeFails() {
        Bench b;
        b.link.close();
        b.ex.portOpen = false;
        QCOMPARE(sendSetPoint(b.ex, SetPointChannel::ZeroAir, 50.0f).message,
                 errorMessage("fail writing to controller"));
    }

    void outputAndControlBits() {
        Bench b;
        QCOMPARE(soCommand(b.params, "048"), QByteArray("SO048 00000000\r"));
        b.params.SOStr[7] = b.params.SOStr[3] = true; // bits 8 and 4
        b.params.SCStr[0] = true;                     // bit 1
        QVERIFY(sendSo(b.ex, b.params).ok());
        QVERIFY(sendSc(b.ex, b.params).ok());
        QCOMPARE(b.sent(), (QList<QByteArray>{"SO048 10001000\r", "SC048 00000001\r"}));
    }

    void temperatureCorrectionReset() {
        Bench b;
        b.bus.writeMemory(Board, 96, QByteArray(32, char(7)));
        QVERIFY(resetTemperatureCorrection(b.ex).ok());
        QCOMPARE(b.bus.memory(Board).mid(96, 32), QByteArray(32, '\0'));
        QList<QByteArray> expected;
        for (int k = 0; k < 8; ++k)
            expected << "CW048 F " + memoryAddressField(96 + 4 * k) + " 4 000 000 000 000\r";
        expected << "RE048\r";
        QCOMPARE(b.sent(), expected);
        QCOMPARE(temperatureResetCommandCount(), 9);

        // Here the closing "RE" must be acknowledged.
        b.link.close();
        b.ex.portOpen = false;
        QCOMPARE(resetTemperatureCorrection(b.ex).message,
                 errorMessage("fail writing to controller"));
    }

    // The shared serial-number commands with this board's texts: zeros in front of a short
    // number, "RL" sent plain and judged.
    void serialNumber() {
        Bench b;
        char revision = '\0';
        const SerialNumberRead read = readSerialNumber(b.ex, revision);
        QVERIFY(read.outcome.ok());
        QCOMPARE(read.serial, QByteArray("S0480"));
        QCOMPARE(revision, SimBus::defaultRevision(Board));
        b.bus.clearCommandLog();
        QVERIFY(writeSerialNumber(b.ex, "123", 'B').ok());
        QCOMPARE(b.sent(), (QList<QByteArray>{"CW048 F 00000 4 048 048 049 050\r",
                                              "CW048 F 00004 4 051 066 000 000\r", "RL048\r"}));
        b.bus.removeBoard(Board);
        QCOMPARE(readSerialNumber(b.ex, revision).outcome.message,
                 errorMessage("fail reading serial number"));
    }
};

QTEST_GUILESS_MAIN(TestCaliTransfer)
#include "tst_transfer.moc"
