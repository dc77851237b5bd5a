// The SensorInterface2-family editor's window on real widgets: layout by board type, the
// heater, PID and analog fields and how they are taken, selectors, outputs and locales.

#include "sensor2/model.h"
#include "sensor2/transfer.h"
#include "sensor2fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace stelvar;
using namespace stelvar::sensor2;

// Runs each editor check on its own bench. init starts it and cleanup stops it, and QTest calls
// both around every data row, not just every function. So no row sees a window, model, message
// list or sent command that another row left behind. Helpers such as open, child, edit, type,
// dialogs, commands and settle are called here without a receiver.
class TestSensor2Editor : public test::Sensor2Fixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void layoutByBoardType_data();
    void layoutByBoardType();
    void heaterEditsAreTakenWhenLeft_data();
    void heaterEditsAreTakenWhenLeft();
    void enablingFollowsPidAndDelta_data();
    void enablingFollowsPidAndDelta();
    void serialNumberIsPadded_data();
    void serialNumberIsPadded();
    void analogCells_data();
    void analogCells();
    void cycleTime_data();
    void cycleTime();
    void uvGroupOnBoardIndexThreeOnly_data();
    void uvGroupOnBoardIndexThreeOnly();
    void revisionChoiceAppendsToCaption();
    void outputBitsMakeCommands();
    void germanLocaleShowsAndParsesComma();
    void selectorsFollowTheHandedOverBoard_data();
    void selectorsFollowTheHandedOverBoard();
    void strayKeyReleaseTakesNothing_data();
    void strayKeyReleaseTakesNothing();
    void derivativeGainWaitsForANumber_data();
    void derivativeGainWaitsForANumber();
};

// Each row pairs a board address with what its window must show. The outputs list runs from
// soOutput8 down to soOutput1, so its first string is output 8. Only the ValveHeater3 row, address
// 33, has an EC panel and the wider 873-pixel window; every other row expects 712.
void TestSensor2Editor::layoutByBoardType_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("heaters");
    QTest::addColumn<bool>("pid");
    QTest::addColumn<int>("maxBoard");
    QTest::addColumn<int>("maxHeater");
    QTest::addColumn<QStringList>("outputs"); // 8 down to 1
    QTest::addColumn<QString>("ecOutput8");   // empty: no "EC" panel

    QTest::newRow("SensorInterface2")
        << 84 << "SensorInterface2 3 Interface Adress: 084" << 712 << false << false << 15 << 3
        << QStringList{"HVPS on", "O3Gen/Flasher on", "nc",     "nc",
                       "Digi_D",  "Digi_C",           "Digi_B", "Digi_A"}
        << "";
    // ValveHeater2 shows both the heaters and PID tabs and allows board indexes up to 15 and loops
    // up to 3. COControl and SampleFilter keep both tabs but stop the board index at 3.
    QTest::newRow("ValveHeater2") << 97 << "ValveHeater2 1 Interface Adress: 097" << 712 << true
                                  << true << 15 << 3
                                  << QStringList{"Valve1 (NO/NOx)", "Valve2 (AutoZero)",
                                                 "Valve Zero",      "Valve Span",
                                                 "Enable Heaters",  "UVCtrlOn",
                                                 "Fan on",          "Valve3 (NO/NOx)"}
                                  << "";
    QTest::newRow("COControl")
        << 69 << "COControl 1 Interface Adress: 069" << 712 << true << true << 3 << 2
        << QStringList{"Motor on",       "AGC on",      "Valve Zero", "Valve Span",
                       "Enable Heaters", "IRSource on", "nc",         "nc"}
        << "";
    QTest::newRow("SampleFilter") << 78 << "Sample Filter Board2 Interface Adress: 078" << 712
                                  << true << true << 3 << 1
                                  << QStringList{" ", " ",      " ", " ", "Enable Heaters",
                                                 " ", "Fan on", " "}
                                  << "";
    QTest::newRow("ValveHeater3 with EC")
        << 33 << "ValveHeater3 1 Interface Adress: 033" << 873 << true << true << 15 << 3
        << QStringList{"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve3 ",
                       "Valve Zero",      "Valve Span",        "Fan on",
                       "O3Gen/15V on",    "Motor on"}
        << "Enable Heaters";
    // MultiGas and PhotoBoard hide the heaters tab but keep PID. MultiGas allows board index 0 to
    // 1 with loop 0 only; PhotoBoard allows board 0 only with loops 0 to 1.
    QTest::newRow("MultiGas") << 119 << "MultiGas Board1 Interface Adress: 119" << 712 << false
                              << true << 1 << 0
                              << QStringList{"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"}
                              << "";
    QTest::newRow("PhotoBoard") << 121 << "PhotoBoard 0 Interface Adress: 121" << 712 << false
                                << true << 0 << 1
                                << QStringList{"nc",     "nc",     "FlowOn", "Digi_D",
                                               "Heater", "Valve3", "Valve2", "Valve1"}
                                << "";
}

