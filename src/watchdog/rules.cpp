/*
 * Maps the watchdog model to the texts of the editor's edits and back, settles a set read from the
 * board, and supplies output captions, the SO label, window captions and the revision list.
 * takeValues compares each edit with what shownValues gives for the current model and takes only
 * the edits that differ. settleAfterRead runs board values through the same field storages.
 * takeValues, settleAfterRead and takeOutputs each clear holdsDefaults.
 */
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
    // Comparing against the model as it stands lets untyped fields keep their exact value; a
    // temperature of 12.34 shows as 12.3 and stays 12.34 unless retyped.
    const ShownValues before = shownValues(m);
    Message refused;
    // An edit typed over is taken by its storage; one left as it shows the model is not.
    const auto take = [&](const QString& text, const QString& was, const FieldStorage& storage,
                          const QString& name, auto store) {
        if (text == was)
            return;
        const FieldEntry e = takeEntry(storage, text, name, QLatin1String(WrongInputText));
        if (e.taken())
            store(*e.value);
        else if (refused.isEmpty())
            refused = e.refusal;
    };
    for (int k = 0; k < ParameterSet::InputCount; ++k)
        take(shown.averages[size_t(k)], before.averages[size_t(k)], averageStorage(),
             QLatin1String(caption::Averages),
             [&m, k](double v) { m.set.AnalogSet[size_t(k)].Average = qint32(v); });
    take(shown.reload, before.reload, reloadStorage(), QLatin1String(ReloadRows[0].caption),
         [&m](double v) { m.set.Reload = qint32(v); });
    // ReloadRows is in window order (normal, short, long), so the long reload's caption is at
    // index 2.
    take(shown.reloadLong, before.reloadLong, reloadLongStorage(),
         QLatin1String(ReloadRows[2].caption), [&m](double v) { m.set.ReloadLong = qint32(v); });
    take(shown.reloadShort, before.reloadShort, reloadStorage(),
         QLatin1String(ReloadRows[1].caption), [&m](double v) { m.set.ReloadShort = qint32(v); });
    take(shown.tempTooLow, before.tempTooLow, tempTooLowStorage(),
         QLatin1String(caption::PowerIfAbove), [&m](double v) { m.set.TempTooLow = v; });
    // The serial number is taken even when a field was refused, and the window's copy and the
    // set's copy are kept equal.
    m.serialNumber = paddedSerialNumber(toBytes(shown.serialNumber));
    m.set.SN = m.serialNumber;
    if (!refused.isEmpty())
        return Outcome::failure(refused);
    return Outcome::success();
}

void settleAfterRead(WatchdogModel& m) {
    m.holdsDefaults = false;
    const FieldStorage average = averageStorage(), reload = reloadStorage();
    for (AnalogInput& a : m.set.AnalogSet)
        a.Average = qint32(average.limited(a.Average));
    m.set.Reload = qint32(reload.limited(m.set.Reload));
    m.set.ReloadShort = qint32(reload.limited(m.set.ReloadShort));
    m.set.ReloadLong = qint32(reloadLongStorage().limited(m.set.ReloadLong));
    // A temperature comes back as its edit shows it, where the edit would take it.
    const FieldStorage temperature = tempTooLowStorage();
    // No name or refusal text is needed because only the value is used; 12.34 becomes 12.3, and a
    // refused value leaves TempTooLow untouched.
    const FieldEntry shown =
        takeEntry(temperature, formatFixed(m.set.TempTooLow, TempTooLowDecimals), {}, {});
    if (shown.taken())
        m.set.TempTooLow = *shown.value;
    m.serialNumber = paddedSerialNumber(m.serialNumber);
    m.set.SN = m.serialNumber;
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
    // Outputs outside 1-8 are clamped, so 0 gives output 1's caption and 9 gives output 8's.
    return QLatin1String(Captions[qBound(1, output, ParameterSet::OutputCount) - 1]);
}

void takeOutputs(WatchdogModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes) {
    m.set.SOStr = boxes;
    m.holdsDefaults = false;
}

QString soLabelText(const ParameterSet& p, const QByteArray& addressText) {
    // chopped(1) drops the SO command's trailing carriage return.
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
    // A letter outside A-H, such as '\0', gives -1.
    return int(revisionItems().indexOf(QString(QLatin1Char(revision))));
}

char revisionAfterActivation(char revision, const QByteArray& serialNumber) {
    if (revision != '\0')
        return revision;
    // The result is 'A' only when the serial number parses as a whole number, so "-----" gives
    // 'B'.
    return parseInteger(fromBytes(serialNumber)) ? 'A' : 'B';
}

} // namespace stelvar::watchdog
