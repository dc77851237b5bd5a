#include "valve/records.h"

namespace stelvar::valve {

void HeaterLoop::encode(ImageWriter& w, int base) const {
    w.single(base + SetTempField.offset, SetTemp);
    w.i32(base + AVGField.offset, AVG);
    w.text(Field{base + NameField.offset, NameField.width}, Name);
    w.i32(base + SensorField.offset, Sensor);
    w.single(base + FastControlBorderLoField.offset, FastControlBorderLo);
    w.single(base + FastControlBorderHiField.offset, FastControlBorderHi);
    w.single(base + MidControlBorderLoField.offset, MidControlBorderLo);
    w.single(base + MidControlBorderHiField.offset, MidControlBorderHi);
    w.single(base + SlowControlBorderLoField.offset, SlowControlBorderLo);
    w.single(base + SlowControlBorderHiField.offset, SlowControlBorderHi);
    w.i32(base + StepFastField.offset, StepFast);
    w.i32(base + StepMidField.offset, StepMid);
    w.i32(base + StepSlowField.offset, StepSlow);
    w.i32(base + StepField.offset, Step);
    w.i32(base + DeltaFastField.offset, DeltaFast);
    w.i32(base + DeltaMidField.offset, DeltaMid);
    w.i32(base + DeltaSlowField.offset, DeltaSlow);
    w.i32(base + DeltaIntField.offset, DeltaInt);
    w.boolean(base + AllowHystField.offset, AllowHyst);
    w.boolean(base + UsePIDField.offset, UsePID);
    w.i32(base + KPField.offset, KP);
    w.i32(base + KIField.offset, KI);
    w.i32(base + KDField.offset, KD);
}

HeaterLoop HeaterLoop::decode(const ImageReader& r, int base) {
    HeaterLoop h;
    h.SetTemp = r.single(base + SetTempField.offset);
    h.AVG = r.i32(base + AVGField.offset);
    h.Name = r.text(Field{base + NameField.offset, NameField.width});
    h.Sensor = r.i32(base + SensorField.offset);
    h.FastControlBorderLo = r.single(base + FastControlBorderLoField.offset);
    h.FastControlBorderHi = r.single(base + FastControlBorderHiField.offset);
    h.MidControlBorderLo = r.single(base + MidControlBorderLoField.offset);
    h.MidControlBorderHi = r.single(base + MidControlBorderHiField.offset);
    h.SlowControlBorderLo = r.single(base + SlowControlBorderLoField.offset);
    h.SlowControlBorderHi = r.single(base + SlowControlBorderHiField.offset);
    h.StepFast = r.i32(base + StepFastField.offset);
    h.StepMid = r.i32(base + StepMidField.offset);
    h.StepSlow = r.i32(base + StepSlowField.offset);
    h.Step = r.i32(base + StepField.offset);
    h.DeltaFast = r.i32(base + DeltaFastField.offset);
    h.DeltaMid = r.i32(base + DeltaMidField.offset);
    h.DeltaSlow = r.i32(base + DeltaSlowField.offset);
    h.DeltaInt = r.i32(base + DeltaIntField.offset);
    h.AllowHyst = r.boolean(base + AllowHystField.offset);
    h.UsePID = r.boolean(base + UsePIDField.offset);
    h.KP = r.i32(base + KPField.offset);
    h.KI = r.i32(base + KIField.offset);
    h.KD = r.i32(base + KDField.offset);
    return h;
}

QByteArray ParameterSet::toImage() const {
    ImageWriter w(Size);
    for (int i = 0; i < LoopCount; ++i)
        HeatSet[size_t(i)].encode(w, loopOffset(i));
    w.text(SNField, SN);
    for (int k = 0; k < OutputCount; ++k)
        w.boolean(SOStrField.offset + k, SOStr[size_t(k)]);
    w.boolean(DeltaField.offset, Delta);
    return w.image();
}

ParameterSet ParameterSet::fromImage(const QByteArray& image) {
    const ImageReader r(image);
    ParameterSet p;
    for (int i = 0; i < LoopCount; ++i)
        p.HeatSet[size_t(i)] = HeaterLoop::decode(r, loopOffset(i));
    p.SN = r.text(SNField);
    for (int k = 0; k < OutputCount; ++k)
        p.SOStr[size_t(k)] = r.boolean(SOStrField.offset + k);
    p.Delta = r.boolean(DeltaField.offset);
    return p;
}

} // namespace stelvar::valve
