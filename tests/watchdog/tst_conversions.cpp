// The freeze-protection temperature as the watchdog board keeps it: thermistor and chip
// digits, the way back from the thermistor's digits, and the texts the window shows.
#include "watchdog/conversions.h"

#include <QLocale>
#include <QtTest>
#include <cmath>
#include <functional>

using namespace stelvar::watchdog;

using Conversion = std::function<double(double)>;
// Registering the std::function type lets conversions of different kinds share a single data
// column.
Q_DECLARE_METATYPE(Conversion)

class TestWatchdogConversions : public QObject {
    Q_OBJECT

private slots:
    // The default locale is restored after each test, so a German row cannot change the number
    // formatting of later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void conversions_data() {
        QTest::addColumn<Conversion>("convert");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("tolerance");
        // Each conversion is wrapped to take and return a double. The way back truncates its input
        // to qint32 digits.
        const Conversion thermistor = [](double c) { return thermistorDigits(c); };
        const Conversion chip = [](double c) { return chipDigits(c); };
        const Conversion back = [](double d) { return digitsToTemperature(qint32(d)); };
        const Conversion fromVolts = [](double v) { return voltsToTemperature(v); };
        QTest::newRow("thermistor 10 C") << thermistor << 10.0 << 1758.0 << 0.0;
        QTest::newRow("thermistor 59.9 C") << thermistor << 59.9 << 3510.0 << 0.0;
        QTest::newRow("thermistor -39.9 C") << thermistor << -39.9 << 175.0 << 0.0;
        QTest::newRow("chip 10 C") << chip << 10.0 << 1113.0 << 0.0;
        QTest::newRow("chip 25 C") << chip << 25.0 << 1064.0 << 0.0;
        // Ten degrees lies between 1758 (9.991) and 1759 (10.012). thermistorDigits(10) gives
        // 1758, the lower of the two.
        QTest::newRow("1758 back") << back << 1758.0 << 9.991 << 0.0005;
        QTest::newRow("1759 back") << back << 1759.0 << 10.012 << 0.0005;
        // Zero, 4095 and anything beyond 12 bits all read as NoTemperature.
        QTest::newRow("0 digits: no temperature") << back << 0.0 << NoTemperature << 0.0;
        QTest::newRow("4095 digits (2.5 V): no temperature")
            << back << 4095.0 << NoTemperature << 0.0;
        QTest::newRow("beyond the converter: no temperature")
            << back << 65535.0 << NoTemperature << 0.0;
        // Volts at or below zero, and NaN, read as NoTemperature rather than producing a number.
        QTest::newRow("0 V: no temperature") << fromVolts << 0.0 << NoTemperature << 0.0;
        QTest::newRow("negative volts: no temperature")
            << fromVolts << -0.1 << NoTemperature << 0.0;
        QTest::newRow("not a number: no temperature")
            << fromVolts << std::nan("") << NoTemperature << 0.0;
    }
    void conversions() {
        QFETCH(Conversion, convert);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, tolerance);
        const double got = convert(in);
        // A tolerance of 0 requires an exact match. On failure the value is printed with ten
        // significant digits.
        QVERIFY2(std::abs(got - out) <= tolerance, qPrintable(QString::number(got, 'g', 10)));
    }

    // The way back is single precision, as the board's own tables.
    void digitsToVoltsIsSinglePrecision() {
        // The product is taken in float, so it differs from the same product computed in double.
        QCOMPARE(digitsToVolts(1758), double(1758.0f * float(VoltPerDigit)));
        QVERIFY(digitsToVolts(1758) != 1758 * VoltPerDigit);
    }

    // Every temperature the window takes comes back from its digits within one digit.
    void thermistorRoundTripOverTheWindowsRange() {
        // Stepping 0.7 from −39.9 up to 60 covers the window's range. Each temperature must lie
        // between the temperatures of its digits and the next digit, with 1e-3 of slack, and that
        // step must be positive.
        for (double c = -39.9; c < 60.0; c += 0.7) {
            const qint32 d = thermistorDigits(c);
            const double step = digitsToTemperature(d + 1) - digitsToTemperature(d);
            QVERIFY2(step > 0 && digitsToTemperature(d) <= c + 1e-3 &&
                         c < digitsToTemperature(d + 1) + 1e-3,
                     qPrintable(QString("%1 -> %2").arg(c).arg(d)));
        }
    }

    void displayTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("celsius");
        QTest::addColumn<QString>("thermistor");
        QTest::addColumn<QString>("chip");
        QTest::newRow("10 C") << "C" << 10.0 << "PCTemp -> 19931 Ohm 1.07 V  digit:1758"
                              << "ChipTemp ->0.680V digit:1113";
        QTest::newRow("10 C, German") << "de_DE" << 10.0 << "PCTemp -> 19931 Ohm 1,07 V  digit:1758"
                                      << "ChipTemp ->0,680V digit:1113";
        // The 175 digits of −39.9 °C show as 0175, four wide.
        QTest::newRow("-39.9 C: digits padded to four")
            << "C" << -39.9 << "PCTemp -> 334899 Ohm 0.11 V  digit:0175"
            << "ChipTemp ->0.780V digit:1277";
    }
    void displayTexts() {
        QFETCH(QString, locale);
        QFETCH(double, celsius);
        // The locale decides the decimal separator, which is a comma for de_DE.
        QLocale::setDefault(QLocale(locale));
        QTEST(thermistorText(celsius), "thermistor");
        QTEST(chipText(celsius), "chip");
    }

    // A temperature read back as "no temperature" still shows without a fault.
    void noTemperatureShows() {
        QVERIFY(thermistorText(NoTemperature).startsWith("PCTemp -> "));
        QVERIFY(chipText(NoTemperature).startsWith("ChipTemp ->"));
        QVERIFY(chipText(std::nan("")).startsWith("ChipTemp ->"));
        // NaN converts to 0 digits instead of an undefined integer.
        QCOMPARE(thermistorDigits(std::nan("")), 0);
    }
};

QTEST_GUILESS_MAIN(TestWatchdogConversions)
#include "tst_conversions.moc"
