// The board's rules for what the SensorInterface2 editor takes and shows: what the fields
// take, borders following the set-point, the cycle time, output captions and the UV
// set-point.
#include "conversions/measurement.h"
#include "sensor2/model.h"
#include "sensor2/rules.h"

#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor2;
using namespace stelvar::conversions;

// Lets FieldStorage be a data column.
Q_DECLARE_METATYPE(stelvar::FieldStorage)

class TestSensor2Rules : public QObject {
    Q_OBJECT

private slots:
    // Every number field takes what the board keeps of it; anything else is refused with the
    // family's text, the field's name and its range, and the field keeps its value.
    void fieldStorages_data() {
        // shift is added to the typed number before it is stored, and a refusal then shows the
        // range relative to it.
        QTest::addColumn<FieldStorage>("storage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QString>("result"); // the number held, else the range refused
        const auto row = [](const char* tag, const FieldStorage& s, const char* text, double shift,
                            const char* result) {
            QTest::newRow(tag) << s << QString(text) << shift << QString(result);
        };
        // Steps hold 0 to 255, and numbers outside are refused.
        row("step 255", stepStorage(), "255", 0, "255");
        row("step 300", stepStorage(), "300", 0, "0 to 255");
        row("step -1", stepStorage(), "-1", 0, "0 to 255");
        // The delta interval starts at 1, so 0 is refused like 45.
        row("delta interval 0", deltaIntervalStorage(), "0", 0, "1 to 30");
        row("delta interval 45", deltaIntervalStorage(), "45", 0, "1 to 30");
        // Gains are kept in thousandths and cut, not rounded: 1.23456 gives 1.234 and 0.0004 gives
        // 0; the top value 65.535 is 65535 thousandths.
        row("gain cut to thousandths", gainStorage(), "1.23456", 0, "1.234");
        row("gain below the grid", gainStorage(), "0.0004", 0, "0");
        row("negative gain", gainStorage(), "-3", 0, "0.000 to 65.535");
        row("gain past two bytes", gainStorage(), "70", 0, "0.000 to 65.535");
        // A per cent loop: the board gets the whole number and reads it back so.
        row("per cent 50.7", temperatureStorage(SensorPercent), "50.7", 0, "50");
        row("per cent 300", temperatureStorage(SensorPercent), "300", 0, "0.00 to 100.00");
        // A count keeps whole numbers, so 65535.5 stores 65535 while 65536 lies outside 0.00 to
        // 65535.99.
        row("count 65535.5", temperatureStorage(SensorDigit), "65535.5", 0, "65535");
        row("count 65536", temperatureStorage(SensorDigit), "65536", 0, "0.00 to 65535.99");
        row("count below 0", temperatureStorage(SensorDigit), "-0.5", 0, "0.00 to 65535.99");
        // A thermistor value keeps two decimals, so 50.004 stores 50.00, printed as 50.
        row("thermistor on two decimals", temperatureStorage(SensorTherm10k), "50.004", 0, "50");
        row("thermistor below absolute zero", temperatureStorage(SensorTherm10k), "-300", 0,
            "-273.15 to 10000.00");
        // The thermocouple input ends at exactly 512.00, the 1000 variant at 1536.02.
        row("thermocouple at the end of the 16 bits", temperatureStorage(SensorThermocouple), "512",
            0, "512");
        row("thermocouple past the 16 bits", temperatureStorage(SensorThermocouple), "512.01", 0,
            "0.00 to 512.00");
        row("thermocouple 1000", temperatureStorage(SensorThermocouple1000), "1536.03", 0,
            "0.00 to 1536.02");
        // 12.5 typed on a shift of 50 stores 62.5; on a per cent shift of 50, 60 would be 110, so
        // it is refused and the range is shown shifted to -50.00 to 50.00.
        row("delta 12.5 from 50", temperatureStorage(SensorTherm10k), "12.5", 50, "62.5");
        row("per cent delta past 100", temperatureStorage(SensorPercent), "60", 50,
            "-50.00 to 50.00");
        // Range, SF and Average take whole numbers only, so 3.7 is refused rather than cut.
        row("Range 8", rangeStorage(), "8", 0, "8");
        row("Range 3.7", rangeStorage(), "3.7", 0, "0 to 8");
        row("SF 2", sfStorage(), "2", 0, "3 to 255");
        row("SF 256", sfStorage(), "256", 0, "3 to 255");
        row("Average 26", averageStorage(), "26", 0, "1 to 25");
    }
    void fieldStorages() {
        QFETCH(FieldStorage, storage);
        QFETCH(QString, text);
        QFETCH(double, shift);
        QFETCH(QString, result);
        const FieldEntry entry =
            takeEntry(storage, text, "Field", QLatin1String(WrongInputText), shift);
        if (entry.taken())
            QCOMPARE(QString::number(*entry.value), result);
        else
            QCOMPARE(entry.refusal, errorMessage("wrong input (861)\nField: " + result));
    }

    // The cooler input's count leaves the 16 bits on the cold side (79398 at -20 degrees):
    // its range ends where the count does.
    void theCoolerInputEndsWhereItsCountDoes() {
        const FieldStorage cooler = temperatureStorage(SensorThermAPICool);
        // The low end lies above -20, where the count of 79398 would not fit in 16 bits.
        QVERIFY(cooler.low > -20);
        // low is the coldest value, in steps of 0.01, whose count still fits in 16 bits; one step
        // colder the count exceeds 65535.
        QVERIFY(cooler.takes(cooler.low));
        QVERIFY(!cooler.takes(cooler.low - 0.01));
        QVERIFY(*cooler.raw(cooler.low) <= 65535);
        QVERIFY(*cooler.raw(cooler.low - 0.01) > 65535);
        // sent clamps instead of refusing: -20 goes to the board as 65535.
        QCOMPARE(cooler.sent(-20), 65535);
    }

    void analogCells_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("sf");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("storedRange");
        QTest::addColumn<int>("storedSF");
        QTest::addColumn<int>("storedAverage");
        QTest::addColumn<QStringList>("messages");
        // The channel starts as Range 7, SF 128, Average 1.
        QTest::newRow("in range") << "0"
                                  << "3"
                                  << "25" << 0 << 3 << 25 << QStringList();
        QTest::newRow("upper ends") << "8"
                                    << "255"
                                    << "1" << 8 << 255 << 1 << QStringList();
        // All three are outside their ranges, so each is refused and the channel keeps 7, 128 and
        // 1.
        QTest::newRow("outside: refused")
            << "9"
            << "2"
            << "26" << 7 << 128 << 1
            << QStringList{"wrong input (861)\nRange: 0 to 8", "wrong input (861)\nSF: 3 to 255",
                           "wrong input (861)\nAverage: 1 to 25"};
        // Unreadable text, even empty, is refused with the field's range in the same way as an
        // out-of-range number.
        QTest::newRow("unreadable: refused, no range from nowhere")
            << "x"
            << "abc"
            << "" << 7 << 128 << 1
            << QStringList{"wrong input (861)\nRange: 0 to 8", "wrong input (861)\nSF: 3 to 255",
                           "wrong input (861)\nAverage: 1 to 25"};
        // Blanks around a number are ignored.
        QTest::newRow("blanks around a number") << " 4 "
                                                << " 64"
                                                << "10 " << 4 << 64 << 10 << QStringList();
        // What a file brought outside the limits stays until its cell is typed.
        QTest::newRow("left as shown") << "7"
                                       << "128"
                                       << "1" << 7 << 128 << 1 << QStringList();
    }
    void analogCells() {
        QFETCH(QString, range);
        QFETCH(QString, sf);
        QFETCH(QString, average);
        QFETCH(QStringList, messages);
        AnalogChannel c;
        // Starting values that any refusal must leave unchanged.
        c.Range = 7;
        c.SF = 128;
        c.Average = 1;
        QStringList told;
        // All three takes run; only the nonempty messages are collected, in the order Range, SF,
        // Average.
        for (const Message& m : {takeRange(c, range), takeSF(c, sf), takeAverage(c, average)})
            if (!m.isEmpty())
                told << m.text;
        QTEST(int(c.Range), "storedRange");
        QTEST(int(c.SF), "storedSF");
        QTEST(int(c.Average), "storedAverage");
        QCOMPARE(told, messages);
    }

