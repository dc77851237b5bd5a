// Writing and reading the watchdog board over the simulated bus: the exact commands on the
// line, the script export, what a read takes and what it leaves, and the test commands.
#include "families.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "recordingobserver.h"
#include "sim/simport.h"
#include "watchdog/conversions.h"
#include "watchdog/rules.h"
#include "watchdog/transfer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace stelvar;
using namespace stelvar::watchdog;

namespace {

// An editor's link and exchange on a simulated bus with every catalog board, unpaced.
struct Bench {
    // Members are built in declaration order, so bus and link already exist when ex is handed the
    // link here. The port factory captures this, so every port the link opens talks to this
    // bench's bus.
    explicit Bench(int address = 253) : ex(link, profiles::watchdog) {
        // populateDefault puts every catalog board on the bus, including the one at 253 whose
        // default serial and revision a later test expects.
        bus.populateDefault();
        link.setObserver(&observer);
        link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(bus); });
        ex.setAddress(address);
        // portOpen is the editor's own flag. Later tests clear it to see which calls it holds
        // back.
        ex.portOpen = link.open(SimulatorPortName);
        set = defaultParameterSet();
    }
    // The commands the bus logged for the exchange's address, in order. clearCommandLog empties
    // this list.
    QList<QByteArray> sent() const { return bus.commandsTo(ex.address()); }
    // count bytes of the board's memory starting at address at, used to check what a write left.
    QByteArray memory(int at, int count) const { return bus.memory(ex.address()).mid(at, count); }

    // Declaration order matters. ex needs link when it is built, and in reverse destruction the
    // link, with any port it holds, goes before the bus.
    SimBus bus;
    SerialLink link;
    test::RecordingObserver observer{profiles::watchdog};
    Exchange ex;
    ParameterSet set;
};

// The six block writes of a default set, in the order writeBoard sends them: addresses 8, 12, 48,
// 52, 56 and then 16. Each holds the address, a count of 4 and four three-digit byte values.
const QList<QByteArray> DefaultWrites{
    "CW253 F 00008 4 220 005 128 112\r", "CW253 F 00012 4 090 000 000 000\r",
    "CW253 F 00048 4 010 010 010 001\r", "CW253 F 00052 4 010 010 001 001\r",
    "CW253 F 00056 4 010 000 000 000\r", "CW253 F 00016 4 222 006 089 004\r",
};

// Builds raw bytes from ints. Values above 127 wrap into negative chars but still store the same
// byte.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Values a read can bring back, set to something no board holds.
ParameterSet scrambled() {
    // Each field gets a value the tests never write, so a comparison shows whether a read replaced
    // it.
    ParameterSet p = defaultParameterSet();
    for (AnalogInput& a : p.AnalogSet)
        a.Average = 99;
    p.Reload = p.ReloadLong = p.ReloadShort = 123456;
    p.TempTooLow = 33.3;
    return p;
}

} // namespace

