#include "watchdog/rules.h"

#include "bytes.h"
#include "link/boardmemory.h"

#include <optional>

namespace stelvar::watchdog {

ShownValues shownValues(const WatchdogModel& m) {
    ShownValues s;
    for (int k = 0; k < ParameterSet::InputCount; ++k)
        s.averages[size_t(k)] = QString::number(m.set.AnalogSet[size_t(k)].Average);
    s.reload = QString::number(m.set.Reload);
    s.reloadLong = QString::number(m.set.ReloadLong);
    s.reloadShort = QString::number(m.set.ReloadShort);
    s.tempTooLow = formatFixed(m.set.TempTooLow, TempTooLowDecimals);
    s.serialNumber = fromBytes(m.serialNumber);
    return s;
}

Outcome takeValues(WatchdogModel& m, const ShownValues& shown) {
    m.holdsDefaults = false;
    const Outcome wrongInput = Outcome::failure(errorMessage(QLatin1String(WrongInputText)));
    for (int k = 0; k < ParameterSet::InputCount; ++k) {
        const std::optional<qint32> n = parseInteger(shown.averages[size_t(k)]);
        if (!n)
            return wrongInput;
        m.set.AnalogSet[size_t(k)].Average = AverageLimits.clamp(*n);
    }
    const auto takeReload = [&](const QString& text, const Limits& limits, qint32& field) {
        const std::optional<qint32> n = parseInteger(text);
        if (n)
            field = limits.clamp(*n);
        return n.has_value();
    };
    if (!takeReload(shown.reload, ReloadLimits, m.set.Reload) ||
        !takeReload(shown.reloadLong, ReloadLongLimits, m.set.ReloadLong) ||
        !takeReload(shown.reloadShort, ReloadLimits, m.set.ReloadShort))
        return wrongInput;
    const std::optional<double> celsius = parseNumber(shown.tempTooLow);
    if (!celsius)
        return wrongInput;
    if (acceptsTempTooLow(*celsius))
        m.set.TempTooLow = *celsius;
    m.serialNumber = paddedSerialNumber(toBytes(shown.serialNumber));
    m.set.SN = m.serialNumber;
    return Outcome::success();
}

void settleAfterRead(WatchdogModel& m) {
    // What the edits show always reads back as numbers.
    takeValues(m, shownValues(m));
}

QString outputCaption(int output) {
    static const char* const Captions[ParameterSet::OutputCount] = {
        "Output 1 (Modem)",
        "Output 2 (Fan/LCD)",
        "Output 3",
        "Output 4",
        "Output 5",
        "Output 6 Charge",
        "Output 7 Charge Hi/Lo",
        "Output 8 Shut Down PC",
    };
    return QLatin1String(Captions[qBound(1, output, ParameterSet::OutputCount) - 1]);
}

void takeOutputs(WatchdogModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes) {
    m.set.SOStr = boxes;
    m.holdsDefaults = false;
}

QString soLabelText(const ParameterSet& p, const QByteArray& addressText) {
    return fromBytes(soCommand(p, addressText).chopped(1));
}

QString windowCaption(const QByteArray& addressText) {
    return QStringLiteral("Watchdog Interface Adress: ") + fromBytes(addressText);
}

QString captionWithRevision(const QString& caption, char revision) {
    return caption + QLatin1Char(' ') + QLatin1Char(revision);
}

const QStringList& revisionItems() {
    static const QStringList items{"A", "B", "C", "D", "E", "F", "G", "H"};
    return items;
}

int revisionIndex(char revision) {
    return int(revisionItems().indexOf(QString(QLatin1Char(revision))));
}

char revisionAfterActivation(char revision, const QByteArray& serialNumber) {
    if (revision != '\0')
        return revision;
    return parseInteger(fromBytes(serialNumber)) ? 'A' : 'B';
}

} // namespace stelvar::watchdog
