// The ValveHeater editor's window on real widgets: the views of the board addresses and
// loops, how each edit is taken, the gains at every key, the loop selector, the outputs, the
// serial number, the revision list and the overview.

#include "bytes.h"
#include "numbers.h"
#include "valvefixture.h"
#include "widgets/overviewgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <map>

using namespace stelvar;
using namespace stelvar::valve;

namespace {

// A value of a heater loop by its field name.
double loopField(const HeaterLoop& h, const QString& name) {
    // Maps a field name from a data row to the loop's member through two tables of member
    // pointers, one per field type. The float table is tried first and either result is widened to
    // double, so "KP" misses the floats, hits the ints and returns h.KP, 1000.0 for loop 3. Only
    // the eleven names listed here are known.
    static const std::map<QString, float HeaterLoop::*> floats{
        {"SetTemp", &HeaterLoop::SetTemp},
        {"FastControlBorderHi", &HeaterLoop::FastControlBorderHi},
        {"MidControlBorderLo", &HeaterLoop::MidControlBorderLo}};
    static const std::map<QString, qint32 HeaterLoop::*> ints{
        {"AVG", &HeaterLoop::AVG},         {"StepFast", &HeaterLoop::StepFast},
        {"StepMid", &HeaterLoop::StepMid}, {"DeltaInt", &HeaterLoop::DeltaInt},
        {"KP", &HeaterLoop::KP},           {"KI", &HeaterLoop::KI},
        {"KD", &HeaterLoop::KD},           {"DeltaSlow", &HeaterLoop::DeltaSlow}};
    if (const auto f = floats.find(name); f != floats.end())
        return double(h.*(f->second));
    if (const auto i = ints.find(name); i != ints.end())
        return h.*(i->second);
    // Any other name ends the whole run through qFatal, so a data row naming a new field needs an
    // entry in one of the tables above.
    qFatal("unknown field %s", qPrintable(name));
}

// The caption, both edits and the conversion label of a temperature row.
QStringList rowWidgets(const QString& row) {
    // The set-point row has no delta edit, so it yields three names; every other row yields four,
    // e.g. "fastHi" gives fastHiCaption, fastHiEdit, fastHiDeltaEdit and fastHiText.
    if (row == QLatin1String("setTemp"))
        return {"setTempCaption", "setTempEdit", "setTempText"};
    return {row + "Caption", row + "Edit", row + "DeltaEdit", row + "Text"};
}

// Joins the names of several rows in the given order, e.g. {"setTemp", "fastLo"} gives 3 + 4 = 7
// names.
QStringList rowsWidgets(const QStringList& rows) {
    QStringList names;
    for (const QString& r : rows)
        names << rowWidgets(r);
    return names;
}

// Object names of the step and delta edits, which the views show or hide as one group.
const QStringList StepAndDeltaEdits{"stepFastEdit",  "stepMidEdit",      "stepSlowEdit",
                                    "stepEdit",      "deltaFastEdit",    "deltaMidEdit",
                                    "deltaSlowEdit", "deltaIntervalEdit"};
// Object names of the hysteresis and PID boxes and the three gain edits, also checked as one
// group.
const QStringList LoopOptions{"noHysteresisBox", "usePidBox", "kpEdit", "kiEdit", "kdEdit"};

} // namespace

// Each slot runs against a bench that init starts and cleanup stops; Qt Test calls both around
// every slot and every data row, so no row sees what an earlier one changed.
class TestValveEditor : public test::ValveFixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void viewOfTheBoard_data();
    void viewOfTheBoard();
    void loopSelectorSteps_data();
    void loopSelectorSteps();
    void editsAreTakenWhenLeft_data();
    void editsAreTakenWhenLeft();
    void gainsAtEveryKey_data();
    void gainsAtEveryKey();
    void usePidEnablesTheGains();
    void steppingTakesTheEditsFirst_data();
    void steppingTakesTheEditsFirst();
    void serialNumberIsPadded_data();
    void serialNumberIsPadded();
    void outputBoxes();
    void revisionChoiceAppendsToCaption();
    void overviewGrid();
    void germanLocale();
};

