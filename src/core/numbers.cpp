/*
 * Converts numbers to and from field text: both directions work with '.' through QString::number
 * and the C locale, and swap in the user's decimal point only at the edge.
 */
#include "numbers.h"

#include <QLocale>
#include <cmath>

namespace stelvar {

QString formatFixed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

std::optional<double> parseNumber(const QString& text) {
    QString t = text.trimmed();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) {
        // Under a comma locale a '.' is refused outright, so "1.234" gives none rather than being
        // read as one point two three four.
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(point, QLatin1String("."));
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    // A non-finite result, such as from "inf", gives none like unreadable text.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint32> parseInteger(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace stelvar
