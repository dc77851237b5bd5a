/*
 * Implements the FieldStorage rules: how a typed or loaded number is checked against a field's
 * range and bytes, turned into the raw value a write sends, and mapped to the number the editor
 * keeps. takeEntry is the path of an edit: parse, add the shift, snap to the decimals, check with
 * takes, then store held. followedAt and edgeOfRange derive ranges from the same storage.
 */
#include "fieldstorage.h"

#include "link/encodings.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace stelvar {
namespace {

// A number on the grid of the given decimals, as the edit would show it and read it back.
double onDecimals(double value, int decimals) {
    // Goes through text so the result is exactly the number a field with these decimals would
    // show, e.g. 1.237 with 2 decimals becomes 1.24.
    return QString::number(value, 'f', decimals).toDouble();
}

QString numberText(double value, int decimals) {
    return decimals == 0 ? QString::number(qint64(value)) : formatFixed(value, decimals);
}

} // namespace

qint64 FieldStorage::rawLimit() const {
    // 1 byte gives 255 and 2 give 65535; anything from 4 up is capped at 32 bits.
    return bytes >= 4 ? Q_INT64_C(4294967295) : (Q_INT64_C(1) << (8 * bytes)) - 1;
}

std::optional<qint64> FieldStorage::raw(double value) const {
    if (!std::isfinite(value))
        return std::nullopt;
    if (toRaw)
        return toRaw(value);
    // Past about 2^53 a double no longer holds every whole number; llround then rounds halves away
    // from zero, 2.5 giving 3.
    if (std::fabs(value) > 9e15)
        return std::nullopt;
    return qint64(std::llround(value));
}

bool FieldStorage::takes(double value) const {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= low && value <= high))
        return false;
    const std::optional<qint64> r = raw(value);
    return r && *r >= 0 && *r <= rawLimit();
}

double FieldStorage::held(double value) const {
    const auto kept = [this](double v) { return single ? double(float(v)) : v; };
    if (fromRaw) {
        const std::optional<qint64> r = raw(value);
        const std::optional<double> back = r ? fromRaw(*r) : std::nullopt;
        // The way back counts only if, after the Single rounding, it still gives the same raw
        // value; otherwise the number itself is kept, so the editor never holds a number that
        // would write another raw value.
        if (back && std::isfinite(*back) && raw(kept(*back)) == r)
            return kept(*back);
        return kept(value);
    }
    if (decimals == 0 && !toRaw)
        return double(raw(value).value_or(0));
    return kept(onDecimals(value, decimals));
}

qint64 FieldStorage::sent(double value) const {
    return qBound(Q_INT64_C(0), raw(value).value_or(0), rawLimit());
}

QString FieldStorage::rangeText(double shift) const {
    return numberText(low - shift, decimals) + QStringLiteral(" to ") +
           numberText(high - shift, decimals);
}

FieldStorage wholeNumber(int bytes, qint64 low, qint64 high) {
    FieldStorage s;
    s.bytes = bytes;
    s.low = double(low);
    s.high = double(high);
    return s;
}

FieldStorage gainInThousandths() {
    FieldStorage s;
    s.bytes = 2;
    s.low = 0;
    s.high = 65.535;
    s.decimals = 3;
    s.single = true;
    s.toRaw = [](double gain) { return std::optional<qint64>(gainToThousandths(float(gain))); };
    s.fromRaw = [](qint64 thousandths) {
        return std::optional<double>(thousandthsToGain(qint32(thousandths)));
    };
    return s;
}

FieldEntry takeEntry(const FieldStorage& storage, const QString& text, const QString& name,
                     const QString& wrongInput, double shift) {
    const FieldEntry refused{std::nullopt,
                             errorMessage(wrongInput + QLatin1Char('\n') + name +
                                          QStringLiteral(": ") + storage.rangeText(shift))};
    std::optional<double> typed;
    if (storage.decimals == 0) {
        if (const std::optional<qint32> n = parseInteger(text))
            typed = double(*n);
    } else {
        typed = parseNumber(text);
    }
    if (!typed)
        return refused;
    double value = shift + *typed;
    // Without a way back from the board the number counts as the field shows it.
    if (storage.decimals > 0 && !storage.fromRaw)
        value = onDecimals(value, storage.decimals);
    // The snap comes before the range check: with two decimals and high 4.00, a typed 4.004
    // becomes 4.00 and is taken.
    if (!storage.takes(value))
        return refused;
    return {storage.held(value), {}};
}

FieldStorage followedAt(FieldStorage storage, const QList<double>& distances) {
    double low = storage.low, high = storage.high;
    for (const double d : distances) {
        low = std::max(low, storage.low - d);
        high = std::min(high, storage.high - d);
    }
    const double scale = std::pow(10.0, storage.decimals);
    // Example: low 0, high 100, distances -5 and 10 leave 5 to 90. The 1e-6 stops a bound a hair
    // off its grid point from moving a whole step.
    storage.low = std::ceil(low * scale - 1e-6) / scale;
    storage.high = std::floor(high * scale + 1e-6) / scale;
    return storage;
}

double edgeOfRange(const std::function<bool(double)>& takes, double inside, double outside,
                   int decimals) {
    const double scale = std::pow(10.0, decimals);
    qint64 in = qint64(std::llround(inside * scale));
    qint64 out = qint64(std::llround(outside * scale));
    // Works in whole grid steps and stops when in and out are neighbours; inside may lie above or
    // below outside. It relies on takes being true at inside and turning false once on the way.
    while (out - in > 1 || in - out > 1) {
        const qint64 middle = in + (out - in) / 2;
        if (takes(double(middle) / scale))
            in = middle;
        else
            out = middle;
    }
    return double(in) / scale;
}

} // namespace stelvar
