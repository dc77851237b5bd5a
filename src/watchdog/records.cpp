/*
 * Converts the watchdog parameter set to and from its byte image, and describes how the board
 * stores each field the window edits. Both directions of an AnalogInput share one template, so
 * they use the same offsets. ParameterSet walks the nine inputs in 32-byte steps, then handles the
 * serial number, output bits, reload times and temperature at their fixed offsets.
 */
#include "watchdog/records.h"

#include "watchdog/conversions.h"

namespace stelvar::watchdog {

FieldStorage averageStorage() {
    return wholeNumber(1, 1, 20);
}

FieldStorage reloadStorage() {
    return wholeNumber(2, 0, 65535);
}

FieldStorage reloadLongStorage() {
    return wholeNumber(4, 0, 2147483647);
}

FieldStorage tempTooLowStorage() {
    FieldStorage s;
    s.bytes = 2;
    s.decimals = TempTooLowDecimals;
    s.toRaw = [](double celsius) {
        // A temperature is refused when the chip's digits fall outside two bytes (0 to 65535);
        // otherwise the raw value kept is the thermistor's digits.
        const qint32 chip = chipDigits(celsius);
        return chip >= 0 && chip <= 65535 ? std::optional<qint64>(thermistorDigits(celsius))
                                          : std::nullopt;
    };
    const auto inside = [](double celsius) { return acceptsTempTooLow(celsius); };
    s.low = edgeOfRange(inside, 10.0, TempTooLowAbove, TempTooLowDecimals);
    s.high = edgeOfRange(inside, 10.0, TempTooLowBelow, TempTooLowDecimals);
    return s;
}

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
    // Input k starts at 32 * k; input 9 (k = 8) spans 256 to 288, where SN begins.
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
