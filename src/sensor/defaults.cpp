/*
 * Builds the built-in SensorInterface parameter set in two passes. First every channel of all
 * sixteen entries gets a placeholder name with Range 7, SF 32 and Average 1. Then the
 * NamedChannels table overwrites the name, SF and Average of the channels the sensor boards use.
 * Range is never taken from the table, and SOStr is left value-initialized.
 */
#include "sensor/model.h"

namespace stelvar::sensor {

namespace {

// A channel the sensor boards name; Range keeps the 7 of every channel.
struct NamedChannel {
    // Index into AnalogSet; the table names entries 0-4 and 6.
    int entry;
    int channel; // 1-8
    const char* name;
    // Scale factor kept as is; the board holds 0-255.
    int sf;
    // Number of averages; the board holds 0-10.
    int average;
};

// The entries follow the catalog's sensor boards: 0 system, 1 NOx, 2 CO, 3 O3, 4 SO2,
// 5 Part (nothing named), 6 H2S.
// clang-format off
constexpr NamedChannel NamedChannels[] = {
    {0, 1, "Flow",             32,  1},
    {0, 4, "Pressure Pump",    32,  1},
    {0, 6, "Chip Temp",        32,  1},
    {1, 2, "HVPS",             32,  1},
    {1, 3, "PMT Signal",      200,  5},
    {1, 4, "Pressure Sample",  32,  1},
    {1, 5, "PMT Temp",         32,  1},
    {1, 6, "Chip Temp",        32,  1},
    {2, 1, "CO Meas",         200, 10},
    {2, 2, "PDETemp",         200, 10},
    {2, 3, "CO Ref",          200, 10},
    {2, 4, "Pressure Sample",  32,  1},
    {2, 5, "Sample Temp",      32,  1},
    {2, 6, "Chip Temp",        32,  1},
    {3, 1, "Photo Out",       200,  5},
    {3, 3, "Photo Out 16",     32,  1},
    {3, 4, "Pressure Sample",  32,  1},
    {3, 5, "PMT Temp",         32,  1},
    {3, 6, "Chip Temp",        32,  1},
    {4, 2, "HVPS",             32,  1},
    {4, 3, "PMT Signal",      100,  5},
    {4, 4, "Pressure Sample",  32,  1},
    {4, 5, "PMT Temp",         32,  1},
    {4, 6, "Chip Temp",        32,  1},
    {6, 2, "HVPS",             32,  1},
    {6, 3, "PMT Signal",      100,  5},
    {6, 4, "Pressure Sample",  32,  1},
    {6, 5, "PMT Temp",         32,  1},
    {6, 6, "Chip Temp",        32,  1},
};
// clang-format on

} // namespace

ParameterSet defaultParameterSet() {
    ParameterSet p;
    p.SN = "00000";
    for (Entry& e : p.AnalogSet) {
        for (int c = 1; c <= ChannelCount; ++c) {
            // Arrays are 0-based, so channel 1 is index 0.
            AnalogChannel& a = e[size_t(c - 1)];
            // Channel 3, for example, reads "Analog In 3 not used".
            a.Name = "Analog In " + QByteArray::number(c) + " not used";
            a.Range = 7;
            a.SF = 32;
            a.Average = 1;
        }
    }
    // This runs after the placeholders so the table wins. {2, 1, "CO Meas", 200, 10}, for example,
    // lands in AnalogSet[2][0].
    for (const NamedChannel& n : NamedChannels) {
        AnalogChannel& a = p.AnalogSet[size_t(n.entry)][size_t(n.channel - 1)];
        a.Name = n.name;
        a.SF = n.sf;
        a.Average = n.average;
    }
    return p; // all outputs off
}

} // namespace stelvar::sensor
