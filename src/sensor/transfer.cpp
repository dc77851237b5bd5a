#include "sensor/transfer.h"

#include "folders.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "numbers.h"

#include <QVector>
#include <array>

namespace stelvar::sensor {
namespace {

// The six blocks of an entry in write order: the field, what the board keeps of it and the
// first channel (0-based).
struct TableBlock {
    qint32 AnalogChannel::*field;
    FieldStorage (*storage)();
    int firstChannel;
};
const std::array<TableBlock, BlocksPerEntry> TableBlocks{{
    {&AnalogChannel::SF, sfStorage, 0},
    {&AnalogChannel::SF, sfStorage, 4},
    {&AnalogChannel::Range, rangeStorage, 0},
    {&AnalogChannel::Range, rangeStorage, 4},
    {&AnalogChannel::Average, averageStorage, 0},
    {&AnalogChannel::Average, averageStorage, 4},
}};

QByteArray tableWriteCommand(const ParameterSet& set, const QByteArray& addressText, int k, int b) {
    const TableBlock& block = TableBlocks[size_t(b)];
    const Entry& entry = set.AnalogSet[size_t(k)];
    // Only bytes go to the board: a longer or negative field would not parse there.
    const FieldStorage storage = block.storage();
    const auto byte = [&](int i) {
        return qint32(storage.sent(entry[size_t(block.firstChannel + i)].*block.field));
    };
    return writeCommand(addressText, blockAddress(k, b), byte(0), byte(1), byte(2), byte(3));
}

} // namespace

QList<QByteArray> tableWriteCommands(const ParameterSet& set, const QByteArray& addressText) {
    QList<QByteArray> commands;
    commands.reserve(TableWrites);
    for (int k = 0; k < EntryCount; ++k)
        for (int b = 0; b < BlocksPerEntry; ++b)
            commands << tableWriteCommand(set, addressText, k, b);
    return commands;
}

Outcome writeBoard(Exchange& ex, const ParameterSet& set, const QString& scriptFile) {
    bool fail = false;
    for (int k = 0; k < EntryCount && !ex.halted(); ++k)
        for (int b = 0; b < BlocksPerEntry; ++b)
            if (!ex.sendAcknowledged(tableWriteCommand(set, ex.addressText(), k, b), scriptFile))
                fail = true;
    // The closing command always goes to the board, also when the writes went to a file.
    if (!ex.sendAcknowledged(closeCommand(ex.addressText())))
        fail = true;
    return ex.finish(fail, QStringLiteral("writing to controller failed"));
}

Outcome readBoard(Exchange& ex, ParameterSet& set) {
    constexpr int EntryTableBytes = 4 * BlocksPerEntry;
    ParameterSet read = set;
    bool fail = false;
    for (int k = 0; k < EntryCount && !fail && !ex.halted(); ++k) {
        // A buffer of its own for every entry: no byte of the entry before can stand in for
        // one that did not come.
        QVector<qint32> values(EntryTableBytes, 0);
        bool allBlocks = false;
        readBlocks(ex, blockAddress(k, 0), EntryTableBytes, values, &allBlocks);
        // Three digits can say more than a byte holds: such an answer is no byte.
        for (const qint32 v : values)
            if (v < 0 || v > 255)
                allBlocks = false;
        // An entry missing fails the whole read: the rest is not worth the board's time.
        if (!allBlocks) {
            fail = true;
            continue;
        }
        Entry& entry = read.AnalogSet[size_t(k)];
        for (int b = 0; b < BlocksPerEntry; ++b) {
            const TableBlock& block = TableBlocks[size_t(b)];
            for (int i = 0; i < 4; ++i)
                entry[size_t(block.firstChannel + i)].*block.field = values[4 * b + i];
        }
    }
    const Outcome outcome =
        ex.finish(fail || ex.halted(), QStringLiteral("fail reading from controller"));
    if (outcome.ok())
        set = read;
    return outcome;
}

Outcome exportScript(Exchange& ex, const ParameterSet& set) {
    // An export starts afresh: a script error of an earlier one would halt this one at once.
    ex.beginJob();
    return exportScriptFile(ex.addressText(),
                            [&](const QString& file) { return writeBoard(ex, set, file); });
}

QByteArray soCommand(const ParameterSet& set, const QByteArray& addressText) {
    return outputMaskCommand("SO", addressText, set.SOStr);
}

Outcome sendSo(Exchange& ex, const ParameterSet& set) {
    ex.send(soCommand(set, ex.addressText()));
    return ex.finish(false, {});
}

SerialNumberRead readBoardSerial(Exchange& ex) {
    char noRevision = '\0'; // the profile says the board has none; nothing is stored here
    return readSerialNumber(ex, noRevision);
}

Outcome writeBoardSerial(Exchange& ex, const QByteArray& serial) {
    return writeSerialNumber(ex, serial, '\0');
}

} // namespace stelvar::sensor
