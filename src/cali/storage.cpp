// What the calibration-control board keeps of each field the window edits: bytes, ranges and
// the raw values of set-points and borders (records.h).
#include "cali/conversions.h"
#include "cali/records.h"
#include "cali/rules.h"

#include <algorithm>
#include <cmath>

namespace stelvar::cali {
namespace {

// A thermistor loop takes temperatures from absolute zero to this.
constexpr double AbsoluteZero = -273.15;
constexpr double HottestTemperature = 10000.0;
// A loop of a code the board does not convert sends 0 whatever it holds.
constexpr double WidestValue = 1e6;
// Linear loops of a file's extreme slope are looked at within this.
constexpr double FarthestValue = 1e12;

std::optional<qint64> rawOf(const ControlLoop& h, double value) {
    if (!(std::fabs(value) <= FarthestValue))
        return std::nullopt;
    return rawDigit(h.Sensor, h.Slope, h.Offset, float(value));
}

bool onTheBits(std::optional<qint64> raw) {
    return raw && *raw >= 0 && *raw <= MaxDigit;
}

bool converts(const ControlLoop& h) {
    return h.Sensor == SensorLinear || h.Sensor == SensorCurve1 || h.Sensor == SensorCurve2;
}

// The values of the loop whose raw value the 16 bits carry, on its decimals.
std::pair<double, double> valueRange(const ControlLoop& h, int decimals) {
    const auto takes = [&h](double v) { return onTheBits(rawOf(h, v)); };
    if (h.Sensor == SensorLinear) {
        const std::optional<double> a = fromDigit(h.Sensor, h.Slope, h.Offset, 0);
        const std::optional<double> b = fromDigit(h.Sensor, h.Slope, h.Offset, MaxDigit);
        if (!a || !b)
            return {0, 0};
        // From the value of raw 0 to that of raw 65535, on the loop's decimals: the ends
        // computed in single precision may miss the grid by a hair.
        const double scale = std::pow(10.0, decimals);
        const double lo = std::max(std::min(*a, *b), -FarthestValue);
        const double hi = std::min(std::max(*a, *b), FarthestValue);
        double low = std::ceil(lo * scale - 0.01) / scale;
        double high = std::floor(hi * scale + 0.01) / scale;
        if (!takes(low))
            low += 1 / scale;
        if (!takes(high))
            high -= 1 / scale;
        return {low, high};
    }
    if (converts(h)) {
        const auto sensible = [&](double v) {
            return v >= AbsoluteZero && v <= HottestTemperature && takes(v);
        };
        return {edgeOfRange(sensible, 25.0, AbsoluteZero - 1, decimals),
                edgeOfRange(sensible, 25.0, HottestTemperature + 1, decimals)};
    }
    return {-WidestValue, WidestValue};
}

// The part of lo .. hi that takes() takes, where it takes one end and takes a piece in one.
std::pair<double, double> takenPart(const std::function<bool(double)>& takes, double lo, double hi,
                                    int decimals) {
    const bool low = takes(lo), high = takes(hi);
    if (low && high)
        return {lo, hi};
    if (high)
        return {edgeOfRange(takes, hi, lo, decimals), hi};
    if (low)
        return {lo, edgeOfRange(takes, lo, hi, decimals)};
    return {lo, hi};
}

FieldStorage loopValue(const ControlLoop& h) {
    FieldStorage s;
    s.bytes = 2;
    s.decimals = loopDecimals(h);
    s.single = true;
    s.toRaw = [h](double v) { return rawOf(h, v); };
    // The board reads a raw value back through the loop's conversion; a code it does not
    // convert has no way back.
    if (converts(h))
        s.fromRaw = [h](qint64 raw) -> std::optional<double> {
            if (raw < 0 || raw > MaxDigit)
                return std::nullopt;
            return fromDigit(h.Sensor, h.Slope, h.Offset, qint32(raw));
        };
    const auto [low, high] = valueRange(h, s.decimals);
    s.low = low;
    s.high = high;
    return s;
}

} // namespace

FieldStorage loopByteStorage() {
    return wholeNumber(1, 0, 255);
}

FieldStorage inputStorage() {
    return wholeNumber(1, 0, 255);
}

FieldStorage sensorStorage() {
    return wholeNumber(1, SensorLinear, SensorCurve2);
}

FieldStorage gainStorage() {
    return gainInThousandths();
}

FieldStorage targetStorage(const ControlLoop& loop, bool bordersFollow) {
    FieldStorage s = loopValue(loop);
    if (!bordersFollow || !loop.Active)
        return s;
    // Each border keeps its distance to the set-point, in the loop's unit.
    QList<double> distances;
    for (const float ControlLoop::*border :
         {&ControlLoop::FastControlBorderLo, &ControlLoop::FastControlBorderHi,
          &ControlLoop::MidControlBorderLo, &ControlLoop::MidControlBorderHi,
          &ControlLoop::SlowControlBorderLo, &ControlLoop::SlowControlBorderHi})
        distances << double(loop.*border) - double(loop.SetTemp);
    return followedAt(s, distances);
}

FieldStorage borderStorage(const ControlLoop& loop, bool upper) {
    FieldStorage s = loopValue(loop);
    const qint64 target = toDigit(loop.Sensor, loop.Slope, loop.Offset, loop.SetTemp);
    s.toRaw = [loop, target, upper](double v) -> std::optional<qint64> {
        const std::optional<qint64> raw = rawOf(loop, v);
        if (!onTheBits(raw))
            return std::nullopt;
        return upper ? *raw - target : target - *raw;
    };
    if (converts(loop))
        s.fromRaw = [loop, target, upper](qint64 distance) -> std::optional<double> {
            const qint64 raw = upper ? target + distance : target - distance;
            if (raw < 0 || raw > MaxDigit)
                return std::nullopt;
            return fromDigit(loop.Sensor, loop.Slope, loop.Offset, qint32(raw));
        };
    const auto [low, high] =
        takenPart([&s](double v) { return s.takes(v); }, s.low, s.high, s.decimals);
    s.low = low;
    s.high = high;
    return s;
}

FieldStorage analogRangeStorage() {
    return wholeNumber(1, 1, 7);
}

FieldStorage analogSFStorage() {
    return wholeNumber(1, 1, 255);
}

FieldStorage analogAvgStorage() {
    return wholeNumber(1, 1, 10);
}

} // namespace stelvar::cali
