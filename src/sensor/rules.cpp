/*
 * Holds the SensorInterface editor's input and display rules: wrapping selector steps, the range
 * list checks, turning typed text into channel fields and serial numbers, and the caption and grid
 * texts. takeEdits is the main path. It writes every field and the serial number into the model
 * and keeps only the first refusal, so one bad number does not block the other edits.
 */
#include "sensor/rules.h"

#include "bytes.h"
#include "catalog.h"
#include "link/boardmemory.h"

namespace stelvar::sensor {

qint32 steppedWrapping(Limits limits, qint32 position, int step) {
    // The span is computed in 64 bits so a full-range Limits cannot overflow.
    const qint64 span = qint64(limits.high) - limits.low + 1;
    const qint64 offset = (qint64(limits.clamp(position)) - limits.low + step) % span;
    // C++ % can be negative: channel 1 with step -1 gives (0 - 1) % 8 = -1, so -1 + 8 = 7 and 1 +
    // 7 = 8. Entry 15 with step +1 gives 16 % 16 = 0.
    return qint32(limits.low + (offset < 0 ? offset + span : offset));
}

qint32 startingEntry(qint32 address, qint32 shownEntry) {
    // Address 3 shows entry 3; address 200 keeps the shown entry.
    return EntryLimits.contains(address) ? address : shownEntry;
}

const std::array<const char*, RangeCount> RangeTexts{
    "0 +/- 20 mV  0 - 20 mV in Unipolar Mode",  "1 +/- 40 mV  0 - 40 mV in Unipolar Mode",
    "2 +/- 80 mV  0 - 80 mV in Unipolar Mode",  "3 +/- 160 mV 0 - 160 mV in Unipolar Mode",
    "4 +/- 320 mV 0 - 320 mV in Unipolar Mode", "5 +/- 640 mV 0 - 640 mV in Unipolar Mode",
    "6 +/- 1.28 V 0 - 1.28 V in Unipolar Mode", "7 +/- 2.56 V 0 - 2.56 V in Unipolar Mode",
};

int rangeListIndex(qint32 range) {
    return range >= 0 && range < RangeCount ? range : -1;
}

void takeName(AnalogChannel& channel, const QString& text) {
    // The text is cut to 25 characters before the 8-bit conversion.
    channel.Name = toBytes(text.left(AnalogChannel::NameCapacity));
}

void takeRange(AnalogChannel& channel, int listIndex) {
    // -1 or any other out-of-list index leaves Range unchanged.
    if (listIndex >= 0 && listIndex < RangeCount)
        channel.Range = listIndex;
}

QByteArray serialOfField(const QString& text) {
    return paddedSerialNumber(toBytes(text));
}

Outcome takeEdits(SensorModel& model, const ChannelEdits& edits) {
    AnalogChannel& channel = model.currentChannel();
    // Every field is taken on its own: a bad number does not cost the other edits.
    Message refused;
    const auto number = [&refused](const QString& text, qint32& field, const FieldStorage& storage,
                                   const char* name) {
        // An unchanged text is not parsed, so a field showing an odd stored value is never
        // refused.
        if (text == QString::number(field))
            return;
        const FieldEntry e =
            takeEntry(storage, text, QLatin1String(name), QLatin1String(WrongInputText));
        if (e.taken())
            field = qint32(*e.value);
        else if (refused.isEmpty())
            refused = e.refusal;
    };
    number(edits.sf, channel.SF, sfStorage(), "SF Value");
    number(edits.average, channel.Average, averageStorage(), "Averages");
    takeName(channel, edits.name);
    if (edits.serial != QLatin1String(UnreadSerialNumber))
        model.set.SN = model.boardSerial = serialOfField(edits.serial);
    // This is cleared even when no field changed.
    model.holdsDefaults = false;
    takeRange(channel, edits.rangeListIndex);
    if (!refused.isEmpty())
        return Outcome::failure(refused);
    return Outcome::success();
}

QString windowCaption(const QByteArray& addressText) {
    return QStringLiteral("Sensor Interface Adress: ") + fromBytes(addressText);
}

QString entryCaption(qint32 entry) {
    // The entry is clamped to 0-15 before indexing the catalog lines.
    return QStringLiteral("for ") + fromBytes(catalogLines().at(EntryLimits.clamp(entry)));
}

QString outputCaption(int output) {
    return QStringLiteral("Output ") + QString::number(output);
}

QString gridCell(const Entry& entry, int row, int column) {
    static const char* const Header[GridColumns] = {"", "Name", "Range", "SF", "Average"};
    // Out-of-grid cells, including negative ones, are empty.
    if (row < 0 || row >= GridRows || column < 0 || column >= GridColumns)
        return {};
    if (row == 0)
        return QLatin1String(Header[column]);
    const AnalogChannel& a = entry[size_t(row - 1)];
    switch (column) {
    case 0:
        // Column 0 is the channel number, equal to the row.
        return QString::number(row);
    case 1:
        return fromBytes(a.Name);
    case 2:
        return QString::number(a.Range);
    case 3:
        return QString::number(a.SF);
    // Only column 4 reaches here after the bounds check.
    default:
        return QString::number(a.Average);
    }
}

} // namespace stelvar::sensor