void TestSensor2Editor::layoutByBoardType() {
    QFETCH(int, address);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, heaters);
    QFETCH(bool, pid);
    QFETCH(int, maxBoard);
    QFETCH(int, maxHeater);
    QFETCH(QStringList, outputs);
    QFETCH(QString, ecOutput8);

    Sensor2Editor* w = open(address);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->width(), width);
    auto* tabs = child<QTabWidget>("tabs");
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child("heatersTab"))), heaters);
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child("pidTab"))), pid);
    QVERIFY(tabs->isTabVisible(tabs->indexOf(child("analogTab"))));
    QCOMPARE(child<Selector>("boardIndexSelector")->maximum(), maxBoard);
    QCOMPARE(child<Selector>("heaterSelector")->maximum(), maxHeater);
    QStringList shown;
    // Reads the labels in the same 8-to-1 order as the data column, so one list comparison covers
    // the whole panel.
    for (int k = 8; k >= 1; --k)
        shown << child<QCheckBox>(qPrintable(QStringLiteral("soOutput%1").arg(k)))->text();
    QCOMPARE(shown, outputs);
    // An empty ecOutput8 cell stands for "no EC panel", so both the panel's visibility and the
    // label check key off that one column.
    QCOMPARE(child("ecOutputs")->isVisible(), !ecOutput8.isEmpty());
    if (!ecOutput8.isEmpty())
        QCOMPARE(child<QCheckBox>("ecOutput8")->text(), ecOutput8);
    // Nothing is cut off: the window's layout fits the width the board type sets.
    QVERIFY(w->minimumSizeHint().width() <= width);
}