class TestWatchdogTransfer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // exportScript writes Board_<address>.conf into the current directory. The tests move there
    // once, so those files land in the temporary directory.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_dir.path())); }

    void defaultWriteAt253() {
        Bench b;
        QVERIFY(writeBoard(b.ex, b.set).ok());
        // After the six writes, writeBoard sends RL253, seven commands in all, which is
        // WriteCommandCount.
        QCOMPARE(b.sent(), DefaultWrites + QList<QByteArray>{"RL253\r"});
        QCOMPARE(b.sent().size(), WriteCommandCount);
        // Addresses 8 to 19 hold the bytes of the writes to 8, 12 and 16. Addresses 48 to 59 hold
        // the nine averages and then three zeros.
        QCOMPARE(b.memory(8, 12), bytes({220, 5, 128, 112, 90, 0, 0, 0, 222, 6, 89, 4}));
        QCOMPARE(b.memory(48, 12), bytes({10, 10, 10, 1, 10, 10, 1, 1, 10, 0, 0, 0}));
        // A write that succeeds posts no message to the observer.
        QVERIFY(b.observer.messages.isEmpty());
    }

    void exportHoldsTheSixWrites() {
        Bench b;
        // The old script is removed so that the comparison covers only this export.
        QFile::remove("Board_253.conf");
        QVERIFY(exportScript(b.ex, b.set).ok());
        // Each command keeps its own "\r" and gets "\r\n" after it, so every line ends in
        // "\r\r\n".
        QByteArray expected;
        for (const QByteArray& c : DefaultWrites)
            expected += c + "\r\n";
        QCOMPARE(readFile("Board_253.conf"), expected);
        // Only the closing command went to the board, and only it was traced.
        QCOMPARE(b.sent(), QList<QByteArray>{"RL253\r"});
        QCOMPARE(b.observer.trace().filter("out: ").size(), 1);

        // A second export replaces the first.
        b.set.ReloadShort = 91;
        QVERIFY(exportScript(b.ex, b.set).ok());
        // 091 has the same width as 090, so the same size together with the new line shows the
        // file was replaced, not appended to.
        QCOMPARE(readFile("Board_253.conf").size(), expected.size());
        QVERIFY(readFile("Board_253.conf").contains("CW253 F 00012 4 091 000 000 000\r\r\n"));
    }

    void exportWithNoBoardCompletesTheFileThenReports() {
        Bench b(252);
        // With the board gone, the export still writes all six lines to the file before the error
        // is reported.
        b.bus.removeBoard(252);
        const Outcome outcome = exportScript(b.ex, b.set);
        QCOMPARE(readFile("Board_252.conf").count("\r\r\n"), 6);
        QCOMPARE(outcome.message, errorMessage("fail writing to controller"));
    }

    // A temperature the window would not take cuts the PC's power: nothing goes out, the
    // script stays as it was, and the user is told why.
    void aTemperatureOutsideTheWindowsRangeIsNeverWritten_data() {
        QTest::addColumn<double>("celsius");
        // NoTemperature is what a read of an all-zero board gives. NaN is refused too, since
        // neither value lies in -39.9..59.9.
        QTest::newRow("no temperature from a read") << NoTemperature;
        QTest::newRow("60") << 60.0;
        QTest::newRow("-40") << -40.0;
        QTest::newRow("not a number") << std::nan("");
    }
    void aTemperatureOutsideTheWindowsRangeIsNeverWritten() {
        QFETCH(double, celsius);
        Bench b;
        b.set.TempTooLow = celsius;
        // A script already exists, to show that a refused export leaves it untouched.
        const QByteArray script = "earlier script\r\n";
        {
            QFile f("Board_253.conf");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(script);
        }
        // The refusal text depends on the value, and both writeBoard and exportScript must give
        // the same message.
        const Message refused = errorMessage(refusedTemperatureText(celsius));
        QCOMPARE(writeBoard(b.ex, b.set).message, refused);
        QCOMPARE(exportScript(b.ex, b.set).message, refused);
        // The refusal comes before any command, including the closing RL253.
        QVERIFY(b.sent().isEmpty());
        QCOMPARE(readFile("Board_253.conf"), script);
        QVERIFY(refused.text.contains("nothing was written"));
    }

    void writeLimitsValuesToTheirBoardRanges() {
        Bench b;
        // Out-of-range values go straight into the set. writeBoard clamps each one to what its
        // field holds, and the bus logs no warnings.
        b.set.Reload = 70000;
        b.set.ReloadShort = -5;
        b.set.ReloadLong = -1;
        b.set.AnalogSet[0].Average = 0;
        b.set.AnalogSet[8].Average = 300;
        QVERIFY(writeBoard(b.ex, b.set).ok());
        const QList<QByteArray> sent = b.sent();
        // Reload 70000 becomes 65535 (255 255). ReloadLong -1 becomes 0, so its low word here and
        // its high word in the next command are zeros. ReloadShort -5 also becomes 0.
        QCOMPARE(sent[0], QByteArray("CW253 F 00008 4 255 255 000 000\r"));
        QCOMPARE(sent[1], QByteArray("CW253 F 00012 4 000 000 000 000\r"));
        // Average 0 becomes 1 and 300 becomes 20. The other averages keep their defaults, 10 or 1.
        QCOMPARE(sent[2], QByteArray("CW253 F 00048 4 001 010 010 001\r"));
        QCOMPARE(sent[4], QByteArray("CW253 F 00056 4 020 000 000 000\r"));
        for (const LoggedCommand& c : b.bus.commandLog())
            QVERIFY2(c.warnings.isEmpty(), qPrintable(c.warnings.join(' ')));
    }

    void writeThenReadRestores_data() {
        // 28800 fits in the low word, 94336 also needs the high word, and 2147483647 is the
        // largest value the set holds. The temperatures include the upper edge of the window's
        // range.
        QTest::addColumn<qint32>("reloadLong");
        QTest::addColumn<double>("celsius");
        QTest::newRow("one word") << 28800 << 25.3;
        QTest::newRow("two words") << 94336 << -12.0;
        QTest::newRow("largest") << 2147483647 << 59.9;
    }
    void writeThenReadRestores() {
        QFETCH(qint32, reloadLong);
        QFETCH(double, celsius);
        Bench b;
        // The averages 2, 4 and so on up to 18 stay inside 1..20, so they come back unchanged.
        for (int k = 0; k < ParameterSet::InputCount; ++k)
            b.set.AnalogSet[size_t(k)].Average = 2 + 2 * k;
        b.set.Reload = 65535;
        b.set.ReloadShort = 0;
        b.set.ReloadLong = reloadLong;
        b.set.TempTooLow = celsius;
        QVERIFY(writeBoard(b.ex, b.set).ok());

        ParameterSet back = scrambled();
        // Clearing the log leaves only the read commands in sent().
        b.bus.clearCommandLog();
        QVERIFY(readBoard(b.ex, back).ok());
        // Reads come in another order than writes: first the averages at 48, 52 and 56, then 8, 12
        // and 16, one command each.
        QCOMPARE(b.sent(), (QList<QByteArray>{"CR253 F 00048 4\r", "CR253 F 00052 4\r",
                                              "CR253 F 00056 4\r", "CR253 F 00008 4\r",
                                              "CR253 F 00012 4\r", "CR253 F 00016 4\r"}));
        QCOMPARE(b.sent().size(), ReadCommandCount);
        for (int k = 0; k < ParameterSet::InputCount; ++k)
            QCOMPARE(back.AnalogSet[size_t(k)].Average, 2 + 2 * k);
        QCOMPARE(back.Reload, 65535);
        QCOMPARE(back.ReloadShort, 0);
        QCOMPARE(back.ReloadLong, reloadLong);
        // The temperature comes back through its thermistor digits. It equals the value those
        // digits give and lies within 0.05 of what was written, but need not be exactly the same.
        QCOMPARE(back.TempTooLow, digitsToTemperature(thermistorDigits(celsius)));
        QVERIFY(qAbs(back.TempTooLow - celsius) < 0.05);
    }

    // The long reload is 32 bits on the board, in two words; the set holds at most 2^31 - 1.
    void theLongReloadFromItsTwoWords_data() {
        // at8 and at12 are the four bytes put into memory at 8 and at 12. The three numbers are
        // what the read must give.
        QTest::addColumn<QByteArray>("at8");
        QTest::addColumn<QByteArray>("at12");
        QTest::addColumn<qint32>("reload");
        QTest::addColumn<qint32>("reloadLong");
        QTest::addColumn<qint32>("reloadShort");
        // At 8, 220 + 5 * 256 = 1500 is Reload and 128 + 112 * 256 = 28800 is the long reload's
        // low word. At 12, 90 is ReloadShort, and the high word 1 adds 65536, giving 94336.
        QTest::newRow("28800 + 65536")
            << bytes({220, 5, 128, 112}) << bytes({90, 0, 1, 0}) << 1500 << 94336 << 90;
        // A low word of 65535 and a high word of 127 * 256 + 255 = 32767 give 2^31 - 1.
        QTest::newRow("2^31 - 1") << bytes({0, 0, 255, 255}) << bytes({0, 0, 255, 127}) << 0
                                  << 2147483647 << 0;
        // All ones would be 2^32 - 1, which is limited to 2147483647. Reload and ReloadShort read
        // 65535.
        QTest::newRow("beyond 2^31 - 1")
            << bytes({255, 255, 255, 255}) << bytes({255, 255, 255, 255}) << 65535 << 2147483647
            << 65535;
    }
    void theLongReloadFromItsTwoWords() {
        QFETCH(QByteArray, at8);
        QFETCH(QByteArray, at12);
        Bench b;
        // Writing memory directly sets the board's state without any write command.
        b.bus.writeMemory(253, 8, at8);
        b.bus.writeMemory(253, 12, at12);
        // Starting from scrambled values shows that the read replaced every field checked.
        ParameterSet p = scrambled();
        QVERIFY(readBoard(b.ex, p).ok());
        QTEST(p.Reload, "reload");
        QTEST(p.ReloadLong, "reloadLong");
        QTEST(p.ReloadShort, "reloadShort");
    }

    void aBoardWithNoTemperatureReadsAsNone() {
        Bench b;
        // readBoard leaves a zero average as 0; the family descriptor's read further down brings
        // it up to 1.
        QVERIFY(readBoard(b.ex, b.set).ok()); // a fresh board: all zero
        QCOMPARE(b.set.TempTooLow, NoTemperature);
        QCOMPARE(b.set.AnalogSet[0].Average, 0);
    }

    void aReadWithNoBoardKeepsTheOldValues() {
        Bench b;
        b.bus.removeBoard(253);
        ParameterSet p = scrambled();
        // A failed read leaves the whole set as it was, with no field taken.
        const Outcome outcome = readBoard(b.ex, p);
        QCOMPARE(outcome.message, errorMessage("fail reading from controller"));
        QCOMPARE(p, scrambled());
        QCOMPARE(b.sent().size(), ReadCommandCount); // one try each
        QCOMPARE(b.observer.trace().size(), 5);      // the trace keeps five lines

        // With the port closed nothing goes out at all.
        b.bus.clearCommandLog();
        // With the editor's port flag cleared, the read fails before any command reaches the bus.
        b.ex.portOpen = false;
        QCOMPARE(readBoard(b.ex, p).message, errorMessage("fail reading from controller"));
        QVERIFY(b.bus.commandLog().isEmpty());
        QCOMPARE(p, scrambled());
    }

    // One answer comes with a field that is no byte: its block is not taken at all, not even
    // its valid fields, and the long reload is not assembled from half of it.
    void aBlockWithABadFieldIsNotTaken_data() {
        QTest::addColumn<int>("answer"); // 1..6: 48, 52, 56, 8, 12, 16
        QTest::addColumn<int>("character");
        QTest::newRow("averages 1-4, first field") << 1 << 10;
        QTest::newRow("average 9, last field") << 3 << 22;
        QTest::newRow("address 8, third field") << 4 << 18;
        QTest::newRow("address 12, first field") << 5 << 10;
        QTest::newRow("address 16, fourth field") << 6 << 22;
    }
    void aBlockWithABadFieldIsNotTaken() {
        QFETCH(int, answer);
        // character is the position in the chosen answer where a digit is turned into a letter.
        QFETCH(int, character);
        Bench b;
        // The write puts values on the board that differ from scrambled(): 7 for each average, and
        // a long reload that needs both words.
        b.set.ReloadLong = 94336;
        for (AnalogInput& a : b.set.AnalogSet)
            a.Average = 7;
        QVERIFY(writeBoard(b.ex, b.set).ok());
        // Only the chosen answer has one digit turned into a letter.
        BoardFaults corrupt;
        corrupt.corruptAt = character;
        // Counting starts at -1, and the first corruptNext() call makes it 0 before any command.
        // The faults chosen when heard reaches n therefore apply to command n + 1. For answer 3
        // they are set after the second command and spoil the third, the read at 56.
        int heard = 0;
        const auto corruptNext = [&] {
            b.bus.setFaults(253, ++heard == answer - 1 ? corrupt : BoardFaults{});
        };
        b.bus.onCommand = [&](const LoggedCommand&) { corruptNext(); };
        heard = -1;
        corruptNext();

        const ParameterSet before = scrambled();
        ParameterSet p = before;
        QCOMPARE(readBoard(b.ex, p).message, errorMessage("fail reading from controller"));
        // The hook captures this test's locals, so it is removed before they go out of scope.
        b.bus.onCommand = nullptr;
        // Each flag is true when its block was not spoiled. The block at 52 is never chosen, so
        // input 5 always reads 7.
        const bool averages14 = answer != 1, average9 = answer != 3, at8 = answer != 4,
                   at12 = answer != 5, at16 = answer != 6;
        QCOMPARE(p.AnalogSet[0].Average, averages14 ? 7 : 99);
        QCOMPARE(p.AnalogSet[3].Average, averages14 ? 7 : 99);
        QCOMPARE(p.AnalogSet[4].Average, 7);
        QCOMPARE(p.AnalogSet[8].Average, average9 ? 7 : 99);
        QCOMPARE(p.Reload, at8 ? 1500 : before.Reload);
        QCOMPARE(p.ReloadShort, at12 ? 90 : before.ReloadShort);
        // The long reload needs both words, so a spoiled block at 8 or at 12 keeps the old value.
        QCOMPARE(p.ReloadLong, at8 && at12 ? 94336 : before.ReloadLong);
        // 1758 are the digits the write put at 16 for the default 10 degrees.
        QCOMPARE(p.TempTooLow, at16 ? digitsToTemperature(1758) : before.TempTooLow);
    }

    void triggers() {
        Bench b;
        // Each trigger sends WT, the address and one letter: N, L or S.
        QVERIFY(triggerWatchdog(b.ex, Trigger::Normal).ok());
        QVERIFY(triggerWatchdog(b.ex, Trigger::Long).ok());
        QVERIFY(triggerWatchdog(b.ex, Trigger::Short).ok());
        QCOMPARE(b.sent(), (QList<QByteArray>{"WT253 N\r", "WT253 L\r", "WT253 S\r"}));
        // This checks the start of the simulated board's reply to the last trigger.
        QCOMPARE(b.bus.commandLog().last().answer.left(4), QByteArray("\x02OK\x03"));

        // A trigger the board does not take is tried four times and not reported; the
        // editor's port flag does not hold it back.
        b.bus.clearCommandLog();
        b.ex.portOpen = false;
        BoardFaults silent;
        silent.silent = true;
        b.bus.setFaults(253, silent);
        QVERIFY(triggerWatchdog(b.ex, Trigger::Short).ok());
        QCOMPARE(b.sent(), QList<QByteArray>(4, "WT253 S\r"));
        QVERIFY(b.observer.messages.isEmpty());
    }

    void chargingAndPowerSupplyCommands() {
        Bench b(252);
        QList<QByteArray> expected;
        // boardCommand builds the expected text from the address and each button's command. The
        // six buttons give three ST and three PS commands.
        for (const BoardCommandButton& button : BoardCommandButtons) {
            QVERIFY(sendBoardCommand(b.ex, button.command).ok());
            expected << boardCommand("252", button.command);
        }
        QCOMPARE(expected, (QList<QByteArray>{"ST252 S\r", "ST252 T\r", "ST252 N\r", "PS252 N\r",
                                              "PS252 S\r", "PS252 L\r"}));
        QCOMPARE(b.sent(), expected);
        // The board acknowledges them; the answer is only traced.
        for (const LoggedCommand& c : b.bus.commandLog())
            QVERIFY(isOkAnswer(c.answer));
        // Only five trace lines are kept, even after six commands.
        QCOMPARE(b.observer.trace().size(), 5);

        b.bus.clearCommandLog();
        // With the port flag off, these two commands send nothing and still report ok, unlike a
        // read.
        b.ex.portOpen = false;
        QVERIFY(sendBoardCommand(b.ex, BoardCommand::StartCharging).ok());
        QVERIFY(sendSo(b.ex, b.set).ok());
        QVERIFY(b.bus.commandLog().isEmpty());
    }

    void outputBits() {
        Bench b;
        // soCommand puts the eight flags after SO and the address, output 8 first, and ends with
        // "\r".
        QCOMPARE(soCommand(b.set, "253"), QByteArray("SO253 00000000\r"));
        b.set.SOStr[7] = b.set.SOStr[0] = true;
        QVERIFY(sendSo(b.ex, b.set).ok());
        // SOStr[7] and SOStr[0] are outputs 8 and 1, the two ends of the bit string.
        QCOMPARE(b.sent(), QList<QByteArray>{"SO253 10000001\r"});
    }

    // At activation: the serial number and revision through the shared reads with this
    // family's message, then the revision rule.
    void serialNumberAtActivation() {
        Bench b;
        char revision = '\0';
        // readSerialNumber fills revision when the board reports one, and returns the serial
        // together with its outcome.
        SerialNumberRead read = readSerialNumber(b.ex, revision);
        QVERIFY(read.outcome.ok());
        QCOMPARE(read.serial, SimBus::defaultSerial(253));
        QCOMPARE(revision, SimBus::defaultRevision(253));

        b.bus.removeBoard(253);
        revision = '\0';
        read = readSerialNumber(b.ex, revision);
        // Without a board the serial reads "-----" and revision stays '\0', which the rule turns
        // into B.
        QCOMPARE(read.serial, QByteArray("-----"));
        QCOMPARE(read.outcome.message, errorMessage("Reading serial number failed"));
        QCOMPARE(revisionAfterActivation(revision, read.serial), 'B');
    }

    void theFamilysDescriptor() {
        // The descriptor links the watchdog family to its profile and its file kind. Its callbacks
        // work on raw images rather than on a ParameterSet.
        const FamilyDescriptor* d = familyDescriptor(Family::Watchdog);
        QVERIFY(d);
        QCOMPARE(d->profile, &profiles::watchdog);
        QCOMPARE(d->file, &WatchdogFile);
        const BoardRef board = boardForAddress(253);
        // Six reads; seven writes, the six blocks plus the closing RL.
        QCOMPARE(d->readCommands(board), 6);
        QCOMPARE(d->writeCommands(board), 7);
        // No test-write callback is set for this family.
        QVERIFY(!d->testWrite);

        Bench b;
        QByteArray image = d->defaults(board);
        QCOMPARE(image, defaultParameterSet().toImage());
        // Writing the default image sends exactly what writeBoard sends for the default set.
        QVERIFY(d->write(b.ex, board, image, {}).ok());
        QCOMPARE(b.sent(), DefaultWrites + QList<QByteArray>{"RL253\r"});

        // A read ends as the window shows it: the board's averages within 1..20, its
        // temperature with one decimal; the image's serial number stays.
        b.bus.writeMemory(253, 48, bytes({0, 25, 10, 10}));
        ParameterSet start = scrambled();
        start.SN = "";
        image = start.toImage();
        QVERIFY(d->read(b.ex, board, image).ok());
        const ParameterSet read = ParameterSet::fromImage(image);
        QCOMPARE(read.AnalogSet[0].Average, 1);
        QCOMPARE(read.AnalogSet[1].Average, 20);
        // 28800 and 10.0 come from the default write earlier in this test. The averages 0 and 25
        // written just above settle to 1 and 20.
        QCOMPARE(read.ReloadLong, 28800);
        QCOMPARE(read.TempTooLow, 10.0);
        QCOMPARE(read.SN, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestWatchdogTransfer)
#include "tst_transfer.moc"
