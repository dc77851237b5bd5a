/*
 * Converts the data set records to and from their fixed byte images. One field template per record
 * lists every field once. It runs with an ImageWriter to encode, or with an ImageLoader over an
 * ImageReader to decode, so both directions share the same offsets. DataSet builds on these: it
 * places its ten channels and four loops at computed offsets and gives each output bit its own
 * byte.
 */
#include "sensor2/records.h"

namespace stelvar::sensor2 {

// The fields of one AnalogChannel, for both directions.
template <class Record, class Io> void analogChannelFields(Record& r, Io& io, int base) {
    io.text(at(AnalogChannel::NameField, base), r.Name);
    io.i32(base + AnalogChannel::SFField.offset, r.SF);
    io.i32(base + AnalogChannel::RangeField.offset, r.Range);
    io.i32(base + AnalogChannel::AverageField.offset, r.Average);
}

void AnalogChannel::encode(ImageWriter& w, int base) const {
    analogChannelFields(*this, w, base);
}

AnalogChannel AnalogChannel::decode(const ImageReader& r, int base) {
    AnalogChannel out;
    // Decoding fills out through a loader built on the reader, so the template that encodes also
    // decodes.
    const ImageLoader loader(r);
    analogChannelFields(out, loader, base);
    return out;
}

// The fields of one HeaterLoop, for both directions.
template <class Record, class Io> void heaterLoopFields(Record& r, Io& io, int base) {
    // Floats, 32-bit ints and one-byte booleans are handled in layout order; the padding bytes
    // 34-35 and 98-99 are never touched here.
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
    io.single(base + HeaterLoop::KPField.offset, r.KP);
    io.single(base + HeaterLoop::KIField.offset, r.KI);
    io.single(base + HeaterLoop::KDField.offset, r.KD);
    io.single(base + HeaterLoop::KPKeilField.offset, r.KPKeil);
    io.single(base + HeaterLoop::KIKeilField.offset, r.KIKeil);
    io.single(base + HeaterLoop::KDKeilField.offset, r.KDKeil);
}

void HeaterLoop::encode(ImageWriter& w, int base) const {
    heaterLoopFields(*this, w, base);
}

HeaterLoop HeaterLoop::decode(const ImageReader& r, int base) {
    HeaterLoop out;
    const ImageLoader loader(r);
    heaterLoopFields(out, loader, base);
    return out;
}

QByteArray DataSet::toImage() const {
    // The writer covers one 900-byte record, and every field is written at its offset from 0.
    ImageWriter w(Size);
    w.text(SensorNameField, SensorName);
    for (int k = 0; k < AnalogCount; ++k)
        AnalogSet[k].encode(w, analogOffset(k));
    for (int h = 0; h < HeaterCount; ++h)
        HeatSet[h].encode(w, heatOffset(h));
    for (int i = 0; i < OutputCount; ++i) {
        // Each output bit takes a whole byte: SO bit i at 884 + i and EC bit i at 892 + i, so the
        // record ends at 900.
        w.boolean(SOStrField.offset + i, SOStr[i]);
        w.boolean(ECStrField.offset + i, ECStr[i]);
    }
    return w.image();
}

DataSet DataSet::fromImage(const QByteArray& image, int offset) {
    const ImageReader r(image);
    DataSet d;
    // Every field offset is shifted by offset, so the second record of a longer image is read with
    // offset 900.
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
