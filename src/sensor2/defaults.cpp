/*
 * Builds the default parameter sets of a SensorInterface2 model for its board type. setDefaults
 * first gives every data set the generic analog channels, heater loops and cleared outputs. It
 * then overwrites whole heater loops from the board type's HeatRow table, and only SF and Average
 * of the analog channels named by its AnalogRow table. The tables are constexpr arrays checked by
 * static_assert, and boardDefaults hands them out as spans, so nothing is built at run time. Board
 * types without tables keep the generic values.
 */
#include "sensor2/model.h"

#include <span>

namespace stelvar::sensor2 {

namespace {

// One heater loop of a board type's defaults; it replaces the whole loop.
struct HeatRow {
    // Index into the model's dataSets; inRange keeps it within 0..MaxDataSet at compile time.
    int set;
    // Index into the set's HeatSet, counted from 0 and below DataSet::HeaterCount, unlike
    // AnalogRow channels, which count from 1.
    int loop;
    // Points at a literal of the table; GenericLoop leaves it null because applyGeneric writes a
    // numbered name for each loop.
    const char* name;
    // Sensor type code stored as the loop's Sensor; the field list also reads it to choose the
    // unit and the temperature storage of the loop's values.
    int sensor;
    float setTemp;
    // Three pairs of borders around the set-point; in GenericLoop they nest around 50 as 40..60,
    // 48..52 and 49.95..50.05.
    float fastLo, fastHi, midLo, midHi, slowLo, slowHi;
    // Whole numbers copied unchanged into StepFast, StepMid, StepSlow and Step by heatSetOf.
    int stepFast, stepMid, stepSlow, step;
    int deltaFast, deltaMid, deltaSlow, deltaInt;
    int avg;
    bool allowHyst;
    bool usePID;
    // Gains kept as floats; the field list shows them with three decimals and gives the board
    // thousandths.
    float kp, ki, kd;
    // A second gain triple, copied into KPKeil, KIKeil and KDKeil.
    float kpKeil, kiKeil, kdKeil;
};

// Sampling of analog channels first..last (counted from 1) of one data set; Range stays.
struct AnalogRow {
    // Data set index, checked against MaxDataSet in the same way as the heater rows.
    int set;
    // Counted from 1; setDefaults subtracts one for the AnalogSet index, so channels 7..8 touch
    // AnalogSet[6] and AnalogSet[7].
    int firstChannel;
    int lastChannel;
    // Replaces the generic SF of 128 on every channel in the span.
    int sf;
    // Replaces the generic Average of 1; Name and Range of those channels keep their generic
    // values.
    int average;
};

// clang-format off
// Every loop of every data set before the board type's rows; the name is set per loop.
constexpr HeatRow GenericLoop =
    { 0, 0, nullptr,         1,   50,     40,     60,     48,     52,  49.95,  50.05, 100, 50, 20, 10,  20,   3,  1,  5,  5, false, false, 0.06,    1, 0.01,   25,  0.2, 10};

// Columns: set, loop, name, sensor, set-point, fast lo / hi, mid lo / hi, slow lo / hi,
// steps fast / mid / slow / step, deltas fast / mid / slow / interval, AVG, AllowHyst, UsePID,
// KP / KI / KD, KPKeil / KIKeil / KDKeil.
constexpr HeatRow ValveHeat2Rows[] = {
    { 0, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316, 100, 50, 20, 10,  20,   3,  1, 20,  5, false, false, 0.06,    1, 0.01,   25, 0.08, 30},
    { 1, 0, "Moly",        100,  325,    295,    355,    310,    340,    324,    326,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 1, 1, "RCell",         3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5, 10,  5, false, true,  0.06,  1.5,  0.8,   25, 0.21, 12},
    { 1, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.06,    2,    1,   25,  0.2, 20},
    { 1, 3, "Peltier",       3,   -2,     -7,      3,     -4,      0,   -2.5,   -1.5,  10,  5,  2,  1, 200, 150, 50,  5, 10, false, true,   0.2,  0.4, 0.03,   10,  0.1,  1},
    { 3, 0, "UVIntensity",   0,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,  25,  5,  5,  5, false, false, 0.06,    1, 0.01,   25,  0.2, 10},
    { 3, 1, "BenchT",        1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,  25,  5, 10,  5, false, false, 0.06,    1, 0.01,   25,  0.2, 12},
    { 3, 2, "IZSTemp",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,  25,  5,  5,  5, false, false, 0.06,    1, 0.01,   25,  0.2, 20},
    { 3, 3, "ScrubberT",     1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,  25,  5,  5,  5, false, false, 0.06,    1, 0.01,   25,  0.2, 10},
    { 4, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 4, 1, "BenchT",        3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.12,    5, 0.01,   25, 0.12, 12},
    { 4, 2, "PermT",         1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.06,    1, 0.01,   25,  0.2, 20},
    { 6, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 6, 1, "BenchT",        3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.12,    5, 0.01,   25, 0.12, 12},
    { 6, 2, "PermT",         1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.06,    1, 0.01,   25,  0.2, 20},
    { 7, 0, "Moly",        100,  325,    295,    355,    310,    340,    324,    326,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 7, 1, "RCell",         3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5, 10,  5, false, true,  0.06,  1.5,  0.8,   25, 0.12, 12},
    { 7, 3, "Peltier",       3,   -2,     -7,      3,     -4,      0,   -2.5,   -1.5,  10,  5,  2,  1, 200, 150, 50,  5,  5, false, true,   0.2,  0.4, 0.03,   10,  0.1,  1},
    { 8, 0, "Moly",        101,  825,    795,    855,    810,    840,    824,    826,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,    1, 0.01,   25, 0.08, 30},
    { 8, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,  25,  5,  5,  5, false, true,  0.06,    1, 0.01,   25,  0.2, 20},
};

// Three loops of set 0 only; every other set and loop keeps the generic values.
constexpr HeatRow COControlRows[] = {
    { 0, 0, "Bench",         3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   1,  5, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.12, 12},
    { 0, 1, "COScrubber",    1,   70,     60,     80,     68,     72,  69.95,  70.05,   7,  5,  2,  1, 250,  25,  3,  5,  5, false, false,   10,    1,    1,   25, 0.12, 12},
    { 0, 2, "Speed",        10, 2000,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   1,  5,  5,  5, false, true,     5, 0.75, 0.01,   25, 0.12, 12},
};

// A single loop, loop 0 of set 0; everything else stays generic.
constexpr HeatRow SamplFiltRows[] = {
    { 0, 0, "Filter",        1,   48,     38,     58,     46,     50,  47.95,  48.05,   7,  5,  2,  1, 250,   0,  3,  5,  5, false, true,   0.1,    2,    1,   25, 0.12, 12},
};

// Rows cover sets 0 to 4, 6 to 8, 10 and 11; sets 5 and 9, and loops without a row such as loop 2
// of set 7, keep the generic loop.
constexpr HeatRow ValveHeat3Rows[] = {
    { 0, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316, 100, 50, 20, 10,  20,   3,  1, 20,  5, false, false, 0.06,    1, 0.01,   25, 0.12, 30},
    { 1, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 1, 1, "RCell",         2,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.03,  1.5,  0.8,   25, 0.12, 12},
    { 1, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.06,    2,    1,   25,  0.2, 20},
    { 1, 3, "Peltier",       4,    6,      1,     11,      4,      8,    6.5,    5.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   10,  0.1,  1},
    { 2, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 2, 1, "RCell",         2,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.03,  1.5,  0.8,   25, 0.12, 12},
    { 2, 2, "COScrubber",    1,   70,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.06,    2,    1,   25, 0.12, 12},
    { 2, 3, "Wheel",         2,   70,     63,     77,     68,     72,   69.5,   70.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   25, 0.12, 12},
    { 3, 0, "UVIntensity",   0,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,  25,  5,  5,  5, false, false, 0.06,    1, 0.01, 0.06,    1, 0.01},
    { 3, 1, "BenchT",        2,   58,     48,     68,     56,     60,  57.95,  58.05,  10,  3,  2,  1, 250,   3,  5,  5,  5, false, true,  0.06,    1,    1,   25, 0.12, 12},
    { 3, 2, "IZSTemp",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   3,  5,  5,  5, false, true,  0.06,    1,    1,   25,  0.2, 20},
    { 3, 3, "ScrubberT",     1,   60,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   3,  5, 10,  5, false, true,  0.06,    1,    1,   25, 0.12, 12},
    { 4, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 4, 1, "BenchT",        2,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.12,    5, 0.01,   25, 0.12, 12},
    { 4, 2, "PermT",         1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.06,    1, 0.01,   25, 0.12, 12},
    { 4, 3, "Peltier",       4,    6,      1,     11,      4,      8,    6.5,    5.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   10,  0.1,  1},
    { 6, 0, "Moly",        100,  315,    285,    345,    300,    330,    314,    316,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 6, 1, "BenchT",        2,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.12,    5, 0.01,   25, 0.12, 12},
    { 6, 2, "PermT",         1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 250,   0,  5,  5,  5, false, true,  0.06,    1, 0.01,   25,  0.2, 20},
    { 6, 3, "Peltier",       4,    4,     -1,      9,      2,      6,    4.5,    3.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   10,  0.1,  1},
    { 7, 0, "Moly",        100,  325,    295,    355,    310,    340,    324,    326,  10,  5,  3,  1, 250,   1,  1, 10,  5, false, true,  0.06,  2.5,    1,   25, 0.08, 30},
    { 7, 1, "RCell",         3,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5, 10,  5, false, true,  0.06,  1.5,  0.8,   25,  0.2, 12},
    { 7, 3, "Peltier",       4,    6,     -1,      9,      2,      6,    4.5,    3.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   25, 0.08, 30},
    { 8, 0, "Moly",        101,  825,    795,    855,    810,    840,    824,    826,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,    1, 0.01,   25, 0.08, 30},
    { 8, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,  25,  5,  5,  5, false, true,  0.06,    1, 0.01,   25,  0.2, 20},
    {10, 0, "Heater1",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,  2.5,    1,   25, 0.12, 12},
    {10, 1, "Heater2",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.03,  1.5,  0.8,   25, 0.12, 12},
    {10, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.06,    2,    1,   25,  0.2, 20},
    {10, 3, "Heater4",       1,   50,      1,     11,      4,      8,    6.5,    5.5,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   25, 0.12, 12},
    {11, 0, "Heater1",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  3,  1, 250,   1,  1,  5,  5, false, true,  0.06,  2.5,    1,   25, 0.12, 12},
    {11, 1, "Heater2",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.03,  1.5,  0.8,   25,  0.2, 20},
    {11, 2, "Perm",          1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  3,  1,  1, 250,   1,  5,  5,  5, false, true,  0.06,    2,    1,   25,  0.2, 20},
    {11, 3, "Heater4",       1,   50,     40,     60,     48,     52,  49.95,  50.05,  10,  5,  2,  1, 200,   3, 50,  5, 10, false, true,  0.06,    1,    1,   25, 0.12, 12},
};

// A single loop, loop 0 of set 0.
constexpr HeatRow MultiGasRows[] = {
    { 0, 0, "Block",         1,   50,     40,     60,     48,     52,  49.95,  50.05,   7,  5,  2,  1, 250,   0,  3,  5,  5, false, true,   0.1,    2,    1,   25, 0.12, 12},
};

// Loops 0 and 1 of set 0; the other loops stay generic.
constexpr HeatRow PhotoBoardRows[] = {
    { 0, 0, "Flow",          1,  500,     40,     60,     48,     52,  49.95,  50.05, 100, 50, 20, 10,  20,   3,  1,  5,  5, false, true,     1, 0.02, 0.02, 0.06,    1, 0.01},
    { 0, 1, "LEDHeater",     1,   30,     40,     60,     48,     52,  49.95,  50.05, 100, 50, 20, 10,  20,   3,  1,  5,  5, false, true,     1,  0.3, 0.02, 0.06,    1, 0.01},
};

// Channels 7 and 8 of set 0 get SF 16 and Average 5; COControl and SampleFilter share this table.
constexpr AnalogRow Channels7And8Inputs[] = {
    {0, 7, 8, 16, 5},
};

// Channels 1 to 6 get SF 32 and channels 7 and 8 get SF 16, all with Average 5.
constexpr AnalogRow MultiGasInputs[] = {
    {0, 1, 6, 32, 5},
    {0, 7, 8, 16, 5},
};

// Like MultiGasInputs but starting at channel 2, so channel 1 keeps the generic SF 128 and Average
// 1.
constexpr AnalogRow PhotoBoardInputs[] = {
    {0, 2, 6, 32, 5},
    {0, 7, 8, 16, 5},
};
// clang-format on

constexpr bool inRange(std::span<const HeatRow> rows) {
    // Rejects any row whose set or loop would index past dataSets or HeatSet; the static_asserts
    // below run this at compile time.
    for (const HeatRow& r : rows) {
        if (r.set < 0 || r.set > MaxDataSet || r.loop < 0 || r.loop >= DataSet::HeaterCount)
            return false;
    }
    return true;
}
// The analog check keeps the channel span within 1..AnalogCount, so every k from firstChannel to
// lastChannel gives an index k - 1 inside AnalogSet.
constexpr bool inRange(std::span<const AnalogRow> rows) {
    for (const AnalogRow& r : rows) {
        if (r.set < 0 || r.set > MaxDataSet || r.firstChannel < 1 ||
            r.lastChannel > DataSet::AnalogCount)
            return false;
    }
    return true;
}
// A table row out of range stops the build rather than letting setDefaults index past an array.
static_assert(inRange(ValveHeat2Rows) && inRange(COControlRows) && inRange(SamplFiltRows) &&
              inRange(ValveHeat3Rows) && inRange(MultiGasRows) && inRange(PhotoBoardRows));
static_assert(inRange(Channels7And8Inputs) && inRange(MultiGasInputs) && inRange(PhotoBoardInputs));

// Views onto one board type's tables; the spans point at the static arrays above, so they stay
// valid after boardDefaults returns.
struct BoardDefaults {
    std::span<const HeatRow> heaters;
    std::span<const AnalogRow> analogs;
};

// Picks the tables by board type. An empty analogs span leaves every channel generic, and the
// default case returns two empty spans.
BoardDefaults boardDefaults(int boardType) {
    switch (boardType) {
    case boardtype::ValveHeater2:
        return {ValveHeat2Rows, {}};
    case boardtype::COControl:
        return {COControlRows, Channels7And8Inputs};
    case boardtype::SampleFilter:
        return {SamplFiltRows, Channels7And8Inputs};
    case boardtype::ValveHeater3:
        return {ValveHeat3Rows, {}};
    case boardtype::MultiGas:
        return {MultiGasRows, MultiGasInputs};
    case boardtype::Photometer:
        return {PhotoBoardRows, PhotoBoardInputs};
    default: // boardtype::SensorInterface2, boardtype::ElectroChem: generic values only
        return {};
    }
}

// Builds a HeaterLoop from a row field by field, so a row replaces each value listed here, the
// name included; any HeaterLoop field not named here keeps its default-constructed value.
HeaterLoop heatSetOf(const HeatRow& r) {
    HeaterLoop h;
    h.SetTemp = r.setTemp;
    h.AVG = r.avg;
    // For GenericLoop this is a null pointer; applyGeneric overwrites Name right after the copy.
    h.Name = r.name;
    h.Sensor = r.sensor;
    h.FastControlBorderLo = r.fastLo;
    h.FastControlBorderHi = r.fastHi;
    h.MidControlBorderLo = r.midLo;
    h.MidControlBorderHi = r.midHi;
    h.SlowControlBorderLo = r.slowLo;
    h.SlowControlBorderHi = r.slowHi;
    h.StepFast = r.stepFast;
    h.StepMid = r.stepMid;
    h.StepSlow = r.stepSlow;
    h.Step = r.step;
    h.DeltaFast = r.deltaFast;
    h.DeltaMid = r.deltaMid;
    h.DeltaSlow = r.deltaSlow;
    h.DeltaInt = r.deltaInt;
    h.AllowHyst = r.allowHyst;
    h.UsePID = r.usePID;
    h.KP = r.kp;
    h.KI = r.ki;
    h.KD = r.kd;
    h.KPKeil = r.kpKeil;
    h.KIKeil = r.kiKeil;
    h.KDKeil = r.kdKeil;
    return h;
}

// Resets one data set to the values that do not depend on the board: every analog channel, every
// heater loop and the output bits.
void applyGeneric(DataSet& d) {
    for (int k = 0; k < DataSet::AnalogCount; ++k) {
        AnalogChannel& a = d.AnalogSet[size_t(k)];
        // The name field holds 20 characters, so channel 10 loses its last letter.
        a.Name = ("Analog In " + QByteArray::number(k + 1) + " not used")
                     .left(AnalogChannel::NameCapacity);
        // The AnalogRow tables change only SF and Average, so this Range of 7 stays for every
        // board type.
        a.SF = 128;
        a.Range = 7;
        a.Average = 1;
    }
    for (int h = 0; h < DataSet::HeaterCount; ++h) {
        HeaterLoop& loop = d.HeatSet[size_t(h)];
        // Copies the generic loop, then numbers its name from 0, so the first loop reads "Heater 0
        // not used", while analog channels count from 1.
        loop = heatSetOf(GenericLoop);
        loop.Name = "Heater " + QByteArray::number(h) + " not used";
    }
    // No board table touches SOStr, so after setDefaults every output bit is off.
    d.SOStr.fill(false);
}

} // namespace

// Order matters: generic values first, then the board rows that overwrite them; if the rows came
// first, applyGeneric would wipe them out.
void Sensor2Model::setDefaults() {
    serialNumber = "00000";
    for (DataSet& d : dataSets)
        applyGeneric(d);
    const BoardDefaults defaults = boardDefaults(boardType);
    // Each row replaces a whole loop; rows run in table order, so a later row for the same set and
    // loop would win.
    for (const HeatRow& r : defaults.heaters)
        dataSets[size_t(r.set)].HeatSet[size_t(r.loop)] = heatSetOf(r);
    // Example: MultiGasInputs row {0, 1, 6, 32, 5} sets AnalogSet[0] to AnalogSet[5] of set 0 to
    // SF 32 and Average 5, leaving their Name and Range alone.
    for (const AnalogRow& r : defaults.analogs) {
        for (int k = r.firstChannel; k <= r.lastChannel; ++k) {
            AnalogChannel& a = dataSets[size_t(r.set)].AnalogSet[size_t(k - 1)];
            a.SF = r.sf;
            a.Average = r.average;
        }
    }
    // Marks the sets as untouched defaults; loadDataSets clears the flag when a file replaces
    // them.
    holdsDefaults = true;
}

} // namespace stelvar::sensor2
