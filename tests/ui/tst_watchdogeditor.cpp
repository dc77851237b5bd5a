// The watchdog editor's window on real widgets: what an activation shows, how the edits are
// taken, the output boxes and their command, the test commands, reading a board (also none,
// and one whose temperature has no value) and the revision.

#include "bytes.h"
#include "link/boardmemory.h"
#include "watchdog/conversions.h"
#include "watchdog/rules.h"
#include "watchdogfixture.h"
#include "widgets/traceview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTest>

using namespace stelvar;
using namespace stelvar::watchdog;
using test::bytes;

namespace {

// A value of the model by a short name.
double modelValue(const WatchdogModel& m, const QString& name) {
    // The digits after "avg" are a one-based input number, so "avg3" becomes index 2 of AnalogSet
    // and reads that input's Average.
    if (name.startsWith(QLatin1String("avg")))
        return m.set.AnalogSet[size_t(name.mid(3).toInt() - 1)].Average;
    if (name == QLatin1String("reload"))
        return m.set.Reload;
    if (name == QLatin1String("long"))
        return m.set.ReloadLong;
    if (name == QLatin1String("short"))
        return m.set.ReloadShort;
    if (name == QLatin1String("temp"))
        return m.set.TempTooLow;
    // qFatal aborts the run, so a misspelt field in a data row stops the tests loudly instead of
    // comparing against an unrelated value.
    qFatal("unknown field %s", qPrintable(name));
}

} // namespace

// Each slot drives a real editor window through the fixture's helpers: open a board, then type,
// click and read widgets by object name, and check the messages shown and the commands the
// simulated bus logged.
class TestWatchdogEditor : public test::WatchdogFixture {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and, for data-driven tests, before every row,
    // so each case starts on a fresh bench that cleanup then stops.
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void activationShowsTheBoard_data();
    void activationShowsTheBoard();
    void editsAreTakenWhenLeft_data();
    void editsAreTakenWhenLeft();
    void germanLocale();
    void outputBoxesAreTakenOnlyWhenClicked();
    void testCommands_data();
    void testCommands();
    void readWithNoBoardKeepsTheValues();
    void temperatureWithoutValueIsShownButNotWritten();
    void revisionChoice();
};

// The title, the serial number, the revision and the SO command all depend on the address, so both
// board addresses are checked.
void TestWatchdogEditor::activationShowsTheBoard_data() {
    QTest::addColumn<int>("address");
    QTest::newRow("252 UniBase Board") << 252;
    QTest::newRow("253 Watchdog Board") << 253;
}

