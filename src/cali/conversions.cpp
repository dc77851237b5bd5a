#include "cali/conversions.h"

#include "link/encodings.h"

#include <cmath>

namespace stelvar::cali {

namespace {

struct Curve {
    double a, b, c, k;
};

std::optional<Curve> curve(int sensor) {
    if (sensor == SensorCurve1)
        return Curve{ACurve1, BCurve1, CCurve1, KCurve1};
    if (sensor == SensorCurve2)
        return Curve{ACurve2, BCurve2, CCurve2, KCurve2};
    return std::nullopt;
}

// A raw value computed in floating point, clamped to the board's 16 bits; not a number
// gives 0.
qint32 clampDigit(double d) {
    if (!(d > 0)) // below the scale, or not a number
        return 0;
    if (d > MaxDigit)
        return MaxDigit;
    return qint32(d);
}

} // namespace

double temperatureToResistance(float celsius, int sensor) {
    const std::optional<Curve> c = curve(sensor);
    if (!c)
        return 0;
    // The temperature in kelvin and its reciprocal are single precision, the rest double.
    const float kelvin = float(double(celsius) + KelvinOffset);
    const float reciprocal = 1.0f / kelvin;
    const double x = (c->a - double(reciprocal)) / c->c;
    const double y = std::sqrt(c->k * c->k * c->k + x * x / 4);
    return std::exp(std::cbrt(y - x / 2) - std::cbrt(y + x / 2));
}

double resistanceToVolts(double ohms) {
    return DividerVolts / (DividerOhms + ohms) * DividerOhms;
}

double voltsToDigits(double volts) {
    return std::floor(volts / VoltPerDigit);
}

qint32 toDigit(int sensor, float slope, float offset, float value) {
    if (sensor == SensorLinear) {
        // A slope of 0 (a file can hold one) or one that is not a number would divide by
        // zero or give no number at all.
        if (slope == 0 || !std::isfinite(slope))
            return 0;
        const float d = (value + offset) / slope;
        if (std::isnan(d))
            return 0;
        return clampDigit(double(std::nearbyint(d))); // halves to the even neighbour
    }
    if (curve(sensor))
        return clampDigit(voltsToDigits(resistanceToVolts(temperatureToResistance(value, sensor))));
    return 0;
}

std::optional<qint64> rawDigit(int sensor, float slope, float offset, float value) {
    double d = 0;
    if (sensor == SensorLinear) {
        if (slope == 0 || !std::isfinite(slope))
            return std::nullopt;
        d = double(std::nearbyint((value + offset) / slope));
    } else if (curve(sensor)) {
        d = voltsToDigits(resistanceToVolts(temperatureToResistance(value, sensor)));
    }
    if (!std::isfinite(d) || std::fabs(d) > 1e15)
        return std::nullopt;
    return qint64(d);
}

std::optional<double> fromDigit(int sensor, double slope, double offset, qint32 raw) {
    if (sensor == SensorLinear) {
        const double v = raw * slope - offset;
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }
    const std::optional<Curve> c = curve(sensor);
    if (!c)
        return 0.0;
    const double volts = raw * VoltPerDigit;
    const double current = volts / DividerOhms;
    if (current <= 0)
        return 0.0;
    // At 2.5 V and above (raw 64000 and up) the divider tells no positive resistance.
    const double ohms = (DividerVolts - volts) / current;
    if (!(ohms > 0))
        return std::nullopt;
    const double l = std::log(ohms);
    const double celsius = 1 / (c->a + c->b * l + c->c * l * l * l) - KelvinOffset;
    if (!std::isfinite(celsius))
        return std::nullopt;
    return celsius;
}

std::optional<std::array<quint8, 4>> boardFloatBytes(double z) {
    // The exponent search below would never end on an infinity and means nothing for NaN.
    if (!std::isfinite(z))
        return std::nullopt;
    const bool negative = z < 0;
    if (negative)
        z = -z;
    quint8 exponent = 0; // wraps at 8 bits as on the board
    double mantissa = 0;
    if (z >= 2) {
        exponent = 127;
        mantissa = z;
        while (std::trunc(mantissa) != 1) {
            mantissa *= 0.5;
            ++exponent;
        }
    } else if (z > 0) {
        exponent = 127;
        mantissa = z;
        while (std::trunc(mantissa) != 1) {
            mantissa *= 2;
            --exponent;
        }
    }
    std::array<quint8, 4> b{};
    b[3] = quint8((exponent >> 1) | (negative ? 0x80 : 0));
    // The board's scale of the fraction is 2^23 - 1, cut to whole multiples of 256.
    double f = mantissa - std::trunc(mantissa);
    f = std::floor(f * 8388607.0 * (1.0 / 256.0)) * 256.0;
    const double high = std::floor(f / 65536.0);
    b[2] = quint8(((exponent & 1) << 7) | int(high));
    f -= high * 65536.0;
    b[1] = quint8(std::floor(f / 256.0));
    b[0] = quint8(f - b[1] * 256.0);
    return b;
}

std::optional<QByteArray> boardFloatFields(double value) {
    const std::optional<std::array<quint8, 4>> b = boardFloatBytes(value);
    if (!b)
        return std::nullopt;
    QByteArray out;
    for (const quint8 byte : *b)
        out += ' ' + byteField(byte);
    return out;
}

double boardFloatValue(quint8 b0, quint8 b1, quint8 b2, quint8 b3) {
    if (b0 == 0 && b1 == 0 && b2 == 0 && b3 == 0)
        return 0.0;
    const bool negative = (b3 & 0x80) != 0;
    const int field = ((b3 & 0x7F) << 1) | (b2 >> 7);
    const auto exponent = static_cast<qint8>(static_cast<quint8>(field - 127)); // 255 gives -128
    const qint32 m = ((qint32(b2) | 0x80) << 16) | (qint32(b1) << 8) | qint32(b0);
    const double z = std::ldexp(double(m), exponent - 23); // 1 <= m / 2^23 < 2
    return negative ? -z : z;
}

} // namespace stelvar::cali