void TestSensor2Editor::heaterEditsAreTakenWhenLeft_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter", "leave" or "keys" (nothing but the keys)
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shownIn");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // Loop 1 of data set 0 of a ValveHeater2 board: set-point 50, band 40..60, no PID.
    QTest::newRow("delta border") << "fastHiDeltaEdit"
                                  << "12.5"
                                  << "enter" << true << "FastControlBorderHi" << 62.5
                                  << "fastHiEdit"
                                  << "62.50"
                                  << "";
    // The delta border row above adds 12.5 to set-point 50 to get FastControlBorderHi 62.5. This
    // row works the other way: with delta mode off, the absolute 47.25 is stored, and the delta
    // edit shows 47.25 - 50 = -2.75.
    QTest::newRow("absolute border")
        << "midLoEdit"
        << "47.25"
        << "leave" << false << "MidControlBorderLo" << 47.25 << "midLoDeltaEdit"
        << "-2.75"
        << "";
    // Moving the set-point from 50 to 60 carries the fast high border along. It stood 10 above, so
    // in delta mode it becomes 70.00.
    QTest::newRow("set-point carries delta borders")
        << "setPointEdit"
        << "60"
        << "enter" << true << "FastControlBorderHi" << 70.0 << "fastHiEdit"
        << "70.00"
        << "";
    // A number the board does not take is refused with the field's range, not cut to fit.
    QTest::newRow("step above 255") << "stepFastEdit"
                                    << "300"
                                    << "leave" << true << "StepFast" << 100.0 << "stepFastEdit"
                                    << "100"
                                    << "wrong input (861)\nStep Fast: 0 to 255";
    // Input below the range is refused the same way: Step keeps its 10, and the message names the
    // 0 to 255 range.
    QTest::newRow("step below 0") << "stepEdit"
                                  << "-4"
                                  << "enter" << true << "Step" << 10.0 << "stepEdit"
                                  << "10"
                                  << "wrong input (861)\nStep: 0 to 255";
    // DeltaInt takes 1 to 30. Both 0 and 45 leave its 5 in place, whether committed with Enter or
    // by leaving the edit.
    QTest::newRow("interval 0") << "deltaIntervalEdit"
                                << "0"
                                << "enter" << true << "DeltaInt" << 5.0 << "deltaIntervalEdit"
                                << "5"
                                << "wrong input (861)\nDelta Intervall: 1 to 30";
    QTest::newRow("interval 45") << "deltaIntervalEdit"
                                 << "45"
                                 << "leave" << true << "DeltaInt" << 5.0 << "deltaIntervalEdit"
                                 << "5"
                                 << "wrong input (861)\nDelta Intervall: 1 to 30";
    // 1.23456 is stored as 1.234, not the rounded 1.235, so the gain is cut down onto the
    // thousandths grid. The expected value is the float 1.234 widened to double, because the model
    // field is a float.
    QTest::newRow("gain on the thousandths grid")
        << "kpKeilEdit"
        << "1.23456"
        << "leave" << true << "KPKeil" << double(1.234f) << "kpKeilEdit"
        << "1.234"
        << "";
    // 70 is above the 65.535 ceiling, so KIKeil keeps 0.2, and the edit shows it again with three
    // decimals.
    QTest::newRow("gain past two bytes")
        << "kiKeilEdit"
        << "70"
        << "enter" << true << "KIKeil" << double(0.2f) << "kiKeilEdit"
        << "0.200"
        << "wrong input (861)\nKI Keil: 0.000 to 65.535";
    // With "keys", only the typed characters reach the edit, yet KDKeil already holds 2.5. Its
    // text stays "2.5" instead of being reformatted to three decimals.
    QTest::newRow("derivative gain at every key")
        << "kdKeilEdit"
        << "2.5"
        << "keys" << true << "KDKeil" << 2.5 << "kdKeilEdit"
        << "2.5"
        << "";
    // "5x" does not parse, so SetTemp keeps 50 and the message gives the set-point range of the
    // heaters tab.
    QTest::newRow("unreadable set-point") << "setPointEdit"
                                          << "5x"
                                          << "enter" << true << "SetTemp" << 50.0 << "setPointEdit"
                                          << "50.00"
                                          << "wrong input (861)\nSetpoint Temp: -263.15 to 9990.00";
    // DeltaMid is a whole number: "1.5" is refused rather than rounded, and 3 stays.
    QTest::newRow("unreadable integer") << "deltaMidEdit"
                                        << "1.5"
                                        << "leave" << true << "DeltaMid" << 3.0 << "deltaMidEdit"
                                        << "3"
                                        << "wrong input (861)\nDelta Mid: 0 to 255";
    // The PID tab's set-point edit writes the same SetTemp as the heaters tab, so the heaters
    // tab's setPointEdit shows 55.50 afterwards.
    QTest::newRow("set-point on the PID tab")
        << "pidSetPointEdit"
        << "55.5"
        << "leave" << true << "SetTemp" << 55.5 << "setPointEdit"
        << "55.50"
        << "";
    // The PID tab reports an unreadable set-point with its own wording and a different range from
    // the heaters-tab message above. Where the point is the decimal separator, "5,5" is
    // unreadable.
    QTest::newRow("unreadable set-point on the PID tab")
        << "pidSetPointEdit"
        << "5,5"
        << "enter" << true << "SetTemp" << 50.0 << "pidSetPointEdit"
        << "50.00"
        << "Wrong input (790)\nSetpoint Temp: -273.15 to 10000.00";
    QTest::newRow("unreadable gain") << "kpKeilEdit"
                                     << "x"
                                     << "leave" << true << "KPKeil" << 25.0 << "kpKeilEdit"
                                     << "25.000"
                                     << "wrong input (861)\nKP Keil: 0.000 to 65.535";
}