// One row per board address: the loop the editor opens on, the texts it must show, and the widget
// names that must be visible or hidden.
void TestValveEditor::viewOfTheBoard_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("loop");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QStringList>("captions"); // set-point, fast low, fast high, mid low
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    // Widgets every view shows: the set-point and fast-low rows (seven names), the averages edit
    // and the delta mode box.
    const QStringList always = rowsWidgets({"setTemp", "fastLo"}) << "averageEdit"
                                                                  << "deltaModeBox";
    // Captions of the first four rows in the plain view; the clima and pump rows replace some of
    // them.
    const QStringList normal{"SetTemp", "FastControlBorderLo", "FastControlBorderHi",
                             "MidControlBorderLo"};
    // Board 016 on loop 0 shows every row and option, so nothing is listed as hidden.
    QTest::newRow("016 loop 0") << 16 << "ValveHeater Adress: 016" << 0 << "CO Scrubber (Syst/1)"
                                << "1" << normal
                                << always +
                                       rowsWidgets(
                                           {"fastHi", "midLo", "midHi", "slowLo", "slowHi"}) +
                                       StepAndDeltaEdits + LoopOptions
                                << QStringList();
    // Board 017 lists only what must be visible; the rows beyond fast-low are checked in neither
    // direction.
    QTest::newRow("017 loop 2") << 17 << "ValveHeater Adress: 017" << 2 << "Moly Converter (NOx/1)"
                                << "100" << normal << always + StepAndDeltaEdits + LoopOptions
                                << QStringList();
    // The clima view keeps the fast-high and mid-low rows under its own captions and hides
    // everything from mid-high on, along with the step, delta and loop options.
    QTest::newRow("030 clima view on loop 28")
        << 30 << "ValveHeater Adress: 030 Clima Control" << 28 << "Cooler (Clima/1)"
        << "1"
        << QStringList{"SetTemp", "Compressor off Temp", "Mode Cooling Temp", "Mode Heating Temp"}
        << always + rowsWidgets({"fastHi", "midLo"})
        << rowsWidgets({"midHi", "slowLo", "slowHi"}) + StepAndDeltaEdits + LoopOptions;
    // The pump view shows only the common widgets; its first two captions are its own, while
    // fast-high and mid-low keep their plain captions although those rows are hidden.
    QTest::newRow("031 pump view on loop 30")
        << 31 << "ValveHeater Adress: 031 Pump Control" << 30 << "Fan Pump Room (Pump/1)"
        << "1"
        << QStringList{"Fan on Temp", "Fan off Temp", "FastControlBorderHi", "MidControlBorderLo"}
        << always
        << rowsWidgets({"fastHi", "midLo", "midHi", "slowLo", "slowHi"}) + StepAndDeltaEdits +
               LoopOptions;
}

// Opens the editor on one board and checks the title, the loop labels, the captions, the
// visibility, the set-point texts and that the window is at least its minimum size hint.
void TestValveEditor::viewOfTheBoard() {
    QFETCH(int, address);
    QFETCH(QString, caption);
    QFETCH(int, loop);
    QFETCH(QString, name);
    QFETCH(QString, sensor);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    // open may give null; the check after it then stops the test instead of crashing on w.
    ValveEditor* w = open(address);
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("valveEditor"));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->model().heater, loop);
    QCOMPARE(loopSelector()->value(), loop);
    QCOMPARE(child<QLabel>("heaterNumber")->text(), QString::number(loop));
    QCOMPARE(child<QLabel>("heaterName")->text(), name);
    QCOMPARE(child<QLabel>("sensorType")->text(), sensor);
    // The first four captions are compared as one list in row order, so a swap also fails;
    // mid-high keeps the same caption in every view.
    const QStringList shownCaptions{
        child<QLabel>("setTempCaption")->text(), child<QLabel>("fastLoCaption")->text(),
        child<QLabel>("fastHiCaption")->text(), child<QLabel>("midLoCaption")->text()};
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(child<QLabel>("midHiCaption")->text(), QStringLiteral("MidControlBorderHi"));
    // Every name must match a child widget; the failure message carries the name.
    for (const QString& n : shown)
        QVERIFY2(child(qPrintable(n))->isVisible(), qPrintable(n));
    for (const QString& n : hidden)
        QVERIFY2(!child(qPrintable(n))->isVisible(), qPrintable(n));
    // The edits and conversion labels show the loop's set-point.
    const HeaterLoop& h = w->model().set.HeatSet[size_t(loop)];
    // The set-point is shown with two decimals and is read from the model's copy of the loop
    // rather than from fixed numbers, so the check holds for any default set.
    QCOMPARE(edit("setTempEdit")->text(), formatFixed(h.SetTemp, 2));
    QVERIFY(child<QLabel>("setTempText")->text().startsWith(QStringLiteral("\u00b0C ")));
    if (loop == 2) // 315 degrees on the linear sensor
        QVERIFY(child<QLabel>("setTempText")->text().endsWith("2579 MSB: 010 LSB: 019"));
    // Nothing is cut off.
    QVERIFY(w->minimumSizeHint().width() <= w->width());
    QVERIFY(w->minimumSizeHint().height() <= w->height());
}

