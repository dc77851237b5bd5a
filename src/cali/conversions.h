#pragma once
// Conversions of the calibration-control board: a loop's engineering value to the unsigned
// 16-bit raw value ("digits") the board keeps for set-points and band borders and back, the
// thermistor chain behind it, and the board's own four-byte floating-point encoding in which
// Slope and Offset travel. Gains use the shared thousandths scale (link/encodings.h).

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <optional>

namespace stelvar::cali {

// Sensor codes of a loop (ControlLoop::Sensor).
constexpr int SensorLinear = 0;
constexpr int SensorCurve1 = 1;
constexpr int SensorCurve2 = 2;

// Steinhart-Hart coefficients of the two thermistor curves (1/T = A + B ln R + C (ln R)^3).
constexpr double ACurve1 = 0.001128527;
constexpr double BCurve1 = 0.000234216;
constexpr double CCurve1 = 8.7e-08;
constexpr double KCurve1 = 897.3793103448276; // B / (3 C)
constexpr double ACurve2 = 0.001426728;
constexpr double BCurve2 = 0.000148099;
constexpr double CCurve2 = 3.64e-07;
constexpr double KCurve2 = 135.6217948717949;

// The thermistor sits in series with 15 kOhm on 2.5 V; the voltage is taken across the
// 15 kOhm. The converter's scale runs over 2.56 V, not 2.5 V.
constexpr double DividerVolts = 2.5;
constexpr double DividerOhms = 15000.0;
constexpr double VoltPerDigit = 3.906309605554284e-05; // 2.56 / 65535
constexpr double KelvinOffset = 273.15;
constexpr qint32 MaxDigit = 65535;

// Thermistor resistance in ohms at a temperature in degrees Celsius, curve 1 or 2 (the
// inverse Steinhart-Hart equation). Another curve gives 0.
double temperatureToResistance(float celsius, int curve);
// Divider voltage for a thermistor resistance.
double resistanceToVolts(double ohms);
// Raw value of a voltage, rounded down; not clamped.
double voltsToDigits(double volts);

// The raw value of an engineering value, 0..65535. Linear: (value + offset) / slope in
// single precision, rounded half to even; curves 1 and 2 through the thermistor chain; any
// other code gives 0. A zero or non-finite slope, and any result that is not a number, give
// 0 rather than dividing by zero.
qint32 toDigit(int sensor, float slope, float offset, float value);
// The same raw value before it is limited to the 16 bits (a value beyond the loop's range
// gives a raw value above 65535 or below 0); none where the conversion gives no number.
std::optional<qint64> rawDigit(int sensor, float slope, float offset, float value);
// The engineering value of a raw value: linear raw * slope - offset; curves 1 and 2 back
// through the divider (a raw value of 0 or below gives 0). None when the raw value stands
// for no positive resistance (64000 and above on the 2.56 V scale) or the result is not a
// finite number: such a value is unreadable. Any other code gives 0.
std::optional<double> fromDigit(int sensor, double slope, double offset, qint32 raw);

// The board's four-byte float: IEEE-754 binary32 bytes, least significant first, whose
// lowest mantissa byte is always 0 (the mantissa is scaled by 2^23 - 1, so 1.5 becomes
// 1.49997, bytes 0 255 191 63). None for values that are not finite numbers.
std::optional<std::array<quint8, 4>> boardFloatBytes(double value);
// The same as four command fields: " 000 255 191 063" (16 characters).
std::optional<QByteArray> boardFloatFields(double value);
// The value of four board bytes (b0 least significant). All zero gives 0; the leading 1 of
// the mantissa is always present and an exponent field of 255 counts as -128.
double boardFloatValue(quint8 b0, quint8 b1, quint8 b2, quint8 b3);

} // namespace stelvar::cali
