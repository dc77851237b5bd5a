/*
 * Converts the parameter set to and from its 5136-byte image. One template names an
 * AnalogChannel's four fields once; encode runs it with an ImageWriter and decode with an
 * ImageLoader, so both directions share the same layout. toImage and fromImage walk the 128
 * channels by channelOffset, then the serial number and the eight output bytes.
 */
#include "sensor/records.h"

namespace stelvar::sensor {

FieldStorage sfStorage() {
    return wholeNumber(1, 0, 255);
}

FieldStorage averageStorage() {
    return wholeNumber(1, 0, 10);
}

FieldStorage rangeStorage() {
    return wholeNumber(1, 0, 7);
}

// The fields of one AnalogChannel, for both directions.
template <class Record, class Io> void analogChannelFields(Record& r, Io& io, int base) {
    // Name first, then three 4-byte integers at 28, 32 and 36 past base.
    io.text(at(AnalogChannel::NameField, base), r.Name);
    io.i32(base + AnalogChannel::RangeField.offset, r.Range);
    io.i32(base + AnalogChannel::SFField.offset, r.SF);
    io.i32(base + AnalogChannel::AverageField.offset, r.Average);
}

void AnalogChannel::encode(ImageWriter& w, int base) const {
    analogChannelFields(*this, w, base);
}

AnalogChannel AnalogChannel::decode(const ImageReader& r, int base) {
    AnalogChannel out;
    // The loader wraps the reader so the template's io calls fill out.
    const ImageLoader loader(r);
    analogChannelFields(out, loader, base);
    return out;
}

QByteArray ParameterSet::toImage() const {
    ImageWriter w(Size);
    for (int k = 0; k < EntryCount; ++k)
        for (int c = 1; c <= ChannelCount; ++c)
            AnalogSet[size_t(k)][size_t(c - 1)].encode(w, channelOffset(k, c));
    w.text(SNField, SN);
    // One byte per output, output i + 1 at 5126 + i.
    for (int i = 0; i < OutputCount; ++i)
        w.boolean(SOStrField.offset + i, SOStr[size_t(i)]);
    return w.image();
}

ParameterSet ParameterSet::fromImage(const QByteArray& image) {
    // Padding bytes are never read; image must reach Size.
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
