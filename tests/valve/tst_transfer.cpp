// Writing and reading ValveHeater boards: the exact commands on the line, the script export,
// the output command and the serial number, the read that gives back what a write sends,
// against the simulated bus; and the family's descriptor.
#include "families.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simport.h"
#include "valve/conversions.h"
#include "valve/rules.h"
#include "valve/transfer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::valve;

namespace {

// An editor's link and exchange on a simulated bus with every catalog board, unpaced; the
// model holds the defaults.
struct Bench {
    // Members are built in declaration order, so link exists before ex takes it. The port factory
    // is installed before open, so the opened port is a SimPort on this bench's bus. The lambda
    // ignores the port name and captures this, so the factory's ports belong to this Bench.
    explicit Bench(int address) : ex(link, profiles::valve) {
        bus.populateDefault();
        link.setObserver(&observer);
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(address);
        ex.portOpen = link.open(SimulatorPortName);
        model.setDefaults();
    }
    // Only commands the bus logged for the exchange's current address are returned. Tests call
    // bus.clearCommandLog() between operations so that each check sees one operation's commands.
    QList<QByteArray> sent() const { return bus.commandsTo(ex.address()); }

    SimBus bus;
    SerialLink link;
    test::RecordingObserver observer{profiles::valve};
    Exchange ex;
    ValveModel model;
};

// Each command keeps its own trailing carriage return and gains CR LF, so every script line ends
// in CR CR LF. The exported file is compared against that form.
QByteArray scriptOf(const QList<QByteArray>& commands) {
    QByteArray script;
    for (const QByteArray& c : commands)
        script += c + "\r\n";
    return script;
}

// A file that cannot be opened reads as an empty array, so a missing script shows up as a
// comparison failure rather than an error.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Change = void (*)(HeaterLoop&);
using SetChange = void (*)(ParameterSet&);

// The loops cycle through these settings, one a loop.
template <typename T, size_t N> const T& cycled(const std::array<T, N>& values, int loop) {
    // The index wraps modulo N. For example, with the nine sensor types, loop 10 takes values[1],
    // which is type 1.
    return values[size_t(loop) % N];
}

} // namespace

// Registering the function-pointer types lets QTest::addColumn and QFETCH carry them in data
// tables.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(SetChange)

