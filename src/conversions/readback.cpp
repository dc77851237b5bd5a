#include "conversions/readback.h"

#include <cmath>
#include <utility>

namespace stelvar::conversions {

std::optional<double> valueGiving(qint64 target, const Conversion& convert, Slope slope,
                                  double current, std::optional<double> estimate, double lowest,
                                  double highest) {
    if (convert(current) == target)
        return current;
    // A whole number, else one or two decimals: what the editors show, so that the value
    // shown and taken again still gives the number.
    if (estimate && std::isfinite(*estimate)) {
        const double middle = qBound(lowest, *estimate, highest);
        for (const double scale : {1.0, 10.0, 100.0}) {
            // The two values of this many decimals around the estimate, the nearer first.
            double below = std::floor(middle * scale) / scale;
            double above = std::ceil(middle * scale) / scale;
            if (above - middle < middle - below)
                std::swap(below, above);
            for (const double v : {below, above})
                if (v >= lowest && v <= highest && convert(v) == target)
                    return v;
        }
    }
    // No such value near the estimate: the number's step is narrower than a hundredth, or
    // the estimate is off. The first value that gives it, by halving the range.
    const bool rising = slope == Slope::Rising;
    const auto below = [&](double v) { return rising ? convert(v) < target : convert(v) > target; };
    double low = lowest;
    double high = highest;
    if (!below(low)) {
        if (convert(low) == target)
            return low;
        return std::nullopt; // every value gives more (less) than target
    }
    if (below(high))
        return std::nullopt;
    for (int step = 0; step < 200 && low < high; ++step) {
        const double mid = low + (high - low) / 2;
        if (mid <= low || mid >= high)
            break;
        (below(mid) ? low : high) = mid;
    }
    // The conversion may see a value rounded (to a float, say): the next few it can tell
    // apart.
    double v = high;
    for (int step = 0; step < 64; ++step) {
        if (convert(v) == target)
            return v;
        v = std::nextafter(float(v), HUGE_VALF);
    }
    return std::nullopt;
}

} // namespace stelvar::conversions
