// The board's rules for the ValveHeater editor: what the edits take, the texts put back,
// captions and rows of the clima and pump views, the caption of the window, the loop shown
// first, the revision, the output boxes and the overview grid.
#include "valve/conversions.h"
#include "valve/rules.h"

#include <QLocale>
#include <QtTest>

using namespace stelvar;
using namespace stelvar::valve;

namespace {

// The editor on the defaults, showing loop 3 (set-point 50, borders 40/60, 48/52,
// 49.95/50.05, all base values).
ValveModel editor(bool delta) {
    // defaultParameterSet's loop 3 is the base loop: set-point 50 with borders 40/60, 48/52 and
    // 49.95/50.05. That makes it a plain case for border and delta checks.
    ValveModel m;
    m.setDefaults();
    m.set.Delta = delta;
    m.heater = 3;
    m.serialNumber = "00007";
    return m;
}

} // namespace

// These declarations let the three types be QTest data columns and be fetched with QFETCH or
// QTEST.
Q_DECLARE_METATYPE(stelvar::FieldStorage)
Q_DECLARE_METATYPE(stelvar::valve::LoopView)
Q_DECLARE_METATYPE(stelvar::valve::Row)

class TestValveRules : public QObject {
    Q_OBJECT
    QLocale m_startLocale;

private slots:
    // The tests run under the C locale so that numbers compare with a '.' decimal point, and
    // cleanup puts back the locale the process started with.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(m_startLocale); }

    // Every number field takes what the board keeps of it; anything else is refused with the
    // family's text, the field's caption and its range (a technician's entry is never cut to
    // fit silently).
    void fieldStorages_data() {
        QTest::addColumn<FieldStorage>("storage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QString>("result"); // the number held, else the message
        // Loop 3 uses sensor type 2, a thermistor, and gets the general range from -273.15 to
        // 10000. Loop 2 uses type 100, the linear sensor, which has its own range.
        const HeaterLoop therm = defaultParameterSet().HeatSet[3];  // type 2
        const HeaterLoop linear = defaultParameterSet().HeatSet[2]; // type 100
        const auto row = [](const char* tag, const FieldStorage& s, const char* name,
                            const char* text, double shift, const char* result) {
            QTest::newRow(tag) << s << QString(name) << QString(text) << shift << QString(result);
        };
        // Step and delta fields take 0 to 255, and gains take 0 to 65535 with no fraction.
        // Averages take 1 to 10, and DeltaIntervall takes 1 to 30. One past either end is refused,
        // never clamped.
        row("step 255", stepStorage(), "StepFast", "255", 0, "255");
        row("step 300", stepStorage(), "StepFast", "300", 0, "Wrong input\nStepFast: 0 to 255");
        row("step -1", stepStorage(), "Step", "-1", 0, "Wrong input\nStep: 0 to 255");
        row("delta slow 256", stepStorage(), "Delta Slow", "256", 0,
            "Wrong input\nDelta Slow: 0 to 255");
        row("delta interval 0", deltaIntervalStorage(), "DeltaIntervall", "0", 0,
            "Wrong input\nDeltaIntervall: 1 to 30");
        row("delta interval 45", deltaIntervalStorage(), "DeltaIntervall", "45", 0,
            "Wrong input\nDeltaIntervall: 1 to 30");
        row("KD 65535", gainStorage(), "KD", "65535", 0, "65535");
        row("KD 70000", gainStorage(), "KD", "70000", 0, "Wrong input\nKD: 0 to 65535");
        row("KP -5", gainStorage(), "KP", "-5", 0, "Wrong input\nKP: 0 to 65535");
        row("a gain is a whole number", gainStorage(), "KI", "1.5", 0,
            "Wrong input\nKI: 0 to 65535");
        row("averages 10", averageStorage(), "Averages", "10", 0, "10");
        row("averages 0", averageStorage(), "Averages", "0", 0, "Wrong input\nAverages: 1 to 10");
        row("averages 11", averageStorage(), "Averages", "11", 0, "Wrong input\nAverages: 1 to 10");
        row("set-point with blanks", temperatureStorage(therm.Sensor), "SetTemp", " 55.5 ", 0,
            "55.5");
        // The entry is rounded to two decimals, not refused: 55.556 becomes 55.56.
        row("set-point on two decimals", temperatureStorage(therm.Sensor), "SetTemp", "55.556", 0,
            "55.56");
        row("set-point 10000 is the highest", temperatureStorage(therm.Sensor), "SetTemp", "10000",
            0, "10000");
        row("set-point abc", temperatureStorage(therm.Sensor), "SetTemp", "abc", 0,
            "Wrong input\nSetTemp: -273.15 to 10000.00");
        row("set-point nan", temperatureStorage(therm.Sensor), "SetTemp", "nan", 0,
            "Wrong input\nSetTemp: -273.15 to 10000.00");
        row("set-point 1e30", temperatureStorage(therm.Sensor), "SetTemp", "1e30", 0,
            "Wrong input\nSetTemp: -273.15 to 10000.00");
        row("below absolute zero", temperatureStorage(therm.Sensor), "SetTemp", "-300", 0,
            "Wrong input\nSetTemp: -273.15 to 10000.00");
        // The linear sensor: 5 mV a degree on 2.5 V / 4095 a digit; the 16 bits end at
        // 8001.95 degrees, and below 0 degrees there is no raw value.
        row("linear sensor below 0", temperatureStorage(linear.Sensor), "SetTemp", "-1", 0,
            "Wrong input\nSetTemp: 0.00 to 8001.95");
        row("linear sensor past the 16 bits", temperatureStorage(linear.Sensor),
            "FastControlBorderHi", "8002", 0, "Wrong input\nFastControlBorderHi: 0.00 to 8001.95");
        row("linear sensor at the end", temperatureStorage(linear.Sensor), "SetTemp", "8001.95", 0,
            "8001.95");
        // With a shift of 50, the entry is a distance from the set-point: 5 becomes 55. The
        // allowed range is the absolute range moved down by 50, so -273.15 − 50 = -323.15 and
        // 10000 − 50 = 9950.
        row("delta 5 from 50", temperatureStorage(therm.Sensor), "FastControlBorderHi", "5", 50,
            "55");
        row("delta 1e30", temperatureStorage(therm.Sensor), "MidControlBorderLo", "1e30", 50,
            "Wrong input\nMidControlBorderLo: -323.15 to 9950.00");
    }
    void fieldStorages() {
        QFETCH(FieldStorage, storage);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, shift);
        QFETCH(QString, result);
        const FieldEntry entry =
            takeEntry(storage, text, name, QLatin1String(WrongInputText), shift);
        if (entry.taken()) {
            // QString::number prints the held value with its shortest default form, so 55.56 and
            // 65535 compare as written in the row.
            QCOMPARE(QString::number(*entry.value), result);
            QVERIFY(entry.refusal.isEmpty());
        } else {
            // A refusal is compared in its wrapped form from errorMessage, and only a taken entry
            // is expected to have an empty refusal.
            QCOMPARE(entry.refusal, errorMessage(result));
        }
    }

