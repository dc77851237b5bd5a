/*
 * Turns a ParameterSet into the board's 32-byte loop blocks and back, and runs the exchanges that
 * send and read them. loopBlock packs a loop through each field's storage, parameterWriteCommands
 * cuts every block into eight four-byte memory writes, and writeBoard sends them followed by the
 * closing command. readBoard reads each loop into its own buffer and rebuilds it with
 * loopFromBlock, whose temperatures come from temperatureFromBoard so that the next write sends
 * the same raw values. The read replaces the caller's set only when the exchange finishes ok; the
 * remaining functions hand the output, script and serial-number work to shared helpers.
 */
#include "valve/transfer.h"

#include "conversions/readback.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/exchange.h"
#include "valve/conversions.h"
#include "valve/rules.h"

#include <QList>
#include <QVector>

namespace stelvar::valve {

namespace {

// Clamping before the cast keeps a sensor code of 300 at 255 instead of letting it wrap to 44.
quint8 byteOf(qint32 value) {
    return static_cast<quint8>(qBound(0, value, 255));
}

// Low byte first: word 1234 puts 210 at `at` and 4 at `at + 1`.
void putWord(std::array<quint8, LoopBlockSize>& block, int at, qint64 word) {
    block[size_t(at)] = static_cast<quint8>(word % 256);
    block[size_t(at + 1)] = static_cast<quint8>(word / 256);
}

// The mirror of putWord: bytes 210 and 4 give 1234, and the result is always within 0..65535.
qint32 wordAt(const std::array<quint8, LoopBlockSize>& block, int at) {
    return block[size_t(at)] + 256 * block[size_t(at + 1)];
}

} // namespace

std::array<quint8, LoopBlockSize> loopBlock(const HeaterLoop& h) {
    // Every field goes out as its storage sends it: limited to what its bytes carry.
    std::array<quint8, LoopBlockSize> b{};
    // One storage, chosen by the loop's sensor type, converts all seven temperatures, so the
    // sensor decides the raw values of the whole block.
    const FieldStorage temperature = temperatureStorage(h.Sensor);
    const auto raw = [&](float t) { return temperature.sent(double(t)); };
    const auto one = [](const FieldStorage& s, qint32 v) { return quint8(s.sent(v)); };
    // The borders go out low fast, mid, slow, then high fast, mid, slow, which differs from the
    // order of the loop's fields.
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
    // Sensor has no storage of its own, so it is clamped to a byte directly.
    b[18] = byteOf(h.Sensor);
    b[19] = one(step, h.DeltaFast);
    b[20] = one(step, h.DeltaMid);
    b[21] = one(step, h.DeltaSlow);
    b[22] = one(averageStorage(), h.AVG);
    b[23] = one(deltaIntervalStorage(), h.DeltaInt);
    b[24] = one(step, h.Step);
    b[25] = h.UsePID ? 1 : 0;
    const FieldStorage gain = gainStorage();
    // The gains take two bytes each; gainStorage limits them to 0..65535.
    putWord(b, 26, gain.sent(h.KP));
    putWord(b, 28, gain.sent(h.KI));
    putWord(b, 30, gain.sent(h.KD));
    return b;
}

QList<QByteArray> parameterWriteCommands(const ParameterSet& set, const QByteArray& addressText) {
    QList<QByteArray> commands;
    // 32 loops of eight writes each make 256 commands.
    commands.reserve(ParameterSet::LoopCount * WritesPerLoop);
    for (int i = 0; i < ParameterSet::LoopCount; ++i) {
        const std::array<quint8, LoopBlockSize> b = loopBlock(set.HeatSet[size_t(i)]);
        for (int k = 0; k < WritesPerLoop; ++k) {
            const size_t at = size_t(4 * k);
            // Loop i's write k goes to 512 + 32 i + 4 k: loop 1, k = 2 writes block bytes 8..11 to
            // address 552.
            commands << writeCommand(addressText, LoopBlockBase + LoopBlockSize * i + 4 * k, b[at],
                                     b[at + 1], b[at + 2], b[at + 3]);
        }
    }
    return commands;
}

Outcome writeBoard(Exchange& ex, const ParameterSet& set, const QString& scriptFile) {
    bool fail = false;
    for (const QByteArray& command : parameterWriteCommands(set, ex.addressText())) {
        // A halt skips the remaining writes, but the closing command below is still sent.
        if (ex.halted())
            break;
        // A refused write only sets fail, so every later command is still tried.
        if (!ex.sendAcknowledged(command, scriptFile))
            fail = true;
    }
    // The closing command always goes to the board, also when the writes went to a file.
    if (!ex.sendAcknowledged(closeCommand(ex.addressText())))
        fail = true;
    return ex.finish(fail, QStringLiteral("fail writing to controller"));
}

float temperatureFromBoard(qint32 raw, int sensor, float current) {
    // The write converts the loop's float; so is every candidate converted here.
    const auto convert = [sensor](double t) {
        // The candidate is narrowed to float first because the write converts the loop's float;
        // testing a double the loop cannot hold could accept a temperature that sends another raw
        // value.
        return qint64(boardValue(double(static_cast<float>(t)), sensor));
    };
    // Every conversion of this board rises with the temperature.
    const std::optional<double> t = conversions::valueGiving(
        raw, convert, conversions::Slope::Rising, double(current),
        temperatureOfRaw(raw + 0.5, sensor), LowestTemperature, HighestTemperature);
    // The search starts at current and looks near the middle of the raw value's step (raw + 0.5);
    // when no temperature gives the raw value, the loop keeps current.
    return t ? static_cast<float>(*t) : current;
}

HeaterLoop loopFromBlock(const std::array<quint8, LoopBlockSize>& b, const HeaterLoop& base) {
    HeaterLoop h = base;
    // Sensor must be set before the temperatures, since the lambda reads h.Sensor: all seven use
    // this block's sensor type, not base's.
    h.Sensor = b[18];
    const auto temperature = [&](int at, float current) {
        return temperatureFromBoard(wordAt(b, at), h.Sensor, current);
    };
    // Passing base's value as current keeps its exact float whenever it already sends this raw
    // value.
    h.SetTemp = temperature(0, base.SetTemp);
    h.FastControlBorderLo = temperature(2, base.FastControlBorderLo);
    h.MidControlBorderLo = temperature(4, base.MidControlBorderLo);
    h.SlowControlBorderLo = temperature(6, base.SlowControlBorderLo);
    h.FastControlBorderHi = temperature(8, base.FastControlBorderHi);
    h.MidControlBorderHi = temperature(10, base.MidControlBorderHi);
    h.SlowControlBorderHi = temperature(12, base.SlowControlBorderHi);
    h.StepFast = b[14];
    h.StepMid = b[15];
    h.StepSlow = b[16];
    h.AllowHyst = b[17] != 0;
    h.DeltaFast = b[19];
    h.DeltaMid = b[20];
    h.DeltaSlow = b[21];
    h.AVG = b[22];
    h.DeltaInt = b[23];
    h.Step = b[24];
    h.UsePID = b[25] != 0;
    h.KP = wordAt(b, 26);
    h.KI = wordAt(b, 28);
    h.KD = wordAt(b, 30);
    return h;
}

Outcome readBoard(Exchange& ex, ParameterSet& set) {
    // The work goes into a copy, so a failed or halted read leaves set as it was.
    ParameterSet read = set;
    bool fail = false;
    // The loop stops at the first missing loop or at a halt.
    for (int i = 0; i < ParameterSet::LoopCount && !fail && !ex.halted(); ++i) {
        // A buffer of its own for every loop: no byte of the loop before can stand in for
        // one that did not come.
        QVector<qint32> values(LoopBlockSize, 0);
        bool allBlocks = false;
        readBlocks(ex, LoopBlockBase + LoopBlockSize * i, LoopBlockSize, values, &allBlocks);
        std::array<quint8, LoopBlockSize> block{};
        for (int k = 0; k < LoopBlockSize; ++k) {
            // A value outside a byte, such as -1 or 256, marks the loop as incomplete even when
            // readBlocks reported every block.
            if (values[k] < 0 || values[k] > 255)
                allBlocks = false;
            block[size_t(k)] = static_cast<quint8>(values[k]);
        }
        // A loop missing fails the whole read: the rest is not worth the board's time.
        if (!allBlocks)
            fail = true;
        else
            read.HeatSet[size_t(i)] = loopFromBlock(block, set.HeatSet[size_t(i)]);
    }
    // A halt counts as a failure even when every loop was read.
    const Outcome outcome =
        ex.finish(fail || ex.halted(), QStringLiteral("fail reading from controller"));
    // Only now, after a successful finish, does the caller's set take the loops.
    if (outcome.ok())
        set = read;
    return outcome;
}

Outcome exportScript(Exchange& ex, const ParameterSet& set) {
    // The script export reuses the full write, with the file the helper chose as the script.
    return exportScriptFile(ex.addressText(),
                            [&](const QString& file) { return writeBoard(ex, set, file); });
}

QByteArray soCommand(const ParameterSet& set, const QByteArray& addressText) {
    return outputMaskCommand("SO", addressText, set.SOStr);
}

Outcome sendSo(Exchange& ex, const ParameterSet& set) {
    // No answer is checked, so nothing here makes the outcome fail.
    ex.send(soCommand(set, ex.addressText()));
    return ex.finish(false, {});
}

Outcome readSerial(Exchange& ex, ValveModel& m) {
    const SerialNumberRead read = readSerialNumber(ex, m.revision);
    // Only the first five characters are kept.
    m.serialNumber = read.serial.left(5);
    return read.outcome;
}

Outcome writeSerial(Exchange& ex, const ValveModel& m) {
    return writeSerialNumber(ex, m.serialNumber, m.revision);
}

} // namespace stelvar::valve