    // In delta mode the borders follow a new set-point, each kept as its storage holds it;
    // the set-point takes only what keeps them within their range.
    void theBordersFollowTheSetPoint() {
        // A per cent loop at 50, with fast borders at ±10 and mid and slow borders at ±5.
        HeaterLoop h;
        h.Sensor = SensorPercent;
        h.SetTemp = 50;
        h.FastControlBorderLo = 40;
        h.FastControlBorderHi = 60;
        h.MidControlBorderLo = h.SlowControlBorderLo = 45;
        h.MidControlBorderHi = h.SlowControlBorderHi = 55;
        HeaterLoop moved = h;
        // Delta mode shifts each border by the set-point's change: +20 moves the fast borders from
        // 40 and 60 to 60 and 80.
        moveSetTemp(moved, 70, true);
        QCOMPARE(moved.SetTemp, 70.0f);
        QCOMPARE(moved.FastControlBorderLo, 60.0f);
        QCOMPARE(moved.FastControlBorderHi, 80.0f);
        moved = h;
        // Without delta mode the borders stay where they were.
        moveSetTemp(moved, 70, false);
        QCOMPARE(moved.FastControlBorderHi, 60.0f);
        QCOMPARE(setTempStorage(h, false).rangeText(), QString("0.00 to 100.00"));
        // In delta mode the set-point may move only as far as keeps the fast borders, 10 away,
        // inside 0 to 100, which gives 10 to 90.
        QCOMPARE(setTempStorage(h, true).rangeText(), QString("10.00 to 90.00"));
    }

