#pragma once
// The measurement conversions: the sensor curves of a heater loop between engineering values
// (degrees Celsius, per cent, plain counts) and the 16-bit converter counts ("digits") that the
// SensorInterface2 boards keep, and back, the one-line display text shown next to every heater
// value of those boards, and the thermistor curves themselves, which the ValveHeater and
// Watchdog boards use on converters of their own.
//
// The write-direction routines take a trace text (ZwiString) by reference and extend it with
// what they computed, so the display can show the intermediate results. Numbers in the trace
// and in edit fields use the decimal separator of the user's locale (QLocale()).

#include <QString>
#include <QtGlobal>
#include <optional>

namespace stelvar::conversions {

// Sensor type codes of a heater loop (HeaterLoop::Sensor).
constexpr int SensorPercent = 0;
constexpr int SensorTherm10k = 1;
constexpr int SensorThermAPI = 2;
constexpr int SensorThermThermo = 3;
constexpr int SensorThermAPICool = 4;
constexpr int SensorDigit = 10;
constexpr int SensorThermocouple = 100;
constexpr int SensorThermocouple1000 = 101;

// The items of the sensor type selector, in code order; the first three characters are the
// code. Texts are 8-bit ("°" is B0).
constexpr int SensorTypeCount = 8;
extern const char* const SensorTypeTexts[SensorTypeCount];

// Steinhart-Hart coefficients (1/T = A + B ln R + C (ln R)^3, T in kelvin, R in ohms).
constexpr double ATherm10k = 0.001128527;
constexpr double BTherm10k = 0.000234216;
constexpr double CTherm10k = 8.7e-08;
constexpr double AThermAPI = 0.001426728;
constexpr double BThermAPI = 0.000148099;
constexpr double CThermAPI = 3.64e-07;
constexpr double AThermThermo = 0.001022216;
constexpr double BThermThermo = 0.00024022;
constexpr double CThermThermo = 1.49e-07;
constexpr double AThermAPICool = 0.000962749;
constexpr double BThermAPICool = 0.000218564;
constexpr double CThermAPICool = 1.26e-07;

// One converter digit: 2.56 V full scale over 65535 counts.
constexpr double VoltPerDigit = 2.56 / 65535.0;
// One digit on the percent scale: 100 % is 65535 counts.
constexpr double PercentPerDigit = 100.0 / 65535.0;
constexpr double KelvinOffset = 273.15;
// Thermocouple amplifiers: volts per degree.
constexpr double ThermocoupleVoltPerDegree = 0.005;
constexpr double Thermocouple1000VoltPerDegree = 0.0016666666666666668;

// --- write direction (value to digits) ---

// Thermistor resistance in ohms for a temperature in degrees Celsius (codes 1-4). Replaces
// trace with "-> " + whole ohms (rounded down) + " Ohm ". Other codes give 0.
double temperatureToResistance(float value, int sensor, QString& trace);
// Converter input voltage for a thermistor resistance: code 4 on its 12 V divider, every other
// code on the 2.5 V divider. Appends the volts with two decimals and " V ".
double resistanceToVolts(double value, int sensor, QString& trace);
// Volts to digits, rounded down, not clamped (above 2.56 V the count exceeds 65535).
// Appends the count, zero-padded to four characters.
qint32 voltsToDigits(double value, QString& trace);
// Per cent to digits on the percent scale, rounded down; same trace rule.
qint32 percentToDigits(double value, QString& trace);
// A plain count, rounded down; same trace rule.
qint32 valueToCount(double value, QString& trace);
// The complete write direction of a loop with the given sensor code: thermistor chain for
// 1-4, thermocouple scaling for 100 and 101, the value truncated toward zero for 0, 10 and
// any other code.
qint32 valueToDigits(double value, int sensor);

// A 16-bit count as the board keeps it. Nothing is clamped: 79398 gives high 310, low 38;
// -3 gives high -1, low 253.
struct CountBytes {
    qint32 lo;
    qint32 hi;
};
CountBytes splitCount(qint32 count);

// --- read direction (digits to value) ---

// The temperature in degrees Celsius of a thermistor (codes 1-4) at a resistance in ohms:
// 1 / (A + B ln R + C (ln R)^3) - 273.15. None for other codes, a resistance that is not
// positive, or a result that is no finite number.
std::optional<double> resistanceToTemperature(double ohms, int sensor);

// The value of the count valueHi * 256 + valueLo for the given sensor code. slope and offset
// apply to code 0 and to codes the editor does not know. Code 10 gives the plain count, code
// 101 the volts times 600. Arithmetic failures (a thermistor voltage out of its divider's
// range) give 0.
double valueFromDigits(int sensor, double slope, double offset, qint32 valueLo, qint32 valueHi);

// --- display ---

// " grdC " + the trace of the loop's conversion + " MSB: " hhh + " LSB: " lll, e.g.
// " grdC 50.00 % 32767 MSB: 127 LSB: 255" for code 0 and 50. An unknown code shows the value
// like code 0 and the plain count like code 10. The count and its bytes are those two bytes
// can hold: a count beyond them shows as 0 or 65535.
QString displayText(double value, int sensor);

} // namespace stelvar::conversions
