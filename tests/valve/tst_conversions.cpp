// A ValveHeater loop's temperatures as the raw values its board keeps, and the text that
// explains each conversion.
#include "valve/conversions.h"

#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace stelvar::valve;

class TestValveConversions : public QObject {
    Q_OBJECT
    QLocale m_startLocale;

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(m_startLocale); }

    // The raw value as computed, the value the board is sent, and the explanation (empty:
    // not checked).
    void temperatureToRaw_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("text");
        QTest::newRow("type 100 at 315: 2579.85 is floored")
            << 100 << 315.0 << 2579 << 2579 << "\u00B0C 1.57 V 2579 MSB: 010 LSB: 019";
        QTest::newRow("type 100 at 250")
            << 100 << 250.0 << 2047 << 2047 << "\u00B0C 1.25 V 2047 MSB: 007 LSB: 255";
        QTest::newRow("type 100 at 300") << 100 << 300.0 << 2457 << 2457 << QString();
        QTest::newRow("type 1 at 0") << 1 << 0.0 << 1287 << 1287 << QString();
        QTest::newRow("type 1 at 25")
            << 1 << 25.0 << 2455 << 2455 << "\u00B0C -> 10011 Ohm 1.50 V 2455 MSB: 009 LSB: 151";
        QTest::newRow("type 1 at 50") << 1 << 50.0 << 3301 << 3301 << QString();
        QTest::newRow("type 1 at 100") << 1 << 100.0 << 3917 << 3917 << QString();
        QTest::newRow("type 1 at 69.95, as the defaults keep it")
            << 1 << double(69.95f) << 3665 << 3665 << QString();
        QTest::newRow("type 2 at 25")
            << 2 << 25.0 << 1358 << 1358 << "\u00B0C -> 30199 Ohm 0.83 V 1358 MSB: 005 LSB: 078";
        QTest::newRow("type 2 at 50") << 2 << 50.0 << 2377 << 2377 << QString();
        QTest::newRow("type 0: no conversion")
            << 0 << 50.0 << 0 << 0 << "\u00B0C 0000 MSB: 000 LSB: 000";
        QTest::newRow("type 3 is no thermistor on this board")
            << 3 << 50.0 << 0 << 0 << "\u00B0C 0000 MSB: 000 LSB: 000";
        QTest::newRow("type 101 has no conversion either") << 101 << 825.0 << 0 << 0 << QString();
        // The board keeps two bytes: what does not fit is sent as the nearest value that does,
        // and the text shows what is sent.
        QTest::newRow("type 100 below 0: negative, sent as 0")
            << 100 << -10.0 << -82 << 0 << "\u00B0C -0.05 V 0000 MSB: 000 LSB: 000";
        QTest::newRow("type 100 at 20000: sent as 65535")
            << 100 << 20000.0 << 163800 << 65535 << "\u00B0C 100.00 V 65535 MSB: 255 LSB: 255";
    }
    void temperatureToRaw() {
        QFETCH(int, sensor);
        QFETCH(double, temperature);
        QFETCH(QString, text);
        QTEST(rawValue(temperature, sensor), "raw");
        QTEST(boardValue(temperature, sensor), "sent");
        if (!text.isEmpty())
            QCOMPARE(conversionText(temperature, sensor), text);
    }

    void thermistorSteps() {
        // 25 degrees on the 10k curve: about 10012 ohms, 1.499 V across the 15 kOhm.
        const double r = temperatureToResistance(25.0f, SensorTherm10k);
        QVERIFY(qAbs(r - 10011.937) < 0.01);
        QVERIFY(qAbs(resistanceToVolts(r) - 1.499284) < 1e-6);
        QCOMPARE(voltsToDigits(1.499284), 2455);
        QCOMPARE(voltsToDigits(2.5), 4095);
        QCOMPARE(temperatureToResistance(25.0f, 0), 0.0);
        QCOMPARE(temperatureToResistance(25.0f, SensorLinear), 0.0);
    }

    // The board regulates on the raw value: it must rise with the temperature over the
    // range the thermistors are used in, and stay within the converter.
    void thermistorValuesRiseWithTheTemperature() {
        for (const int sensor : {SensorTherm10k, SensorThermAPI}) {
            qint32 previous = -1;
            for (int t = -40; t <= 150; ++t) {
                const qint32 d = rawValue(t, sensor);
                QVERIFY2(d >= previous && d <= 4095,
                         qPrintable(QString("type %1 at %2: %3").arg(sensor).arg(t).arg(d)));
                previous = d;
            }
        }
    }

    // Values a parameter file may bring (NaN, infinities, absolute zero) give a value the
    // board can take instead of undefined arithmetic.
    void strangeTemperaturesStayWithinTheBoardsRange_data() {
        QTest::addColumn<double>("temperature");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        QTest::newRow("absolute zero") << -273.15;
        QTest::newRow("1e30") << 1e30;
    }
    void strangeTemperaturesStayWithinTheBoardsRange() {
        QFETCH(double, temperature);
        for (const int sensor : {0, SensorTherm10k, SensorThermAPI, SensorLinear}) {
            const qint32 d = boardValue(temperature, sensor);
            QVERIFY(d >= 0 && d <= MaxBoardValue);
            QVERIFY(conversionText(temperature, sensor).startsWith("\u00B0C "));
        }
        QCOMPARE(rawValue(std::numeric_limits<double>::quiet_NaN(), SensorLinear), 0);
    }

    void textUsesTheUsersDecimalSeparator() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(conversionText(25.0, SensorTherm10k),
                 QString("\u00B0C -> 10011 Ohm 1,50 V 2455 MSB: 009 LSB: 151"));
        QCOMPARE(conversionText(250.0, SensorLinear),
                 QString("\u00B0C 1,25 V 2047 MSB: 007 LSB: 255"));
    }
};

QTEST_GUILESS_MAIN(TestValveConversions)
#include "tst_conversions.moc"