    // What the board is sent of a field is limited to its bytes, whatever a file holds.
    void storagesLimitTheWrite() {
        // sent clamps to the field's byte range. A step fits one byte (0..255), and a gain or a
        // linear temperature fits two (0..65535). 250 degrees linear is 1.25 V, which is 2047.5
        // digits and is sent as 2047.
        QCOMPARE(stepStorage().sent(300), 255);
        QCOMPARE(stepStorage().sent(-1), 0);
        QCOMPARE(gainStorage().sent(70000), 65535);
        QCOMPARE(temperatureStorage(SensorLinear).sent(-10), 0);
        QCOMPARE(temperatureStorage(SensorLinear).sent(9000), 65535);
        QCOMPARE(temperatureStorage(SensorLinear).sent(250), 2047);
        QCOMPARE(temperatureStorage(SensorLinear).bytes, 2);
    }

    // In delta mode the borders follow a new set-point, keeping their distance on two
    // decimals; the set-point takes only what keeps them within their range.
    void theBordersFollowTheSetPoint() {
        HeaterLoop h = defaultParameterSet().HeatSet[3]; // 50, borders 40/60, 48/52, 49.95/50.05
        HeaterLoop moved = h;
        // In delta mode every border moves by the same +10 as the set-point. Without delta mode
        // only the set-point changes, and fast lo stays at 40.
        moveSetTemp(moved, 60, true);
        QCOMPARE(moved.SetTemp, 60.0f);
        QCOMPARE(moved.FastControlBorderLo, 50.0f);
        QCOMPARE(moved.FastControlBorderHi, 70.0f);
        QCOMPARE(moved.MidControlBorderLo, 58.0f);
        QCOMPARE(moved.MidControlBorderHi, 62.0f);
        QCOMPARE(moved.SlowControlBorderLo, 59.95f);
        QCOMPARE(moved.SlowControlBorderHi, 60.05f);
        moved = h;
        moveSetTemp(moved, 60, false);
        QCOMPARE(moved.SetTemp, 60.0f);
        QCOMPARE(moved.FastControlBorderLo, 40.0f);

        // In delta mode, the set-point may move only until one of its borders reaches the end of
        // its range. Loop 3's fast borders sit 10 either side of the set-point, so -273.15 + 10 =
        // -263.15 and 10000 − 10 = 9990. The linear loop's borders sit 30 either side of 315, so
        // the range is 0 + 30 = 30 to 8001.95 − 30 = 7971.95.
        QCOMPARE(setTempStorage(h, false).rangeText(), QString("-273.15 to 10000.00"));
        QCOMPARE(setTempStorage(h, true).rangeText(), QString("-263.15 to 9990.00"));
        const HeaterLoop linear = defaultParameterSet().HeatSet[2]; // 315, borders 285 .. 345
        QCOMPARE(setTempStorage(linear, true).rangeText(), QString("30.00 to 7971.95"));
    }