// The keys column lists arrow presses on the selector, 1 for up and -1 for down. allRows shows
// that the view follows the loop, not the board: loop 31 hides mid-high and the step edits even on
// board 016, while loop 29 on the clima board and loop 0 on the pump board show them.
void TestValveEditor::loopSelectorSteps_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QList<int>>("keys"); // arrow steps on the selector
    QTest::addColumn<int>("loop");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("allRows");
    QTest::newRow("clima 28 up to 29")
        << 30 << QList<int>{1} << 29 << "ValveHeater Adress: 030 Clima Control" << true;
    // Two ups from loop 30 pass 31 and wrap to 0.
    QTest::newRow("pump 30 up to 31, wraps to 0")
        << 31 << QList<int>{1, 1} << 0 << "ValveHeater Adress: 031 Pump Control" << true;
    QTest::newRow("pump 30 up to 31")
        << 31 << QList<int>{1} << 31 << "ValveHeater Adress: 031 Pump Control" << false;
    // One down from loop 0 wraps to the last loop, 31.
    QTest::newRow("0 wraps down to 31")
        << 16 << QList<int>{-1} << 31 << "ValveHeater Adress: 016" << false;
}

void TestValveEditor::loopSelectorSteps() {
    QFETCH(int, address);
    QFETCH(QList<int>, keys);
    QFETCH(int, loop);
    QFETCH(QString, caption);
    QFETCH(bool, allRows);

    ValveEditor* w = open(address);
    QVERIFY(w);
    // Each entry is one key click, so the selector sees the same events as from a user.
    for (int step : keys)
        QTest::keyClick(loopSelector(), step > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(w->model().heater, loop);
    QCOMPARE(child<QLabel>("heaterNumber")->text(), QString::number(loop));
    // The name and the set-point are compared with the model's copy of the newly shown loop, so
    // the labels must have been refilled.
    const HeaterLoop& h = w->model().set.HeatSet[size_t(loop)];
    QCOMPARE(child<QLabel>("heaterName")->text(), fromBytes(h.Name));
    QCOMPARE(edit("setTempEdit")->text(), formatFixed(h.SetTemp, 2));
    QCOMPARE(edit("fastLoEdit")->text(), formatFixed(h.FastControlBorderLo, 2));
    // The window's caption belongs to the board, not to the loop.
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(child("midHiEdit")->isVisible(), allRows);
    QCOMPARE(child("stepFastEdit")->isVisible(), allRows);
    // The plain captions are checked only when the rows are shown, since the hidden views use
    // their own texts.
    if (allRows) {
        QCOMPARE(child<QLabel>("setTempCaption")->text(), QStringLiteral("SetTemp"));
        QCOMPARE(child<QLabel>("fastLoCaption")->text(), QStringLiteral("FastControlBorderLo"));
        QCOMPARE(child<QLabel>("fastHiCaption")->text(), QStringLiteral("FastControlBorderHi"));
    }
    // Stepping shows another loop; it changes nothing.
    QVERIFY(w->model().holdsDefaults);
    // No dialog either: stepping does not validate or report anything while no edit was typed
    // into.
    QVERIFY(dialogs().texts().isEmpty());
}

// Columns: the edit typed into, the text, whether it is confirmed with Enter or by leaving,
// whether delta mode is on, the model field checked and its expected value, an edit whose text is
// checked afterwards, and the one dialog text expected, empty for none.
void TestValveEditor::editsAreTakenWhenLeft_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter" or "leave"
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shownIn");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // Loop 3 of the defaults: set-point 50, fast band 40..60, mid band 48..52, all base values.
    QTest::newRow("delta 5 on fast high")
        << "fastHiDeltaEdit"
        << "5"
        << "enter" << true << "FastControlBorderHi" << 55.0 << "fastHiEdit"
        << "55.00"
        << "";
    // The fast-high border lies 10 above the set-point of 50; delta mode keeps that offset, so a
    // set-point of 60 moves the border to 70.
    QTest::newRow("set-point carries the delta borders")
        << "setTempEdit"
        << "60"
        << "leave" << true << "FastControlBorderHi" << 70.0 << "fastHiEdit"
        << "70.00"
        << "";
    // Outside delta mode the border is typed absolutely and its delta edit follows: 47.25 - 50 =
    // -2.75.
    QTest::newRow("absolute border")
        << "midLoEdit"
        << "47.25"
        << "leave" << false << "MidControlBorderLo" << 47.25 << "midLoDeltaEdit"
        << "-2.75"
        << "";
    // A number the board cannot hold is refused with the field's range; it keeps its value.
    QTest::newRow("step 300") << "stepFastEdit"
                              << "300"
                              << "leave" << false << "StepFast" << 100.0 << "stepFastEdit"
                              << "100"
                              << "Wrong input\nStepFast: 0 to 255";
    // A value below the range is refused like one above it; DeltaSlow keeps 1.
    QTest::newRow("delta slow -3") << "deltaSlowEdit"
                                   << "-3"
                                   << "enter" << false << "DeltaSlow" << 1.0 << "deltaSlowEdit"
                                   << "1"
                                   << "Wrong input\nDelta Slow: 0 to 255";
    // The interval's range starts at 1, so 0 is refused and 10 stays.
    QTest::newRow("delta interval 0")
        << "deltaIntervalEdit"
        << "0"
        << "enter" << false << "DeltaInt" << 10.0 << "deltaIntervalEdit"
        << "10"
        << "Wrong input\nDeltaIntervall: 1 to 30";
    // 70000 is beyond the 65535 that two bytes hold, so KD keeps 100.
    QTest::newRow("KD 70000") << "kdEdit"
                              << "70000"
                              << "leave" << false << "KD" << 100.0 << "kdEdit"
                              << "100"
                              << "Wrong input\nKD: 0 to 65535";
    // The top of the averages range, 10, is taken without a message.
    QTest::newRow("averages 10") << "averageEdit"
                                 << "10"
                                 << "enter" << false << "AVG" << 10.0 << "averageEdit"
                                 << "10"
                                 << "";
    // Zero is below the averages range of 1 to 10; AVG keeps 5.
    QTest::newRow("averages 0 leaves AVG") << "averageEdit"
                                           << "0"
                                           << "enter" << false << "AVG" << 5.0 << "averageEdit"
                                           << "5"
                                           << "Wrong input\nAverages: 1 to 10";
    // With the borders following, the set-point keeps each of them in its range.
    QTest::newRow("unreadable set-point") << "setTempEdit"
                                          << "abc"
                                          << "enter" << true << "SetTemp" << 50.0 << "setTempEdit"
                                          << "50.00"
                                          << "Wrong input\nSetTemp: -263.15 to 9990.00";
    // Outside delta mode the whole range is reported; the delta row above reports it narrowed by
    // the 10 between the set-point and each fast border: -273.15 + 10 = -263.15 and 10000 - 10 =
    // 9990.
    QTest::newRow("absurd set-point") << "setTempEdit"
                                      << "1e30"
                                      << "leave" << false << "SetTemp" << 50.0 << "setTempEdit"
                                      << "50.00"
                                      << "Wrong input\nSetTemp: -273.15 to 10000.00";
    // 1.5 is not a whole number, so the step is refused even though it lies within 0 to 255.
    QTest::newRow("unreadable step") << "stepMidEdit"
                                     << "1.5"
                                     << "leave" << false << "StepMid" << 50.0 << "stepMidEdit"
                                     << "50"
                                     << "Wrong input\nStepMid: 0 to 255";
}

