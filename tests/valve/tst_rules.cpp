// The board's rules for the ValveHeater editor: how the edits are taken, the texts put back,
// captions and rows of the clima and pump views, the caption of the window, the loop shown
// first, the revision, the output boxes and the overview grid.
#include "valve/conversions.h"
#include "valve/rules.h"

#include <QLocale>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::valve;

namespace {

using Edit = void (*)(LoopEntries&);
using Change = void (*)(HeaterLoop&);

// The editor on the defaults, showing loop 3 (set-point 50, borders 40/60, 48/52,
// 49.95/50.05, all base values).
ValveModel editor(bool delta) {
    ValveModel m;
    m.setDefaults();
    m.set.Delta = delta;
    m.heater = 3;
    m.serialNumber = "00007";
    return m;
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(stelvar::valve::LoopView)
Q_DECLARE_METATYPE(stelvar::valve::Row)

class TestValveRules : public QObject {
    Q_OBJECT
    QLocale m_startLocale;

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(m_startLocale); }

    // The edits as the refill left them, with one change typed; what the loop holds after
    // they were taken.
    void takingTheEdits_data() {
        QTest::addColumn<bool>("delta");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("wrongInput");
        QTest::addColumn<Change>("change");
        const Edit none = [](LoopEntries&) {};
        const Change same = [](HeaterLoop&) {};
        QTest::newRow("untouched edits keep the loop") << false << none << false << same;
        QTest::newRow("untouched edits in delta mode") << true << none << false << same;
        QTest::newRow("step fast 300 is 255")
            << false << Edit([](LoopEntries& e) { e.stepFast = "300"; }) << false
            << Change([](HeaterLoop& h) { h.StepFast = 255; });
        QTest::newRow("step -1 is 0") << false << Edit([](LoopEntries& e) { e.step = "-1"; })
                                      << false << Change([](HeaterLoop& h) { h.Step = 0; });
        QTest::newRow("delta slow 256 is 255")
            << false << Edit([](LoopEntries& e) { e.deltaSlow = "256"; }) << false
            << Change([](HeaterLoop& h) { h.DeltaSlow = 255; });
        QTest::newRow("delta interval 0 is 1")
            << false << Edit([](LoopEntries& e) { e.deltaInterval = "0"; }) << false
            << Change([](HeaterLoop& h) { h.DeltaInt = 1; });
        QTest::newRow("delta interval 45 is 30")
            << false << Edit([](LoopEntries& e) { e.deltaInterval = "45"; }) << false
            << Change([](HeaterLoop& h) { h.DeltaInt = 30; });
        QTest::newRow("KD 70000 is 65535") << false << Edit([](LoopEntries& e) { e.kd = "70000"; })
                                           << false << Change([](HeaterLoop& h) { h.KD = 65535; });
        QTest::newRow("KP -5 is 0") << false << Edit([](LoopEntries& e) { e.kp = "-5"; }) << false
                                    << Change([](HeaterLoop& h) { h.KP = 0; });
        QTest::newRow("averages 10") << false << Edit([](LoopEntries& e) { e.average = "10"; })
                                     << false << Change([](HeaterLoop& h) { h.AVG = 10; });
        QTest::newRow("averages 0 is ignored")
            << false << Edit([](LoopEntries& e) { e.average = "0"; }) << false << same;
        QTest::newRow("averages 11 is ignored")
            << false << Edit([](LoopEntries& e) { e.average = "11"; }) << false << same;
        QTest::newRow("set-point with blanks")
            << false << Edit([](LoopEntries& e) { e.setTemp = " 55.5 "; }) << false
            << Change([](HeaterLoop& h) { h.SetTemp = 55.5f; });
        QTest::newRow("set-point 10000 is the highest")
            << false << Edit([](LoopEntries& e) { e.setTemp = "10000"; }) << false
            << Change([](HeaterLoop& h) { h.SetTemp = 10000; });
        QTest::newRow("absolute fast high 65")
            << false << Edit([](LoopEntries& e) { e.absolute[1] = "65"; }) << false
            << Change([](HeaterLoop& h) { h.FastControlBorderHi = 65; });
        QTest::newRow("delta mode: fast high delta 5 is 55")
            << true << Edit([](LoopEntries& e) { e.delta[1] = "5"; }) << false
            << Change([](HeaterLoop& h) { h.FastControlBorderHi = 55; });
        QTest::newRow("delta mode: the borders follow the set-point")
            << true << Edit([](LoopEntries& e) { e.setTemp = "60"; }) << false
            << Change([](HeaterLoop& h) {
                   h.SetTemp = 60;
                   h.FastControlBorderLo = 50;
                   h.FastControlBorderHi = 70;
                   h.MidControlBorderLo = 58;
                   h.MidControlBorderHi = 62;
                   h.SlowControlBorderLo = float(60.0 - 0.05);
                   h.SlowControlBorderHi = float(60.0 + 0.05);
               });
        QTest::newRow("delta mode reads no absolute edit")
            << true << Edit([](LoopEntries& e) { e.absolute.fill("abc"); }) << false << same;
        QTest::newRow("absolute mode reads no delta edit")
            << false << Edit([](LoopEntries& e) { e.delta.fill("abc"); }) << false << same;

        // Wrong input stops at the edit; what was taken before it stays.
        QTest::newRow("set-point abc")
            << false << Edit([](LoopEntries& e) { e.setTemp = "abc"; }) << true << same;
        QTest::newRow("set-point nan")
            << false << Edit([](LoopEntries& e) { e.setTemp = "nan"; }) << true << same;
        QTest::newRow("set-point inf")
            << false << Edit([](LoopEntries& e) { e.setTemp = "inf"; }) << true << same;
        QTest::newRow("set-point 1e30 is absurd")
            << false << Edit([](LoopEntries& e) { e.setTemp = "1e30"; }) << true << same;
        QTest::newRow("set-point below absolute zero")
            << false << Edit([](LoopEntries& e) { e.setTemp = "-300"; }) << true << same;
        QTest::newRow("delta 1e30 is absurd")
            << true << Edit([](LoopEntries& e) { e.delta[2] = "1e30"; }) << true
            << Change([](HeaterLoop&) {});
        QTest::newRow("averages abc after a new set-point") << false << Edit([](LoopEntries& e) {
            e.setTemp = "55";
            e.average = "abc";
        }) << true << Change([](HeaterLoop& h) { h.SetTemp = 55; });
        QTest::newRow("a group stops at its unreadable edit, limits applied")
            << false << Edit([](LoopEntries& e) {
                   e.stepFast = "300";
                   e.stepMid = "x";
                   e.stepSlow = "7";
               })
            << true << Change([](HeaterLoop& h) { h.StepFast = 255; });
        QTest::newRow("a gain is a whole number") << false << Edit([](LoopEntries& e) {
            e.ki = "1.5";
            e.kp = "7";
        }) << true << Change([](HeaterLoop& h) { h.KP = 7; });
    }
    void takingTheEdits() {
        QFETCH(bool, delta);
        QFETCH(Edit, edit);
        QFETCH(bool, wrongInput);
        QFETCH(Change, change);
        ValveModel m = editor(delta);
        HeaterLoop expected = m.currentLoop();
        change(expected);
        LoopEntries entries = loopEntries(m);
        edit(entries);
        entries.serialNumber = "42";

        const Outcome outcome = takeLoopEntries(m, entries);
        QCOMPARE(m.currentLoop(), expected);
        QVERIFY(!m.holdsDefaults);
        if (wrongInput) {
            QCOMPARE(outcome.message, errorMessage("Wrong input"));
            QCOMPARE(m.serialNumber, QByteArray("00007")); // not reached
        } else {
            QVERIFY(outcome.ok());
            QCOMPARE(m.serialNumber, QByteArray("00042"));
        }
        // Only the loop shown is touched.
        QCOMPARE(m.set.HeatSet[4], defaultParameterSet().HeatSet[4]);
    }

    void serialNumberField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("42") << "42" << QByteArray("00042");
        QTest::newRow("1234567: the first five") << "1234567" << QByteArray("12345");
        QTest::newRow("empty") << "" << QByteArray("00000");
        QTest::newRow("letters") << "AB1" << QByteArray("00AB1");
    }
    void serialNumberField() {
        QFETCH(QString, typed);
        ValveModel m = editor(false);
        LoopEntries entries = loopEntries(m);
        entries.serialNumber = typed;
        QVERIFY(takeLoopEntries(m, entries).ok());
        QTEST(m.serialNumber, "kept");
        QTEST(m.set.SN, "kept");
    }

