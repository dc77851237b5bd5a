#include "conversions/measurement.h"

#include "numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace stelvar::conversions {

const char* const SensorTypeTexts[SensorTypeCount] = {
    "000 %",
    "001 Thermistor 10k WM103C",
    "002 Thermistor API",
    "003 Thermistor Thermo",
    "004 Thermistor API Cooler",
    "010 digit",
    "100 Thermocouple",
    "101 Thermocouple 1000\xB0",
};

namespace {

struct Thermistor {
    double a;
    double b;
    double c;
    double bOver3c; // B / (3 C), precomputed in double precision
};

constexpr Thermistor Therm10k{ATherm10k, BTherm10k, CTherm10k, 897.3793103448276};
constexpr Thermistor ThermAPI{AThermAPI, BThermAPI, CThermAPI, 135.6217948717949};
constexpr Thermistor ThermThermo{AThermThermo, BThermThermo, CThermThermo, 537.4049217002237};
constexpr Thermistor ThermAPICool{AThermAPICool, BThermAPICool, CThermAPICool, 578.2116402116403};

const Thermistor* thermistor(int sensor) {
    switch (sensor) {
    case SensorTherm10k:
        return &Therm10k;
    case SensorThermAPI:
        return &ThermAPI;
    case SensorThermThermo:
        return &ThermThermo;
    case SensorThermAPICool:
        return &ThermAPICool;
    default:
        return nullptr;
    }
}

bool isThermistor(int sensor) {
    return thermistor(sensor) != nullptr;
}

// Values far outside the converter range (or a temperature at absolute zero) must not turn
// into undefined integer conversions: they saturate, and a NaN counts as 0.
template <typename Int> Int saturate(double whole) {
    if (std::isnan(whole))
        return 0;
    if (whole >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (whole <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(whole);
}

qint32 floorToInt(double v) {
    return saturate<qint32>(std::floor(v));
}

qint32 truncToInt(double v) {
    return saturate<qint32>(std::trunc(v));
}

// Zeros go in front of the decimal text, a minus sign included (-3 in four places is
// 00-3), as in the byte fields of the commands.
QString padded(qint32 v, int width) {
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

void appendCount(QString& trace, qint32 d) {
    trace += padded(d, 4);
}

// 12 V supply over the thermistor and 51100 ohms; the converter sees the thermistor voltage
// through two dividers.
double coolerVolts(double r) {
    return (12.0 - 12.0 / (r + 51100.0) * 51100.0) / 1.953125 / 1.6729;
}

// 2.5 V reference; the converter sees the voltage across the fixed 15000 ohms.
double dividerVolts(double r) {
    return 2.5 / (15000.0 + r) * 15000.0;
}

} // namespace

std::optional<double> resistanceToTemperature(double ohms, int sensor) {
    const Thermistor* t = thermistor(sensor);
    if (!t || !(ohms > 0.0))
        return std::nullopt;
    const double lnR = std::log(ohms);
    const double denominator = t->a + t->b * lnR + t->c * (lnR * lnR * lnR);
    if (denominator == 0.0)
        return std::nullopt;
    const double result = 1.0 / denominator - KelvinOffset;
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

double temperatureToResistance(float value, int sensor, QString& trace) {
    const Thermistor* t = thermistor(sensor);
    double r = 0.0;
    if (t) {
        // The board's tables were made with T and 1/T in single precision.
        const float kelvin = static_cast<float>(double(value) + KelvinOffset);
        const float inverse = 1.0f / kelvin;
        const double alpha = (t->a - double(inverse)) / t->c;
        const double beta = std::sqrt(t->bOver3c * t->bOver3c * t->bOver3c + alpha * alpha / 4.0);
        r = std::exp(std::pow(beta - alpha / 2.0, 1.0 / 3.0) -
                     std::pow(beta + alpha / 2.0, 1.0 / 3.0));
    }
    trace = QStringLiteral("-> ") + QString::number(saturate<qint64>(std::floor(r))) +
            QStringLiteral(" Ohm ");
    return r;
}

double resistanceToVolts(double value, int sensor, QString& trace) {
    const double v = sensor == SensorThermAPICool ? coolerVolts(value) : dividerVolts(value);
    trace += formatFixed(v, 2) + QStringLiteral(" V ");
    return v;
}

qint32 voltsToDigits(double value, QString& trace) {
    const qint32 d = floorToInt(value / VoltPerDigit);
    appendCount(trace, d);
    return d;
}

qint32 percentToDigits(double value, QString& trace) {
    const qint32 d = floorToInt(value / PercentPerDigit);
    appendCount(trace, d);
    return d;
}

qint32 valueToCount(double value, QString& trace) {
    const qint32 d = floorToInt(value);
    appendCount(trace, d);
    return d;
}

qint32 valueToDigits(double value, int sensor) {
    QString trace;
    if (isThermistor(sensor)) {
        const double r = temperatureToResistance(static_cast<float>(value), sensor, trace);
        return voltsToDigits(resistanceToVolts(r, sensor, trace), trace);
    }
    if (sensor == SensorThermocouple)
        return voltsToDigits(value * ThermocoupleVoltPerDegree, trace);
    if (sensor == SensorThermocouple1000)
        return voltsToDigits(value * Thermocouple1000VoltPerDegree, trace);
    return truncToInt(value);
}

CountBytes splitCount(qint32 count) {
    const qint32 hi = floorToInt(double(count) * 0.00390625);
    return CountBytes{qint32(qint64(count) - 256 * qint64(hi)), hi};
}

double valueFromDigits(int sensor, double slope, double offset, qint32 valueLo, qint32 valueHi) {
    const double count = double(valueHi) * 256.0 + double(valueLo);
    if (isThermistor(sensor)) {
        double r = 0.0;
        if (sensor == SensorThermAPICool) {
            // The cooler input is read through its own scaling, not the inverse of the write.
            const double u = count * (10.33 / 65535.0) * 1.60606;
            const double current = (12.0 - u) / 51100.0;
            if (current == 0.0)
                return 0.0;
            r = u / current;
        } else {
            const double u = count * VoltPerDigit;
            const double current = u / 15000.0;
            if (!(current > 0.0))
                return 0.0;
            r = (2.5 - u) / current;
        }
        // A resistance with no temperature (the board value beyond the divider) reads as 0.
        return resistanceToTemperature(r, sensor).value_or(0.0);
    }
    switch (sensor) {
    case SensorThermocouple:
        return count * VoltPerDigit * 200.0;
    case SensorThermocouple1000:
        return count * VoltPerDigit * 600.0;
    case SensorDigit:
        return count;
    default:
        return count * slope - offset;
    }
}

QString displayText(double value, int sensor) {
    QString trace;
    QString countText; // the count as a conversion writes it; shown as the board holds it
    qint32 d = 0;
    if (isThermistor(sensor)) {
        const double r = temperatureToResistance(static_cast<float>(value), sensor, trace);
        d = voltsToDigits(resistanceToVolts(r, sensor, trace), countText);
    } else if (sensor == SensorThermocouple || sensor == SensorThermocouple1000) {
        const double v = value * (sensor == SensorThermocouple ? ThermocoupleVoltPerDegree
                                                               : Thermocouple1000VoltPerDegree);
        trace += formatFixed(v, 2) + QStringLiteral(" V ");
        d = voltsToDigits(v, countText);
    } else {
        // Per cent, plain counts and codes the editor does not know all show the value with
        // the percent unit text; only code 0 scales it.
        trace += formatFixed(value, 2) + QStringLiteral(" % ");
        d = sensor == SensorPercent ? percentToDigits(value, countText)
                                    : valueToCount(value, countText);
    }
    // The board keeps the count in two bytes: a value beyond them (from a file) shows the
    // count it is limited to, never a byte above 255 or below 0.
    const qint32 held = qBound(0, d, 65535);
    const CountBytes bytes = splitCount(held);
    trace += padded(held, 4) + QStringLiteral(" MSB: ") + padded(bytes.hi, 3) +
             QStringLiteral(" LSB: ") + padded(bytes.lo, 3);
    return QStringLiteral(" grdC ") + trace;
}

} // namespace stelvar::conversions