// Works on loop 3 of board 016 and types one value, then checks the stored field, the shown text,
// the dialogs, the defaults marker, the neighbouring loops and the overview row.
void TestValveEditor::editsAreTakenWhenLeft() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, delta);
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, shownIn);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    ValveEditor* w = open(16);
    QVERIFY(w);
    selectLoop(3);
    // The defaults start outside delta mode, so one click turns it on, as the next check confirms.
    if (delta)
        clickBox("deltaModeBox");
    QCOMPARE(w->model().set.Delta, delta);
    // In delta mode the borders are typed as deltas; the absolute edits only show them.
    QCOMPARE(this->edit("fastHiEdit")->isEnabled(), !delta);
    QCOMPARE(this->edit("fastHiDeltaEdit")->isEnabled(), delta);
    // Before any typing the set counts as the defaults and the marker is shown; the checks after
    // typing rely on this start.
    QVERIFY(w->model().holdsDefaults);
    QVERIFY(child("defaultsMarker")->isVisible());

    // how is "enter" or "leave", so the value is taken either through the key or through the focus
    // change.
    QVERIFY(type(qPrintable(edit), typed, how));

    const HeaterLoop& h = w->model().set.HeatSet[3];
    QCOMPARE(loopField(h, field), stored);
    QCOMPARE(this->edit(qPrintable(shownIn))->text(), shown);
    // Exactly one dialog for a refused value and none for a taken one.
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Taken or not, the set no longer counts as the untouched defaults.
    QVERIFY(!w->model().holdsDefaults);
    QVERIFY(!child("defaultsMarker")->isVisible());
    // The other loops stay as they were, and the overview shows the loop.
    const ParameterSet defaults = defaultParameterSet();
    // Loops 0, 2 and 4 around loop 3 are compared with a fresh default set, so an edit must not
    // spill into another loop.
    for (int loop : {0, 2, 4})
        QCOMPARE(w->model().set.HeatSet[size_t(loop)], defaults.HeatSet[size_t(loop)]);
    auto* overview = child<OverviewGrid>("loopOverview");
    // Overview row 3: column 2 is SetT with two decimals, column 4 is F-HI with one, and column 9
    // is the fast step.
    QCOMPARE(overview->item(3, 2)->text(), formatFixed(h.SetTemp, 2));
    QCOMPARE(overview->item(3, 4)->text(), formatFixed(h.FastControlBorderHi, 1));
    QCOMPARE(overview->item(3, 9)->text(), QString::number(h.StepFast));
}