// Every row works on loop 1 of data set 0 with the heaters tab shown. Delta mode is switched off
// only for rows that ask for it, because each activation starts with it on.
void TestSensor2Editor::heaterEditsAreTakenWhenLeft() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, delta);
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, shownIn);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    Sensor2Editor* w = open(96);
    QVERIFY(w);
    child<QTabWidget>("tabs")->setCurrentWidget(child("heatersTab"));
    selectHeater(1);
    QVERIFY(w->deltaMode()); // every activation starts in delta mode
    if (!delta)
        child<QCheckBox>("deltaModeBox")->click();
    QCOMPARE(w->deltaMode(), delta);
    // The output check boxes taken at the activation have left the defaults; the button
    // brings them back.
    QVERIFY(!w->model().holdsDefaults);
    // Pressing defaults first gives a known holdsDefaults state. The later check then proves that
    // the typed edit itself, taken or refused, clears it.
    child<QPushButton>("defaultsButton")->click();
    QVERIFY(w->model().holdsDefaults);
    QVERIFY(child("defaultsMarker")->isVisible());

    // how picks the commit: Enter, moving the focus away, or nothing but the keystrokes.
    QVERIFY(type(qPrintable(edit), typed, how));

    const HeaterLoop& hs = w->model().dataSets[0].HeatSet[1];
    // The field column names the HeaterLoop member to read back, and the result is compared as a
    // double, so one table covers float and integer fields.
    QCOMPARE(heatField(hs, field), stored);
    // shownIn can differ from the edit typed into, which is how a delta edit and its absolute twin
    // are checked to follow each other.
    QCOMPARE(this->edit(qPrintable(shownIn))->text(), shown);
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Taken or refused, the edit leaves the defaults and the overview shows the loop.
    QVERIFY(!w->model().holdsDefaults);
    QVERIFY(!child("defaultsMarker")->isVisible());
    auto* overview = child<QTableWidget>("heaterOverview");
    // The overview shows the data sets after every fill and marks the loop shown.
    QCOMPARE(overview->currentRow(), 1);
    QCOMPARE(overview->item(1, 2)->text(), formatFixed(hs.SetTemp, 2));
    QCOMPARE(overview->item(1, 4)->text(), formatFixed(hs.FastControlBorderHi, 1));
    QCOMPARE(overview->item(1, 9)->text(), QString::number(hs.StepFast));
}

// Each row lists every edit once, as enabled or disabled. Without PID, the always group, the step
// edits and one border group (delta or absolute, by mode) are enabled. With PID, the old gain
// edits replace the steps and both border groups.
void TestSensor2Editor::enablingFollowsPidAndDelta_data() {
    QTest::addColumn<bool>("pid");
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    const QStringList always{"setPointEdit", "deltaMidEdit", "deltaIntervalEdit",
                             "kpKeilEdit",   "kiKeilEdit",   "kdKeilEdit"};
    const QStringList steps{"stepEdit",     "stepSlowEdit",  "stepMidEdit",
                            "stepFastEdit", "deltaSlowEdit", "deltaFastEdit"};
    const QStringList absolute{"fastHiEdit", "midHiEdit", "slowHiEdit",
                               "slowLoEdit", "midLoEdit", "fastLoEdit"};
    const QStringList deltas{"fastHiDeltaEdit", "midHiDeltaEdit", "slowHiDeltaEdit",
                             "slowLoDeltaEdit", "midLoDeltaEdit", "fastLoDeltaEdit"};
    const QStringList oldGains{"kpEdit", "kiEdit", "kdEdit"};
    // The PID row keeps delta mode on, and expects the absolute and delta border edits both
    // disabled there.
    QTest::newRow("steps, delta") << false << true << always + steps + deltas
                                  << absolute + oldGains;
    QTest::newRow("steps, absolute")
        << false << false << always + steps + absolute << deltas + oldGains;
    QTest::newRow("PID") << true << true << always + oldGains << steps + absolute + deltas;
}

