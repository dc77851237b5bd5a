// The measurement conversions: values to board counts and back, the thermistor curves, the
// display text shown next to every heater value of the SensorInterface2 boards, and the way
// back from a board's count to a value the write gives it for.
#include "conversions/measurement.h"
#include "conversions/readback.h"
#include "numbers.h"

#include <QLocale>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace stelvar;
using namespace stelvar::conversions;

namespace {

// NaN marks an empty cell: no volts and trace in writeDirection, no estimate or no expected value
// in valueGiving. The tests check for it with std::isnan, because NaN never compares equal to
// anything.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// Picks the routine countTrace calls: percentToDigits, valueToCount or voltsToDigits. The data
// table stores it as an int.
enum CountRoutine { Percent, Value, Volt };

using Counts = qint64 (*)(double);

} // namespace

// Registers the function-pointer type with Qt's meta-type system, which QTest::addColumn and
// QFETCH need before valueGiving_data can use Counts as a column.
Q_DECLARE_METATYPE(Counts)

class TestConversions : public QObject {
    Q_OBJECT
    QLocale m_startLocale;

private slots:
    // Qt Test runs cleanup after each test function. display and numbersInEditFields change the
    // default locale, so the locale captured at construction is put back; otherwise a de_DE row
    // would change the parsing and formatting of every later test.
    void cleanup() { QLocale::setDefault(m_startLocale); }

