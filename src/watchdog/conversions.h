#pragma once
// The freeze-protection temperature as the watchdog board keeps it: the raw values of its
// two temperature inputs, each a 12-bit converter over 2.5 V, and the way back from the
// thermistor's raw value. The PC-temperature input has the 10k thermistor of sensor code 1
// on the 15000 ohm divider; the chip sensor gives 0.65 V at 25 degrees Celsius and 2 mV less
// per degree.

#include <QString>
#include <QtGlobal>

namespace stelvar::watchdog {

// One converter digit: 2.5 V over 4095 counts.
constexpr double VoltPerDigit = 0.0006105006105006105;
// Digits per volt of the chip sensor (4095 / 2.5, as the board rounds it).
constexpr double ChipDigitsPerVolt = 1638.0;
// What the way back gives when the raw value has no temperature (0 V, or 2.5 V and above).
constexpr double NoTemperature = -9999.0;

// Volts to digits, rounded down (out-of-range values saturate, not a number gives 0).
qint32 voltsToDigits(double volts);
// The raw value of the thermistor input at a temperature.
qint32 thermistorDigits(double celsius);
// The chip sensor's voltage and raw value at a temperature.
double chipVolts(double celsius);
qint32 chipDigits(double celsius);

// A raw value back to volts, in single precision as the board's tables were made.
double digitsToVolts(qint32 digits);
// The thermistor temperature for a divider voltage; NoTemperature when there is none.
double voltsToTemperature(double volts);
// Both in one: 1758 gives about 9.991, 1759 about 10.012, 0 gives NoTemperature.
double digitsToTemperature(qint32 digits);

// The display texts of a freeze-protection temperature:
// "PCTemp -> 19931 Ohm 1.07 V  digit:1758" and "ChipTemp ->0.680V digit:1113" at 10 degrees,
// numbers with the decimal separator of the user's locale.
QString thermistorText(double celsius);
QString chipText(double celsius);

} // namespace stelvar::watchdog
