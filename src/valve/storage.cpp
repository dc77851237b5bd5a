// What the ValveHeater board keeps of each field the window edits (records.h).
#include "valve/conversions.h"
#include "valve/records.h"

#include <algorithm>
#include <cmath>

namespace stelvar::valve {
namespace {

constexpr int TemperatureDecimals = 2;

} // namespace

FieldStorage temperatureStorage(int sensor) {
    FieldStorage s;
    s.bytes = 2;
    s.decimals = TemperatureDecimals;
    s.single = true;
    s.toRaw = [sensor](double t) { return std::optional<qint64>(rawValue(t, sensor)); };
    s.low = LowestTemperature;
    s.high = HighestTemperature;
    // Where the raw value leaves the 16 bits (the linear sensor below 0 degrees and above
    // 8001.95), the range ends.
    const auto takes = [&s](double t) { return s.takes(t); };
    s.low = edgeOfRange(takes, 25.0, LowestTemperature - 1, TemperatureDecimals);
    s.high = edgeOfRange(takes, 25.0, HighestTemperature + 1, TemperatureDecimals);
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

FieldStorage averageStorage() {
    return wholeNumber(1, 1, 10);
}

FieldStorage gainStorage() {
    return wholeNumber(2, 0, 65535);
}

} // namespace stelvar::valve