    // Write direction: the count of every sensor code, and for the thermistors the trace with
    // the resistance rounded down, the volts and the count.
    void writeDirection_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("volts");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<int>("digits");
        // A trace reads resistance (rounded down), volts with two decimals, then the count. 51599
        // in "10k at 50" is 201·256+143, the count readDirection turns back into 49.9987 and
        // display splits into MSB 201 and LSB 143.
        QTest::newRow("10k at 25") << 1 << 25.0 << 1.49928 << "-> 10011 Ohm 1.50 V 38381" << 38381;
        QTest::newRow("10k at 50") << 1 << 50.0 << 2.01564 << "-> 3604 Ohm 2.02 V 51599" << 51599;
        QTest::newRow("API at 25") << 2 << 25.0 << 0.82965 << "-> 30199 Ohm 0.83 V 21238" << 21238;
        QTest::newRow("Thermo at 50")
            << 3 << 50.0 << 1.98145 << "-> 3925 Ohm 1.98 V 50724" << 50724;
        QTest::newRow("cooler at 25")
            << 4 << 25.0 << 1.35876 << "-> 30006 Ohm 1.36 V 34783" << 34783;
        // valueToDigits does not clamp 79398 to two bytes. splitCount gives hi 310 for it, and
        // display shows 65535 instead.
        QTest::newRow("cooler at -20, above 65535")
            << 4 << -20.0 << 3.10155 << "-> 277507 Ohm 3.10 V 79398" << 79398;
        // 16457 is 64·256+73, the count that the "cooler reads its own scale" row turns back into
        // about 27.29, not 50.
        QTest::newRow("cooler at 50") << 4 << 50.0 << None << QString() << 16457;
        // T and 1/T in single precision move these counts by one
        QTest::newRow("10k at 47.3") << 1 << 47.3 << None << QString() << 50532;
        QTest::newRow("Thermo at 2.5") << 3 << 2.5 << None << QString() << 23052;
        QTest::newRow("thermocouple at 315") << 100 << 315.0 << None << QString() << 40319;
        QTest::newRow("thermocouple 1000 at 825") << 101 << 825.0 << None << QString() << 35199;
        // Codes 0, 10 and unknown 7 truncate the value itself toward zero, so -3.7 gives -3 and
        // 2000.7 gives 2000. valueToCount in countTrace instead rounds -3.5 down to -4.
        QTest::newRow("percent truncates toward zero") << 0 << -3.7 << None << QString() << -3;
        QTest::newRow("digit truncates") << 10 << 2000.7 << None << QString() << 2000;
        QTest::newRow("unknown code truncates") << 7 << -3.7 << None << QString() << -3;
    }
    void writeDirection() {
        QFETCH(int, sensor);
        QFETCH(double, value);
        QFETCH(double, volts);
        QFETCH(QString, trace);
        QFETCH(int, digits);

        QCOMPARE(valueToDigits(value, sensor), digits);
        // Rows without a trace check only the count from valueToDigits.
        if (trace.isEmpty())
            return;
        // zwi starts as "dropped", yet the result must equal the trace exactly. So
        // temperatureToResistance starts the trace anew, and the later calls append to it, as
        // countTrace's "x " prefix shows.
        QString zwi = QStringLiteral("dropped");
        const double r = temperatureToResistance(float(value), sensor, zwi);
        const double v = resistanceToVolts(r, sensor, zwi);
        // The table gives volts to five decimals, so the computed volts must lie within 5e-6 of
        // them.
        QVERIFY2(std::abs(v - volts) < 5e-6, qPrintable(QString::number(v, 'g', 10)));
        QCOMPARE(voltsToDigits(v, zwi), digits);
        QCOMPARE(zwi, trace);
    }

    // Read direction: board counts back to values; arithmetic failures give 0.
    void readDirection_data() {
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        // Counts arrive as low and high bytes. 143 + 201·256 = 51599, the write direction's count
        // for 10k at 50, and it reads back as 49.9987.
        QTest::newRow("10k, 51599") << 1 << 1.0 << 0.0 << 143 << 201 << 49.9987 << 1e-4;
        QTest::newRow("thermocouple, 40319") << 100 << 1.0 << 0.0 << 127 << 157 << 314.997 << 1e-3;
        QTest::newRow("cooler reads its own scale") << 4 << 1.0 << 0.0 << 73 << 64 << 27.29 << 0.01;
        QTest::newRow("10k, 0") << 1 << 1.0 << 0.0 << 0 << 0 << 0.0 << 0.0;
        QTest::newRow("API, 0") << 2 << 1.0 << 0.0 << 0 << 0 << 0.0 << 0.0;
        QTest::newRow("Thermo, 0") << 3 << 1.0 << 0.0 << 0 << 0 << 0.0 << 0.0;
        // 255 and 255 make 65535. That case, and count 0 on the thermistor codes, read as 0, the
        // result an arithmetic failure gives.
        QTest::newRow("10k above 2.5 V") << 1 << 1.0 << 0.0 << 255 << 255 << 0.0 << 0.0;
        QTest::newRow("cooler above 12 V") << 4 << 1.0 << 0.0 << 223 << 239 << 0.0 << 0.0;
        QTest::newRow("cooler, 0") << 4 << 1.0 << 0.0 << 0 << 0 << 0.0 << 0.0;
        // lo 232 and hi 3 make 1000, and slope 0.5 with offset 10 turn it into 490. Code 7 reads
        // the same way, while digit code 10 ignores slope and offset: 208 + 7·256 = 2000.
        QTest::newRow("percent, slope and offset") << 0 << 0.5 << 10.0 << 232 << 3 << 490.0 << 0.0;
        QTest::newRow("digit, plain count") << 10 << 0.5 << 10.0 << 208 << 7 << 2000.0 << 0.0;
        QTest::newRow("thermocouple 1000, 35199")
            << 101 << 1.0 << 0.0 << 127 << 137 << 825.0 << 0.03;
        QTest::newRow("unknown code like percent") << 7 << 0.5 << 10.0 << 232 << 3 << 490.0 << 0.0;
    }
    void readDirection() {
        QFETCH(int, sensor);
        QFETCH(double, slope);
        QFETCH(double, offset);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        const double value = valueFromDigits(sensor, slope, offset, lo, hi);
        QVERIFY2(std::abs(value - expected) <= tolerance,
                 qPrintable(QString::number(value, 'g', 10)));
    }

    void countTrace_data() {
        QTest::addColumn<int>("routine");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("trace");
        // Percent of 65535, truncated: 50 % is 32767.5, giving 32767, and 0.5 % is 327.675, giving
        // 327. The trace appends the count padded with zeros to four characters ("0327"), and
        // "00-4" puts the zeros before the sign.
        QTest::newRow("50 %") << int(Percent) << 50.0 << 32767 << "32767";
        QTest::newRow("100 %") << int(Percent) << 100.0 << 65535 << "65535";
        QTest::newRow("0.5 %") << int(Percent) << 0.5 << 327 << "0327";
        QTest::newRow("count rounds down") << int(Value) << -3.5 << -4 << "00-4";
        QTest::newRow("0 V") << int(Volt) << 0.0 << 0 << "0000";
        // voltsToDigits scales volts without clamping, so 3.0 V gives 76798, beyond the two-byte
        // range.
        QTest::newRow("volts not clamped") << int(Volt) << 3.0 << 76798 << "76798";
    }
    void countTrace() {
        QFETCH(int, routine);
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, trace);
        // Each count routine appends to zwi, so the expected text is the "x " prefix followed by
        // the row's trace.
        QString zwi = QStringLiteral("x ");
        const int d = routine == Percent ? percentToDigits(value, zwi)
                      : routine == Value ? valueToCount(value, zwi)
                                         : voltsToDigits(value, zwi);
        QCOMPARE(d, digits);
        QCOMPARE(zwi, QStringLiteral("x ") + trace);
    }

    void splitCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("lo");
        // hi is the count divided by 256, rounded down, and lo is the remainder in 0..255. For
        // example, 40319 = 157·256+127, -3 = -1·256+253, and 79398 gives hi 310, which does not
        // fit a byte.
        QTest::newRow("40319") << 40319 << 157 << 127;
        QTest::newRow("65535") << 65535 << 255 << 255;
        QTest::newRow("79398 not clamped") << 79398 << 310 << 38;
        QTest::newRow("-3 not clamped") << -3 << -1 << 253;
        QTest::newRow("-256") << -256 << -1 << 0;
    }
    void splitCount() {
        QFETCH(int, count);
        QFETCH(int, hi);
        QFETCH(int, lo);
        const CountBytes b = conversions::splitCount(count);
        QCOMPARE(b.hi, hi);
        QCOMPARE(b.lo, lo);
    }

    // The display uses the decimal separator of the user's locale and no group separators.
    void display_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The text holds the value with two decimals and its unit, the count clamped to 0..65535,
        // then MSB and LSB as three digits. For example, 127·256+255 = 32767 for 50 %.
        QTest::newRow("percent 50")
            << "en_US" << 0 << 50.0 << " grdC 50.00 % 32767 MSB: 127 LSB: 255";
        // Thermocouple codes 100 and 101 show volts, not percent. For example, 300 gives 1.50 V
        // and 38399, and code 101 at 600 gives 1.00 V and 25599.
        QTest::newRow("thermocouple 300")
            << "en_US" << 100 << 300.0 << " grdC 1.50 V 38399 MSB: 149 LSB: 255";
        QTest::newRow("digit 2000")
            << "en_US" << 10 << 2000.0 << " grdC 2000.00 % 2000 MSB: 007 LSB: 208";
        QTest::newRow("10k at 50")
            << "en_US" << 1 << 50.0 << " grdC -> 3604 Ohm 2.02 V 51599 MSB: 201 LSB: 143";
        // A count beyond the two bytes (79398) shows as the count they hold.
        QTest::newRow("cooler at -20")
            << "en_US" << 4 << -20.0 << " grdC -> 277507 Ohm 3.10 V 65535 MSB: 255 LSB: 255";
        // A value read from a file can lie outside the range. Only the shown count is clamped: 300
        // % shows 65535, and -3 shows 0000 with both bytes 000.
        QTest::newRow("percent 300 from a file")
            << "en_US" << 0 << 300.0 << " grdC 300.00 % 65535 MSB: 255 LSB: 255";
        QTest::newRow("below 0 from a file")
            << "en_US" << 10 << -3.0 << " grdC -3.00 % 0000 MSB: 000 LSB: 000";
        QTest::newRow("thermocouple 1000 at 600")
            << "en_US" << 101 << 600.0 << " grdC 1.00 V 25599 MSB: 099 LSB: 255";
        QTest::newRow("unknown code shows the count")
            << "en_US" << 7 << 2000.7 << " grdC 2000.70 % 2000 MSB: 007 LSB: 208";
        // Only the decimal separator follows the locale. The counts and bytes are the same as in
        // the en_US rows.
        QTest::newRow("German 10k at 50")
            << "de_DE" << 1 << 50.0 << " grdC -> 3604 Ohm 2,02 V 51599 MSB: 201 LSB: 143";
        QTest::newRow("German percent 50")
            << "de_DE" << 0 << 50.0 << " grdC 50,00 % 32767 MSB: 127 LSB: 255";
        QTest::newRow("German digit 2000")
            << "de_DE" << 10 << 2000.0 << " grdC 2000,00 % 2000 MSB: 007 LSB: 208";
    }
    void display() {
        QFETCH(QString, locale);
        QFETCH(int, sensor);
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(displayText(value, sensor), text);
    }

    void numbersInEditFields_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        // parseNumber reads with the default locale. A readable row must also come back as the
        // same text from formatFixed with one decimal, so readable rows use exactly one decimal.
        QTest::newRow("point") << "en_US"
                               << "12.5" << true << 12.5;
        QTest::newRow("comma") << "de_DE"
                               << "-2,5" << true << -2.5;
        // parseNumber rejects a point under de_DE, a group separator under en_US, trailing
        // letters, and empty text.
        QTest::newRow("point in a comma locale") << "de_DE"
                                                 << "12.5" << false << 0.0;
        QTest::newRow("group separator") << "en_US"
                                         << "1,000" << false << 0.0;
        QTest::newRow("not a number") << "en_US"
                                      << "12a" << false << 0.0;
        QTest::newRow("empty") << "de_DE"
                               << "" << false << 0.0;
    }
    void numbersInEditFields() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(locale));
        const std::optional<double> parsed = parseNumber(text);
        QCOMPARE(parsed.has_value(), readable);
        if (readable) {
            QCOMPARE(*parsed, value);
            QCOMPARE(formatFixed(*parsed, 1), text);
        }
    }

    // The value for a count: the editor's when it gives the count, else the fewest decimals
    // near the estimate, else the first value that gives it; none when none does.
    void valueGiving_data() {
        QTest::addColumn<Counts>("convert");
        QTest::addColumn<int>("slope");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("estimate");
        QTest::addColumn<double>("expected"); // NaN: none
        // Each converter maps a value to a count. tenths floors v·10, so every v in [12.3, 12.4)
        // gives 123.
        const Counts tenths = [](double v) { return qint64(std::floor(v * 10)); };
        const Counts falling = [](double v) { return qint64(std::floor(1000 - v)); };
        const Counts thousandths = [](double v) { return qint64(std::floor(v * 1000)); };
        const Counts level = [](double) { return qint64(0); };
        const int rising = int(Slope::Rising);
        // The current value 12.37 gives floor(123.7) = 123, so it is kept, even though the
        // estimate 12.35 would give the count too.
        QTest::newRow("the editor's value gives it")
            << tenths << rising << qint64(123) << 12.37 << 12.35 << 12.37;
        // The current value 0 gives count 0. The whole numbers near 12.35 give 120 or 130, so the
        // one-decimal 12.3 is chosen.
        QTest::newRow("one decimal when no whole number gives it")
            << tenths << rising << qint64(123) << 0.0 << 12.35 << 12.3;
        // floor(1000 - v) = 900 holds for 99 < v ≤ 100, so the whole number 100 gives the count.
        QTest::newRow("a whole number when one gives it")
            << falling << int(Slope::Falling) << qint64(900) << 0.0 << 99.5 << 100.0;
        // Count 12345 needs v in [12.345, 12.346), which no value with two decimals reaches, and
        // there is no estimate, so the first value that gives it is expected.
        QTest::newRow("steps narrower than a hundredth: the first value")
            << thousandths << rising << qint64(12345) << 0.0 << None << 12.345;
        // level gives 0 for every value, so no value in -1000..1000 reaches 5 and the result is
        // empty.
        QTest::newRow("no value gives it") << level << rising << qint64(5) << 7.0 << 7.0 << None;
    }
    void valueGiving() {
        QFETCH(Counts, convert);
        QFETCH(int, slope);
        QFETCH(qint64, target);
        QFETCH(double, current);
        QFETCH(double, estimate);
        QFETCH(double, expected);
        // A NaN estimate is passed as no estimate. The search stays within -1000..1000.
        const std::optional<double> v = conversions::valueGiving(
            target, convert, Slope(slope), current,
            std::isnan(estimate) ? std::nullopt : std::optional(estimate), -1000.0, 1000.0);
        QCOMPARE(v.has_value(), !std::isnan(expected));
        if (v) {
            // Any value returned must give the target count, and it must then match the expected
            // value to within 1e-9.
            QCOMPARE(convert(*v), target);
            QVERIFY2(std::fabs(*v - expected) < 1e-9, qPrintable(QString::number(*v, 'g', 17)));
        }
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_measurement.moc"
