#include "watchdog/records.h"

namespace stelvar::watchdog {

// The fields of one AnalogInput, for both directions.
template <class Record, class Io> void analogInputFields(Record& r, Io& io, int base) {
    io.text(at(AnalogInput::NameField, base), r.Name);
    io.i32(base + AnalogInput::AverageField.offset, r.Average);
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

QByteArray ParameterSet::toImage() const {
    ImageWriter w(Size);
    for (int k = 0; k < InputCount; ++k)
        AnalogSet[size_t(k)].encode(w, analogOffset(k));
    w.text(SNField, SN);
    for (int i = 0; i < OutputCount; ++i)
        w.boolean(SOStrField.offset + i, SOStr[size_t(i)]);
    w.i32(ReloadField.offset, Reload);
    w.i32(ReloadLongField.offset, ReloadLong);
    w.i32(ReloadShortField.offset, ReloadShort);
    w.real(TempTooLowField.offset, TempTooLow);
    return w.image();
}

ParameterSet ParameterSet::fromImage(const QByteArray& image) {
    const ImageReader r(image);
    ParameterSet p;
    for (int k = 0; k < InputCount; ++k)
        p.AnalogSet[size_t(k)] = AnalogInput::decode(r, analogOffset(k));
    p.SN = r.text(SNField);
    for (int i = 0; i < OutputCount; ++i)
        p.SOStr[size_t(i)] = r.boolean(SOStrField.offset + i);
    p.Reload = r.i32(ReloadField.offset);
    p.ReloadLong = r.i32(ReloadLongField.offset);
    p.ReloadShort = r.i32(ReloadShortField.offset);
    p.TempTooLow = r.real(TempTooLowField.offset);
    return p;
}

} // namespace stelvar::watchdog