void TestSensor2Editor::enablingFollowsPidAndDelta() {
    QFETCH(bool, pid);
    QFETCH(bool, delta);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    Sensor2Editor* w = open(96);
    QVERIFY(w);
    child<QTabWidget>("tabs")->setCurrentWidget(child("heatersTab"));
    selectHeater(1);
    if (pid)
        child<QCheckBox>("usePidBox")->click();
    if (!delta)
        child<QCheckBox>("deltaModeBox")->click();
    // The PID box must reach the model's UsePID for the shown loop before the widgets are checked.
    QCOMPARE(w->model().dataSets[0].HeatSet[1].UsePID, pid);
    for (const QString& name : enabled)
        QVERIFY2(edit(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const QString& name : disabled)
        QVERIFY2(!edit(qPrintable(name))->isEnabled(), qPrintable(name));
}

// The serial number is five characters. Shorter input is padded with leading zeros ("123" to
// "00123"), longer input keeps its first five ("1234567" to "12345"), and an empty field becomes
// "00000".
void TestSensor2Editor::serialNumberIsPadded_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sn");
    QTest::newRow("short") << "123" << QByteArray("00123");
    QTest::newRow("long") << "1234567" << QByteArray("12345");
    QTest::newRow("empty") << "" << QByteArray("00000");
}

void TestSensor2Editor::serialNumberIsPadded() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, sn);
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    // Each row starts from the board's "S0970", then clears the edit before typing.
    QCOMPARE(w->model().serialNumber, QByteArray("S0970")); // read from the board on activation
    edit("serialNumberEdit")->setFocus();
    edit("serialNumberEdit")->clear();
    QTest::keyClicks(edit("serialNumberEdit"), typed);
    QTest::keyClick(edit("serialNumberEdit"), Qt::Key_Return);
    QCOMPARE(w->model().serialNumber, sn);
    // The edit is rewritten with the padded value, and the change counts as leaving the defaults.
    QCOMPARE(edit("serialNumberEdit")->text(), fromBytes(sn));
    QVERIFY(!w->model().holdsDefaults);
}

// Grid row 1 is channel 2 (AnalogSet[1]). The column picks the field: 2 Range, 3 SF, 4 Average.
void TestSensor2Editor::analogCells_data() {
    QTest::addColumn<int>("column"); // 2 Range, 3 SF, 4 Average
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");

    // Channel 2 of a SensorInterface2 board starts at Range 7, SF 128, Average 1. A cell the
    // channel cannot take is refused with its range and shows the field again.
    const QString range = "wrong input (861)\nRange: 0 to 8";
    const QString sf = "wrong input (861)\nSF: 3 to 255";
    const QString average = "wrong input (861)\nAverage: 1 to 25";
    QTest::newRow("range") << 2 << "0" << 0 << "";
    QTest::newRow("range unreadable") << 2 << "x" << 7 << range;
    // Range takes whole numbers only, so "3.7" is refused like "9", and Range stays 7.
    QTest::newRow("range 3.7") << 2 << "3.7" << 7 << range;
    QTest::newRow("range 9") << 2 << "9" << 7 << range;
    QTest::newRow("sf") << 3 << "3" << 3 << "";
    QTest::newRow("sf 2") << 3 << "2" << 128 << sf;
    QTest::newRow("sf 256") << 3 << "256" << 128 << sf;
    QTest::newRow("sf unreadable") << 3 << "?" << 128 << sf;
    QTest::newRow("average") << 4 << "25" << 25 << "";
    QTest::newRow("average 0") << 4 << "0" << 1 << average;
    QTest::newRow("average 26") << 4 << "26" << 1 << average;
}

