/*
 * Builds the built-in parameter set and puts it into the model. Every loop first gets the values
 * of baseLoop. The loops with a task then overwrite their name, sensor type, borders or gains.
 * setTemperatures writes all seven temperatures of a loop in a fixed order: set-point, then fast,
 * mid and slow, low before high. So each initializer list below must follow the member order of
 * Temperatures. setDefaults replaces the model's set with the result but keeps its delta flag.
 */
#include "valve/model.h"

namespace stelvar::valve {

namespace {

// Set-point and the six borders: fast low/high, mid low/high, slow low/high.
struct Temperatures {
    float setTemp;
    float fastLo, fastHi, midLo, midHi, slowLo, slowHi;
};

void setTemperatures(HeaterLoop& h, const Temperatures& t) {
    h.SetTemp = t.setTemp;
    h.FastControlBorderLo = t.fastLo;
    h.FastControlBorderHi = t.fastHi;
    h.MidControlBorderLo = t.midLo;
    h.MidControlBorderHi = t.midHi;
    h.SlowControlBorderLo = t.slowLo;
    h.SlowControlBorderHi = t.slowHi;
}

// What every loop starts from before the loops with a task get their own values.
HeaterLoop baseLoop(int loop) {
    HeaterLoop h;
    // Name is a QByteArray, so the loop number is appended as bytes: loop 3 gives "Heater 3 not
    // used". Loops 6 and 8 to 27 get no name of their own below, so they keep this text.
    h.Name = "Heater " + QByteArray::number(loop) + " not used";
    h.Sensor = 2;
    h.AVG = 5;
    // The base borders lie symmetrically around 50: fast ±10, mid ±2, slow ±0.05.
    setTemperatures(h, {50.0f, 40.0f, 60.0f, 48.0f, 52.0f, 49.95f, 50.05f});
    h.StepFast = 100;
    h.StepMid = 50;
    h.StepSlow = 20;
    h.Step = 10;
    h.DeltaFast = 20;
    h.DeltaMid = 3;
    h.DeltaSlow = 1;
    h.DeltaInt = 10;
    h.AllowHyst = false;
    h.UsePID = true;
    h.KP = 1000;
    h.KI = 8000;
    h.KD = 100;
    return h;
}

} // namespace

ParameterSet defaultParameterSet() {
    ParameterSet p;
    p.SN = "00000";
    for (int i = 0; i < ParameterSet::LoopCount; ++i)
        p.HeatSet[size_t(i)] = baseLoop(i);
    // All eight output bits start on.
    p.SOStr.fill(true);

    auto& loops = p.HeatSet;
    loops[0].Name = "CO Scrubber (Syst/1)";
    loops[0].Sensor = 1;
    setTemperatures(loops[0], {70.0f, 60.0f, 80.0f, 65.0f, 75.0f, 69.95f, 70.05f});

    loops[1].Name = "Inlet Temp Part (Syst/2)";
    loops[1].Sensor = 1;
    loops[1].AVG = 10;
    loops[1].DeltaMid = 0;
    loops[1].DeltaInt = 20;
    loops[1].KP = 250;
    loops[1].KI = 5000;
    loops[1].KD = 2000;

    loops[2].Name = "Moly Converter (NOx/1)";
    loops[2].Sensor = 100;
    loops[2].AVG = 10;
    setTemperatures(loops[2], {315.0f, 285.0f, 345.0f, 300.0f, 330.0f, 314.0f, 316.0f});

    // Loop 3 gets only a name; its sensor, borders and gains stay those of baseLoop.
    loops[3].Name = "Reaction Cell (NOx/2)";

    loops[4].Name = "Wheel Temp (CO/1)";
    setTemperatures(loops[4], {68.0f, 58.0f, 78.0f, 63.0f, 73.0f, 67.95f, 68.05f});

    loops[5].Name = "Bench Temp (CO/2)";
    setTemperatures(loops[5], {48.0f, 38.0f, 58.0f, 43.0f, 53.0f, 47.95f, 48.05f});

    loops[7].Name = "Bench Temp (O3/2)";
    setTemperatures(loops[7], {58.0f, 48.0f, 68.0f, 53.0f, 63.0f, 57.95f, 58.05f});

    // The clima and pump loops show only some of their borders; the others keep the base
    // values.
    loops[28].Name = "Cooler (Clima/1)";
    loops[28].Sensor = 1;
    loops[28].UsePID = false;
    loops[28].SetTemp = 26.0f;
    loops[28].FastControlBorderLo = 23.0f;
    loops[28].FastControlBorderHi = 27.0f;
    // MidControlBorderHi, SlowControlBorderLo and SlowControlBorderHi of this loop stay 52, 49.95
    // and 50.05 from baseLoop, even though its set-point is 26.
    loops[28].MidControlBorderLo = 20.0f;

    loops[29].Name = "Heater (Clima/2)";
    loops[29].Sensor = 1;
    loops[29].UsePID = false;
    setTemperatures(loops[29], {23.0f, 13.0f, 29.0f, 20.0f, 24.0f, 22.95f, 23.05f});

    loops[30].Name = "Fan Pump Room (Pump/1)";
    loops[30].Sensor = 1;
    loops[30].UsePID = false;
    loops[30].SetTemp = 20.0f;
    // FastControlBorderHi and every later border of loop 30 keep the base values, starting with
    // 60.
    loops[30].FastControlBorderLo = 18.0f;

    loops[31].Name = "not used (Pump/2)";
    loops[31].Sensor = 1;
    loops[31].UsePID = false;
    return p;
}

void ValveModel::setDefaults() {
    // Delta is saved before the set is replaced and written back afterwards. defaultParameterSet
    // leaves Delta false, so without this a reset would switch the editor's delta mode off.
    const bool delta = set.Delta;
    set = defaultParameterSet();
    set.Delta = delta;
    holdsDefaults = true;
}

} // namespace stelvar::valve
