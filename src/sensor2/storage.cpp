// What the boards of the SensorInterface2 family keep of each field the window edits
// (records.h).
#include "conversions/measurement.h"
#include "sensor2/records.h"

#include <algorithm>
#include <cmath>

namespace stelvar::sensor2 {

using namespace conversions;

namespace {

constexpr int ValueDecimals = 2;
constexpr double HighestCount = 65535.99; // a count loop: the whole number goes to the board

bool isThermistorCode(int sensor) {
    return sensor == SensorTherm10k || sensor == SensorThermAPI || sensor == SensorThermThermo ||
           sensor == SensorThermAPICool;
}

} // namespace

FieldStorage rangeStorage() {
    return wholeNumber(1, 0, 8);
}

FieldStorage sfStorage() {
    return wholeNumber(1, 3, 255);
}

FieldStorage averageStorage() {
    return wholeNumber(1, 1, 25);
}

FieldStorage temperatureStorage(int sensor) {
    FieldStorage s;
    s.bytes = 2;
    s.decimals = ValueDecimals;
    s.single = true;
    s.toRaw = [sensor](double v) { return std::optional<qint64>(valueToDigits(v, sensor)); };
    // A read gives the count back through the loop's code (a per cent or count loop its
    // whole number).
    s.fromRaw = [sensor](qint64 count) -> std::optional<double> {
        if (count < 0 || count > 65535)
            return std::nullopt;
        const CountBytes b = splitCount(qint32(count));
        return valueFromDigits(sensor, 1.0, 0.0, b.lo, b.hi);
    };
    if (sensor == SensorPercent) {
        s.low = 0;
        s.high = 100;
    } else if (isThermistorCode(sensor) || sensor == SensorThermocouple ||
               sensor == SensorThermocouple1000) {
        s.low = LowestTemperature;
        s.high = HighestTemperature;
        const auto takes = [&s](double v) { return s.takes(v); };
        s.low = edgeOfRange(takes, 25.0, LowestTemperature - 1, ValueDecimals);
        s.high = edgeOfRange(takes, 25.0, HighestTemperature + 1, ValueDecimals);
        // A thermistor count read back is not the exact inverse of its write: the value is
        // kept as typed, on its decimals.
        s.fromRaw = {};
    } else {
        s.low = 0;
        s.high = HighestCount;
    }
    return s;
}

FieldStorage setTempStorage(const HeaterLoop& loop, bool bordersFollow) {
    FieldStorage s = temperatureStorage(loop.Sensor);
    if (!bordersFollow)
        return s;
    // Each border keeps its distance to the set-point, in the loop's unit.
    QList<double> distances;
    for (const float HeaterLoop::*border :
         {&HeaterLoop::FastControlBorderLo, &HeaterLoop::FastControlBorderHi,
          &HeaterLoop::MidControlBorderLo, &HeaterLoop::MidControlBorderHi,
          &HeaterLoop::SlowControlBorderLo, &HeaterLoop::SlowControlBorderHi})
        distances << double(loop.*border) - double(loop.SetTemp);
    return followedAt(s, distances);
}

FieldStorage stepStorage() {
    return wholeNumber(1, 0, 255);
}

FieldStorage deltaIntervalStorage() {
    return wholeNumber(1, 1, 30);
}

FieldStorage gainStorage() {
    return gainInThousandths();
}

} // namespace stelvar::sensor2