void TestWatchdogEditor::activationShowsTheBoard() {
    QFETCH(int, address);
    WatchdogEditor* w = open(address);
    QVERIFY(w);
    const QString digits = QString::number(address);
    // The caption is compared exactly as the window writes it, spelling included.
    QCOMPARE(w->windowTitle(), "Watchdog Interface Adress: " + digits);
    // The edit shows the simulated board's default serial after conversion from its bytes.
    QCOMPARE(text("serialNumberEdit"), fromBytes(SimBus::defaultSerial(address)));
    QCOMPARE(w->model().revision, SimBus::defaultRevision(address));
    // Opening a board that answers raises no message.
    QVERIFY(messages().isEmpty());

    // The built-in set, marked as such.
    QVERIFY(child("defaultsMarker")->isVisible());
    // Inputs 1 and 9 carry names, while an unused input such as 4 carries the "not used" caption.
    QCOMPARE(label("inputName1"), QStringLiteral("+5V PC"));
    QCOMPARE(label("inputName4"), QStringLiteral("Analog In 4 not used"));
    QCOMPARE(label("inputName9"), QStringLiteral("ChipTemp"));
    QCOMPARE(text("averageEdit1"), QStringLiteral("10"));
    QCOMPARE(text("averageEdit4"), QStringLiteral("1"));
    QCOMPARE(text("averageEdit9"), QStringLiteral("10"));
    QCOMPARE(text("reloadEdit"), QStringLiteral("1500"));
    QCOMPARE(text("reloadLongEdit"), QStringLiteral("28800"));
    QCOMPARE(text("reloadShortEdit"), QStringLiteral("90"));
    QCOMPARE(text("tempEdit"), QStringLiteral("10.0"));
    // These raw values belong to the default 10.0 °C limit; editsAreTakenWhenLeft recomputes them
    // with thermistorText and chipText for other limits.
    QCOMPARE(label("thermistorText"), QStringLiteral("PCTemp -> 19931 Ohm 1.07 V  digit:1758"));
    QCOMPARE(label("chipText"), QStringLiteral("ChipTemp ->0.680V digit:1113"));
    // All eight output bits start cleared.
    QCOMPARE(label("soOutputsCommand"), "SO" + digits + " 00000000");

    // Groups, captions and their order from the top.
    QStringList groups;
    for (const char* g : {"analogGroup", "reloadGroup", "freezeGroup", "soOutputs"})
        groups << child<QGroupBox>(g)->title();
    QCOMPARE(groups, (QStringList{"AnalogIn", "Watchdog [sec]", "Freeze Protection", "Outputs"}));
    // The reload edits run from top to bottom as normal, short, then long.
    QVERIFY(child("reloadEdit")->y() < child("reloadShortEdit")->y());
    QVERIFY(child("reloadShortEdit")->y() < child("reloadLongEdit")->y());
    QStringList outputs;
    // Starting below zero lets a first box at y 0 pass the strict comparison.
    int above = -1;
    // Walking from output 8 down to 1 while requiring a strictly growing y checks that output 8
    // sits at the top and output 1 at the bottom.
    for (int k = 8; k >= 1; --k) {
        auto* box = child<QCheckBox>(qPrintable(QStringLiteral("soOutput%1").arg(k)));
        QVERIFY(box->y() > above);
        above = box->y();
        outputs << box->text();
    }
    QCOMPARE(outputs, (QStringList{"Output 8 Shut Down PC", "Output 7 Charge Hi/Lo",
                                   "Output 6 Charge", "Output 5", "Output 4", "Output 3",
                                   "Output 2 (Fan/LCD)", "Output 1 (Modem)"}));
    QStringList buttons;
    // Each button is read through text(), so the captions are compared in this fixed order.
    for (const char* b :
         {"readButton", "writeButton", "exportButton", "defaultsButton", "loadButton", "saveButton",
          "closeButton", "serialWriteButton", "soOutputsSend"})
        buttons << text(b);
    QCOMPARE(buttons, (QStringList{"read from controller", "write to controller",
                                   "download to file", "Default", "Load from file", "Save to file",
                                   "Close", "write SN+Rev to controller", "send SO Command"}));
    auto* revisions = child<QComboBox>("revisionList");
    QStringList letters;
    for (int i = 0; i < revisions->count(); ++i)
        letters << revisions->itemText(i);
    // The family's letters, and the one the simulated board told beyond them.
    QCOMPARE(letters, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H",
                                   QString(QLatin1Char(SimBus::defaultRevision(address)))}));

    // The trace: its first line, then the two reads of the serial number.
    const QStringList trace = child<TraceView>("trace")->lines();
    // The trace holds exactly three lines after an activation.
    QCOMPARE(trace.size(), 3);
    QCOMPARE(trace.first(), QStringLiteral("MemoRS"));
    // The window is at least as wide as its minimum size hint, so no row is cut off.
    QVERIFY(w->minimumSizeHint().width() <= w->width());
}

