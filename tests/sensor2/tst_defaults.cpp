// The built-in data sets of each board type of the SensorInterface2 family.
#include "sensor2/model.h"

#include <QtTest>

using namespace stelvar::sensor2;

namespace stelvar::sensor2 {
// Readable failures for whole-loop comparisons.
char* toString(const HeaterLoop& h) {
    // QCOMPARE prints loops through this overload, found by argument-dependent lookup because it
    // lives in HeaterLoop's namespace; QtTest frees the qstrdup copy. The twenty-six placeholders
    // follow the order in which loop() below fills the fields.
    return qstrdup(QStringLiteral("%1 sensor %2 set %3 fast %4/%5 mid %6/%7 slow %8/%9 "
                                  "steps %10/%11/%12/%13 deltas %14/%15/%16/%17 avg %18 hyst %19 "
                                  "pid %20 K %21/%22/%23 Keil %24/%25/%26")
                       .arg(QString::fromLatin1(h.Name))
                       .arg(h.Sensor)
                       .arg(h.SetTemp)
                       .arg(h.FastControlBorderLo)
                       .arg(h.FastControlBorderHi)
                       .arg(h.MidControlBorderLo)
                       .arg(h.MidControlBorderHi)
                       .arg(h.SlowControlBorderLo)
                       .arg(h.SlowControlBorderHi)
                       .arg(h.StepFast)
                       .arg(h.StepMid)
                       .arg(h.StepSlow)
                       .arg(h.Step)
                       .arg(h.DeltaFast)
                       .arg(h.DeltaMid)
                       .arg(h.DeltaSlow)
                       .arg(h.DeltaInt)
                       .arg(h.AVG)
                       .arg(h.AllowHyst)
                       .arg(h.UsePID)
                       .arg(h.KP)
                       .arg(h.KI)
                       .arg(h.KD)
                       .arg(h.KPKeil)
                       .arg(h.KIKeil)
                       .arg(h.KDKeil)
                       .toLatin1()
                       .constData());
}
} // namespace stelvar::sensor2

// Registers HeaterLoop so a whole loop can be a data column.
Q_DECLARE_METATYPE(stelvar::sensor2::HeaterLoop)

namespace {

// borders: fast lo, fast hi, mid lo, mid hi, slow lo, slow hi; steps: fast, mid, slow, step;
// deltas: fast, mid, slow, interval.
HeaterLoop loop(const char* name, int sensor, float setTemp, std::array<float, 6> borders,
                std::array<int, 4> steps, std::array<int, 4> deltas, int avg, bool hyst, bool pid,
                std::array<float, 3> k, std::array<float, 3> keil) {
    // Maps the grouped arrays onto the fields in the order the comment above gives, so each row in
    // the table reads like toString prints it.
    HeaterLoop h;
    h.Name = name;
    h.Sensor = sensor;
    h.SetTemp = setTemp;
    h.FastControlBorderLo = borders[0];
    h.FastControlBorderHi = borders[1];
    h.MidControlBorderLo = borders[2];
    h.MidControlBorderHi = borders[3];
    h.SlowControlBorderLo = borders[4];
    h.SlowControlBorderHi = borders[5];
    h.StepFast = steps[0];
    h.StepMid = steps[1];
    h.StepSlow = steps[2];
    h.Step = steps[3];
    h.DeltaFast = deltas[0];
    h.DeltaMid = deltas[1];
    h.DeltaSlow = deltas[2];
    h.DeltaInt = deltas[3];
    h.AVG = avg;
    h.AllowHyst = hyst;
    h.UsePID = pid;
    h.KP = k[0];
    h.KI = k[1];
    h.KD = k[2];
    h.KPKeil = keil[0];
    h.KIKeil = keil[1];
    h.KDKeil = keil[2];
    return h;
}

// Borders around a set-point of 50: fast at ±10, mid at ±2, slow at ±0.05.
constexpr std::array<float, 6> Band50{40, 60, 48, 52, 49.95f, 50.05f};

// The loop a board type leaves unfilled; only the name carries h, so unused(3) is named "Heater 3
// not used".
HeaterLoop unused(int h) {
    const QByteArray name = "Heater " + QByteArray::number(h) + " not used";
    return loop(name.constData(), 1, 50, Band50, {100, 50, 20, 10}, {20, 3, 1, 5}, 5, false, false,
                {0.06f, 1, 0.01f}, {25, 0.2f, 10});
}

} // namespace

