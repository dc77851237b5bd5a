#include "watchdog/conversions.h"

#include "conversions/measurement.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stelvar::watchdog {

namespace {

qint32 floorToInt(double v) {
    if (std::isnan(v))
        return 0;
    const double whole = std::floor(v);
    if (whole >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (whole <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(whole);
}

// Zeros in front to four characters, as the board's digit displays show them; never more
// than the two bytes the board keeps a raw value in (a temperature no one could type).
QString digitText(qint32 digits) {
    return QString::number(qBound(0, digits, 65535)).rightJustified(4, QLatin1Char('0'));
}

// The thermistor chain of the write direction: the resistance and volts with their trace
// "-> 19931 Ohm 1.07 V ". The curve and the divider are those of sensor code 1.
double thermistorVolts(double celsius, QString& trace) {
    // The curve works in single precision; a temperature no file should hold is kept within
    // what a float can take (not a number stays so).
    const double limited = std::isnan(celsius) ? celsius : std::clamp(celsius, -1e9, 1e9);
    const int sensor = conversions::SensorTherm10k;
    const double ohms =
        conversions::temperatureToResistance(static_cast<float>(limited), sensor, trace);
    return conversions::resistanceToVolts(ohms, sensor, trace);
}

} // namespace

qint32 voltsToDigits(double volts) {
    return floorToInt(volts / VoltPerDigit);
}

qint32 thermistorDigits(double celsius) {
    QString trace;
    return voltsToDigits(thermistorVolts(celsius, trace));
}

double chipVolts(double celsius) {
    return 0.65 - (celsius - 25.0) / 500.0;
}

qint32 chipDigits(double celsius) {
    return floorToInt(chipVolts(celsius) * ChipDigitsPerVolt);
}

double digitsToVolts(qint32 digits) {
    return double(static_cast<float>(digits) * static_cast<float>(VoltPerDigit));
}

double voltsToTemperature(double volts) {
    // No current through the divider, or none through the thermistor: no resistance, so no
    // temperature.
    if (!(volts > 0.0) || !(volts < 2.5))
        return NoTemperature;
    const double ohms = (2.5 - volts) / (volts / 15000.0);
    if (!(ohms > 0.0) || !std::isfinite(ohms))
        return NoTemperature;
    const double lnR = std::log(ohms);
    const double denominator = conversions::ATherm10k + conversions::BTherm10k * lnR +
                               conversions::CTherm10k * lnR * lnR * lnR;
    if (denominator == 0.0)
        return NoTemperature;
    const double celsius = 1.0 / denominator - conversions::KelvinOffset;
    return std::isfinite(celsius) ? celsius : NoTemperature;
}

double digitsToTemperature(qint32 digits) {
    return voltsToTemperature(digitsToVolts(digits));
}

QString thermistorText(double celsius) {
    QString trace;
    const qint32 digits = voltsToDigits(thermistorVolts(celsius, trace));
    return QStringLiteral("PCTemp ") + trace + QStringLiteral(" digit:") + digitText(digits);
}

QString chipText(double celsius) {
    return QStringLiteral("ChipTemp ->") + formatFixed(chipVolts(celsius), 3) +
           QStringLiteral("V digit:") + digitText(chipDigits(celsius));
}

} // namespace stelvar::watchdog