void TestWatchdogEditor::editsAreTakenWhenLeft_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter" or "leave"
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // The lambda keeps each case on one call, turning the literals into QStrings in column order.
    const auto row = [](const char* tag, const char* edit, const char* typed, const char* how,
                        const char* field, double stored, const char* shown, const char* message) {
        QTest::newRow(tag) << QString(edit) << QString(typed) << QString(how) << QString(field)
                           << stored << QString(shown) << QString(message);
    };
    // A number the board does not take is refused with the field's range; the field keeps
    // its value and the edit shows it again.
    row("average 0", "averageEdit3", "0", "enter", "avg3", 10, "10",
        "wrong input (384)\nAverages: 1 to 20");
    // Too high is refused like too low, and leaving the edit gives the same result as pressing
    // enter.
    row("average 25", "averageEdit3", "25", "leave", "avg3", 10, "10",
        "wrong input (384)\nAverages: 1 to 20");
    // 20 is the top of the range and is stored.
    row("average 20", "averageEdit3", "20", "leave", "avg3", 20, "20", "");
    // 70000 is above 65535, so the normal reload keeps 1500.
    row("reload 70000", "reloadEdit", "70000", "enter", "reload", 1500, "1500",
        "wrong input (384)\nnormal Reload: 0 to 65535");
    row("short reload -5", "reloadShortEdit", "-5", "leave", "short", 90, "90",
        "wrong input (384)\nshort Reload: 0 to 65535");
    // 94336 is refused by the 16-bit reloads but fits the long reload, whose range runs to
    // 2147483647.
    row("long reload 94336", "reloadLongEdit", "94336", "enter", "long", 94336, "94336", "");
    row("long reload -5", "reloadLongEdit", "-5", "enter", "long", 28800, "28800",
        "wrong input (384)\nlong Reload: 0 to 2147483647");
    // 60 lies just above the top of 59.9. The stored 10 is shown again with one decimal, as
    // "10.0".
    row("temperature 60", "tempEdit", "60", "enter", "temp", 10, "10.0",
        "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9");
    row("temperature -40", "tempEdit", "-40", "leave", "temp", 10, "10.0",
        "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9");
    // The boundary 59.9 itself is taken.
    row("temperature 59.9 taken", "tempEdit", "59.9", "enter", "temp", 59.9, "59.9", "");
    // Text that is not a number gets the same message as a number out of range.
    row("unreadable average", "averageEdit5", "x", "enter", "avg5", 10, "10",
        "wrong input (384)\nAverages: 1 to 20");
    // In the locale these rows run under, where the edit shows "10.0", "1,5" is not read as a
    // number; germanLocale shows the same text taken under German.
    row("unreadable temperature", "tempEdit", "1,5", "leave", "temp", 10, "10.0",
        "wrong input (384)\nPC Power if Temp >: -39.9 to 59.9");
}

void TestWatchdogEditor::editsAreTakenWhenLeft() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    // With no address, open() uses board 253; the SO253 and WT253 commands in the other tests show
    // this.
    WatchdogEditor* w = open();
    QVERIFY(w);
    QVERIFY(w->model().holdsDefaults);
    // The "how" column picks whether the edit is ended by enter or by leaving it.
    QVERIFY(type(qPrintable(edit), typed, how));

    // modelValue returns a double, so integer fields such as the reloads are compared as doubles.
    QCOMPARE(modelValue(w->model(), field), stored);
    QCOMPARE(text(qPrintable(edit)), shown);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // The raw values follow the temperature the set holds.
    QCOMPARE(label("thermistorText"), thermistorText(w->model().set.TempTooLow));
    QCOMPARE(label("chipText"), chipText(w->model().set.TempTooLow));
    // Taken or not, the set has left the defaults.
    QVERIFY(!w->model().holdsDefaults);
    QVERIFY(!child("defaultsMarker")->isVisible());
}

// The default locale is switched before the window opens, so the number formatting follows it from
// the first fill.
void TestWatchdogEditor::germanLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WatchdogEditor* w = open();
    QVERIFY(w);
    // The temperature and the raw voltages use a comma as the decimal point.
    QCOMPARE(text("tempEdit"), QStringLiteral("10,0"));
    QCOMPARE(label("thermistorText"), QStringLiteral("PCTemp -> 19931 Ohm 1,07 V  digit:1758"));
    QCOMPARE(label("chipText"), QStringLiteral("ChipTemp ->0,680V digit:1113"));
    // With no third argument, type() ends the edit in its default way, and "12,5" is read as 12.5.
    QVERIFY(type("tempEdit", "12,5"));
    QCOMPARE(w->model().set.TempTooLow, 12.5);
    QCOMPARE(text("tempEdit"), QStringLiteral("12,5"));
    QVERIFY(messages().isEmpty());
}

