#include "cali/model.h"

namespace stelvar::cali {

namespace {

// One loop of the defaults; every field but Avg.
struct LoopRow {
    const char* name;
    const char* units; // 8-bit: "\xB0" is the degree sign
    int sensor;
    float setTemp;
    float fastLo, fastHi, midLo, midHi, slowLo, slowHi;
    int stepFast, stepMid, stepSlow, step;
    int deltaFast, deltaMid, deltaSlow, deltaInt;
    int input;
    float rangeMax; // linear loops: their slope is rangeMax / 65535; 0: slope 1
    float kp, ki, kd;
};

// clang-format off
// Columns: name, unit, sensor, target, fast lo / hi, mid lo / hi, slow lo / hi, steps fast /
// mid / slow / step, deltas fast / mid / slow / interval, input, range max, KP / KI / KD.
constexpr LoopRow LoopRows[5] = {
    {"ZeroFlow",   "l/min",  0,    1.0f,    0.5f,    1.5f,    0.9f,    1.1f,    0.99f,    1.01f,  30, 4, 1, 1, 10, 4, 1, 1, 1,    5.0f, 0.07f, 0.03f, 0.01f},
    {"GasFlow",    "ml/min", 0,   25.0f,   22.0f,   28.0f,   24.0f,   26.0f,   24.98f,   25.02f, 128, 4, 2, 1,  5, 2, 1, 1, 2,   50.0f, 0.07f, 0.03f, 0.01f},
    {"UVPS",       "mV",     0, 1250.0f, 1000.0f, 1500.0f, 1200.0f, 1300.0f, 1249.0f,  1251.0f,   25, 5, 1, 1,  2, 2, 1, 1, 3, 2500.0f, 0.5f,  0.03f, 0.01f},
    {"Temp UVGen", "\xB0" "C", 1, 50.0f,  45.0f,   55.0f,   48.0f,   52.0f,   49.5f,    50.5f,  128, 10, 2, 1, 30, 2, 3, 5, 4,    0.0f, 0.5f,  0.1f,  1.0f},
    {"Temp Perm",  "\xB0" "C", 1, 50.0f,  45.0f,   55.0f,   48.0f,   52.0f,   49.5f,    50.5f,  128, 2, 2, 1, 30, 2, 2, 5, 5,    0.0f, 0.5f,  0.1f,  1.0f},
};

struct DisplayRow {
    const char* name;
    int nrToAvg;
};
// Channels 1..17.
constexpr DisplayRow DisplayRows[17] = {
    {"Zero Flow", 3}, {"Span Flow", 3}, {"UVPS", 3}, {"Temp1", 3}, {"Temp2", 3}, {"Press", 1},
    {"Ana7", 1}, {"Ana8", 1}, {"ChipTemp", 1}, {"Current UVPS", 1}, {"Spare", 1},
    {"Power Zero Flow", 1}, {"Power Span Flow", 1}, {"Power UVPS", 1}, {"Power Temp1", 1},
    {"Power Temp2", 1}, {"Power Spare", 1},
};
// clang-format on

} // namespace

void setDefaults(CaliParameters& c) {
    for (int i = 1; i < CaliParameters::DisplayCount; ++i) {
        DisplayChannel& d = c.Disp[size_t(i)];
        d.Name = DisplayRows[i - 1].name;
        d.Units = "     %";
        d.Comma = 0;
        d.Slope = 1.0f;
        d.Offset = 0.0f;
        d.Position = 11;
        d.RangeHi = 100.0f;
        d.RangeLo = 0.0f;
        d.EnRange = true;
        d.NVal = i + 1;
        d.NDigit = 6;
        d.NrToAvg = DisplayRows[i - 1].nrToAvg;
    }
    for (AnalogInput& a : c.AnalogIn) {
        a.Range = 7;
        a.SF = 16;
        a.Avg = 1;
    }
    for (int i = CaliParameters::FirstLoop; i <= CaliParameters::LastLoop; ++i) {
        const LoopRow& row = LoopRows[i - 1];
        ControlLoop& h = c.HeatSet[size_t(i)];
        h.Name = row.name;
        h.Units = row.units;
        h.Active = true;
        h.Sensor = row.sensor;
        h.SetTemp = row.setTemp;
        h.FastControlBorderLo = row.fastLo;
        h.FastControlBorderHi = row.fastHi;
        h.MidControlBorderLo = row.midLo;
        h.MidControlBorderHi = row.midHi;
        h.SlowControlBorderLo = row.slowLo;
        h.SlowControlBorderHi = row.slowHi;
        h.StepFast = row.stepFast;
        h.StepMid = row.stepMid;
        h.StepSlow = row.stepSlow;
        h.Step = row.step;
        h.DeltaFast = row.deltaFast;
        h.DeltaMid = row.deltaMid;
        h.DeltaSlow = row.deltaSlow;
        h.DeltaInt = row.deltaInt;
        h.AllowHyst = false;
        h.Input = row.input;
        // Single precision throughout: the slope of loop 1 is 5 / 65535 as a Single.
        if (row.rangeMax != 0.0f) {
            h.RangeMax = row.rangeMax;
            h.Slope = h.RangeMax / 65535.0f;
        } else {
            h.Slope = 1.0f;
            h.RangeMax = 65535.0f * h.Slope;
        }
        h.Offset = 0.0f;
        h.RangeMin = h.Offset;
        h.Kp = row.kp;
        h.Ki = row.ki;
        h.Kd = row.kd;
    }
}

} // namespace stelvar::cali