    void cycleTime_data() {
        QTest::addColumn<int>("sf");
        QTest::addColumn<int>("channel8");
        QTest::addColumn<qint64>("ms");
        // The SF of every channel except channel 8 is summed and scaled by 48000 / 32768: nine
        // channels at 128 give 1152 * 48000 / 32768 = 1687.5.
        QTest::newRow("SF 128 everywhere: 1687.5 rounds to even 1688")
            << 128 << 128 << qint64(1688);
        // With every other channel at 0, channel 8's SF of 200 adds nothing.
        QTest::newRow("only channel 8 sampled") << 0 << 200 << qint64(0);
        // Nine channels at SF 3 sum to 27.
        QTest::newRow("SF 3") << 3 << 3 << qint64(40); // 27 * 48000 / 32768 = 39.55
    }
    void cycleTime() {
        QFETCH(int, sf);
        QFETCH(int, channel8);
        DataSet set;
        for (AnalogChannel& c : set.AnalogSet)
            c.SF = sf;
        set.AnalogSet[7].SF = channel8;
        QTEST(cycleTimeMs(set), "ms");
    }

    void outputCaptions_data() {
        QTest::addColumn<int>("boardType");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("caption");
        // Captions depend on the board type and the 1-based output number; some are a single blank
        // or end in one.
        QTest::newRow("SensorInterface2, output 8")
            << boardtype::SensorInterface2 << 8 << "HVPS on";
        QTest::newRow("ValveHeater2, output 1")
            << boardtype::ValveHeater2 << 1 << "Valve3 (NO/NOx)";
        QTest::newRow("SampleFilter, output 8 is a blank") << boardtype::SampleFilter << 8 << " ";
        QTest::newRow("ValveHeater3, output 6") << boardtype::ValveHeater3 << 6 << "Valve3 ";
        QTest::newRow("Photometer, output 1") << boardtype::Photometer << 1 << "Valve1";
        // A type outside the known ones falls back to the SensorInterface2 captions.
        QTest::newRow("unknown type as SensorInterface2") << 42 << 1 << "Digi_A";
    }
    void outputCaptions() {
        QFETCH(int, boardType);
        QFETCH(int, output);
        QTEST(soOutputCaption(boardType, output), "caption");
    }

    void ecCaptionsAndUv() {
        // EC captions depend only on the output number.
        QCOMPARE(ecOutputCaption(8), QStringLiteral("Enable Heaters"));
        QCOMPARE(ecOutputCaption(7), QStringLiteral("CtrlUVIntensity"));
        QCOMPARE(ecOutputCaption(1), QStringLiteral("nc"));
        QVERIFY(hasUvSetPoint(3));
        QVERIFY(!hasUvSetPoint(4));
    }
};

QTEST_GUILESS_MAIN(TestSensor2Rules)
#include "tst_rules.moc"