void TestSensor2Editor::analogCells() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);

    Sensor2Editor* w = open(81);
    QVERIFY(w);
    const AnalogChannel before = w->model().dataSets[0].AnalogSet[1];
    QCOMPARE(before.Range, 7);
    QCOMPARE(before.SF, 128);
    QCOMPARE(before.Average, 1);

    auto* grid = child<QTableWidget>("analogGrid");
    child<QTabWidget>("tabs")->setCurrentWidget(child("analogTab"));
    // The user edits the cell and confirms it with Enter.
    QVERIFY(typeInCell(grid, 1, column, typed));

    const AnalogChannel& after = w->model().dataSets[0].AnalogSet[1];
    // Columns 0 and 1 are padded with zeros, so the column number indexes the matching field
    // directly; column 2 gives Range.
    const int values[] = {0, 0, after.Range, after.SF, after.Average};
    QCOMPARE(values[column], stored);
    // The other fields and the names stay; the grid shows what is stored.
    QCOMPARE(after.Name, before.Name);
    // The cell shows the stored value, so a refused entry puts the old number back: "9" in Range
    // shows 7 again.
    QCOMPARE(grid->item(1, column)->text(), QString::number(stored));
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestSensor2Editor::cycleTime_data() {
    QTest::addColumn<QList<int>>("sf"); // channels 1..10
    QTest::addColumn<QString>("text");
    // Channel 8's SF does not count. The nine other defaults give 9 x 128 = 1152, and 1152 x 48000
    // / 32768 = 1687.5, which rounds half to even to 1688.
    QTest::newRow("defaults") << QList<int>{128, 128, 128, 128, 128, 128, 128, 128, 128, 128}
                              << "Cycle time: 1688 msec";
    // Channel 8 alone, with every other SF 0, gives 0 msec whatever its own value.
    QTest::newRow("only channel 8")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 200, 0, 0} << "Cycle time: 0 msec";
    // 384 x 48000 / 32768 = 562.5: half to even
    QTest::newRow("half to even") << QList<int>{255, 129, 0, 0, 0, 0, 0, 99, 0, 0}
                                  << "Cycle time: 562 msec";
}

void TestSensor2Editor::cycleTime() {
    QFETCH(QList<int>, sf);
    QFETCH(QString, text);
    Sensor2Editor* w = open(81);
    QVERIFY(w);
    // The SF values go straight into data set 0 and fill is called directly, so the label is
    // computed from the model alone, with no typed input.
    for (int k = 0; k < 10; ++k)
        w->model().dataSets[0].AnalogSet[size_t(k)].SF = sf[k];
    w->fill();
    QCOMPARE(child<QLabel>("cycleTime")->text(), text);
}

void TestSensor2Editor::uvGroupOnBoardIndexThreeOnly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shown");
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4") << 4 << false;
}

void TestSensor2Editor::uvGroupOnBoardIndexThreeOnly() {
    QFETCH(int, index);
    QFETCH(bool, shown);
    Sensor2Editor* w = open(81);
    QVERIFY(w);
    child<QTabWidget>("tabs")->setCurrentWidget(child("analogTab"));
    // Setting the selector must update both the model's boardIndex and the board-index edit before
    // the UV group is checked.
    child<Selector>("boardIndexSelector")->setValue(index);
    QCOMPARE(w->model().boardIndex, index);
    QCOMPARE(edit("boardIndexEdit")->text(), QString::number(index));
    QCOMPARE(child("uvGroup")->isVisible(), shown);
    if (shown) {
        // The slider moves the label at once. After the send click, settle must succeed before the
        // last sent command is read.
        child<QSlider>("uvTrackBar")->setValue(77);
        QCOMPARE(child<QLabel>("uvValue")->text(), QStringLiteral("77"));
        child<QPushButton>("uvSendButton")->click();
        QVERIFY(settle());
        // The expected command is built from the three-digit address "081" and the slider value
        // 77, and no message may appear.
        QCOMPARE(commands().last(), uvSetPointCommand("081", 77));
        QVERIFY(dialogs().texts().isEmpty());
    }
}

// Each activation of revision C appends " C" to the caption, so two give " C C". fill then
// rebuilds the caption without them, but the model keeps 'C' and the combo still shows it.
void TestSensor2Editor::revisionChoiceAppendsToCaption() {
    Sensor2Editor* w = open(84);
    QVERIFY(w);
    const QString caption = w->windowTitle();
    auto* rev = child<QComboBox>("revisionList");
    for (int i = 0; i < 2; ++i) {
        rev->setCurrentIndex(rev->findText("C"));
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it to act like the user picking the entry.
        emit rev->activated(rev->currentIndex());
    }
    QCOMPARE(w->windowTitle(), caption + " C C");
    QCOMPARE(w->model().revision, 'C');
    w->fill();
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(rev->currentText(), QStringLiteral("C"));
}

