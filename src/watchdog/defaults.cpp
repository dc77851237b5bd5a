#include "watchdog/model.h"

namespace stelvar::watchdog {

namespace {

// The inputs the board uses: 1-based input number and name. The others are not used.
struct NamedInput {
    int input;
    const char* name;
};
constexpr NamedInput NamedInputs[] = {
    {1, "+5V PC"}, {2, "+12V Supply"}, {3, "PCTemp"},
    {5, "UBatt"},  {6, "TempBatt"},    {9, "ChipTemp"},
};
constexpr qint32 NamedAverage = 10;
constexpr qint32 UnusedAverage = 1;

} // namespace

ParameterSet defaultParameterSet() {
    ParameterSet p;
    p.SN = "00000";
    // Input 9 gets a name only from the table below.
    for (int i = 1; i <= 8; ++i) {
        AnalogInput& a = p.AnalogSet[size_t(i - 1)];
        a.Name = "Analog In " + QByteArray::number(i) + " not used";
        a.Average = UnusedAverage;
    }
    p.SOStr.fill(false);
    for (const NamedInput& n : NamedInputs) {
        AnalogInput& a = p.AnalogSet[size_t(n.input - 1)];
        a.Name = n.name;
        a.Average = NamedAverage;
    }
    p.Reload = 1500;
    p.ReloadLong = 28800;
    p.ReloadShort = 90;
    p.TempTooLow = 10.0;
    return p;
}

void WatchdogModel::setDefaults() {
    set = defaultParameterSet();
    holdsDefaults = true;
}

} // namespace stelvar::watchdog
