#include "sensor/records.h"

namespace stelvar::sensor {

namespace {

// A field of a record that sits at offset base of the image.
constexpr Field at(Field f, int base) {
    return Field{base + f.offset, f.width};
}

} // namespace

void AnalogChannel::encode(ImageWriter& w, int base) const {
    w.text(at(NameField, base), Name);
    w.i32(base + RangeField.offset, Range);
    w.i32(base + SFField.offset, SF);
    w.i32(base + AverageField.offset, Average);
}

AnalogChannel AnalogChannel::decode(const ImageReader& r, int base) {
    AnalogChannel a;
    a.Name = r.text(at(NameField, base));
    a.Range = r.i32(base + RangeField.offset);
    a.SF = r.i32(base + SFField.offset);
    a.Average = r.i32(base + AverageField.offset);
    return a;
}

QByteArray ParameterSet::toImage() const {
    ImageWriter w(Size);
    for (int k = 0; k < EntryCount; ++k)
        for (int c = 1; c <= ChannelCount; ++c)
            AnalogSet[size_t(k)][size_t(c - 1)].encode(w, channelOffset(k, c));
    w.text(SNField, SN);
    for (int i = 0; i < OutputCount; ++i)
        w.boolean(SOStrField.offset + i, SOStr[size_t(i)]);
    return w.image();
}

ParameterSet ParameterSet::fromImage(const QByteArray& image) {
    const ImageReader r(image);
    ParameterSet p;
    for (int k = 0; k < EntryCount; ++k)
        for (int c = 1; c <= ChannelCount; ++c)
            p.AnalogSet[size_t(k)][size_t(c - 1)] = AnalogChannel::decode(r, channelOffset(k, c));
    p.SN = r.text(SNField);
    for (int i = 0; i < OutputCount; ++i)
        p.SOStr[size_t(i)] = r.boolean(SOStrField.offset + i);
    return p;
}

} // namespace stelvar::sensor
