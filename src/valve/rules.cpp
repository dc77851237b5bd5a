/*
 * Holds the editor's rules for the ValveHeater window: the member each temperature row edits, the
 * captions and rows each loop shows, and how the set-point moves with its borders. It also maps
 * output boxes to SO bits, picks revisions, steps and chooses loops, and fills the overview grid.
 * The functions are free. takeOutputBoxes changes the model's set and clears holdsDefaults.
 * beginActivation may reset the set to defaults before it picks the starting loop from the board
 * address.
 */
#include "valve/rules.h"

#include "bytes.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "valve/conversions.h"

namespace stelvar::valve {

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
        // SlowHi and any value outside the enum fall through to SlowControlBorderHi, so a member
        // is always returned.
        break;
    }
    return &HeaterLoop::SlowControlBorderHi;
}

// Order matters: parameterFields looks entries up by index, both through its loop and through
// GainFields. Inserting an entry shifts those indices.
const std::array<NumberField, 12> NumberFields{{
    {"StepFast", &HeaterLoop::StepFast, stepStorage},
    {"StepMid", &HeaterLoop::StepMid, stepStorage},
    {"StepSlow", &HeaterLoop::StepSlow, stepStorage},
    {"Step", &HeaterLoop::Step, stepStorage},
    {"Delta Fast", &HeaterLoop::DeltaFast, stepStorage},
    {"Delta Mid", &HeaterLoop::DeltaMid, stepStorage},
    {"Delta Slow", &HeaterLoop::DeltaSlow, stepStorage},
    {"DeltaIntervall", &HeaterLoop::DeltaInt, deltaIntervalStorage},
    {"Averages", &HeaterLoop::AVG, averageStorage},
    {"KP", &HeaterLoop::KP, gainStorage},
    {"KI", &HeaterLoop::KI, gainStorage},
    {"KD", &HeaterLoop::KD, gainStorage},
}};

void moveSetTemp(HeaterLoop& loop, float setTemp, bool bordersFollow) {
    if (bordersFollow) {
        const FieldStorage border = temperatureStorage(loop.Sensor);
        for (int k = 0; k < BorderRowCount; ++k) {
            float& b = loop.*rowField(borderRow(k));
            // Each border moves by the set-point's change, computed in double. For example, moving
            // the set-point from 50 to 55 takes FastLo from 40 to 45. A result the temperature
            // storage takes is replaced by border.held; any other result is kept as computed.
            const double moved = double(b) - double(loop.SetTemp) + double(setTemp);
            b = float(border.takes(moved) ? border.held(moved) : moved);
        }
    }
    // SetTemp is assigned last because the loop above needs the old set-point to compute each
    // distance.
    loop.SetTemp = setTemp;
}

void takeOutputBoxes(ValveModel& m, const std::array<bool, ParameterSet::OutputCount>& boxes) {
    // boxes follows OutputBoxes order, not bit order: boxes[0] is "Valve 1" and goes to SOStr[7].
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
    // Two loops per address from address 16 upward: 16 gives loop 0 and 20 gives loop 8. Addresses
    // below 16 give loop 0; 32 and above give 31.
    return qBound(0, (address - 16) * 2, MaxLoop);
}

int steppedLoop(int loop, int step) {
    const int count = ParameterSet::LoopCount;
    // The double modulo keeps negative steps in range: loop 0 with step -1 gives ((-1 % 32) + 32)
    // % 32 = 31.
    return ((loop + step) % count + count) % count;
}

void beginActivation(ValveModel& m, int address, bool fresh) {
    if (fresh)
        m.setDefaults();
    // The starting loop is chosen after the reset because setDefaults leaves heater untouched.
    m.heater = startingLoop(address);
}

char revisionAfterRead(char revision, const QByteArray& serialNumber) {
    if (revision != '\0')
        return revision;
    // A revision that is already known is kept. Otherwise a serial number that parseInteger
    // accepts gives 'B', and anything else gives 'C'.
    return parseInteger(fromBytes(serialNumber)) ? 'B' : 'C';
}

QStringList revisionItems() {
    QStringList items;
    // Eleven letters, A to K, matching revisionIndex: 'A' is 0, 'K' is 10, and anything else,
    // including '\0', is -1.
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
    // Loop 29 is shown as a normal loop; only 28 is Clima, and only 30 and 31 are Pump.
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

// The inverse of takeOutputBoxes: states[i] reads the bit of OutputBoxes[i], so passing these
// states back changes no bit.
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
    // A column outside the headings table gives an empty heading.
    if (column < 0 || column >= GridColumns)
        return {};
    return QLatin1String(Headings[column]);
}

QString gridCell(const ParameterSet& set, int loop, int column) {
    // A loop outside 0 to 31 gives an empty cell, and so does an unknown column, through the
    // default case.
    if (loop < 0 || loop > MaxLoop)
        return {};
    const HeaterLoop& h = set.HeatSet[size_t(loop)];
    switch (column) {
    case 0:
        return QString::number(loop);
    case 1:
        return fromBytes(h.Name);
    case 2:
        // The set-point is shown with two decimals and the borders with one.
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