// The command text lists outputs 8 down to 1, left to right. Outputs 1 and 2 set the last two
// digits of "00000011"; EC output 8 sets the first digit of "10000000".
void TestSensor2Editor::outputBitsMakeCommands() {
    Sensor2Editor* w = open(33); // ValveHeater3: both panels
    QVERIFY(w);
    child<QCheckBox>("soOutput1")->click();
    child<QCheckBox>("soOutput2")->click();
    child<QCheckBox>("ecOutput8")->click();
    QCOMPARE(child<QLabel>("soOutputsCommand")->text(), QStringLiteral("SO033 00000011"));
    QCOMPARE(child<QLabel>("ecOutputsCommand")->text(), QStringLiteral("EC033 10000000"));
    child<QPushButton>("soOutputsSend")->click();
    QVERIFY(settle());
    child<QPushButton>("ecOutputsSend")->click();
    QVERIFY(settle());
    const QList<QByteArray> sent = commands();
    // Only the last two sent commands are compared, since earlier traffic comes first. Each ends
    // with a carriage return that the labels do not show.
    QCOMPARE(sent.mid(sent.size() - 2),
             QList<QByteArray>({"SO033 00000011\r", "EC033 10000000\r"}));
    // The bits belong to the data set shown.
    QCOMPARE(w->model().dataSets[1].SOStr[1], true);
    QCOMPARE(w->model().dataSets[1].ECStr[7], true);
}

void TestSensor2Editor::germanLocaleShowsAndParsesComma() {
    // The default locale is set before the editor opens, so its formatting and parsing both use
    // German separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Sensor2Editor* w = open(96);
    QVERIFY(w);
    selectHeater(1);
    QCOMPARE(edit("slowHiEdit")->text(), QStringLiteral("50,05"));
    // 50 + 12,5 gives FastControlBorderHi 62,5, shown with two decimals as "62,50".
    QVERIFY(type("fastHiDeltaEdit", "12,5"));
    QCOMPARE(edit("fastHiEdit")->text(), QStringLiteral("62,50"));
    QVERIFY(type("kpKeilEdit", "2,02", "leave"));
    // "2,02" reaches the model as the float 2.02f, and the edit shows it again with three
    // decimals.
    QCOMPARE(w->model().dataSets[0].HeatSet[1].KPKeil, 2.02f);
    QCOMPARE(edit("kpKeilEdit")->text(), QStringLiteral("2,020"));
    // A point is no decimal separator here; the range speaks German too.
    QVERIFY(type("kiKeilEdit", "1.5", "leave"));
    // The refused point leaves KIKeil at 0,200, and even the range in the message uses commas.
    QCOMPARE(dialogs().texts(), QStringList{"wrong input (861)\nKI Keil: 0,000 to 65,535"});
    QCOMPARE(edit("kiKeilEdit")->text(), QStringLiteral("0,200"));
}

void TestSensor2Editor::selectorsFollowTheHandedOverBoard_data() {
    QTest::addColumn<int>("address"); // chosen while loop 3 of a ValveHeater2 board is shown
    QTest::addColumn<int>("board");   // then shown
    QTest::addColumn<int>("heater");
    QTest::addColumn<QString>("selector"); // then one step down on it
    QTest::addColumn<int>("boardAfter");
    QTest::addColumn<int>("heaterAfter");
    QTest::newRow("MultiGas has loop 0 only") << 119 << 1 << 0 << "boardIndexSelector" << 0 << 0;
    QTest::newRow("Sample Filter has board indexes 0 to 3")
        << 80 << 3 << 1 << "heaterSelector" << 3 << 0;
}

void TestSensor2Editor::selectorsFollowTheHandedOverBoard() {
    QFETCH(int, address);
    QFETCH(int, board);
    QFETCH(int, heater);
    QFETCH(QString, selector);
    QFETCH(int, boardAfter);
    QFETCH(int, heaterAfter);

    Sensor2Editor* w = open(97);
    QVERIFY(w);
    auto* heat = child<Selector>("heaterSelector");
    // Three Up presses show loop 3, a loop number that each handed-over board must correct.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(heat, Qt::Key_Up);
    QCOMPARE(w->model().heater, 3);

    // choose hands the editor another board address. The window must become active again and
    // settle before the selectors are read.
    choose(address);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(settle());
    showsBoardAndHeater(board, heater);
    // A failed QCOMPARE inside a helper returns only from that helper, so the test asks QTest
    // whether it failed and stops before pressing keys on a wrong state.
    if (QTest::currentTestFailed())
        return;
    // One Down step: MultiGas's board index goes from 1 to 0 with loop 0 kept, and Sample Filter's
    // loop goes from 1 to 0 with board 3 kept.
    QTest::keyClick(child<Selector>(qPrintable(selector)), Qt::Key_Down);
    showsBoardAndHeater(boardAfter, heaterAfter);
}

