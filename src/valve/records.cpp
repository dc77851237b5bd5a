/*
 * Converts the parameter set to and from its 3600-byte image. heaterLoopFields names each
 * HeaterLoop field once with its offset. The Io object either writes that field or reads it, so
 * encode and decode share a single description of the layout. ParameterSet places the 32 loops at
 * loopOffset(i), then adds the serial number, the eight output bits and the delta flag.
 */
#include "valve/records.h"

namespace stelvar::valve {

// The fields of one HeaterLoop, for both directions.
template <class Record, class Io> void heaterLoopFields(Record& r, Io& io, int base) {
    io.single(base + HeaterLoop::SetTempField.offset, r.SetTemp);
    io.i32(base + HeaterLoop::AVGField.offset, r.AVG);
    io.text(at(HeaterLoop::NameField, base), r.Name);
    io.i32(base + HeaterLoop::SensorField.offset, r.Sensor);
    io.single(base + HeaterLoop::FastControlBorderLoField.offset, r.FastControlBorderLo);
    io.single(base + HeaterLoop::FastControlBorderHiField.offset, r.FastControlBorderHi);
    io.single(base + HeaterLoop::MidControlBorderLoField.offset, r.MidControlBorderLo);
    io.single(base + HeaterLoop::MidControlBorderHiField.offset, r.MidControlBorderHi);
    io.single(base + HeaterLoop::SlowControlBorderLoField.offset, r.SlowControlBorderLo);
    io.single(base + HeaterLoop::SlowControlBorderHiField.offset, r.SlowControlBorderHi);
    io.i32(base + HeaterLoop::StepFastField.offset, r.StepFast);
    io.i32(base + HeaterLoop::StepMidField.offset, r.StepMid);
    io.i32(base + HeaterLoop::StepSlowField.offset, r.StepSlow);
    io.i32(base + HeaterLoop::StepField.offset, r.Step);
    io.i32(base + HeaterLoop::DeltaFastField.offset, r.DeltaFast);
    io.i32(base + HeaterLoop::DeltaMidField.offset, r.DeltaMid);
    io.i32(base + HeaterLoop::DeltaSlowField.offset, r.DeltaSlow);
    io.i32(base + HeaterLoop::DeltaIntField.offset, r.DeltaInt);
    io.boolean(base + HeaterLoop::AllowHystField.offset, r.AllowHyst);
    io.boolean(base + HeaterLoop::UsePIDField.offset, r.UsePID);
    io.i32(base + HeaterLoop::KPField.offset, r.KP);
    io.i32(base + HeaterLoop::KIField.offset, r.KI);
    io.i32(base + HeaterLoop::KDField.offset, r.KD);
}

void HeaterLoop::encode(ImageWriter& w, int base) const {
    heaterLoopFields(*this, w, base);
}

HeaterLoop HeaterLoop::decode(const ImageReader& r, int base) {
    HeaterLoop out;
    // The loader wraps the reader so that the same io calls as in encode fill out's members.
    const ImageLoader loader(r);
    heaterLoopFields(out, loader, base);
    return out;
}

QByteArray ParameterSet::toImage() const {
    // The writer spans all Size bytes, so every field up to the delta flag at byte 3598 falls
    // inside it.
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
    // Reads at fixed offsets up to byte 3598, which is why the image must hold Size bytes.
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