// Columns: the gain edit and its field, the text typed without leaving, the value stored right
// after the keys, the value and text after leaving, and the dialog shown when the edit is left.
void TestValveEditor::gainsAtEveryKey_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("storedWhileTyping");
    QTest::addColumn<double>("storedAfterLeaving");
    QTest::addColumn<QString>("shownAfterLeaving");
    QTest::addColumn<QString>("message"); // when left

    // Loop 3: KP 1000, KI 8000, KD 100.
    QTest::newRow("a number at the first key") << "kpEdit"
                                               << "KP"
                                               << "7" << 7.0 << 7.0 << "7"
                                               << "";
    // Taken up to 7000; the fifth digit is more than two bytes hold, and leaving the edit
    // gives the gain back the value it had before the typing.
    QTest::newRow("beyond the range") << "kiEdit"
                                      << "KI"
                                      << "70000" << 7000.0 << 8000.0 << "8000"
                                      << "Wrong input\nKI: 0 to 65535";
    // A lone minus cannot be read yet, so KD stays 100; leaving the edit with it refuses the text
    // and shows 100 again.
    QTest::newRow("a minus waits") << "kdEdit"
                                   << "KD"
                                   << "-" << 100.0 << 100.0 << "100"
                                   << "Wrong input\nKD: 0 to 65535";
    // A letter never reads as a number; KP stays 1000 during typing and after leaving.
    QTest::newRow("letters wait") << "kpEdit"
                                  << "KP"
                                  << "x" << 1000.0 << 1000.0 << "1000"
                                  << "Wrong input\nKP: 0 to 65535";
}