void TestSensor2Editor::strayKeyReleaseTakesNothing_data() {
    QTest::addColumn<QString>("edit"); // has the focus when the message box closes
    QTest::addColumn<int>("key");      // that closed the box
    QTest::newRow("Enter, gain edit") << "kiKeilEdit" << int(Qt::Key_Return);
    QTest::newRow("Enter, derivative gain") << "kdKeilEdit" << int(Qt::Key_Return);
    QTest::newRow("Escape, derivative gain") << "kdKeilEdit" << int(Qt::Key_Escape);
}

void TestSensor2Editor::strayKeyReleaseTakesNothing() {
    QFETCH(QString, edit);
    QFETCH(int, key);
    Sensor2Editor* w = open(96);
    QVERIFY(w);
    // An unreadable gain is reported when its edit is left for another one ...
    QVERIFY(type("kpKeilEdit", "x", "keys"));
    QLineEdit* next = this->edit(qPrintable(edit));
    next->setFocus(Qt::MouseFocusReason);
    const QStringList once{"wrong input (861)\nKP Keil: 0.000 to 65.535"};
    QCOMPARE(dialogs().texts(), once);
    // ... and the key that closes the message box is released in the edit that has the focus
    // afterwards. Taken there, it would take whatever that edit holds by then.
    const HeaterLoop& loop = w->model().dataSets[0].HeatSet[0];
    // gain is a reference into the model, so the comparisons below see the value after the key
    // events, not a copy.
    const float& gain = edit == QLatin1String("kiKeilEdit") ? loop.KIKeil : loop.KDKeil;
    const float before = gain;
    next->setText(QStringLiteral("1.5"));
    // A bare release with no press must take nothing, even though the edit now holds a readable
    // 1.5, and it must raise no second message.
    QTest::keyRelease(next, Qt::Key(key));
    QCOMPARE(gain, before);
    QCOMPARE(dialogs().texts(), once);
    // A key pressed and released in the edit is taken.
    QTest::keyClick(next, Qt::Key(key));
    QCOMPARE(gain, 1.5f);
    QCOMPARE(dialogs().texts(), once);
}

void TestSensor2Editor::derivativeGainWaitsForANumber_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed"); // empty: the field is cleared with Backspace
    QTest::addColumn<bool>("pid");
    QTest::newRow("minus, firmware 1.000") << "kdKeilEdit"
                                           << "-" << false;
    QTest::newRow("cleared, firmware 1.000") << "kdKeilEdit"
                                             << "" << false;
    QTest::newRow("minus, old firmware") << "kdEdit"
                                         << "-" << true;
    QTest::newRow("cleared, old firmware") << "kdEdit"
                                           << "" << true;
}

void TestSensor2Editor::derivativeGainWaitsForANumber() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, pid);
    Sensor2Editor* w = open(96);
    QVERIFY(w);
    selectHeater(1);
    // The old-firmware rows type into kdEdit, which the enabling test shows enabled only with PID
    // on, so PID is switched on first.
    if (pid)
        child<QCheckBox>("usePidBox")->click();
    const HeaterLoop before = w->model().dataSets[0].HeatSet[1];
    QVERIFY(type(qPrintable(edit), typed, "keys"));
    // The cleared rows type nothing, then empty the edit with Backspace.
    if (typed.isEmpty())
        QTest::keyClick(this->edit(qPrintable(edit)), Qt::Key_Backspace);
    // Half a number: nothing taken, nothing reported, and the edit keeps what was typed.
    QCOMPARE(this->edit(qPrintable(edit))->text(), typed);
    QVERIFY(dialogs().texts().isEmpty());
    // The whole loop is compared, so no field may change on half a number.
    QCOMPARE(w->model().dataSets[0].HeatSet[1], before);
}

QTEST_MAIN(TestSensor2Editor)
#include "tst_sensor2editor.moc"
