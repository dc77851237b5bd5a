#pragma once
// The way back from a whole number a board keeps to the value an editor holds, for the
// conversions whose own way back is not exact (a value rounded down to a count, a reading
// scale that is not the writing one): of the values that the writing conversion turns into
// that number, the one a technician reads best. A set read from a board and written again
// so sends the very bytes the board holds.

#include <QtGlobal>
#include <functional>
#include <optional>

namespace stelvar::conversions {

// What the editor would write for a value: the board's whole number.
using Conversion = std::function<qint64(double value)>;

// Which way a conversion goes as the value grows (it may stay level for a while).
enum class Slope { Rising, Falling };

// The value for target: current when convert(current) is target; else, of the values from
// lowest to highest that convert gives target for, the one with the fewest decimals (none,
// one or two) nearest to estimate; else the first such value from lowest on. None when no
// value in the range gives target. convert must not turn back against its slope over the
// range; it sees every candidate as the editor will hold it (a float, say), so its own
// rounding is taken into account.
std::optional<double> valueGiving(qint64 target, const Conversion& convert, Slope slope,
                                  double current, std::optional<double> estimate, double lowest,
                                  double highest);

} // namespace stelvar::conversions