// Types keys only and checks what is stored while the focus stays in the edit, then moves the
// focus away and checks again.
void TestValveEditor::gainsAtEveryKey() {
    QFETCH(QString, edit);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, storedWhileTyping);
    QFETCH(double, storedAfterLeaving);
    QFETCH(QString, shownAfterLeaving);
    QFETCH(QString, message);

    ValveEditor* w = open(16);
    QVERIFY(w);
    selectLoop(3);
    // "keys" types without Enter and without leaving the edit.
    QVERIFY(type(qPrintable(edit), typed, "keys"));
    // Taken at the keys as far as the text reads; the edit keeps what the user typed, and
    // nothing is reported before the edit is left.
    QCOMPARE(loopField(w->model().set.HeatSet[3], field), storedWhileTyping);
    QCOMPARE(this->edit(qPrintable(edit))->text(), typed);
    // Only a text that reads as a number changes the set; "-" and "x" take nothing, so the set
    // still counts as the defaults.
    QCOMPARE(w->model().holdsDefaults, typed == QLatin1String("-") || typed == "x");
    QVERIFY(dialogs().texts().isEmpty());

    // Moving the focus to the close button leaves the gain edit, which is what brings the range
    // check and its message.
    child<QPushButton>("closeButton")->setFocus();
    QCOMPARE(loopField(w->model().set.HeatSet[3], field), storedAfterLeaving);
    QCOMPARE(this->edit(qPrintable(edit))->text(), shownAfterLeaving);
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Loop 3 starts with the gains enabled; one click on usePidBox clears UsePID and disables all
// three gain edits.
void TestValveEditor::usePidEnablesTheGains() {
    ValveEditor* w = open(16);
    QVERIFY(w);
    selectLoop(3);
    QVERIFY(edit("kpEdit")->isEnabled());
    clickBox("usePidBox");
    QVERIFY(!w->model().set.HeatSet[3].UsePID);
    for (const char* gain : {"kpEdit", "kiEdit", "kdEdit"})
        QVERIFY2(!edit(gain)->isEnabled(), gain);
    // Clicking noHysteresisBox sets AllowHyst, and overview column 12 (Hyst) shows "yes" for loop
    // 3.
    clickBox("noHysteresisBox");
    QVERIFY(w->model().set.HeatSet[3].AllowHyst);
    QCOMPARE(child<OverviewGrid>("loopOverview")->item(3, 12)->text(), QStringLiteral("yes"));
    QVERIFY(!w->model().holdsDefaults);
    // The boxes show the loop shown.
    selectLoop(4);
    QVERIFY(child<QCheckBox>("usePidBox")->isChecked());
    QVERIFY(!child<QCheckBox>("noHysteresisBox")->isChecked());
    QVERIFY(edit("kpEdit")->isEnabled());
}

// Columns: an edit typed into but not left (empty means nothing is typed), the text, the field of
// loop 0 that is checked, its expected value and the dialog expected.
void TestValveEditor::steppingTakesTheEditsFirst_data() {
    QTest::addColumn<QString>("edit"); // typed in, not left; empty: nothing typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored"); // in loop 0
    QTest::addColumn<QString>("message");
    QTest::newRow("a step typed") << "stepFastEdit"
                                  << "77"
                                  << "StepFast" << 77.0 << "";
    // An unreadable set-point is refused when stepping; loop 0 keeps its 70.
    QTest::newRow("an unreadable set-point")
        << "setTempEdit"
        << "abc"
        << "SetTemp" << 70.0 << "Wrong input\nSetTemp: -273.15 to 10000.00";
    // With nothing typed, loop 0 keeps its fast step of 100 and no dialog appears.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "StepFast" << 100.0 << "";
}

