/*
 * Converts between a temperature and the value the valve board works in. The temperature becomes
 * volts from the sensor (a thermistor's resistance through the divider, or a linear scale), then
 * whole VoltPerDigit digits, clamped to 0..MaxBoardValue for the board. temperatureOfRaw runs the
 * chain backwards, and conversionText writes out each step with the value split into high and low
 * bytes.
 */
#include "valve/conversions.h"

#include "conversions/measurement.h"
#include "numbers.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace stelvar::valve {

namespace {

// Zeros go in front of the decimal text (the raw value to four places, the bytes to three).
QString padded(qint32 v, int width) {
    // For example, 42 at width 4 gives "0042"; a longer number is not cut.
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

double volts(double temperature, int sensor, QString* trace) {
    if (isThermistor(sensor)) {
        // The same thermistor curves as the SensorInterface2 boards, on this board's divider.
        QString ohms;
        const double r =
            conversions::temperatureToResistance(static_cast<float>(temperature), sensor, ohms);
        const double v = resistanceToVolts(r);
        if (trace)
            *trace += ohms + formatFixed(v, 2) + QStringLiteral(" V ");
        return v;
    }
    if (sensor == SensorLinear) {
        const double v = temperature * LinearVoltPerDegree;
        if (trace)
            *trace += formatFixed(v, 2) + QStringLiteral(" V ");
        return v;
    }
    // Any other sensor gives 0 V, so its digits are 0.
    return 0.0;
}

} // namespace

bool isThermistor(int sensor) {
    return sensor == SensorTherm10k || sensor == SensorThermAPI;
}

double temperatureToResistance(float temperature, int sensor) {
    if (!isThermistor(sensor))
        return 0.0;
    QString ignored;
    return conversions::temperatureToResistance(temperature, sensor, ignored);
}

double resistanceToVolts(double ohms) {
    return ReferenceVolts / (DividerOhms + ohms) * DividerOhms;
}

qint32 voltsToDigits(double volts) {
    // floor rounds down, so 3.9 digits give 3, and -0.1 gives -1.
    const double whole = std::floor(volts / VoltPerDigit);
    // NaN, and values beyond qint32, are handled before the cast, because converting an
    // out-of-range double to an integer is undefined.
    if (std::isnan(whole))
        return 0;
    if (whole >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (whole <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(whole);
}

qint32 rawValue(double temperature, int sensor) {
    return voltsToDigits(volts(temperature, sensor, nullptr));
}

qint32 boardValue(double temperature, int sensor) {
    // A negative raw value gives 0; one above MaxBoardValue gives MaxBoardValue.
    return qBound(0, rawValue(temperature, sensor), MaxBoardValue);
}

std::optional<double> temperatureOfRaw(double raw, int sensor) {
    const double v = raw * VoltPerDigit;
    if (isThermistor(sensor)) {
        // The divider: v = 2.5 V * 15000 / (15000 + R).
        if (!(v > 0.0) || !(v < ReferenceVolts))
            return std::nullopt;
        // resistanceToVolts solved for R. At v = ReferenceVolts / 2, R equals DividerOhms.
        return conversions::resistanceToTemperature(DividerOhms * (ReferenceVolts - v) / v, sensor);
    }
    if (sensor == SensorLinear)
        return v / LinearVoltPerDegree;
    return std::nullopt;
}

QString conversionText(double temperature, int sensor) {
    QString text = QStringLiteral("\u00B0C ");
    // Each step appends to text after the leading unit. With d = 1000 the tail reads "1000 MSB:
    // 003 LSB: 232".
    const qint32 d = qBound(0, voltsToDigits(volts(temperature, sensor, &text)), MaxBoardValue);
    text += padded(d, 4) + QStringLiteral(" MSB: ") + padded(d / 256, 3) +
            QStringLiteral(" LSB: ") + padded(d % 256, 3);
    return text;
}

} // namespace stelvar::valve
