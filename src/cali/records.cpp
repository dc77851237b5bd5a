/*
 * Converts the board's calibration parameter set to and from its fixed-size byte image. Each
 * record type has one template that lists its fields in image order, and that template serves both
 * directions. encode hands it an ImageWriter, and decode hands it an ImageLoader built on an
 * ImageReader, so writing and reading cannot disagree about a field. CaliParameters::toImage and
 * fromImage place each array element at its record offset and handle the remaining top-level
 * fields themselves.
 */
#include "cali/records.h"

namespace stelvar::cali {

// The fields of one ControlLoop, for both directions.
template <class Record, class Io> void controlLoopFields(Record& r, Io& io, int base) {
    // Field offsets are relative to the record, so base is added to reach the absolute position:
    // for HeatSet[2], base is loopOffset(2) = 288, so SetTemp sits at 288 and Kd at 288 + 140 =
    // 428.
    io.single(base + ControlLoop::SetTempField.offset, r.SetTemp);
    io.i32(base + ControlLoop::AvgField.offset, r.Avg);
    // The text call takes a whole Field, capacity included (compare w.text(SNField, ...) in
    // toImage), so the record's field is shifted by base through at() instead of adding base to an
    // offset.
    io.text(at(ControlLoop::NameField, base), r.Name);
    io.text(at(ControlLoop::UnitsField, base), r.Units);
    io.i32(base + ControlLoop::SensorField.offset, r.Sensor);
    io.single(base + ControlLoop::FastControlBorderLoField.offset, r.FastControlBorderLo);
    io.single(base + ControlLoop::FastControlBorderHiField.offset, r.FastControlBorderHi);
    io.single(base + ControlLoop::MidControlBorderLoField.offset, r.MidControlBorderLo);
    io.single(base + ControlLoop::MidControlBorderHiField.offset, r.MidControlBorderHi);
    io.single(base + ControlLoop::SlowControlBorderLoField.offset, r.SlowControlBorderLo);
    io.single(base + ControlLoop::SlowControlBorderHiField.offset, r.SlowControlBorderHi);
    io.i32(base + ControlLoop::StepFastField.offset, r.StepFast);
    io.i32(base + ControlLoop::StepMidField.offset, r.StepMid);
    io.i32(base + ControlLoop::StepSlowField.offset, r.StepSlow);
    io.i32(base + ControlLoop::StepField.offset, r.Step);
    io.i32(base + ControlLoop::DeltaFastField.offset, r.DeltaFast);
    io.i32(base + ControlLoop::DeltaMidField.offset, r.DeltaMid);
    io.i32(base + ControlLoop::DeltaSlowField.offset, r.DeltaSlow);
    io.i32(base + ControlLoop::DeltaIntField.offset, r.DeltaInt);
    // The two flags take one byte each, at 108 and 109; bytes 110 and 111 are padding that no call
    // here touches, and Input resumes at 112.
    io.boolean(base + ControlLoop::AllowHystField.offset, r.AllowHyst);
    io.boolean(base + ControlLoop::ActiveField.offset, r.Active);
    io.i32(base + ControlLoop::InputField.offset, r.Input);
    io.single(base + ControlLoop::SlopeField.offset, r.Slope);
    io.single(base + ControlLoop::OffsetField.offset, r.Offset);
    io.single(base + ControlLoop::RangeMinField.offset, r.RangeMin);
    io.single(base + ControlLoop::RangeMaxField.offset, r.RangeMax);
    io.single(base + ControlLoop::KpField.offset, r.Kp);
    io.single(base + ControlLoop::KiField.offset, r.Ki);
    io.single(base + ControlLoop::KdField.offset, r.Kd);
}

void ControlLoop::encode(ImageWriter& w, int base) const {
    controlLoopFields(*this, w, base);
}

// Starts from a default-constructed record and lets the shared field list fill each member from r
// at base.
ControlLoop ControlLoop::decode(const ImageReader& r, int base) {
    ControlLoop out;
    const ImageLoader loader(r);
    controlLoopFields(out, loader, base);
    return out;
}

// The fields of one DisplayChannel, for both directions.
template <class Record, class Io> void displayChannelFields(Record& r, Io& io, int base) {
    io.text(at(DisplayChannel::NameField, base), r.Name);
    io.text(at(DisplayChannel::UnitsField, base), r.Units);
    io.i32(base + DisplayChannel::CommaField.offset, r.Comma);
    io.single(base + DisplayChannel::SlopeField.offset, r.Slope);
    io.single(base + DisplayChannel::OffsetField.offset, r.Offset);
    io.i32(base + DisplayChannel::PositionField.offset, r.Position);
    io.single(base + DisplayChannel::RangeHiField.offset, r.RangeHi);
    io.single(base + DisplayChannel::RangeLoField.offset, r.RangeLo);
    // EnRange is one byte at 52; bytes 53 to 55 are padding, and NVal resumes at the 4-byte
    // boundary 56.
    io.boolean(base + DisplayChannel::EnRangeField.offset, r.EnRange);
    io.i32(base + DisplayChannel::NValField.offset, r.NVal);
    io.i32(base + DisplayChannel::NDigitField.offset, r.NDigit);
    io.i32(base + DisplayChannel::NrToAvgField.offset, r.NrToAvg);
}

void DisplayChannel::encode(ImageWriter& w, int base) const {
    displayChannelFields(*this, w, base);
}

DisplayChannel DisplayChannel::decode(const ImageReader& r, int base) {
    DisplayChannel out;
    const ImageLoader loader(r);
    displayChannelFields(out, loader, base);
    return out;
}

// The fields of one AnalogInput, for both directions.
template <class Record, class Io> void analogInputFields(Record& r, Io& io, int base) {
    // SF comes first in the image (offset 0), ahead of Range and Avg.
    io.i32(base + AnalogInput::SFField.offset, r.SF);
    io.i32(base + AnalogInput::RangeField.offset, r.Range);
    io.i32(base + AnalogInput::AvgField.offset, r.Avg);
}

void AnalogInput::encode(ImageWriter& w, int base) const {
    analogInputFields(*this, w, base);
}

AnalogInput AnalogInput::decode(const ImageReader& r, int base) {
    AnalogInput out;
    const ImageLoader loader(r);
    analogInputFields(out, loader, base);
    return out;
}

// Every field is written at an absolute offset, so the order of these loops does not matter. For
// example, Disp[3] starts at 864 + 3 * 68 = 1068, and AnalogIn[7] at 2088 + 7 * 12 = 2172, ending
// at 2184 where SN begins.
QByteArray CaliParameters::toImage() const {
    ImageWriter w(Size);
    for (int i = 0; i < LoopCount; ++i)
        HeatSet[size_t(i)].encode(w, loopOffset(i));
    for (int i = 0; i < DisplayCount; ++i)
        Disp[size_t(i)].encode(w, dispOffset(i));
    for (int i = 0; i < AnalogInCount; ++i)
        AnalogIn[size_t(i)].encode(w, analogOffset(i));
    w.text(SNField, SN);
    // Each flag is one byte: SOStr[i] at 2190 + i and SCStr[i] at 2198 + i, so the two arrays fill
    // bytes 2190 to 2205.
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
