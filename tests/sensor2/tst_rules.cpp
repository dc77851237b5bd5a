// The board's rules for what the SensorInterface2 editor takes and shows: limits, the gain
// grid, borders as deltas, the cycle time, output captions and the UV set-point.
#include "sensor2/model.h"
#include "sensor2/rules.h"

#include <QtTest>

using namespace stelvar;
using namespace stelvar::sensor2;

class TestSensor2Rules : public QObject {
    Q_OBJECT

private slots:
    void loopLimits_data() {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("step 300") << StepLimits.low << StepLimits.high << qint64(300) << 255;
        QTest::newRow("step -1") << StepLimits.low << StepLimits.high << qint64(-1) << 0;
        QTest::newRow("delta 255") << DeltaLimits.low << DeltaLimits.high << qint64(255) << 255;
        QTest::newRow("delta interval 0")
            << DeltaIntervalLimits.low << DeltaIntervalLimits.high << qint64(0) << 1;
        QTest::newRow("delta interval 45")
            << DeltaIntervalLimits.low << DeltaIntervalLimits.high << qint64(45) << 30;
    }
    void loopLimits() {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(qint64, typed);
        QFETCH(int, stored);
        QCOMPARE((Limits{low, high}.clamp(typed)), stored);
    }

    void analogCells_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("sf");
        QTest::addColumn<QString>("average");
        QTest::addColumn<int>("storedRange");
        QTest::addColumn<int>("storedSF");
        QTest::addColumn<int>("storedAverage");
        // The channel starts as Range 7, SF 128, Average 1.
        QTest::newRow("in range") << "0"
                                  << "3"
                                  << "25" << 0 << 3 << 25;
        QTest::newRow("upper ends") << "8"
                                    << "255"
                                    << "1" << 8 << 255 << 1;
        QTest::newRow("outside: ignored") << "9"
                                          << "2"
                                          << "26" << 7 << 128 << 1;
        QTest::newRow("SF 300, average 0: ignored") << "7"
                                                    << "300"
                                                    << "0" << 7 << 128 << 1;
        QTest::newRow("unreadable range counts as 1") << "x"
                                                      << "abc"
                                                      << "" << 1 << 128 << 1;
        QTest::newRow("blanks around a number") << " 4 "
                                                << " 64"
                                                << "10 " << 4 << 64 << 10;
    }
    void analogCells() {
        QFETCH(QString, range);
        QFETCH(QString, sf);
        QFETCH(QString, average);
        AnalogChannel c;
        c.Range = 7;
        c.SF = 128;
        c.Average = 1;
        takeRange(c, range);
        takeSF(c, sf);
        takeAverage(c, average);
        QTEST(int(c.Range), "storedRange");
        QTEST(int(c.SF), "storedSF");
        QTEST(int(c.Average), "storedAverage");
    }

    void gainsKeepTheBoardsGrid_data() {
        QTest::addColumn<double>("typed");
        QTest::addColumn<float>("kept");
        QTest::newRow("thousandths cut") << 1.23456 << 1.234f;
        QTest::newRow("below the grid") << 0.0004 << 0.0f;
        QTest::newRow("negative") << -3.0 << 0.0f;
        QTest::newRow("above the range") << 70.0 << 65.535f;
    }
    void gainsKeepTheBoardsGrid() {
        QFETCH(double, typed);
        QFETCH(float, kept);
        QCOMPARE(boardGain(typed), kept);
    }

    void bordersAsDeltas() {
        // 12.5 typed as a delta with the set-point at 50 is the border 62.5.
        QCOMPARE(borderFromDelta(12.5, 50.0f), 62.5f);
        QCOMPARE(deltaOfBorder(62.5f, 50.0f), 12.5);
        QCOMPARE(deltaOfBorder(40.0f, 50.0f), -10.0);
    }

    void cycleTime_data() {
        QTest::addColumn<int>("sf");
        QTest::addColumn<int>("channel8");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("SF 128 everywhere: 1687.5 rounds to even 1688")
            << 128 << 128 << qint64(1688);
        QTest::newRow("only channel 8 sampled") << 0 << 200 << qint64(0);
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
        QTest::newRow("SensorInterface2, output 8")
            << boardtype::SensorInterface2 << 8 << "HVPS on";
        QTest::newRow("ValveHeater2, output 1")
            << boardtype::ValveHeater2 << 1 << "Valve3 (NO/NOx)";
        QTest::newRow("SampleFilter, output 8 is a blank") << boardtype::SampleFilter << 8 << " ";
        QTest::newRow("ValveHeater3, output 6") << boardtype::ValveHeater3 << 6 << "Valve3 ";
        QTest::newRow("Photometer, output 1") << boardtype::Photometer << 1 << "Valve1";
        QTest::newRow("unknown type as SensorInterface2") << 42 << 1 << "Digi_A";
    }
    void outputCaptions() {
        QFETCH(int, boardType);
        QFETCH(int, output);
        QTEST(soOutputCaption(boardType, output), "caption");
    }

    void ecCaptionsAndUv() {
        QCOMPARE(ecOutputCaption(8), QStringLiteral("Enable Heaters"));
        QCOMPARE(ecOutputCaption(7), QStringLiteral("CtrlUVIntensity"));
        QCOMPARE(ecOutputCaption(1), QStringLiteral("nc"));
        QVERIFY(hasUvSetPoint(3));
        QVERIFY(!hasUvSetPoint(4));
    }
};

QTEST_GUILESS_MAIN(TestSensor2Rules)
#include "tst_rules.moc"
