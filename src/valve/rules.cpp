#include "valve/rules.h"

#include "bytes.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "valve/conversions.h"

#include <cmath>

namespace stelvar::valve {

namespace {

std::optional<float> sensibleTemperature(double value) {
    // parseNumber refuses non-finite text already; a sum with a delta may still overflow.
    if (!std::isfinite(value) || value < LowestTemperature || value > HighestTemperature)
        return std::nullopt;
    return static_cast<float>(value);
}

qint32 HeaterLoop::*gainField(Gain gain) {
    switch (gain) {
    case Gain::KP:
        return &HeaterLoop::KP;
    case Gain::KI:
        return &HeaterLoop::KI;
    case Gain::KD:
        break;
    }
    return &HeaterLoop::KD;
}

} // namespace

std::optional<float> temperatureEntry(const QString& text) {
    const std::optional<double> v = parseNumber(text);
    if (!v)
        return std::nullopt;
    return sensibleTemperature(*v);
}

std::optional<float> borderFromDeltaEntry(const QString& text, float setTemp) {
    const std::optional<double> delta = parseNumber(text);
    if (!delta)
        return std::nullopt;
    return sensibleTemperature(double(setTemp) + *delta);
}

float deltaOfBorder(float border, float setTemp) {
    return border - setTemp;
}

float HeaterLoop::*rowField(Row row) {
    switch (row) {
    case Row::SetTemp:
        return &HeaterLoop::SetTemp;
    case Row::FastLo:
        return &HeaterLoop::FastControlBorderLo;
    case Row::FastHi:
        return &HeaterLoop::FastControlBorderHi;
    case Row::MidLo:
        return &HeaterLoop::MidControlBorderLo;
    case Row::MidHi:
        return &HeaterLoop::MidControlBorderHi;
    case Row::SlowLo:
        return &HeaterLoop::SlowControlBorderLo;
    case Row::SlowHi:
        break;
    }
    return &HeaterLoop::SlowControlBorderHi;
}

LoopEntries loopEntries(const ValveModel& m) {
    const HeaterLoop& h = m.currentLoop();
    const auto number = [](qint32 v) { return QString::number(v); };
    LoopEntries e;
    e.setTemp = formatFixed(h.SetTemp, 2);
    for (int k = 0; k < BorderRowCount; ++k) {
        const float border = h.*rowField(borderRow(k));
        e.absolute[size_t(k)] = formatFixed(border, 2);
        e.delta[size_t(k)] = formatFixed(deltaOfBorder(border, h.SetTemp), 2);
    }
    e.stepFast = number(h.StepFast);
    e.stepMid = number(h.StepMid);
    e.stepSlow = number(h.StepSlow);
    e.step = number(h.Step);
    e.deltaFast = number(h.DeltaFast);
    e.deltaMid = number(h.DeltaMid);
    e.deltaSlow = number(h.DeltaSlow);
    e.deltaInterval = number(h.DeltaInt);
    e.average = number(h.AVG);
    e.kp = number(h.KP);
    e.ki = number(h.KI);
    e.kd = number(h.KD);
    e.serialNumber = fromBytes(m.serialNumber);
    return e;
}

Outcome takeLoopEntries(ValveModel& m, const LoopEntries& e) {
    m.holdsDefaults = false;
    HeaterLoop& h = m.currentLoop();
    const Outcome wrong = Outcome::failure(wrongInputMessage());

    const std::optional<float> setTemp = temperatureEntry(e.setTemp);
    if (!setTemp)
        return wrong;
    h.SetTemp = *setTemp;

    const std::optional<qint32> average = parseInteger(e.average);
    if (!average)
        return wrong;
    if (AverageLimits.contains(*average))
        h.AVG = *average;

    for (int k = 0; k < BorderRowCount; ++k) {
        const std::optional<float> border =
            m.set.Delta ? borderFromDeltaEntry(e.delta[size_t(k)], h.SetTemp)
                        : temperatureEntry(e.absolute[size_t(k)]);
        if (!border)
            return wrong;
        h.*rowField(borderRow(k)) = *border;
    }

    const struct {
        const QString& text;
        qint32 HeaterLoop::*field;
        Limits limits;
    } integers[] = {
        {e.stepFast, &HeaterLoop::StepFast, StepLimits},
        {e.stepMid, &HeaterLoop::StepMid, StepLimits},
        {e.stepSlow, &HeaterLoop::StepSlow, StepLimits},
        {e.step, &HeaterLoop::Step, StepLimits},
        {e.deltaFast, &HeaterLoop::DeltaFast, DeltaLimits},
        {e.deltaMid, &HeaterLoop::DeltaMid, DeltaLimits},
        {e.deltaSlow, &HeaterLoop::DeltaSlow, DeltaLimits},
        {e.deltaInterval, &HeaterLoop::DeltaInt, DeltaIntervalLimits},
        {e.kp, &HeaterLoop::KP, GainLimits},
        {e.ki, &HeaterLoop::KI, GainLimits},
        {e.kd, &HeaterLoop::KD, GainLimits},
    };
    for (const auto& i : integers) {
        const std::optional<qint32> n = parseInteger(i.text);
        if (!n)
            return wrong;
        h.*i.field = i.limits.clamp(*n);
    }

    const QByteArray serial = paddedSerialNumber(toBytes(e.serialNumber));
    m.set.SN = serial;
    m.serialNumber = serial;
    return Outcome::success();
}

bool takeGainAtKey(ValveModel& m, Gain gain, const QString& text) {
    const std::optional<qint32> n = parseInteger(text);
    if (!n)
        return false;
    m.currentLoop().*gainField(gain) = GainLimits.clamp(*n);
    m.holdsDefaults = false;
    return true;
}

void takeOutputBoxes(ValveModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes) {
    for (size_t i = 0; i < OutputBoxes.size(); ++i)
        m.set.SOStr[size_t(OutputBoxes[i].output - 1)] = boxes[i];
    m.holdsDefaults = false;
}

QString windowCaption(int address) {
    QString caption = QStringLiteral("ValveHeater Adress: ") + fromBytes(addressText(address));
    if (address == 30)
        caption += QStringLiteral(" Clima Control");
    else if (address == 31)
        caption += QStringLiteral(" Pump Control");
    return caption;
}

QString captionWithRevision(const QString& caption, char revision) {
    return caption + QLatin1Char(' ') + QLatin1Char(revision);
}

int startingLoop(int address) {
    return qBound(0, (address - 16) * 2, MaxLoop);
}

int steppedLoop(int loop, int step) {
    const int count = ParameterSet::LoopCount;
    return ((loop + step) % count + count) % count;
}

void beginActivation(ValveModel& m, int address, bool fresh) {
    if (fresh)
        m.setDefaults();
    m.heater = startingLoop(address);
}

char revisionAfterRead(char revision, const QByteArray& serialNumber) {
    if (revision != '\0')
        return revision;
    return parseInteger(fromBytes(serialNumber)) ? 'B' : 'C';
}

QStringList revisionItems() {
    QStringList items;
    for (char c = 'A'; c <= 'K'; ++c)
        items << QString(QLatin1Char(c));
    return items;
}

int revisionIndex(char revision) {
    return revision >= 'A' && revision <= 'K' ? revision - 'A' : -1;
}

LoopView loopView(int loop) {
    if (loop == 28)
        return LoopView::Clima;
    if (loop == 30 || loop == 31)
        return LoopView::Pump;
    return LoopView::Normal;
}

QString rowCaption(Row row, int loop) {
    const LoopView view = loopView(loop);
    switch (row) {
    case Row::SetTemp:
        return view == LoopView::Pump ? QStringLiteral("Fan on Temp") : QStringLiteral("SetTemp");
    case Row::FastLo:
        if (view == LoopView::Clima)
            return QStringLiteral("Compressor off Temp");
        if (view == LoopView::Pump)
            return QStringLiteral("Fan off Temp");
        return QStringLiteral("FastControlBorderLo");
    case Row::FastHi:
        return view == LoopView::Clima ? QStringLiteral("Mode Cooling Temp")
                                       : QStringLiteral("FastControlBorderHi");
    case Row::MidLo:
        return view == LoopView::Clima ? QStringLiteral("Mode Heating Temp")
                                       : QStringLiteral("MidControlBorderLo");
    case Row::MidHi:
        return QStringLiteral("MidControlBorderHi");
    case Row::SlowLo:
        return QStringLiteral("SlowControlBorderLo");
    case Row::SlowHi:
        break;
    }
    return QStringLiteral("SlowControlBorderHi");
}

ShownRows shownRows(int loop) {
    switch (loopView(loop)) {
    case LoopView::Clima:
        return {{true, true, true, false, false, false}, false, false, false};
    case LoopView::Pump:
        return {{true, false, false, false, false, false}, false, false, false};
    case LoopView::Normal:
        break;
    }
    return {{true, true, true, true, true, true}, true, true, true};
}

QString rowConversionText(const HeaterLoop& loop, Row row) {
    return conversionText(loop.*rowField(row), loop.Sensor);
}

QString loopNameText(const HeaterLoop& loop) {
    return fromBytes(loop.Name);
}

QString sensorText(const HeaterLoop& loop) {
    return QString::number(loop.Sensor);
}

const std::array<OutputBox, ParameterSet::OutputCount> OutputBoxes{{
    {"Valve 1", 8},
    {"Valve 2", 7},
    {"ACSwitch", 6},
    {"O3 Generator", 5},
    {"Heater 1 enabled", 4},
    {"Heater 2 enabled", 3},
    {"not used", 2},
    {"not used", 1},
}};

std::array<bool, ParameterSet::OutputCount> outputBoxStates(const ParameterSet& set) {
    std::array<bool, ParameterSet::OutputCount> states{};
    for (size_t i = 0; i < OutputBoxes.size(); ++i)
        states[i] = set.SOStr[size_t(OutputBoxes[i].output - 1)];
    return states;
}

QString gridHeading(int column) {
    static const char* const Headings[GridColumns] = {"",     "Name", "SetT", "F-LO", "F-HI",
                                                      "M-LO", "M-HI", "S-LO", "S-HI", "Fast",
                                                      "Mid",  "Slow", "Hyst"};
    if (column < 0 || column >= GridColumns)
        return {};
    return QLatin1String(Headings[column]);
}

QString gridCell(const ParameterSet& set, int loop, int column) {
    if (loop < 0 || loop > MaxLoop)
        return {};
    const HeaterLoop& h = set.HeatSet[size_t(loop)];
    switch (column) {
    case 0:
        return QString::number(loop);
    case 1:
        return fromBytes(h.Name);
    case 2:
        return formatFixed(h.SetTemp, 2);
    case 3:
        return formatFixed(h.FastControlBorderLo, 1);
    case 4:
        return formatFixed(h.FastControlBorderHi, 1);
    case 5:
        return formatFixed(h.MidControlBorderLo, 1);
    case 6:
        return formatFixed(h.MidControlBorderHi, 1);
    case 7:
        return formatFixed(h.SlowControlBorderLo, 1);
    case 8:
        return formatFixed(h.SlowControlBorderHi, 1);
    case 9:
        return QString::number(h.StepFast);
    case 10:
        return QString::number(h.StepMid);
    case 11:
        return QString::number(h.StepSlow);
    case 12:
        return h.AllowHyst ? QStringLiteral("yes") : QStringLiteral("no");
    default:
        return {};
    }
}

} // namespace stelvar::valve