class TestDefaults : public QObject {
    Q_OBJECT

private slots:
    // Rows give board type, data set, heater and the expected loop; a row expecting unused shows
    // that the type puts nothing of its own there, so type 1 fills set 8 heater 0 but not heater
    // 1.
    void heaterLoops_data() {
        QTest::addColumn<int>("boardType");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("heater");
        QTest::addColumn<HeaterLoop>("expected");
        QTest::newRow("type 0, 0/0") << 0 << 0 << 0 << unused(0);
        QTest::newRow("type 0, 15/3") << 0 << 15 << 3 << unused(3);
        QTest::newRow("type 3, 7/2") << 3 << 7 << 2 << unused(2);
        QTest::newRow("type 1, 8/0 Moly")
            << 1 << 8 << 0
            << loop("Moly", 101, 825, {795, 855, 810, 840, 824, 826}, {10, 5, 3, 1}, {250, 1, 1, 5},
                    5, false, true, {0.06f, 1, 0.01f}, {25, 0.08f, 30});
        QTest::newRow("type 1, 8/1 not used") << 1 << 8 << 1 << unused(1);
        QTest::newRow("type 1, 2/0 not used") << 1 << 2 << 0 << unused(0);
        QTest::newRow("type 1, 1/3 Peltier")
            << 1 << 1 << 3
            << loop("Peltier", 3, -2, {-7, 3, -4, 0, -2.5f, -1.5f}, {10, 5, 2, 1},
                    {200, 150, 50, 5}, 10, false, true, {0.2f, 0.4f, 0.03f}, {10, 0.1f, 1});
        QTest::newRow("type 1, 3/1 BenchT")
            << 1 << 3 << 1
            << loop("BenchT", 1, 50, Band50, {10, 5, 2, 1}, {250, 25, 5, 10}, 5, false, false,
                    {0.06f, 1, 0.01f}, {25, 0.2f, 12});
        QTest::newRow("type 2, 0/2 Speed")
            << 2 << 0 << 2
            << loop("Speed", 10, 2000, Band50, {10, 5, 2, 1}, {250, 1, 5, 5}, 5, false, true,
                    {5, 0.75f, 0.01f}, {25, 0.12f, 12});
        QTest::newRow("type 2, 1/0 not used") << 2 << 1 << 0 << unused(0);
        QTest::newRow("type 4, 0/0 Filter")
            << 4 << 0 << 0
            << loop("Filter", 1, 48, {38, 58, 46, 50, 47.95f, 48.05f}, {7, 5, 2, 1}, {250, 0, 3, 5},
                    5, false, true, {0.1f, 2, 1}, {25, 0.12f, 12});
        // The Keil gains here repeat the K gains exactly.
        QTest::newRow("type 5, 3/0 UVIntensity, equal gains")
            << 5 << 3 << 0
            << loop("UVIntensity", 0, 50, Band50, {10, 5, 2, 1}, {250, 25, 5, 5}, 5, false, false,
                    {0.06f, 1, 0.01f}, {0.06f, 1, 0.01f});
        // The slow borders stay as given, with lo 6.5 above hi 5.5, so the defaults are not
        // reordered.
        QTest::newRow("type 5, 1/3 Peltier, slow borders crossed")
            << 5 << 1 << 3
            << loop("Peltier", 4, 6, {1, 11, 4, 8, 6.5f, 5.5f}, {10, 5, 2, 1}, {200, 3, 50, 5}, 10,
                    false, true, {0.06f, 1, 1}, {10, 0.1f, 1});
        QTest::newRow("type 5, 11/1 Heater2")
            << 5 << 11 << 1
            << loop("Heater2", 1, 50, Band50, {10, 3, 1, 1}, {250, 1, 5, 5}, 5, false, true,
                    {0.03f, 1.5f, 0.8f}, {25, 0.2f, 20});
        QTest::newRow("type 5, 12/0 not used") << 5 << 12 << 0 << unused(0);
        QTest::newRow("type 6, 0/0 Block")
            << 6 << 0 << 0
            << loop("Block", 1, 50, Band50, {7, 5, 2, 1}, {250, 0, 3, 5}, 5, false, true,
                    {0.1f, 2, 1}, {25, 0.12f, 12});
        QTest::newRow("type 7, 0/1 LEDHeater")
            << 7 << 0 << 1
            << loop("LEDHeater", 1, 30, Band50, {100, 50, 20, 10}, {20, 3, 1, 5}, 5, false, true,
                    {1, 0.3f, 0.02f}, {0.06f, 1, 0.01f});
    }
    // Every loop of the previous board type's defaults is replaced.
    void heaterLoops() {
        QFETCH(int, boardType);
        QFETCH(int, set);
        QFETCH(int, heater);
        QFETCH(HeaterLoop, expected);
        Sensor2Model m;
        // Another type's defaults are laid first (ValveHeater2, or ValveHeater3 when the row is
        // ValveHeater2), so an expected unused loop proves the second setDefaults replaced the
        // first type's loop.
        m.boardType = boardType == boardtype::ValveHeater3 ? boardtype::ValveHeater2
                                                           : boardtype::ValveHeater3;
        m.setDefaults();
        m.boardType = boardType;
        m.setDefaults();
        QCOMPARE(m.loop(set, heater), expected);
    }