    void refillTexts() {
        ValveModel m = editor(false);
        LoopEntries e = loopEntries(m);
        QCOMPARE(e.setTemp, QString("50.00"));
        QCOMPARE(e.absolute,
                 (std::array<QString, 6>{"40.00", "60.00", "48.00", "52.00", "49.95", "50.05"}));
        QCOMPARE(e.delta,
                 (std::array<QString, 6>{"-10.00", "10.00", "-2.00", "2.00", "-0.05", "0.05"}));
        QCOMPARE(e.stepFast, QString("100"));
        QCOMPARE(e.deltaInterval, QString("10"));
        QCOMPARE(e.average, QString("5"));
        QCOMPARE(e.kp, QString("1000"));
        QCOMPARE(e.ki, QString("8000"));
        QCOMPARE(e.serialNumber, QString("00007"));

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        e = loopEntries(m);
        QCOMPARE(e.setTemp, QString("50,00"));
        QCOMPARE(e.delta[4], QString("-0,05"));
        e.setTemp = "52,5";
        QVERIFY(takeLoopEntries(m, e).ok());
        QCOMPARE(m.currentLoop().SetTemp, 52.5f);
    }

    // While a gain is typed it is taken at every key that leaves a whole number.
    void gainsWhileTyping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("kp");
        QTest::newRow("empty: waits") << "" << false << 1000;
        QTest::newRow("a minus sign: waits") << "-" << false << 1000;
        QTest::newRow("12") << "12" << true << 12;
        QTest::newRow("70000 is 65535") << "70000" << true << 65535;
        QTest::newRow("a decimal: waits") << "1.5" << false << 1000;
    }
    void gainsWhileTyping() {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        ValveModel m = editor(false);
        QCOMPARE(takeGainAtKey(m, Gain::KP, text), taken);
        QTEST(m.currentLoop().KP, "kp");
        QCOMPARE(m.holdsDefaults, !taken);
        QCOMPARE(m.currentLoop().KI, 8000);
    }

    void windowCaptionFromTheAddress() {
        QCOMPARE(windowCaption(16), QString("ValveHeater Adress: 016"));
        QCOMPARE(windowCaption(30), QString("ValveHeater Adress: 030 Clima Control"));
        QCOMPARE(windowCaption(31), QString("ValveHeater Adress: 031 Pump Control"));
        QCOMPARE(windowCaption(255), QString("ValveHeater Adress: 255"));
        QCOMPARE(captionWithRevision(windowCaption(30), 'D'),
                 QString("ValveHeater Adress: 030 Clima Control D"));
    }

    void loopShownFirst_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("loop");
        QTest::addColumn<LoopView>("view");
        QTest::newRow("16") << 16 << 0 << LoopView::Normal;
        QTest::newRow("17") << 17 << 2 << LoopView::Normal;
        QTest::newRow("30 clima") << 30 << 28 << LoopView::Clima;
        QTest::newRow("31 pump") << 31 << 30 << LoopView::Pump;
        QTest::newRow("255, no number in the settings") << 255 << 31 << LoopView::Pump;
        QTest::newRow("0") << 0 << 0 << LoopView::Normal;
    }
    void loopShownFirst() {
        QFETCH(int, address);
        QFETCH(int, loop);
        QCOMPARE(startingLoop(address), loop);
        QTEST(loopView(loop), "view");
    }

    void loopSelectorWraps() {
        QCOMPARE(steppedLoop(31, 1), 0);
        QCOMPARE(steppedLoop(0, -1), 31);
        QCOMPARE(steppedLoop(5, 1), 6);
        QCOMPARE(loopView(29), LoopView::Normal);
    }

    // Only the board chooser (or the first activation) fills the defaults: a loaded set with
    // an empty serial number stays what it is.
    void activation() {
        ValveModel m = editor(false);
        m.set.SN.clear();
        m.set.HeatSet[30].SetTemp = 21.5f;
        m.holdsDefaults = false;
        const ParameterSet loaded = m.set;
        beginActivation(m, 31, false);
        QCOMPARE(m.set, loaded);
        QCOMPARE(m.heater, 30);
        QVERIFY(!m.holdsDefaults);

        beginActivation(m, 30, true);
        QCOMPARE(m.set, defaultParameterSet());
        QCOMPARE(m.heater, 28);
        QVERIFY(m.holdsDefaults);
    }

    void revisionRule_data() {
        QTest::addColumn<char>("revision");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<char>("result");
        QTest::newRow("failed read") << '\0' << QByteArray("-----") << 'C';
        QTest::newRow("a number") << '\0' << QByteArray("00042") << 'B';
        QTest::newRow("letters") << '\0' << QByteArray("S0170") << 'C';
        QTest::newRow("known revision stays") << 'D' << QByteArray("-----") << 'D';
    }
    void revisionRule() {
        QFETCH(char, revision);
        QFETCH(QByteArray, serial);
        QTEST(revisionAfterRead(revision, serial), "result");
    }

    void revisionList() {
        const QStringList items = revisionItems();
        QCOMPARE(items.size(), 11);
        QCOMPARE(items.first(), QString("A"));
        QCOMPARE(items.last(), QString("K"));
        QCOMPARE(revisionIndex('D'), 3);
        QCOMPARE(revisionIndex('K'), 10);
        QCOMPARE(revisionIndex('L'), -1);
        QCOMPARE(revisionIndex('\0'), -1);
    }

    void rowCaptions_data() {
        QTest::addColumn<int>("loop");
        QTest::addColumn<Row>("row");
        QTest::addColumn<QString>("caption");
        QTest::newRow("normal set-point") << 0 << Row::SetTemp << "SetTemp";
        QTest::newRow("normal fast low") << 29 << Row::FastLo << "FastControlBorderLo";
        QTest::newRow("normal slow high") << 0 << Row::SlowHi << "SlowControlBorderHi";
        QTest::newRow("clima fast low") << 28 << Row::FastLo << "Compressor off Temp";
        QTest::newRow("clima mid low") << 28 << Row::MidLo << "Mode Heating Temp";
        QTest::newRow("clima fast high") << 28 << Row::FastHi << "Mode Cooling Temp";
        QTest::newRow("clima set-point") << 28 << Row::SetTemp << "SetTemp";
        QTest::newRow("clima mid high") << 28 << Row::MidHi << "MidControlBorderHi";
        QTest::newRow("pump 30 set-point") << 30 << Row::SetTemp << "Fan on Temp";
        QTest::newRow("pump 30 fast low") << 30 << Row::FastLo << "Fan off Temp";
        QTest::newRow("pump 31 fast low") << 31 << Row::FastLo << "Fan off Temp";
        QTest::newRow("pump fast high") << 31 << Row::FastHi << "FastControlBorderHi";
    }
    void rowCaptions() {
        QFETCH(int, loop);
        QFETCH(Row, row);
        QTEST(rowCaption(row, loop), "caption");
    }

    void rowsOfTheViews_data() {
        QTest::addColumn<int>("loop");
        QTest::addColumn<QList<bool>>("borders");
        QTest::addColumn<bool>("rest");
        const QList<bool> all{true, true, true, true, true, true};
        QTest::newRow("loop 0") << 0 << all << true;
        QTest::newRow("loop 29") << 29 << all << true;
        QTest::newRow("clima 28") << 28 << QList<bool>{true, true, true, false, false, false}
                                  << false;
        QTest::newRow("pump 30") << 30 << QList<bool>{true, false, false, false, false, false}
                                 << false;
        QTest::newRow("pump 31") << 31 << QList<bool>{true, false, false, false, false, false}
                                 << false;
    }
    void rowsOfTheViews() {
        QFETCH(int, loop);
        QFETCH(QList<bool>, borders);
        QFETCH(bool, rest);
        const ShownRows shown = shownRows(loop);
        QCOMPARE(QList<bool>(shown.borders.begin(), shown.borders.end()), borders);
        QCOMPARE(shown.stepsAndDeltas, rest);
        QCOMPARE(shown.allowHyst, rest);
        QCOMPARE(shown.pid, rest);
    }

    void loopTexts() {
        const ParameterSet p = defaultParameterSet();
        QCOMPARE(rowConversionText(p.HeatSet[2], Row::SetTemp),
                 QString("\u00B0C 1.57 V 2579 MSB: 010 LSB: 019"));
        QCOMPARE(rowConversionText(p.HeatSet[2], Row::FastLo), conversionText(285, 100));
        QCOMPARE(rowConversionText(p.HeatSet[0], Row::SlowHi), conversionText(double(70.05f), 1));
        QCOMPARE(loopNameText(p.HeatSet[2]), QString("Moly Converter (NOx/1)"));
        QCOMPARE(sensorText(p.HeatSet[2]), QString("100"));
        ParameterSet delta = p;
        delta.Delta = true;
        QVERIFY(absoluteEditsEnabled(p) && !deltaEditsEnabled(p));
        QVERIFY(!absoluteEditsEnabled(delta) && deltaEditsEnabled(delta));
        QVERIFY(gainEditsEnabled(p.HeatSet[0]) && !gainEditsEnabled(p.HeatSet[28]));
    }

    void outputBoxes() {
        QStringList captions;
        QList<int> outputs;
        for (const OutputBox& box : OutputBoxes) {
            captions << QLatin1String(box.caption);
            outputs << box.output;
        }
        QCOMPARE(captions,
                 (QStringList{"Valve 1", "Valve 2", "ACSwitch", "O3 Generator", "Heater 1 enabled",
                              "Heater 2 enabled", "not used", "not used"}));
        QCOMPARE(outputs, (QList<int>{8, 7, 6, 5, 4, 3, 2, 1}));

        ValveModel m = editor(false);
        takeOutputBoxes(m, {true, false, false, false, false, false, false, false});
        QCOMPARE(m.set.SOStr,
                 (std::array<bool, 8>{false, false, false, false, false, false, false, true}));
        QVERIFY(!m.holdsDefaults);
        m.set.SOStr = {true, false, false, false, false, false, true, false};
        QCOMPARE(outputBoxStates(m.set),
                 (std::array<bool, 8>{false, true, false, false, false, false, false, true}));
    }

    void overviewGrid() {
        QStringList headings;
        for (int c = 0; c < GridColumns; ++c)
            headings << gridHeading(c);
        QCOMPARE(headings, (QStringList{"", "Name", "SetT", "F-LO", "F-HI", "M-LO", "M-HI", "S-LO",
                                        "S-HI", "Fast", "Mid", "Slow", "Hyst"}));
        ParameterSet p = defaultParameterSet();
        p.HeatSet[2].AllowHyst = true;
        QStringList row2;
        for (int c = 0; c < GridColumns; ++c)
            row2 << gridCell(p, 2, c);
        QCOMPARE(row2, (QStringList{"2", "Moly Converter (NOx/1)", "315.00", "285.0", "345.0",
                                    "300.0", "330.0", "314.0", "316.0", "100", "50", "20", "yes"}));
        QCOMPARE(gridCell(p, 31, 0), QString("31"));
        QCOMPARE(gridCell(p, 31, 12), QString("no"));
        // One decimal of the stored Single: 69.95 is kept as 69.9499969...
        QCOMPARE(gridCell(p, 0, 7), QString("69.9"));
        QCOMPARE(GridRows, 33);
    }
};

QTEST_GUILESS_MAIN(TestValveRules)
#include "tst_rules.moc"
