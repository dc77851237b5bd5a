#pragma once
// From a loop's temperature to the raw value the ValveHeater board keeps, and the one-line
// text that explains the conversion next to every temperature of the editor.
//
// The board measures each loop with a 12-bit converter on a 2.5 V reference. Thermistors
// (sensor types 1 and 2, the curves of codes 1 and 2 of the measurement conversions) sit in a
// divider with 15 kOhm; type 100 is a linear sensor of 5 mV per degree; every other type has
// no conversion and gives raw value 0. Numbers in texts use the user's decimal separator.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace stelvar::valve {

// Sensor types of a loop (HeaterLoop::Sensor).
constexpr int SensorTherm10k = 1;
constexpr int SensorThermAPI = 2;
constexpr int SensorLinear = 100;

// One digit of the 12-bit converter: 2.5 V over 4095 counts.
constexpr double VoltPerDigit = 0.0006105006105006105;
// The fixed resistor of the thermistor divider, across which the converter measures.
constexpr double DividerOhms = 15000.0;
constexpr double ReferenceVolts = 2.5;
// The linear sensor: volts per degree.
constexpr double LinearVoltPerDegree = 0.005;

// The raw values the board's 16-bit fields can hold.
constexpr qint32 MaxBoardValue = 65535;

bool isThermistor(int sensor);

// Thermistor resistance in ohms at a temperature, for types 1 and 2 (T and 1/T in single
// precision); 0 for every other type.
double temperatureToResistance(float temperature, int sensor);
// The divider voltage of a thermistor resistance.
double resistanceToVolts(double ohms);
// Volts to digits, rounded down and not limited to the converter's range; a NaN gives 0 and
// values beyond the integer range saturate.
qint32 voltsToDigits(double volts);

// The raw value of a temperature for a loop of the given sensor type, as computed (type 100
// below 0 degrees gives a negative value).
qint32 rawValue(double temperature, int sensor);
// The raw value the board is sent: rawValue limited to 0..65535, because the board keeps it
// in two bytes.
qint32 boardValue(double temperature, int sensor);

// The way back: the temperature at which the loop's conversion gives the raw value (a
// fraction of a digit), the inverse of the thermistor curve on the divider or of the linear
// sensor. None for a type without a conversion and for a thermistor's raw value of 4095 and
// above, which no resistance gives.
std::optional<double> temperatureOfRaw(double raw, int sensor);

// The explanation of boardValue: "°C " + for thermistors "-> " + whole ohms + " Ohm " + volts
// with two decimals + " V ", for type 100 the volts and " V ", then the raw value with zeros
// in front to four digits, " MSB: " + high byte, " LSB: " + low byte (three digits each).
// Type 1 at 25 degrees: "°C -> 10011 Ohm 1.50 V 2455 MSB: 009 LSB: 151".
QString conversionText(double temperature, int sensor);

} // namespace stelvar::valve
