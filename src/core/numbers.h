#pragma once
// Numbers as the edit fields and grids show and take them: a fixed number of decimals and
// the decimal separator of the user's locale, no group separators.

#include <QString>
#include <optional>

namespace stelvar {

// The range a board accepts for a whole-number field.
struct Limits {
    qint32 low;
    qint32 high;
    constexpr bool contains(qint64 v) const { return v >= low && v <= high; }
    constexpr qint32 clamp(qint64 v) const { return v < low ? low : v > high ? high : qint32(v); }
};

// Fixed-point text with the given number of decimals (2000.00, German 2000,00).
QString formatFixed(double value, int decimals);
// A decimal number written with the locale's decimal separator; surrounding blanks allowed,
// group separators and non-finite values not. None for unreadable text.
std::optional<double> parseNumber(const QString& text);
// A whole number; surrounding blanks allowed. None for unreadable text.
std::optional<qint32> parseInteger(const QString& text);

} // namespace stelvar