void TestWatchdogEditor::outputBoxesAreTakenOnlyWhenClicked() {
    WatchdogEditor* w = open();
    QVERIFY(w);
    child<QCheckBox>("soOutput2")->click();
    child<QCheckBox>("soOutput8")->click();
    // The leftmost digit is output 8. Clicking outputs 2 and 8 gives 1,0,0,0,0,0,1,0 from 8 down
    // to 1, which is "10000010".
    QCOMPARE(label("soOutputsCommand"), QStringLiteral("SO253 10000010"));
    // SOStr is indexed by output number minus one, so [1] is output 2 and [7] is output 8.
    QVERIFY(w->model().set.SOStr[1] && w->model().set.SOStr[7]);
    QVERIFY(!w->model().holdsDefaults);

    // The defaults clear the bits, not the boxes ...
    QVERIFY(click("defaultsButton"));
    QCOMPARE(label("soOutputsCommand"), QStringLiteral("SO253 00000000"));
    QVERIFY(child<QCheckBox>("soOutput2")->isChecked());
    QVERIFY(child<QCheckBox>("soOutput8")->isChecked());
    // ... and so does a file that holds other bits.
    ParameterSet fromFile = defaultParameterSet();
    // Only index 2, which is output 3, is set, so the command should read "00000100".
    fromFile.SOStr = {false, false, true, false, false, false, false, false};
    // The queued answer makes the load dialog return this file without a person picking it.
    m_bench->dialogs().openAnswers.enqueue(writeParameterFile("outputs.wfg", fromFile));
    QVERIFY(click("loadButton"));
    QCOMPARE(label("soOutputsCommand"), QStringLiteral("SO253 00000100"));
    // Box 3 stays clear even though its bit is now set, while boxes 2 and 8 stay checked from
    // before.
    QVERIFY(!child<QCheckBox>("soOutput3")->isChecked());

    // A click takes all eight boxes.
    child<QCheckBox>("soOutput1")->click();
    QCOMPARE(label("soOutputsCommand"), QStringLiteral("SO253 10000011"));
    const std::array<bool, 8> boxes{true, true, false, false, false, false, false, true};
    QCOMPARE(w->model().set.SOStr, boxes);
    QVERIFY(click("soOutputsSend"));
    // The command reaches the bus followed by a carriage return.
    QCOMPARE(commands().last(), QByteArray("SO253 10000011\r"));
    QVERIFY(messages().isEmpty());
}

void TestWatchdogEditor::testCommands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("trigger normal") << "triggerNormalButton"
                                    << "Trigger Watchdog normal" << QByteArray("WT253 N\r");
    // The caption has two spaces before "long", as the button shows it.
    QTest::newRow("trigger long") << "triggerLongButton"
                                  << "Trigger Watchdog  long" << QByteArray("WT253 L\r");
    QTest::newRow("trigger short") << "triggerShortButton"
                                   << "Trigger Watchdog short" << QByteArray("WT253 S\r");
    QTest::newRow("start charging") << "startChargingButton"
                                    << "start charging" << QByteArray("ST253 S\r");
    QTest::newRow("start tickle") << "startTickleButton"
                                  << "start tickle" << QByteArray("ST253 T\r");
    QTest::newRow("stop charging") << "stopChargingButton"
                                   << "stop charging" << QByteArray("ST253 N\r");
    QTest::newRow("PS N") << "psNButton"
                          << "PS N" << QByteArray("PS253 N\r");
    QTest::newRow("PS S") << "psSButton"
                          << "PS S" << QByteArray("PS253 S\r");
    QTest::newRow("PS L") << "psLButton"
                          << "PS L" << QByteArray("PS253 L\r");
}

void TestWatchdogEditor::testCommands() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QByteArray, command);
    QVERIFY(open());
    QCOMPARE(text(qPrintable(button)), caption);
    // Emptying the log leaves only this click's command to compare.
    simulatorBus().clearCommandLog();
    QVERIFY(click(qPrintable(button)));
    QCOMPARE(commands(), QList<QByteArray>{command});
    // A board that does not answer is not reported either.
    simulatorBus().removeBoard(253);
    QVERIFY(click(qPrintable(button)));
    // The command is still put on the bus after the board is gone.
    QCOMPARE(commands().last(), command);
    QVERIFY(messages().isEmpty());
}