// Types into an edit of loop 0 and steps the selector to loop 1 without leaving it; the typed
// value must land in loop 0 before the edits are refilled.
void TestValveEditor::steppingTakesTheEditsFirst() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, message);

    ValveEditor* w = open(16);
    QVERIFY(w);
    if (!edit.isEmpty())
        QVERIFY(type(qPrintable(edit), typed, "keys"));
    // The arrow steps while the edit still has the focus.
    loopSelector()->stepBy(1);
    // stepBy is called directly; one step from loop 0 reaches loop 1.
    QCOMPARE(w->model().heater, 1);
    QCOMPARE(loopField(w->model().set.HeatSet[0], field), stored);
    QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The edits show loop 1 now; leaving them takes nothing of loop 0 into it.
    child<QPushButton>("closeButton")->setFocus();
    const ParameterSet defaults = defaultParameterSet();
    // Loop 1 still equals the defaults, so leaving the refilled edit took nothing from loop 0.
    QCOMPARE(w->model().set.HeatSet[1], defaults.HeatSet[1]);
    // Untouched edits leave the defaults marker as it was.
    QCOMPARE(w->model().holdsDefaults, edit.isEmpty());
}

// The typed text becomes five characters: shorter text is padded with leading zeros ("42" gives
// "00042", letters too: "AB" gives "000AB"), and longer text keeps its first five ("1234567" gives
// "12345").
void TestValveEditor::serialNumberIsPadded_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sn");
    QTest::newRow("42") << "42" << QByteArray("00042");
    QTest::newRow("1234567") << "1234567" << QByteArray("12345");
    QTest::newRow("letters") << "AB" << QByteArray("000AB");
}

void TestValveEditor::serialNumberIsPadded() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, sn);
    ValveEditor* w = open(16);
    QVERIFY(w);
    QCOMPARE(w->model().serialNumber, QByteArray("S0160")); // read on activation
    QCOMPARE(w->model().set.SN, QByteArray("00000"));       // the defaults'
    QVERIFY(type("serialNumberEdit", typed));
    // The padded value goes to both the model's serial number and the set's SN, and the edit shows
    // it back.
    QCOMPARE(w->model().serialNumber, sn);
    QCOMPARE(w->model().set.SN, sn);
    QCOMPARE(edit("serialNumberEdit")->text(), fromBytes(sn));
}

