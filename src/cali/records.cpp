#include "cali/records.h"

namespace stelvar::cali {

namespace {

// A field of a record that sits at offset base of the image.
constexpr Field at(Field f, int base) {
    return Field{base + f.offset, f.width};
}

} // namespace

void ControlLoop::encode(ImageWriter& w, int base) const {
    w.single(base + SetTempField.offset, SetTemp);
    w.i32(base + AvgField.offset, Avg);
    w.text(at(NameField, base), Name);
    w.text(at(UnitsField, base), Units);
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
    w.boolean(base + ActiveField.offset, Active);
    w.i32(base + InputField.offset, Input);
    w.single(base + SlopeField.offset, Slope);
    w.single(base + OffsetField.offset, Offset);
    w.single(base + RangeMinField.offset, RangeMin);
    w.single(base + RangeMaxField.offset, RangeMax);
    w.single(base + KpField.offset, Kp);
    w.single(base + KiField.offset, Ki);
    w.single(base + KdField.offset, Kd);
}

ControlLoop ControlLoop::decode(const ImageReader& r, int base) {
    ControlLoop h;
    h.SetTemp = r.single(base + SetTempField.offset);
    h.Avg = r.i32(base + AvgField.offset);
    h.Name = r.text(at(NameField, base));
    h.Units = r.text(at(UnitsField, base));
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
    h.Active = r.boolean(base + ActiveField.offset);
    h.Input = r.i32(base + InputField.offset);
    h.Slope = r.single(base + SlopeField.offset);
    h.Offset = r.single(base + OffsetField.offset);
    h.RangeMin = r.single(base + RangeMinField.offset);
    h.RangeMax = r.single(base + RangeMaxField.offset);
    h.Kp = r.single(base + KpField.offset);
    h.Ki = r.single(base + KiField.offset);
    h.Kd = r.single(base + KdField.offset);
    return h;
}

void DisplayChannel::encode(ImageWriter& w, int base) const {
    w.text(at(NameField, base), Name);
    w.text(at(UnitsField, base), Units);
    w.i32(base + CommaField.offset, Comma);
    w.single(base + SlopeField.offset, Slope);
    w.single(base + OffsetField.offset, Offset);
    w.i32(base + PositionField.offset, Position);
    w.single(base + RangeHiField.offset, RangeHi);
    w.single(base + RangeLoField.offset, RangeLo);
    w.boolean(base + EnRangeField.offset, EnRange);
    w.i32(base + NValField.offset, NVal);
    w.i32(base + NDigitField.offset, NDigit);
    w.i32(base + NrToAvgField.offset, NrToAvg);
}

DisplayChannel DisplayChannel::decode(const ImageReader& r, int base) {
    DisplayChannel d;
    d.Name = r.text(at(NameField, base));
    d.Units = r.text(at(UnitsField, base));
    d.Comma = r.i32(base + CommaField.offset);
    d.Slope = r.single(base + SlopeField.offset);
    d.Offset = r.single(base + OffsetField.offset);
    d.Position = r.i32(base + PositionField.offset);
    d.RangeHi = r.single(base + RangeHiField.offset);
    d.RangeLo = r.single(base + RangeLoField.offset);
    d.EnRange = r.boolean(base + EnRangeField.offset);
    d.NVal = r.i32(base + NValField.offset);
    d.NDigit = r.i32(base + NDigitField.offset);
    d.NrToAvg = r.i32(base + NrToAvgField.offset);
    return d;
}

void AnalogInput::encode(ImageWriter& w, int base) const {
    w.i32(base + SFField.offset, SF);
    w.i32(base + RangeField.offset, Range);
    w.i32(base + AvgField.offset, Avg);
}

AnalogInput AnalogInput::decode(const ImageReader& r, int base) {
    AnalogInput a;
    a.SF = r.i32(base + SFField.offset);
    a.Range = r.i32(base + RangeField.offset);
    a.Avg = r.i32(base + AvgField.offset);
    return a;
}

QByteArray CaliParameters::toImage() const {
    ImageWriter w(Size);
    for (int i = 0; i < LoopCount; ++i)
        HeatSet[size_t(i)].encode(w, loopOffset(i));
    for (int i = 0; i < DisplayCount; ++i)
        Disp[size_t(i)].encode(w, dispOffset(i));
    for (int i = 0; i < AnalogInCount; ++i)
        AnalogIn[size_t(i)].encode(w, analogOffset(i));
    w.text(SNField, SN);
    for (int i = 0; i < BitCount; ++i) {
        w.boolean(SOStrField.offset + i, SOStr[size_t(i)]);
        w.boolean(SCStrField.offset + i, SCStr[size_t(i)]);
    }
    w.boolean(DeltaField.offset, Delta);
    w.single(FlowZeroField.offset, FlowZero);
    w.single(FlowSpanField.offset, FlowSpan);
    return w.image();
}

CaliParameters CaliParameters::fromImage(const QByteArray& image) {
    Q_ASSERT(image.size() >= Size);
    const ImageReader r(image);
    CaliParameters c;
    for (int i = 0; i < LoopCount; ++i)
        c.HeatSet[size_t(i)] = ControlLoop::decode(r, loopOffset(i));
    for (int i = 0; i < DisplayCount; ++i)
        c.Disp[size_t(i)] = DisplayChannel::decode(r, dispOffset(i));
    for (int i = 0; i < AnalogInCount; ++i)
        c.AnalogIn[size_t(i)] = AnalogInput::decode(r, analogOffset(i));
    c.SN = r.text(SNField);
    for (int i = 0; i < BitCount; ++i) {
        c.SOStr[size_t(i)] = r.boolean(SOStrField.offset + i);
        c.SCStr[size_t(i)] = r.boolean(SCStrField.offset + i);
    }
    c.Delta = r.boolean(DeltaField.offset);
    c.FlowZero = r.single(FlowZeroField.offset);
    c.FlowSpan = r.single(FlowSpanField.offset);
    return c;
}

} // namespace stelvar::cali