    void windowCaptionFromTheAddress() {
        // The address is padded to three digits. Only 30 and 31 get a view name after it, and a
        // revision letter is added after a space.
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
        // Addresses 30 and 31 start on their clima and pump loops, and both 0 and 255 still give a
        // valid loop.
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
        // Stepping wraps around the 32 loops in both directions. Loop 29 shows the normal view
        // even though it follows the clima loop 28.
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
        // Without the chooser flag, the loaded set, with its empty SN, is kept, and only the loop
        // shown moves to address 31's first loop, 30. With the flag, the defaults replace the set
        // and the loop shown becomes 28, address 30's first loop.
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
        // The revision read from the board wins if it is known. Otherwise it is derived from the
        // serial number: an all-digit serial gives 'B', and a failed read or letters give 'C'.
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
        // The list is the letters A to K, so the index of a letter is its offset from 'A'. Any
        // letter outside that list, and '\0', gives -1.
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
        // The clima and pump loops rename only some rows. Any row they do not rename keeps the
        // normal caption, and pump loops 30 and 31 share their names.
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
        // borders follows Row order: fast lo, fast hi, mid lo, mid hi, slow lo, slow hi. Clima
        // shows the three rows that carry its own captions, and pump shows only the first one.
        // Both hide the steps, deltas, hysteresis and PID rows.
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
        // The row text is conversionText applied to that row's field and the loop's sensor. For
        // loop 0 that is 70.05 stored as a float.
        QCOMPARE(rowConversionText(p.HeatSet[2], Row::SetTemp),
                 QString("\u00B0C 1.57 V 2579 MSB: 010 LSB: 019"));
        QCOMPARE(rowConversionText(p.HeatSet[2], Row::FastLo), conversionText(285, 100));
        QCOMPARE(rowConversionText(p.HeatSet[0], Row::SlowHi), conversionText(double(70.05f), 1));
        QCOMPARE(loopNameText(p.HeatSet[2]), QString("Moly Converter (NOx/1)"));
        QCOMPARE(sensorText(p.HeatSet[2]), QString("100"));
        ParameterSet delta = p;
        delta.Delta = true;
        // Delta mode switches which set of edits is enabled, and gain edits follow UsePID, which
        // the defaults turn off for loop 28.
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
        // Box i drives output 8 − i. Ticking only box 0 sets SOStr[7], and reading back turns
        // SOStr[0] and SOStr[6] into boxes 7 and 1. Changing the boxes also clears the defaults
        // marker.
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
        // The set-point is shown with two decimals and the borders with one. The step columns are
        // plain whole numbers, and hysteresis is shown as yes or no.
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
        // Loop 31 keeps AllowHyst false from the base loop, so the last column reads "no".
        QCOMPARE(gridCell(p, 31, 12), QString("no"));
        // One decimal of the stored Single: 69.95 is kept as 69.9499969...
        QCOMPARE(gridCell(p, 0, 7), QString("69.9"));
        QCOMPARE(GridRows, 33);
    }
};

QTEST_GUILESS_MAIN(TestValveRules)
#include "tst_rules.moc"