void TestWatchdogEditor::readWithNoBoardKeepsTheValues() {
    WatchdogEditor* w = open();
    QVERIFY(w);
    QVERIFY(type("reloadEdit", "1234"));
    QVERIFY(type("averageEdit2", "7"));
    // This snapshot is taken after two edits, so the check below shows that a failed read leaves
    // typed values in place, not just the defaults.
    const ParameterSet before = w->model().set;
    simulatorBus().removeBoard(253);
    QVERIFY(click("readButton"));
    // The failed read gives one message and changes neither the set nor the edits.
    QCOMPARE(messages(), QStringList{"fail reading from controller"});
    QCOMPARE(w->model().set, before);
    QCOMPARE(text("reloadEdit"), QStringLiteral("1234"));
    QCOMPARE(text("averageEdit2"), QStringLiteral("7"));
    QCOMPARE(text("tempEdit"), QStringLiteral("10.0"));
}

void TestWatchdogEditor::temperatureWithoutValueIsShownButNotWritten() {
    // Working in the bench's directory makes the relative file name checked below point there.
    QDir::setCurrent(m_bench->dir());
    WatchdogEditor* w = open();
    QVERIFY(w);
    // A board never configured: every byte zero.
    QVERIFY(click("readButton"));
    QVERIFY(messages().isEmpty());
    // What the window takes, it takes within its limits; the temperature stays as read.
    QCOMPARE(text("averageEdit1"), QStringLiteral("1"));
    QCOMPARE(text("reloadEdit"), QStringLiteral("0"));
    QCOMPARE(text("reloadLongEdit"), QStringLiteral("0"));
    QCOMPARE(w->model().set.TempTooLow, NoTemperature);
    // The temperature with no value keeps its number and is shown as "-9999.0".
    QCOMPARE(text("tempEdit"), QStringLiteral("-9999.0"));
    QCOMPARE(label("thermistorText"), thermistorText(NoTemperature));

    // Written, it would cut the PC's power for good: neither the board nor a script gets it.
    const QString refused = refusedTemperatureText(NoTemperature);
    simulatorBus().clearCommandLog();
    QVERIFY(click("writeButton"));
    QVERIFY(click("exportButton"));
    // Each click gives the same refusal text, one message per click.
    QCOMPARE(messages(), QStringList({refused, refused}));
    QVERIFY(commands().isEmpty());
    // No export file is written.
    QVERIFY(!QFile::exists("Board_253.conf"));

    // A temperature the user types goes out.
    QVERIFY(type("tempEdit", "8"));
    QVERIFY(click("writeButton"));
    // The count stays at the two earlier refusals, so this write raises no message.
    QCOMPARE(messages().size(), 2);
    // The limit is stored as thermistor digits for 8 °C, low byte first, at the board's
    // temperature offset.
    QCOMPARE(simulatorBus().memory(253).mid(memory::TemperatureDigits, 2),
             bytes({thermistorDigits(8) % 256, thermistorDigits(8) / 256}));
}

void TestWatchdogEditor::revisionChoice() {
    WatchdogEditor* w = open();
    QVERIFY(w);
    const QString caption = w->windowTitle();
    auto* list = child<QComboBox>("revisionList");
    // Setting the index from code does not emit activated, which fires only on user interaction,
    // so the test emits it itself.
    list->setCurrentIndex(list->findText("C"));
    emit list->activated(list->currentIndex());
    // The chosen letter is added to the caption after a space.
    QCOMPARE(w->windowTitle(), caption + " C");
    QCOMPARE(w->model().revision, 'C');
    // The next fill shows the plain caption; the list keeps the letter.
    QVERIFY(type("serialNumberEdit", "42"));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(list->currentText(), QStringLiteral("C"));
    // "42" is padded to five digits, giving "00042".
    QCOMPARE(text("serialNumberEdit"), QStringLiteral("00042"));
    QCOMPARE(w->model().set.SN, QByteArray("00042"));

    QVERIFY(click("serialWriteButton"));
    QVERIFY(messages().isEmpty());
    // The board's first eight bytes hold the five serial characters, the revision letter and two
    // zero bytes.
    QCOMPARE(simulatorBus().memory(253).left(8), QByteArray("00042C\0\0", 8));
}

// QTEST_MAIN creates the application and runs every private slot, with its data rows.
QTEST_MAIN(TestWatchdogEditor)
#include "tst_watchdogeditor.moc"
