#include "sensor2/records.h"

namespace stelvar::sensor2 {

namespace {

// A field of a record that sits at offset base of the image.
constexpr Field at(Field f, int base) {
    return Field{base + f.offset, f.width};
}

} // namespace

void AnalogChannel::encode(ImageWriter& w, int base) const {
    w.text(at(NameField, base), Name);
    w.i32(base + SFField.offset, SF);
    w.i32(base + RangeField.offset, Range);
    w.i32(base + AverageField.offset, Average);
}

AnalogChannel AnalogChannel::decode(const ImageReader& r, int base) {
    AnalogChannel a;
    a.Name = r.text(at(NameField, base));
    a.SF = r.i32(base + SFField.offset);
    a.Range = r.i32(base + RangeField.offset);
    a.Average = r.i32(base + AverageField.offset);
    return a;
}

void HeaterLoop::encode(ImageWriter& w, int base) const {
    w.single(base + SetTempField.offset, SetTemp);
    w.i32(base + AVGField.offset, AVG);
    w.text(at(NameField, base), Name);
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
    w.single(base + KPField.offset, KP);
    w.single(base + KIField.offset, KI);
    w.single(base + KDField.offset, KD);
    w.single(base + KPKeilField.offset, KPKeil);
    w.single(base + KIKeilField.offset, KIKeil);
    w.single(base + KDKeilField.offset, KDKeil);
}

HeaterLoop HeaterLoop::decode(const ImageReader& r, int base) {
    HeaterLoop h;
    h.SetTemp = r.single(base + SetTempField.offset);
    h.AVG = r.i32(base + AVGField.offset);
    h.Name = r.text(at(NameField, base));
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
    h.KP = r.single(base + KPField.offset);
    h.KI = r.single(base + KIField.offset);
    h.KD = r.single(base + KDField.offset);
    h.KPKeil = r.single(base + KPKeilField.offset);
    h.KIKeil = r.single(base + KIKeilField.offset);
    h.KDKeil = r.single(base + KDKeilField.offset);
    return h;
}

QByteArray DataSet::toImage() const {
    ImageWriter w(Size);
    w.text(SensorNameField, SensorName);
    for (int k = 0; k < AnalogCount; ++k)
        AnalogSet[k].encode(w, analogOffset(k));
    for (int h = 0; h < HeaterCount; ++h)
        HeatSet[h].encode(w, heatOffset(h));
    for (int i = 0; i < OutputCount; ++i) {
        w.boolean(SOStrField.offset + i, SOStr[i]);
        w.boolean(ECStrField.offset + i, ECStr[i]);
    }
    return w.image();
}

DataSet DataSet::fromImage(const QByteArray& image, int offset) {
    const ImageReader r(image);
    DataSet d;
    d.SensorName = r.text(at(SensorNameField, offset));
    for (int k = 0; k < AnalogCount; ++k)
        d.AnalogSet[k] = AnalogChannel::decode(r, offset + analogOffset(k));
    for (int h = 0; h < HeaterCount; ++h)
        d.HeatSet[h] = HeaterLoop::decode(r, offset + heatOffset(h));
    for (int i = 0; i < OutputCount; ++i) {
        d.SOStr[i] = r.boolean(offset + SOStrField.offset + i);
        d.ECStr[i] = r.boolean(offset + ECStrField.offset + i);
    }
    return d;
}

} // namespace stelvar::sensor2
