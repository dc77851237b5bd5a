// Conversions of the calibration-control board: engineering values to raw digits and back,
// and the board's four-byte floats.
#include "cali/conversions.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace stelvar;
using namespace stelvar::cali;

namespace {
// NaN and infinity are fed in as slope or value to check the clamping and refusal rows below, in
// both toDigit and the board float checks.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
} // namespace

// Each slot named X_data fills a table that QtTest runs row by row through the slot X of the same
// name. Slots without a _data partner run once.
class TestCaliConversions : public QObject {
    Q_OBJECT

private slots:
    // Sensor 0 is linear: the rows expect (value + offset) / slope, rounded half to even and
    // clamped to 0..65535. Sensors 1 and 2 use their curves and ignore slope and offset. Any other
    // sensor gives 0.
    void toDigit_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<float>("slope");
        QTest::addColumn<float>("offset");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("digits");
        QTest::newRow("curve 1 at 25") << 1 << 1.0f << 0.0f << 25.0f << 38381;
        QTest::newRow("curve 1 at 50") << 1 << 1.0f << 0.0f << 50.0f << 51599;
        QTest::newRow("curve 1 at 45") << 1 << 1.0f << 0.0f << 45.0f << 49556;
        QTest::newRow("curve 2 at 50") << 2 << 1.0f << 0.0f << 50.0f << 37158;
        QTest::newRow("curve ignores slope") << 1 << 0.0f << 7.0f << 50.0f << 51599;
        // The linear defaults: 5 l/min, 50 ml/min and 2500 mV over the 16 bits.
        QTest::newRow("zero flow 1.0") << 0 << 5.0f / 65535.0f << 0.0f << 1.0f << 13107;
        // Worked example: 25 / (50/65535) is 32767.5, which rounds to the even 32768. The row
        // above gives 1 / (5/65535) = 13107 exactly, and the UVPS row below gives 1250 /
        // (2500/65535) = 32767.5, which also becomes 32768.
        QTest::newRow("gas flow 25.0, half-way") << 0 << 50.0f / 65535.0f << 0.0f << 25.0f << 32768;
        QTest::newRow("UVPS 1250.0, half-way")
            << 0 << 2500.0f / 65535.0f << 0.0f << 1250.0f << 32768;
        // Half-way cases go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, so the
        // rounding is not half away from zero.
        QTest::newRow("half-way rounds to even, down") << 0 << 1.0f << 0.0f << 2.5f << 2;
        QTest::newRow("half-way rounds to even, up") << 0 << 1.0f << 0.0f << 3.5f << 4;
        // (0 + 10) / 2 = 5: the offset is added before dividing by the slope.
        QTest::newRow("offset added") << 0 << 2.0f << 10.0f << 0.0f << 5;
        // (-11 + 10) / 1 = -1, which clamps to 0. The next row clamps 70000 to 65535.
        QTest::newRow("below -offset") << 0 << 1.0f << 10.0f << -11.0f << 0;
        QTest::newRow("above the range") << 0 << 1.0f << 0.0f << 70000.0f << 65535;
        // Sensor numbers outside 0..2, negative or too large, give 0 and not a clamped curve
        // value.
        QTest::newRow("negative sensor") << -1 << 1.0f << 0.0f << 50.0f << 0;
        QTest::newRow("unknown sensor") << 3 << 1.0f << 0.0f << 50.0f << 0;
        // No division by zero and nothing that is not a number reaches the board.
        QTest::newRow("slope 0") << 0 << 0.0f << 0.0f << 5.0f << 0;
        // A slope that is 0, NaN or infinite gives 0 rather than a quotient.
        QTest::newRow("slope NaN") << 0 << NaN << 0.0f << 5.0f << 0;
        QTest::newRow("slope infinite") << 0 << Inf << 0.0f << 5.0f << 0;
        // A NaN value gives 0, while an infinite value clamps to the top of the range like any
        // large value.
        QTest::newRow("value NaN") << 0 << 1.0f << 0.0f << NaN << 0;
        QTest::newRow("value infinite") << 0 << 1.0f << 0.0f << Inf << 65535;
        // For the curves, too, the lowest temperature and a NaN map to 0.
        QTest::newRow("thermistor at absolute zero") << 1 << 1.0f << 0.0f << -273.15f << 0;
        QTest::newRow("thermistor NaN") << 2 << 1.0f << 0.0f << NaN << 0;
    }
    void toDigit() {
        QFETCH(int, sensor);
        QFETCH(float, slope);
        QFETCH(float, offset);
        QFETCH(float, value);
        QFETCH(int, digits);
        // The test passes floats for slope, offset and value, as the grid code does when it
        // converts a loop's set-points.
        QCOMPARE(cali::toDigit(sensor, slope, offset, value), digits);
    }

    // The curve step by step: temperature to resistance, resistance to divider volts, volts to
    // digits. The digits it ends on, 38381, are the same as the "curve 1 at 25" row of toDigit.
    void thermistorChain() {
        // Curve 1 at 25 degrees: about 10 kOhm, 1.4993 V.
        const double ohms = temperatureToResistance(25.0f, SensorCurve1);
        QVERIFY2(std::fabs(ohms - 10011.9) < 0.1, qPrintable(QString::number(ohms)));
        QVERIFY(std::fabs(resistanceToVolts(ohms) - 1.4993) < 0.0001);
        // voltsToDigits returns a double that is already a whole number for 1.4993 V.
        QCOMPARE(voltsToDigits(1.4993), 38381.0);
        // Sensor 3 has no curve, so its resistance is 0.
        QCOMPARE(temperatureToResistance(25.0f, 3), 0.0);
    }

    // A tolerance of -1 means only a finite result is checked, not its value. A tolerance of 0
    // asks for an exact result.
    void fromDigit_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("curve 1 51599") << 1 << 1.0 << 0.0 << 51599 << true << 49.999 << 0.0006;
        QTest::newRow("curve 1 38381") << 1 << 1.0 << 0.0 << 38381 << true << 25.000 << 0.0006;
        QTest::newRow("curve 1 49556") << 1 << 1.0 << 0.0 << 49556 << true << 45.0 << 0.005;
        QTest::newRow("curve 2 37158") << 2 << 1.0 << 0.0 << 37158 << true << 50.0 << 0.005;
        // Linear inverse: raw * slope - offset, so 100 * 0.5 - 3 = 47. This undoes toDigit's
        // (value + offset) / slope.
        QTest::newRow("linear") << 0 << 0.5 << 3.0 << 100 << true << 47.0 << 0.0;
        QTest::newRow("linear negative raw") << 0 << 1.0 << 0.0 << -5 << true << -5.0 << 0.0;
        // For the curves, a raw value of 0 or below reads as 0.0 and is not refused.
        QTest::newRow("no current") << 1 << 1.0 << 0.0 << 0 << true << 0.0 << 0.0;
        QTest::newRow("below the scale") << 1 << 1.0 << 0.0 << -300 << true << 0.0 << 0.0;
        // 63999 is the last raw value the curve still turns into a number. Its value is not
        // checked, only that it is finite.
        QTest::newRow("last readable raw") << 1 << 1.0 << 0.0 << 63999 << true << 0.0 << -1.0;
        // At 2.5 V and above the divider stands for no positive resistance.
        QTest::newRow("64000 unreadable") << 1 << 1.0 << 0.0 << 64000 << false << 0.0 << 0.0;
        // 65535 and anything above 16 bits are refused as well, giving std::nullopt instead of a
        // number.
        QTest::newRow("unprogrammed 65535") << 2 << 1.0 << 0.0 << 65535 << false << 0.0 << 0.0;
        QTest::newRow("above 16 bits") << 1 << 1.0 << 0.0 << 70000 << false << 0.0 << 0.0;
        // Unknown sensors count as readable and give 0.0, the same as toDigit's 0 for them.
        QTest::newRow("negative sensor") << -2 << 1.0 << 0.0 << 500 << true << 0.0 << 0.0;
        QTest::newRow("unknown sensor") << 4 << 1.0 << 0.0 << 500 << true << 0.0 << 0.0;
    }
    void fromDigit() {
        QFETCH(int, sensor);
        QFETCH(double, slope);
        QFETCH(double, offset);
        QFETCH(int, raw);
        QFETCH(bool, readable);
        QFETCH(double, value);
        QFETCH(double, tolerance);
        const std::optional<double> v = cali::fromDigit(sensor, slope, offset, raw);
        // has_value() says whether the raw value was readable. An empty result ends the row here.
        QCOMPARE(v.has_value(), readable);
        if (!v)
            return;
        QVERIFY(std::isfinite(*v));
        // A negative tolerance skips the value check.
        if (tolerance >= 0)
            QVERIFY2(std::fabs(*v - value) <= tolerance, qPrintable(QString::number(*v, 'g', 10)));
    }

    // Every raw value of the curves converts back to itself or its neighbour.
    void curvesRoundTrip() {
        // The raw values 2000, 2997, … 62817 (62 per curve) lie inside the readable part of both
        // curves.
        for (const int sensor : {SensorCurve1, SensorCurve2}) {
            for (qint32 raw = 2000; raw < 63000; raw += 997) {
                const std::optional<double> t = cali::fromDigit(sensor, 1, 0, raw);
                QVERIFY(t);
                // The temperature is narrowed to float before going back, which together with the
                // rounding allows a difference of one digit.
                const qint32 back = cali::toDigit(sensor, 1, 0, float(*t));
                QVERIFY2(std::abs(back - raw) <= 1,
                         qPrintable(QString("%1 %2").arg(raw).arg(back)));
            }
        }
    }

    // "fields" is the text boardFloatFields produces for value. "decoded" is what the encoded
    // bytes read back as, which differs from value where the board's mantissa scale cannot hold
    // it.
    void boardFloat_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<double>("decoded");
        QTest::newRow("1.0") << 1.0 << QByteArray(" 000 000 128 063") << 1.0;
        QTest::newRow("0.0") << 0.0 << QByteArray(" 000 000 000 000") << 0.0;
        QTest::newRow("-1.0") << -1.0 << QByteArray(" 000 000 128 191") << -1.0;
        QTest::newRow("2.0") << 2.0 << QByteArray(" 000 000 000 064") << 2.0;
        // The board's mantissa scale is 2^23 - 1: 1.5 does not come back as 1.5.
        QTest::newRow("1.5") << 1.5 << QByteArray(" 000 255 191 063") << 1.4999694824218750;
        QTest::newRow("0.5") << 0.5 << QByteArray(" 000 000 000 063") << 0.5;
        QTest::newRow("-6.25") << -6.25 << QByteArray(" 000 255 199 192") << -6.2498779296875;
    }
    void boardFloat() {
        QFETCH(double, value);
        QFETCH(QByteArray, fields);
        QFETCH(double, decoded);
        // boardFloatFields returns an optional, so the expected text is wrapped to compare like
        // with like.
        QCOMPARE(boardFloatFields(value), std::optional<QByteArray>(fields));
        // Dereferenced without a check: every value in the table is finite, and only non-finite
        // values are refused.
        const std::array<quint8, 4> b = *boardFloatBytes(value);
        QCOMPARE(b[0], quint8(0)); // the lowest mantissa byte is always 0
        // The decoded value is checked against the table, not against value, since 1.5 and -6.25
        // do not survive the trip unchanged.
        QCOMPARE(boardFloatValue(b[0], b[1], b[2], b[3]), decoded);
    }

    void boardFloatRefusesWhatIsNoNumber() {
        // NaN and both infinities give no bytes and no fields at all.
        QVERIFY(!boardFloatBytes(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!boardFloatBytes(std::numeric_limits<double>::infinity()));
        QVERIFY(!boardFloatFields(-std::numeric_limits<double>::infinity()));
    }

    // Slopes as small as 5/65535 and as large as a Single goes come back within the board's
    // precision; the exponent search ends also for the smallest Single.
    void boardFloatRoundTrip() {
        // The relative tolerance is 1/32768, that is 2^-15 of the value, over slopes, a negative
        // value, a large value near the float maximum and values down to the smallest normal
        // float.
        const double values[] = {5.0 / 65535,
                                 50.0 / 65535,
                                 2500.0 / 65535,
                                 1000.0,
                                 -3.25e-3,
                                 3.0e38,
                                 double(std::numeric_limits<float>::min()),
                                 1.0e-30};
        for (const double v : values) {
            const std::array<quint8, 4> b = *boardFloatBytes(v);
            const double back = boardFloatValue(b[0], b[1], b[2], b[3]);
            // The tolerance scales with |v|, so tiny values such as 1e-30 are held to an equally
            // tiny absolute error.
            QVERIFY2(std::fabs(back - v) <= std::fabs(v) * 1.0 / 32768,
                     qPrintable(QString("%1 %2").arg(v).arg(back)));
        }
        // Only that a value comes back is checked for the smallest denormal, not its precision.
        QVERIFY(boardFloatBytes(double(std::numeric_limits<float>::denorm_min())));
    }

    // The rows build byte quadruples directly, including ones the encoder never writes, to pin
    // down how the decoder reads them.
    void boardFloatDecoding_data() {
        QTest::addColumn<int>("b0");
        QTest::addColumn<int>("b1");
        QTest::addColumn<int>("b2");
        QTest::addColumn<int>("b3");
        QTest::addColumn<double>("value");
        QTest::newRow("1.0") << 0 << 0 << 128 << 63 << 1.0;
        QTest::newRow("all zero") << 0 << 0 << 0 << 0 << 0.0;
        QTest::newRow("-1.0") << 0 << 0 << 128 << 191 << -1.0;
        // The encoder always writes 0 in b0, as boardFloat checks, but the decoder still adds it
        // as the lowest mantissa bits: 1 there adds 2^-23.
        QTest::newRow("lowest byte counts") << 1 << 0 << 128 << 63 << 1.0 + std::ldexp(1.0, -23);
        // The leading 1 is always there, also for an exponent field of 0 ...
        QTest::newRow("exponent field 0") << 0 << 0 << 0 << 0x80 << -std::ldexp(1.0, -127);
        // ... and an exponent field of 255 counts as -128, not as infinity.
        QTest::newRow("exponent field 255") << 0 << 0 << 128 << 127 << std::ldexp(1.0, -128);
    }
    void boardFloatDecoding() {
        QFETCH(int, b0);
        QFETCH(int, b1);
        QFETCH(int, b2);
        QFETCH(int, b3);
        QFETCH(double, value);
        // The int columns are cast to quint8, so every row must stay within 0..255.
        QCOMPARE(boardFloatValue(quint8(b0), quint8(b1), quint8(b2), quint8(b3)), value);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, without a GUI, and runs every private slot of the
// class.
QTEST_GUILESS_MAIN(TestCaliConversions)
#include "tst_conversions.moc"