    // Rows give board type, set, the 1-based channel, and the SF and Average expected; Range is 7
    // on every row.
    void analogChannels_data() {
        QTest::addColumn<int>("boardType");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("sf");
        QTest::addColumn<int>("average");
        QTest::newRow("type 0, 0/1") << 0 << 0 << 1 << 128 << 1;
        QTest::newRow("type 0, 9/10") << 0 << 9 << 10 << 128 << 1;
        QTest::newRow("type 1, 0/7 no override") << 1 << 0 << 7 << 128 << 1;
        QTest::newRow("type 2, 0/6") << 2 << 0 << 6 << 128 << 1;
        QTest::newRow("type 2, 0/7") << 2 << 0 << 7 << 16 << 5;
        QTest::newRow("type 2, 1/7 only set 0") << 2 << 1 << 7 << 128 << 1;
        QTest::newRow("type 4, 0/8") << 4 << 0 << 8 << 16 << 5;
        QTest::newRow("type 5, 0/8 no override") << 5 << 0 << 8 << 128 << 1;
        // Type 6 sets channels 1 to 6 of set 0 to SF 32 and 7 and 8 to SF 16, both with Average 5;
        // for example k = 7 gives 16 and 5, while k = 9 keeps 128 and 1.
        for (int k = 1; k <= 10; ++k) {
            const int sf = k <= 6 ? 32 : k <= 8 ? 16 : 128;
            QTest::addRow("type 6, 0/%d", k) << 6 << 0 << k << sf << (k <= 8 ? 5 : 1);
        }
        // The overrides reach set 0 only.
        QTest::newRow("type 6, 1/1 only set 0") << 6 << 1 << 1 << 128 << 1;
        QTest::newRow("type 7, 0/1") << 7 << 0 << 1 << 128 << 1;
        QTest::newRow("type 7, 0/2") << 7 << 0 << 2 << 32 << 5;
        QTest::newRow("type 7, 0/6") << 7 << 0 << 6 << 32 << 5;
        QTest::newRow("type 7, 0/8") << 7 << 0 << 8 << 16 << 5;
        QTest::newRow("type 7, 0/9") << 7 << 0 << 9 << 128 << 1;
    }
    void analogChannels() {
        QFETCH(int, boardType);
        QFETCH(int, set);
        QFETCH(int, channel);
        QFETCH(int, sf);
        QFETCH(int, average);
        Sensor2Model m;
        // The Photometer defaults come first, so every row also shows that the target type's
        // defaults replace them.
        m.boardType = boardtype::Photometer;
        m.setDefaults();
        m.boardType = boardType;
        m.setDefaults();
        // channel counts from 1 in the rows, AnalogSet from 0.
        const AnalogChannel& a = m.dataSets[size_t(set)].AnalogSet[size_t(channel - 1)];
        // the 20-character field cuts channel 10's name
        const QByteArray name = channel == 10
                                    ? QByteArray("Analog In 10 not use")
                                    : "Analog In " + QByteArray::number(channel) + " not used";
        // "Analog In 10 not used" has 21 characters, one more than the field holds.
        QCOMPARE(a.Name, name);
        QCOMPARE(a.SF, sf);
        QCOMPARE(a.Range, 7);
        QCOMPARE(a.Average, average);
    }

    // setDefaults owns the loops, channels, "SO" bits, serial number and the default marker;
    // the sensor names, "EC" bits and the selection stay as they were.
    void keepsWhatItDoesNotOwn_data() {
        QTest::addColumn<int>("boardType");
        for (int t = 0; t < BoardTypeCount; ++t)
            QTest::addRow("type %d", t) << t;
    }
    void keepsWhatItDoesNotOwn() {
        QFETCH(int, boardType);
        // Every field, owned or not, first gets a value no default has.
        Sensor2Model m;
        for (int i = 0; i < DataSetCount; ++i) {
            m.dataSets[size_t(i)].SensorName = "Keep " + QByteArray::number(i);
            m.dataSets[size_t(i)].ECStr.fill(true);
            m.dataSets[size_t(i)].SOStr.fill(true);
        }
        m.serialNumber = "12345";
        m.boardIndex = 3;
        m.heater = 2;
        m.revision = 'C';
        m.boardType = boardType;
        m.setDefaults();
        for (int i = 0; i < DataSetCount; ++i) {
            const DataSet& d = m.dataSets[size_t(i)];
            QCOMPARE(d.SensorName, "Keep " + QByteArray::number(i));
            QCOMPARE(d.ECStr,
                     (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
            // SOStr returns to all false while ECStr stays all true.
            QCOMPARE(d.SOStr, (std::array<bool, 8>{}));
        }
        // Only the serial number is reset; boardIndex, heater and revision keep their values.
        QCOMPARE(m.serialNumber, QByteArray("00000"));
        QVERIFY(m.holdsDefaults);
        QCOMPARE(m.boardIndex, 3);
        QCOMPARE(m.heater, 2);
        QCOMPARE(m.revision, 'C');
    }
};

QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
