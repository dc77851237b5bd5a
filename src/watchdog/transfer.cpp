#include "watchdog/transfer.h"

#include "folders.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/exchange.h"
#include "numbers.h"
#include "watchdog/conversions.h"
#include "watchdog/rules.h"

#include <array>
#include <optional>

namespace stelvar::watchdog {

namespace {

constexpr Limits WordLimits{0, 65535};

// A 16-bit value as the board keeps it, low byte first.
struct WordBytes {
    qint32 lo;
    qint32 hi;
};
WordBytes splitWord(qint32 value) {
    const qint32 v = WordLimits.clamp(value);
    return {v % 256, v / 256};
}

qint32 word(qint32 lo, qint32 hi) {
    return 256 * hi + lo;
}

// One block of the read, decoded into a fresh buffer; none unless the answer came in whole
// and all four of its fields are bytes.
std::optional<std::array<qint32, 4>> readBlock(Exchange& ex, int address) {
    std::array<qint32, 4> values{0, 0, 0, 0};
    if (!readAnswerValues(ex.send(memoryReadCommand(ex.addressText(), address)), values))
        return std::nullopt;
    for (const qint32 v : values)
        if (v < 0 || v > 255)
            return std::nullopt;
    return values;
}

} // namespace

QByteArray memoryReadCommand(const QByteArray& addressText, int memoryAddress) {
    return "CR" + addressText + " F " + memoryAddressField(memoryAddress) + " 4\r";
}

bool canWriteTempTooLow(const ParameterSet& p) {
    return acceptsTempTooLow(p.TempTooLow);
}

QString refusedTemperatureText(double celsius) {
    return QStringLiteral("Freeze protection temperature %1 \u00B0C is not between -40 and 60 "
                          "\u00B0C, nothing was written to the controller")
        .arg(formatFixed(celsius, TempTooLowDecimals));
}

Outcome writeBoard(Exchange& ex, const ParameterSet& p, const QString& scriptFile) {
    // A temperature no one could type (the "no temperature" of a read, say) would cut the
    // PC's power for good: nothing goes out, not even the closing command.
    if (!canWriteTempTooLow(p))
        return Outcome::failure(errorMessage(refusedTemperatureText(p.TempTooLow)));

    const WordBytes reload = splitWord(p.Reload);
    const WordBytes reloadShort = splitWord(p.ReloadShort);
    const qint32 reloadLong = qint32(reloadLongStorage().limited(p.ReloadLong));
    const WordBytes longLow = splitWord(reloadLong % 65536);
    const WordBytes longHigh = splitWord(reloadLong / 65536);
    const WordBytes thermistor = splitWord(thermistorDigits(p.TempTooLow));
    const WordBytes chip = splitWord(chipDigits(p.TempTooLow));
    const auto average = [&](int input) {
        return qint32(averageStorage().limited(p.AnalogSet[size_t(input - 1)].Average));
    };

    bool fail = false;
    const auto send = [&](int address, qint32 b0, qint32 b1, qint32 b2, qint32 b3) {
        const QByteArray command = writeCommand(ex.addressText(), address, b0, b1, b2, b3);
        if (!ex.sendAcknowledged(command, scriptFile))
            fail = true;
    };
    send(memory::ReloadAndLongLow, reload.lo, reload.hi, longLow.lo, longLow.hi);
    send(memory::ShortAndLongHigh, reloadShort.lo, reloadShort.hi, longHigh.lo, longHigh.hi);
    send(memory::AveragesOneToFour, average(1), average(2), average(3), average(4));
    send(memory::AveragesFiveToEight, average(5), average(6), average(7), average(8));
    send(memory::AverageNine, average(9), 0, 0, 0);
    send(memory::TemperatureDigits, thermistor.lo, thermistor.hi, chip.lo, chip.hi);
    // The closing command always goes to the board, also when the writes went to a file.
    if (!ex.sendAcknowledged(closeCommand(ex.addressText())))
        fail = true;
    return ex.finish(fail, QStringLiteral("fail writing to controller"));
}

Outcome exportScript(Exchange& ex, const ParameterSet& p) {
    if (!canWriteTempTooLow(p))
        return Outcome::failure(errorMessage(refusedTemperatureText(p.TempTooLow)));
    return exportScriptFile(ex.addressText(),
                            [&](const QString& file) { return writeBoard(ex, p, file); });
}

Outcome readBoard(Exchange& ex, ParameterSet& p) {
    bool fail = false;
    const auto block = [&](int address) {
        const std::optional<std::array<qint32, 4>> b = readBlock(ex, address);
        if (!b)
            fail = true;
        return b;
    };
    if (const auto b = block(memory::AveragesOneToFour))
        for (int k = 0; k < 4; ++k)
            p.AnalogSet[size_t(k)].Average = (*b)[size_t(k)];
    if (const auto b = block(memory::AveragesFiveToEight))
        for (int k = 0; k < 4; ++k)
            p.AnalogSet[size_t(4 + k)].Average = (*b)[size_t(k)];
    if (const auto b = block(memory::AverageNine))
        p.AnalogSet[8].Average = (*b)[0];
    const auto low = block(memory::ReloadAndLongLow);
    if (low)
        p.Reload = word((*low)[0], (*low)[1]);
    const auto high = block(memory::ShortAndLongHigh);
    if (high)
        p.ReloadShort = word((*high)[0], (*high)[1]);
    // The long reload needs both of its words; it is 32 bits on the board, at most
    // 4294967295, which the set's signed field cannot hold.
    if (low && high) {
        const qint64 v = qint64(word((*high)[2], (*high)[3])) * 65536 + word((*low)[2], (*low)[3]);
        p.ReloadLong = qint32(reloadLongStorage().limited(double(v)));
    }
    // Only the thermistor's value comes back; the chip's follows from it on the next write.
    if (const auto b = block(memory::TemperatureDigits))
        p.TempTooLow = digitsToTemperature(word((*b)[0], (*b)[1]));
    return ex.finish(fail, QStringLiteral("fail reading from controller"));
}

QByteArray triggerCommand(const QByteArray& addressText, Trigger trigger) {
    const char letter = trigger == Trigger::Normal ? 'N' : trigger == Trigger::Long ? 'L' : 'S';
    return "WT" + addressText + ' ' + letter + '\r';
}

Outcome triggerWatchdog(Exchange& ex, Trigger trigger) {
    // The board's acknowledgment is awaited, but a missing one is not reported.
    ex.sendAcknowledged(triggerCommand(ex.addressText(), trigger));
    return ex.finish(false, {});
}

QByteArray boardCommand(const QByteArray& addressText, BoardCommand command) {
    switch (command) {
    case BoardCommand::StartCharging:
        return "ST" + addressText + " S\r";
    case BoardCommand::StartTickle:
        return "ST" + addressText + " T\r";
    case BoardCommand::StopCharging:
        return "ST" + addressText + " N\r";
    case BoardCommand::PowerN:
        return "PS" + addressText + " N\r";
    case BoardCommand::PowerS:
        return "PS" + addressText + " S\r";
    case BoardCommand::PowerL:
        return "PS" + addressText + " L\r";
    }
    return {};
}

Outcome sendBoardCommand(Exchange& ex, BoardCommand command) {
    ex.send(boardCommand(ex.addressText(), command));
    return ex.finish(false, {});
}

QByteArray soCommand(const ParameterSet& p, const QByteArray& addressText) {
    return outputMaskCommand("SO", addressText, p.SOStr);
}

Outcome sendSo(Exchange& ex, const ParameterSet& p) {
    ex.send(soCommand(p, ex.addressText()));
    return ex.finish(false, {});
}

} // namespace stelvar::watchdog