class TestValveTransfer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Scripts such as Board_016.conf and short.vfg are written to the working directory, so
    // pointing it at the temporary directory keeps them out of the source tree and removes them
    // with the directory.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void fullWriteOfTheDefaults() {
        Bench b(16);
        QVERIFY(writeBoard(b.ex, b.model.set).ok());
        const QList<QByteArray> sent = b.sent();
        // There are 256 four-byte writes and one closing RL. 256 × 4 = 1024 bytes, which is 32
        // loops of 32 bytes, or 8 commands per loop.
        QCOMPARE(sent.size(), 257);
        QCOMPARE(sent.size(), writeCommandCount());
        // Loop 0, CO scrubber, thermistor type 1 at 70 degrees.
        QCOMPARE(sent.mid(0, 8),
                 (QList<QByteArray>{
                     "CW016 F 00512 4 082 014 184 013\r", "CW016 F 00516 4 011 014 081 014\r",
                     "CW016 F 00520 4 194 014 142 014\r", "CW016 F 00524 4 083 014 100 050\r",
                     "CW016 F 00528 4 020 000 001 020\r", "CW016 F 00532 4 003 001 005 010\r",
                     "CW016 F 00536 4 010 001 232 003\r", "CW016 F 00540 4 064 031 100 000\r"}));
        // Loop 2, moly converter, type 100 at 315 degrees.
        QCOMPARE(sent.mid(16, 8),
                 (QList<QByteArray>{
                     "CW016 F 00576 4 019 010 030 009\r", "CW016 F 00580 4 153 009 011 010\r",
                     "CW016 F 00584 4 009 011 142 010\r", "CW016 F 00588 4 028 010 100 050\r",
                     "CW016 F 00592 4 020 000 100 020\r", "CW016 F 00596 4 003 001 010 010\r",
                     "CW016 F 00600 4 010 001 232 003\r", "CW016 F 00604 4 064 031 100 000\r"}));
        // Loop 31: type 1 at 50 with fast low 40, no PID.
        QCOMPARE(sent[248], QByteArray("CW016 F 01504 4 229 012 205 011\r"));
        // Loop 31 starts at 512 + 31 × 32 = 1504, which is command 31 × 8 = 248. Its seventh
        // command, at 1528, carries KP as 232 003, the low byte first: 232 + 3 × 256 = 1000.
        QCOMPARE(sent[254], QByteArray("CW016 F 01528 4 010 000 232 003\r"));
        QCOMPARE(sent[255], QByteArray("CW016 F 01532 4 064 031 100 000\r"));
        // Characters 8 to 12 of command n hold its address, 512 + 4n, padded to five digits. For
        // example, n = 255 gives 01532.
        for (int n = 0; n < 256; ++n)
            QCOMPARE(sent[n].mid(8, 5), QByteArray::number(512 + 4 * n).rightJustified(5, '0'));
        // The reset command follows the last parameter write.
        QCOMPARE(sent.last(), QByteArray("RL016\r"));
        // A clean write leaves nothing on the observer.
        QVERIFY(b.observer.messages.isEmpty());

        // The board holds the 32 blocks.
        QByteArray blocks;
        // The board's memory from address 512 must equal the 32 loop blocks from loopBlock,
        // concatenated in loop order.
        for (const HeaterLoop& h : b.model.set.HeatSet) {
            const auto block = loopBlock(h);
            blocks += QByteArray(reinterpret_cast<const char*>(block.data()), LoopBlockSize);
        }
        QCOMPARE(b.bus.memory(16).mid(512, 1024), blocks);
    }

    // Any board of the family gets the same set; the address is only in the commands.
    void theAddressIsInEveryCommand() {
        Bench b(30);
        // Loop 0 is changed so that its first command differs from the defaults. This shows that
        // the changed data, and not only the prefix, follows the set.
        b.model.set.HeatSet[0].Sensor = 100;
        b.model.set.HeatSet[0].SetTemp = 300;
        b.model.set.HeatSet[0].FastControlBorderLo = 250;
        QVERIFY(writeBoard(b.ex, b.model.set).ok());
        const QList<QByteArray> sent = b.sent();
        QCOMPARE(sent.first(), QByteArray("CW030 F 00512 4 153 009 255 007\r"));
        // The same set built for address string "016" gives the same bytes under a different
        // prefix, so the data does not depend on the board's address.
        QCOMPARE(parameterWriteCommands(b.model.set, "016").first(),
                 QByteArray("CW016 F 00512 4 153 009 255 007\r"));
        QCOMPARE(sent.last(), QByteArray("RL030\r"));
    }

    // What a loop's 32 bytes hold; values a file may bring outside a field's range are sent
    // as the nearest value the field can hold.
    void loopBlockBytes_data() {
        // Each row changes a copy of loop 3's defaults, then compares the block bytes starting at
        // offset at with the listed values.
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("at");
        QTest::addColumn<QList<int>>("bytes");
        // With sensor 0 the first 14 bytes, which hold the raw temperature fields, are zero. The
        // bytes after them keep their default values.
        QTest::newRow("sensor 0: no raw values")
            << Change([](HeaterLoop& h) { h.Sensor = 0; }) << 0
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 50, 20, 0, 0};
        QTest::newRow("AllowHyst on, UsePID off") << Change([](HeaterLoop& h) {
            h.AllowHyst = true;
            h.UsePID = false;
        }) << 17 << QList<int>{1, 2, 20, 3, 1, 5, 10, 10, 0};
        // This row makes no change. It relies on loop 3's default gains and shows each gain as two
        // bytes, low byte first: 64 + 31 × 256 = 8000.
        QTest::newRow("KP 1000, KI 8000, KD 100")
            << Change([](HeaterLoop&) {}) << 26 << QList<int>{232, 3, 64, 31, 100, 0};
        // Type 100 clamps a set-point below its range to raw 0. The next row clamps one above its
        // range to 65535, which is 255 255.
        QTest::newRow("type 100 below 0 degrees is 0") << Change([](HeaterLoop& h) {
            h.Sensor = 100;
            h.SetTemp = -10;
        }) << 0 << QList<int>{0, 0};
        QTest::newRow("type 100 at 20000 degrees is 65535") << Change([](HeaterLoop& h) {
            h.Sensor = 100;
            h.SetTemp = 20000;
        }) << 0 << QList<int>{255, 255};
        // Each one-byte field is clamped to 0..255. For example, 300 and 256 become 255, and -1
        // and -5 become 0. The untouched bytes between them keep their defaults.
        QTest::newRow("bytes out of range") << Change([](HeaterLoop& h) {
            h.StepFast = 300;
            h.StepMid = -1;
            h.Sensor = 1000;
            h.DeltaInt = -5;
            h.AVG = 256;
        }) << 14 << QList<int>{255, 0, 20, 0, 255, 20, 3, 1, 255, 0};
        // Two-byte gains are clamped to 0..65535. 70000 and 65536 become 255 255, and -1 becomes 0
        // 0.
        QTest::newRow("gains out of range") << Change([](HeaterLoop& h) {
            h.KP = 70000;
            h.KI = -1;
            h.KD = 65536;
        }) << 26 << QList<int>{255, 255, 0, 0, 255, 255};
    }
    void loopBlockBytes() {
        QFETCH(Change, change);
        QFETCH(int, at);
        QFETCH(QList<int>, bytes);
        // Loop 3 of the defaults is the base for every row, so the expected bytes outside each
        // change are loop 3's values.
        HeaterLoop h = defaultParameterSet().HeatSet[3];
        change(h);
        const auto block = loopBlock(h);
        QList<int> got;
        for (int i = 0; i < bytes.size(); ++i)
            got << block[size_t(at + i)];
        QCOMPARE(got, bytes);
    }

    // Whatever a file holds, every command is one the board can parse.
    void extremeValuesStillMakeWellFormedCommands() {
        Bench b(17);
        // Each loop gets values far outside every range: huge positive and negative floats, a NaN
        // border, a negative step, and the lowest 32-bit gain.
        for (HeaterLoop& h : b.model.set.HeatSet) {
            h.Sensor = 100;
            h.SetTemp = -1e30f;
            h.FastControlBorderHi = 1e30f;
            h.MidControlBorderLo = std::numeric_limits<float>::quiet_NaN();
            h.Step = -7;
            h.KI = std::numeric_limits<qint32>::min();
        }
        QVERIFY(writeBoard(b.ex, b.model.set).ok());
        // A well-formed command has a five-digit address and exactly four three-digit byte values,
        // so a clamping failure such as a negative number or a four-digit value breaks the match.
        static const QRegularExpression wellFormed(
            "^CW017 F \\d{5} 4 \\d{3} \\d{3} \\d{3} \\d{3}\r$");
        const QList<QByteArray> sent = b.sent();
        // Only the 256 parameter writes are matched. The 257th command is RL.
        for (int n = 0; n < 256; ++n)
            QVERIFY2(wellFormed.match(QString::fromLatin1(sent[n])).hasMatch(), sent[n].data());
        // The simulated bus attaches parse warnings to each logged command. Any warning fails the
        // test with its text.
        for (const LoggedCommand& c : b.bus.commandLog())
            QVERIFY2(c.warnings.isEmpty(), qPrintable(c.warnings.join("; ")));
    }

    // An export writes the 256 parameter commands to Board_NNN.conf and sends only the closing RL
    // to the board.
    void downloadToFileWritesTheScriptAndSendsOnlyRL() {
        Bench b(16);
        const QList<QByteArray> writes = parameterWriteCommands(b.model.set, "016");
        // Removing any earlier file first ensures the comparison sees this export alone.
        QFile::remove("Board_016.conf");
        QVERIFY(exportScript(b.ex, b.model.set).ok());
        QCOMPARE(readFile("Board_016.conf"), scriptOf(writes));
        QCOMPARE(writes.size(), 256);
        QCOMPARE(b.sent(), QList<QByteArray>{"RL016\r"});
        // The observer trace holds only the initial line and the RL exchange, so no parameter
        // write went over the link.
        QCOMPARE(b.observer.trace().size(), 1 + 1); // the initial line and the RL exchange

        // The same as the descriptor's write into a script, and a second export replaces the
        // first.
        const FamilyDescriptor* d = familyDescriptor(Family::Valve);
        QVERIFY(d);
        b.bus.clearCommandLog();
        // The descriptor's write with a script name appends to the existing file, so the file then
        // holds the script twice. A following exportScript replaces it with one copy.
        QVERIFY(d->write(b.ex, boardForAddress(16), b.model.set.toImage(), "Board_016.conf").ok());
        QCOMPARE(readFile("Board_016.conf"), scriptOf(writes) + scriptOf(writes));
        QVERIFY(exportScript(b.ex, b.model.set).ok());
        QCOMPARE(readFile("Board_016.conf"), scriptOf(writes));
    }

    void downloadWithNoBoardCompletesTheFileThenReports() {
        Bench b(18);
        // With the board gone, the script is still written in full, and only the RL then fails.
        b.bus.removeBoard(18);
        const Outcome outcome = exportScript(b.ex, b.model.set);
        QCOMPARE(readFile("Board_018.conf"), scriptOf(parameterWriteCommands(b.model.set, "018")));
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
    }

    // A script that cannot be written ends the export with the file system's text; nothing
    // goes to the board, the closing command neither.
    void aScriptThatCannotBeWrittenSendsNothing() {
        Bench b(20);
        // A directory at the script's path makes opening it for writing fail, so the export stops
        // before sending anything.
        QVERIFY(QDir().mkpath("Board_020.conf"));
        const Outcome reset = exportScript(b.ex, b.model.set);
        QVERIFY(reset.failed() && !reset.message.text.isEmpty());

        b.ex.beginJob();
        const FamilyDescriptor* d = familyDescriptor(Family::Valve);
        // Naming a script that does not exist yields a not-found message, sends nothing, and does
        // not create the file.
        const Outcome append =
            d->write(b.ex, boardForAddress(20), b.model.set.toImage(), "no-such-reset-script.conf");
        QCOMPARE(append.message, errorMessage("no-such-reset-script.conf: file not found"));
        QVERIFY(b.sent().isEmpty());
        QVERIFY(!QFile::exists("no-such-reset-script.conf"));
    }

    // A write the board does not take is retried, the write goes on with the next command,
    // and the failure is reported once at the end.
    void anUnacknowledgedWriteIsReportedOnceAtTheEnd() {
        Bench b(19);
        // Silent from after the write at 608 until the fourth try of the write at 612.
        int tries = 0;
        // The hook runs for every command the bus logs. It silences board 19 on the write at 608
        // and restores it on the fourth try of the write at 612. By the expected counts, all four
        // tries at 612 go unanswered and the writes after them are taken.
        b.bus.onCommand = [&](const LoggedCommand& c) {
            if (c.text.startsWith("CW019 F 00608 ")) {
                BoardFaults silent;
                silent.silent = true;
                b.bus.setFaults(19, silent);
            } else if (c.text.startsWith("CW019 F 00612 ") && ++tries == 4) {
                b.bus.setFaults(19, BoardFaults{});
            }
        };
        const Outcome outcome = writeBoard(b.ex, b.model.set);
        // The hook captures tries and b by reference, so it is cleared before those go out of
        // scope.
        b.bus.onCommand = nullptr;
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
        const QList<QByteArray> sent = b.sent();
        // Command 25 is the write at 612, because 512 + 4 × 25 = 612. It is sent once and retried
        // three times.
        QCOMPARE(sent.count(parameterWriteCommands(b.model.set, "019")[25]), 4);
        // The three retries are the only extra commands, and the write still ends with RL.
        QCOMPARE(sent.size(), 257 + 3);
        QCOMPARE(sent.last(), QByteArray("RL019\r"));
    }

    void cancelStopsBeforeTheNextCommand() {
        Bench b(16);
        // The observer cancels after ten commands. Exactly ten reach the board and no RL follows,
        // so a cancelled write does not reset the board.
        b.observer.cancelAfter = 10;
        const Outcome outcome = writeBoard(b.ex, b.model.set);
        QVERIFY(outcome.wasCancelled());
        QCOMPARE(b.sent().size(), 10);
        QVERIFY(!b.sent().contains("RL016\r"));
    }

    // A set written, read back into an editor holding something else and written again: the
    // second write sends the same bytes as the first. What the board does not keep stays the
    // editor's. Read into the set that was written, a set the board holds exactly comes back
    // unchanged.
    void readBackWritesTheSameCommands_data() {
        QTest::addColumn<SetChange>("change");
        QTest::addColumn<bool>("heldExactly");
        QTest::newRow("defaults") << SetChange([](ParameterSet&) {}) << true;
        QTest::newRow("every sensor type") << SetChange([](ParameterSet& s) {
            // Nine types are cycled over 32 loops, so each type appears three or four times. The
            // list includes 0 and several types that have no conversion.
            constexpr std::array<int, 9> types{0, 1, 2, 100, 3, 4, 10, 101, 255};
            for (int i = 0; i < ParameterSet::LoopCount; ++i)
                s.HeatSet[size_t(i)].Sensor = cycled(types, i);
        }) << true;
        // Set-points and borders at both ends of each type's raw values and beyond: 0 and
        // 4094 for the thermistors (the divider never reaches 2.5 V), 0 and 65535 for type 100.
        QTest::newRow("both ends of each sensor's range") << SetChange([](ParameterSet& s) {
            constexpr std::array<int, 3> types{1, 2, 100};
            constexpr std::array<float, 8> thermistor{-273.0f, -120.0f, -60.0f, 0.05f,
                                                      150.25f, 400.0f,  450.0f, 10000.0f};
            constexpr std::array<float, 8> linear{-10.0f,  0.0f,    0.06f,   0.13f,
                                                  4000.5f, 7999.9f, 8001.9f, 10000.0f};
            for (int i = 0; i < ParameterSet::LoopCount; ++i) {
                HeaterLoop& h = s.HeatSet[size_t(i)];
                h.Sensor = cycled(types, i);
                const auto& values = h.Sensor == 100 ? linear : thermistor;
                // Starting k at i shifts the values by one per loop, so row j of loop i gets
                // values[(i + j) % 8]. For example, loop 1 gets SetTemp −120 and FastLo −60. Every
                // value thus appears in every row across the loops.
                int k = i;
                for (const Row r : {Row::SetTemp, Row::FastLo, Row::FastHi, Row::MidLo, Row::MidHi,
                                    Row::SlowLo, Row::SlowHi})
                    h.*rowField(r) = cycled(values, k++);
            }
        }) << true;
        QTest::newRow("gains 0 and 65535, both flags") << SetChange([](ParameterSet& s) {
            for (int i = 0; i < ParameterSet::LoopCount; ++i) {
                HeaterLoop& h = s.HeatSet[size_t(i)];
                // KP alternates between 0 and 65535, and KD is its complement. KI is 65535 on
                // every third loop. AllowHyst is on for odd loops, and UsePID is on when i % 4 is
                // 0 or 1.
                h.KP = i % 2 ? 65535 : 0;
                h.KI = i % 3 ? 0 : 65535;
                h.KD = 65535 - h.KP;
                h.AllowHyst = i % 2;
                h.UsePID = i % 4 < 2;
            }
        }) << true;
        QTest::newRow("bytes 0 and 255") << SetChange([](ParameterSet& s) {
            for (int i = 0; i < ParameterSet::LoopCount; ++i) {
                HeaterLoop& h = s.HeatSet[size_t(i)];
                // Odd loops get 255 and even loops get 0. The other four fields take the
                // complement, so both ends appear in every field.
                const qint32 b = i % 2 ? 255 : 0;
                h.StepFast = h.StepSlow = h.DeltaMid = h.AVG = h.Step = b;
                h.StepMid = h.DeltaFast = h.DeltaSlow = h.DeltaInt = 255 - b;
            }
        }) << true;
        // A file may hold what the board cannot: it gets the nearest value it can hold.
        QTest::newRow("values beyond what the board keeps") << SetChange([](ParameterSet& s) {
            HeaterLoop& h = s.HeatSet[4];
            h.StepFast = 300;
            h.DeltaInt = -5;
            h.Sensor = 1000;
            h.KP = 70000;
            // Loop 4's fields are clamped on writing and loop 5's set-point is NaN, so reading
            // them back cannot give the written values. This is why heldExactly is false.
            s.HeatSet[5].SetTemp = std::numeric_limits<float>::quiet_NaN();
        }) << false;
    }
    void readBackWritesTheSameCommands() {
        QFETCH(SetChange, change);
        QFETCH(bool, heldExactly);
        Bench b(16);
        ParameterSet written = defaultParameterSet();
        change(written);
        for (int i = 0; i < ParameterSet::LoopCount; ++i)
            written.HeatSet[size_t(i)].Name = "written " + QByteArray::number(i);
        QVERIFY(writeBoard(b.ex, written).ok());
        const QList<QByteArray> first = b.sent();
        QCOMPARE(first.size(), writeCommandCount());

        // The editor holds the defaults, its own names, output bits and delta mode.
        ParameterSet editor = defaultParameterSet();
        editor.HeatSet[7].Name = "the editor's name";
        editor.SOStr = {true, false, true, false, false, false, false, true};
        editor.Delta = true;
        // The read starts from the editor's set, so whatever readBoard does not fill keeps the
        // editor's values. These values are checked below.
        ParameterSet read = editor;
        b.bus.clearCommandLog();
        QVERIFY(readBoard(b.ex, read).ok());
        QList<QByteArray> reads = b.sent();
        QCOMPARE(reads.size(), readCommandCount());
        // Reads mirror the writes, with one four-byte read per address from 512 to 1532.
        QCOMPARE(reads.first(), QByteArray("CR016 F 00512 4 \r"));
        QCOMPARE(reads.last(), QByteArray("CR016 F 01532 4 \r"));
        for (int i = 0; i < ParameterSet::LoopCount; ++i)
            QCOMPARE(read.HeatSet[size_t(i)].Name, editor.HeatSet[size_t(i)].Name);
        QCOMPARE(read.SOStr, editor.SOStr);
        QCOMPARE(read.Delta, editor.Delta);
        QCOMPARE(read.SN, editor.SN);

        b.bus.clearCommandLog();
        QVERIFY(writeBoard(b.ex, read).ok());
        // Writing the read-back set sends exactly the first write's commands, so everything the
        // board stores survives the round trip.
        QCOMPARE(b.sent(), first);

        ParameterSet again = written;
        QVERIFY(readBoard(b.ex, again).ok());
        if (heldExactly)
            QCOMPARE(again, written);
        // Even when clamping changes values, the re-read set produces the same commands as the
        // written one.
        QCOMPARE(parameterWriteCommands(again, "016"), parameterWriteCommands(written, "016"));
    }

    // The temperature a raw value reads as gives the raw value back, and shows as the editor
    // shows it (two decimals): every raw value each converting type can hold.
    void everyRawValueReadsBackAsItself_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("highest");
        QTest::newRow("type 1") << 1 << 4094;
        QTest::newRow("type 2") << 2 << 4094;
        // Thermistors stop at 4094, because the divider never reaches the 4095 of 2.5 V. Type 100
        // covers the full 16 bits.
        QTest::newRow("type 100") << 100 << 65535;
    }
    void everyRawValueReadsBackAsItself() {
        QFETCH(int, sensor);
        QFETCH(int, highest);
        for (qint32 raw = 0; raw <= highest; ++raw) {
            // An editor value that gives another raw value: the read decides.
            const float current = raw == 0 ? 10000.0f : -273.0f;
            const float t = valve::temperatureFromBoard(raw, sensor, current);
            // The chosen temperature must convert back to exactly the same raw value.
            if (boardValue(double(t), sensor) != raw)
                QFAIL(qPrintable(QStringLiteral("raw %1 reads as %2").arg(raw).arg(double(t))));
            // Formatting with two decimals and parsing back must give the identical float, so the
            // editor's display loses nothing.
            if (QString::number(double(t), 'f', 2).toFloat() != t)
                QFAIL(qPrintable(QStringLiteral("raw %1 reads as %2, more than two decimals")
                                     .arg(raw)
                                     .arg(double(t), 0, 'g', 9)));
        }
    }

    void temperatureFromBoard_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<int>("raw");
        QTest::addColumn<float>("current");
        QTest::addColumn<float>("expected");
        QTest::newRow("the editor's value when it gives the raw value")
            << 1 << boardValue(double(49.95f), 1) << 49.95f << 49.95f;
        QTest::newRow("whole degrees before decimals: 315, not 314.9")
            << 100 << 2579 << 0.0f << 315.0f;
        QTest::newRow("one decimal before two") << 100 << 2580 << 0.0f << 315.1f;
        // Without a conversion the editor's current value stays, whatever the raw value.
        QTest::newRow("no conversion: raw value 0 is any temperature") << 0 << 0 << 50.0f << 50.0f;
        QTest::newRow("no conversion: no temperature gives another raw value")
            << 0 << 1234 << 50.0f << 50.0f;
        // Raw values a sensor cannot produce also leave the current value in place.
        QTest::newRow("a thermistor's divider never gives 4095") << 2 << 4095 << 50.0f << 50.0f;
        QTest::newRow("... nor 65535") << 1 << 65535 << 50.0f << 50.0f;
    }
    void temperatureFromBoard() {
        QFETCH(int, sensor);
        QFETCH(int, raw);
        QFETCH(float, current);
        QTEST(valve::temperatureFromBoard(raw, sensor, current), "expected");
    }

    void outputCommand() {
        Bench b(16);
        // The output command lists the eight output bits as 1 or 0, starting with the first box.
        // The defaults have all eight on.
        QCOMPARE(soCommand(b.model.set, "016"), QByteArray("SO016 11111111\r"));
        takeOutputBoxes(b.model, {true, false, false, false, false, false, false, false});
        QCOMPARE(soCommand(b.model.set, "016"), QByteArray("SO016 10000000\r"));
        // sendSo sends the SO command alone, with no RL after it.
        QVERIFY(sendSo(b.ex, b.model.set).ok());
        QCOMPARE(b.sent(), QList<QByteArray>{"SO016 10000000\r"});
    }

    void serialNumberAndRevision() {
        Bench b(16);
        QVERIFY(readSerial(b.ex, b.model).ok());
        QCOMPARE(b.model.serialNumber, SimBus::defaultSerial(16));
        QCOMPARE(b.model.revision, SimBus::defaultRevision(16));
        // The serial number and revision come from two four-byte reads at addresses 0 and 4.
        QCOMPARE(b.sent(), (QList<QByteArray>{"CR016 F 00000 4\r", "CR016 F 00004 4\r"}));

        b.bus.clearCommandLog();
        b.model.serialNumber = "01234";
        b.model.revision = 'A';
        QVERIFY(writeSerial(b.ex, b.model).ok());
        // "01234" goes out as the ASCII bytes 048 to 052. Revision 'A' follows as 065, and the
        // last two bytes are zero. The write ends with RL.
        QCOMPARE(b.sent(), (QList<QByteArray>{"CW016 F 00000 4 048 049 050 051\r",
                                              "CW016 F 00004 4 052 065 000 000\r", "RL016\r"}));

        // With the board gone, the read fails and the serial number becomes "-----".
        // revisionAfterRead maps that to 'C'. A serial-number write then fails with its own
        // message.
        b.bus.removeBoard(16);
        b.model.revision = '\0';
        const Outcome read = readSerial(b.ex, b.model);
        QCOMPARE(read.message, errorMessage("Failed to read serial number"));
        QCOMPARE(b.model.serialNumber, QByteArray("-----"));
        QCOMPARE(revisionAfterRead(b.model.revision, b.model.serialNumber), 'C');
        b.model.revision = 'A';
        QCOMPARE(writeSerial(b.ex, b.model).message, errorMessage("fail writing SN to controller"));
    }

    void descriptor() {
        const FamilyDescriptor* d = familyDescriptor(Family::Valve);
        QVERIFY(d);
        QCOMPARE(QLatin1String(d->name), QLatin1String("ValveHeater"));
        QCOMPARE(d->profile, &profiles::valve);
        QCOMPARE(d->file, &ValveFile);
        QCOMPARE(d->defaults(boardForAddress(31)), defaultParameterSet().toImage());
        QVERIFY(!d->testWrite);
        // The descriptor's counts agree with the write test (256 writes plus RL) and the read test
        // (256 reads).
        QCOMPARE(d->writeCommands(boardForAddress(20)), 257);
        QCOMPARE(d->readCommands(boardForAddress(20)), 256);

        QFile shortFile("short.vfg");
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        // A 100-byte file is far short of the 3600 bytes a parameter file needs.
        shortFile.write(QByteArray(100, 'x'));
        shortFile.close();
        QByteArray image = "untouched";
        QCOMPARE(d->loadFile("short.vfg", image).message,
                 errorMessage("Failed to read file short.vfg\n100 bytes, a whole parameter file "
                              "has 3600"));
        // A failed load leaves the caller's image as it was.
        QCOMPARE(image, QByteArray("untouched"));
    }
};

QTEST_GUILESS_MAIN(TestValveTransfer)
#include "tst_transfer.moc"