// Checks the eight output boxes, the SO command they build, how it is sent and how the defaults
// button resets them.
void TestValveEditor::outputBoxes() {
    ValveEditor* w = open(16);
    QVERIFY(w);
    // Top to bottom, and what each stands for in the command.
    QList<QCheckBox*> boxes = child("soOutputs")->findChildren<QCheckBox*>();
    // findChildren does not follow the layout, so the boxes are sorted by their y position to
    // compare the captions top to bottom.
    std::sort(boxes.begin(), boxes.end(),
              [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
    QStringList captions;
    for (QCheckBox* b : boxes)
        captions << b->text();
    QCOMPARE(captions,
             (QStringList{"Valve 1", "Valve 2", "ACSwitch", "O3 Generator", "Heater 1 enabled",
                          "Heater 2 enabled", "not used", "not used"}));
    auto* command = child<QLabel>("soOutputsCommand");
    // The command is "SO" with the board address and one digit per box; the defaults set all
    // eight.
    QCOMPARE(command->text(), QStringLiteral("SO016 11111111"));

    // The top box, Valve 1, is the first digit of the command and index 7 of SOStr, so clearing it
    // gives "01111111" and SOStr[7] false.
    clickBox(boxes[0]);
    QCOMPARE(command->text(), QStringLiteral("SO016 01111111"));
    QVERIFY(!w->model().set.SOStr[7]);
    QVERIFY(!w->model().holdsDefaults);
    // Only "Valve 1".
    for (QCheckBox* b : boxes)
        clickBox(b);
    // Clicking every box flips each once: Valve 1 is set again and the other seven are cleared,
    // giving "10000000".
    QCOMPARE(command->text(), QStringLiteral("SO016 10000000"));
    // The send button writes the shown command with a carriage return at its end.
    QVERIFY(m_bench->click(w, "soOutputsSend"));
    QCOMPARE(commands().last(), QByteArray("SO016 10000000\r"));
    QVERIFY(dialogs().texts().isEmpty());

    // The defaults set every box; a refill setting them takes nothing.
    QVERIFY(click("defaultsButton"));
    // Resetting to the defaults marks the set as the defaults again and shows the marker.
    QVERIFY(w->model().holdsDefaults);
    QVERIFY(child("defaultsMarker")->isVisible());
    for (QCheckBox* b : boxes)
        QVERIFY(b->isChecked());
    QCOMPARE(command->text(), QStringLiteral("SO016 11111111"));
}

// Picking a revision stores its letter in the model and appends it to the caption until the next
// refill.
void TestValveEditor::revisionChoiceAppendsToCaption() {
    ValveEditor* w = open(30);
    QVERIFY(w);
    auto* list = child<QComboBox>("revisionList");
    list->setCurrentIndex(list->findText("D"));
    // setCurrentIndex alone does not emit activated, which QComboBox emits only on a user's
    // choice, so the test emits it itself.
    emit list->activated(list->currentIndex());
    QCOMPARE(w->model().revision, 'D');
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater Adress: 030 Clima Control D"));
    // The next refill builds the caption anew.
    QTest::keyClick(loopSelector(), Qt::Key_Up);
    // Stepping the loop refills the window and drops the letter from the caption.
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater Adress: 030 Clima Control"));
    // The list keeps its choice though the caption no longer shows it.
    QCOMPARE(list->currentText(), QStringLiteral("D"));
}

// Opens board 018 and checks the grid's shape, its headings, the current row and every cell
// against gridCell.
void TestValveEditor::overviewGrid() {
    ValveEditor* w = open(18);
    QVERIFY(w);
    auto* grid = child<OverviewGrid>("loopOverview");
    // A heading row and 32 loop rows of 13 columns; it only displays.
    QCOMPARE(grid->columnCount(), GridColumns);
    QCOMPARE(grid->rowCount(), 32);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Rows are 16 pixels high and the name column is at least 124 wide.
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 16);
    QVERIFY(grid->columnWidth(1) >= 124);
    QStringList headings;
    for (int c = 0; c < GridColumns; ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, (QStringList{"", "Name", "SetT", "F-LO", "F-HI", "M-LO", "M-HI", "S-LO",
                                    "S-HI", "Fast", "Mid", "Slow", "Hyst"}));
    QCOMPARE(grid->currentRow(), 4); // the loop shown
    // Collects one row's cell texts in column order.
    const auto rowText = [grid](int r) {
        QStringList cells;
        for (int c = 0; c < GridColumns; ++c)
            cells << grid->item(r, c)->text();
        return cells;
    };
    // Rows 0 and 31 as literal texts: the set-point with two decimals, the borders with one, the
    // steps as whole numbers and "no" for hysteresis off.
    QCOMPARE(rowText(0), (QStringList{"0", "CO Scrubber (Syst/1)", "70.00", "60.0", "80.0", "65.0",
                                      "75.0", "69.9", "70.1", "100", "50", "20", "no"}));
    QCOMPARE(rowText(31), (QStringList{"31", "not used (Pump/2)", "50.00", "40.0", "60.0", "48.0",
                                       "52.0", "50.0", "50.0", "100", "50", "20", "no"}));
    // Every cell of every loop must equal gridCell for the model's set, so the grid and gridCell
    // have to format alike.
    for (int loop = 0; loop < 32; ++loop)
        for (int c = 0; c < GridColumns; ++c)
            QCOMPARE(grid->item(loop, c)->text(), gridCell(w->model().set, loop, c));
}

// A German default locale makes the edits use a decimal comma both in what they show and in what
// they read.
void TestValveEditor::germanLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ValveEditor* w = open(16);
    QVERIFY(w);
    selectLoop(3);
    // Loop 3's slow-high border of 50.05 is shown as "50,05".
    QCOMPARE(edit("slowHiEdit")->text(), QStringLiteral("50,05"));
    QVERIFY(type("midLoEdit", "47,25"));
    // "47,25" is read as 47.25, and the delta edit follows with 47.25 - 50 = -2.75, written as
    // "-2,75".
    QCOMPARE(w->model().set.HeatSet[3].MidControlBorderLo, 47.25f);
    QCOMPARE(edit("midLoDeltaEdit")->text(), QStringLiteral("-2,75"));
    QVERIFY(dialogs().texts().isEmpty());
}

// QTEST_MAIN provides main, which runs every private slot with its data rows; the moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestValveEditor)
#include "tst_valveeditor.moc"
