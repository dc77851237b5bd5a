#include "valve/transfer.h"

#include "folders.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "valve/conversions.h"

#include <QList>

namespace stelvar::valve {

namespace {

quint8 byteOf(qint32 value) {
    return static_cast<quint8>(qBound(0, value, 255));
}

void putWord(std::array<quint8, LoopBlockSize>& block, int at, qint64 word) {
    block[size_t(at)] = static_cast<quint8>(word % 256);
    block[size_t(at + 1)] = static_cast<quint8>(word / 256);
}

} // namespace

std::array<quint8, LoopBlockSize> loopBlock(const HeaterLoop& h) {
    // Every field goes out as its storage sends it: limited to what its bytes carry.
    std::array<quint8, LoopBlockSize> b{};
    const FieldStorage temperature = temperatureStorage(h.Sensor);
    const auto raw = [&](float t) { return temperature.sent(double(t)); };
    const auto one = [](const FieldStorage& s, qint32 v) { return quint8(s.sent(v)); };
    putWord(b, 0, raw(h.SetTemp));
    putWord(b, 2, raw(h.FastControlBorderLo));
    putWord(b, 4, raw(h.MidControlBorderLo));
    putWord(b, 6, raw(h.SlowControlBorderLo));
    putWord(b, 8, raw(h.FastControlBorderHi));
    putWord(b, 10, raw(h.MidControlBorderHi));
    putWord(b, 12, raw(h.SlowControlBorderHi));
    const FieldStorage step = stepStorage();
    b[14] = one(step, h.StepFast);
    b[15] = one(step, h.StepMid);
    b[16] = one(step, h.StepSlow);
    b[17] = h.AllowHyst ? 1 : 0;
    b[18] = byteOf(h.Sensor);
    b[19] = one(step, h.DeltaFast);
    b[20] = one(step, h.DeltaMid);
    b[21] = one(step, h.DeltaSlow);
    b[22] = one(averageStorage(), h.AVG);
    b[23] = one(deltaIntervalStorage(), h.DeltaInt);
    b[24] = one(step, h.Step);
    b[25] = h.UsePID ? 1 : 0;
    const FieldStorage gain = gainStorage();
    putWord(b, 26, gain.sent(h.KP));
    putWord(b, 28, gain.sent(h.KI));
    putWord(b, 30, gain.sent(h.KD));
    return b;
}

QList<QByteArray> parameterWriteCommands(const ParameterSet& set, const QByteArray& addressText) {
    QList<QByteArray> commands;
    commands.reserve(ParameterSet::LoopCount * WritesPerLoop);
    for (int i = 0; i < ParameterSet::LoopCount; ++i) {
        const std::array<quint8, LoopBlockSize> b = loopBlock(set.HeatSet[size_t(i)]);
        for (int k = 0; k < WritesPerLoop; ++k) {
            const size_t at = size_t(4 * k);
            commands << writeCommand(addressText, LoopBlockBase + LoopBlockSize * i + 4 * k, b[at],
                                     b[at + 1], b[at + 2], b[at + 3]);
        }
    }
    return commands;
}

Outcome writeBoard(Exchange& ex, const ParameterSet& set, const QString& scriptFile) {
    bool fail = false;
    for (const QByteArray& command : parameterWriteCommands(set, ex.addressText())) {
        if (ex.halted())
            break;
        if (!ex.sendAcknowledged(command, scriptFile))
            fail = true;
    }
    // The closing command always goes to the board, also when the writes went to a file.
    if (!ex.sendAcknowledged(closeCommand(ex.addressText())))
        fail = true;
    return ex.finish(fail, QStringLiteral("fail writing to controller"));
}

Outcome exportScript(Exchange& ex, const ParameterSet& set) {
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

Outcome readSerial(Exchange& ex, ValveModel& m) {
    const SerialNumberRead read = readSerialNumber(ex, m.revision);
    m.serialNumber = read.serial.left(5);
    return read.outcome;
}

Outcome writeSerial(Exchange& ex, const ValveModel& m) {
    return writeSerialNumber(ex, m.serialNumber, m.revision);
}

} // namespace stelvar::valve
