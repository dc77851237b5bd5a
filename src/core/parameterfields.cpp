/*
 * Reads field values out of whole file images and compares two parameter sets field by field. Each
 * ParameterField carries a FieldReader closure made by the fieldreader helpers. fieldValue checks
 * the byte range before running that closure. compareSets pairs the values of both sides per
 * field, then checks serial number and revision apart. takeField copies raw bytes without reading
 * them.
 */
#include "parameterfields.h"

#include "bytes.h"

#include <QtGlobal>

namespace stelvar {

bool sameValue(const FieldValue& a, const FieldValue& b) {
    // Digits decide when either side has them, so two shown texts that send the same digits count
    // as the same, and digits against none count as different.
    if (!a.digits.isEmpty() || !b.digits.isEmpty())
        return a.digits == b.digits;
    return a.display == b.display;
}

namespace {

bool holds(const QByteArray& image, const Field& f) {
    return f.offset >= 0 && f.width > 0 && f.end() <= image.size();
}

} // namespace

FieldValue fieldValue(const ParameterField& field, const QByteArray& image) {
    // A field without a reader or beyond the image gives an empty value, and two empty values
    // count as the same.
    if (!holds(image, field.bytes) || !field.read)
        return {};
    return field.read(ImageReader(image));
}

QByteArray serialNumberOf(const ParameterFields& fields, const ComparedSet& set) {
    if (!set.serialNumber.isEmpty())
        return set.serialNumber;
    for (const ParameterField& f : fields)
        if (f.serialNumber)
            return toBytes(fieldValue(f, set.image).display);
    return {};
}

Differences compareSets(const ParameterFields& fields, const ComparedSet& a, const ComparedSet& b) {
    Differences out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ParameterField& f = fields.at(i);
        // Serial-number fields are compared below through serialNumberOf, so a side's own serial
        // number takes the place of the one its image carries.
        if (f.serialNumber)
            continue;
        const FieldValue va = fieldValue(f, a.image);
        const FieldValue vb = fieldValue(f, b.image);
        if (!sameValue(va, vb))
            out.fields.append({i, va, vb});
    }
    const QByteArray serialA = serialNumberOf(fields, a);
    const QByteArray serialB = serialNumberOf(fields, b);
    // An empty serial number on either side means unknown and lists nothing.
    if (!serialA.isEmpty() && !serialB.isEmpty() && serialA != serialB)
        out.identity.append(
            {QStringLiteral("Serial number"), fromBytes(serialA), fromBytes(serialB)});
    if (a.revision != '\0' && b.revision != '\0' && a.revision != b.revision)
        out.identity.append({QStringLiteral("Revision"), fromBytes(QByteArray(1, a.revision)),
                             fromBytes(QByteArray(1, b.revision))});
    return out;
}

bool takeField(const ParameterField& field, const QByteArray& from, QByteArray& image) {
    // Both images are checked before any change; replacing with an equal width keeps the image's
    // size.
    if (!holds(from, field.bytes) || !holds(image, field.bytes))
        return false;
    image.replace(field.bytes.offset, field.bytes.width,
                  from.mid(field.bytes.offset, field.bytes.width));
    return true;
}

namespace fieldreader {

FieldReader integer(int offset) {
    return [offset](const ImageReader& r) {
        const QString v = QString::number(r.i32(offset));
        return FieldValue{v, v};
    };
}

FieldReader byte(int offset) {
    return stored(offset, wholeNumber(1, 0, 255));
}

FieldReader stored(int offset, const FieldStorage& storage) {
    return [offset, storage](const ImageReader& r) {
        const qint32 v = r.i32(offset);
        // Shows the kept value and gives the digits the storage sends, so kept values that send
        // the same digits compare as the same.
        return FieldValue{QString::number(v), QString::number(storage.sent(v))};
    };
}

FieldReader fileInteger(int offset) {
    return [offset](const ImageReader& r) {
        // Empty digits make comparison fall back to the shown number.
        return FieldValue{QString::number(r.i32(offset)), {}};
    };
}

FieldReader flag(int offset, bool sent) {
    return [offset, sent](const ImageReader& r) {
        const bool v = r.boolean(offset);
        // With sent false the digits stay empty, so the flag compares by "yes" and "no".
        return FieldValue{v ? QStringLiteral("yes") : QStringLiteral("no"),
                          sent ? QString(v ? QLatin1Char('1') : QLatin1Char('0')) : QString()};
    };
}

FieldReader text(Field field) {
    return [field](const ImageReader& r) { return FieldValue{fromBytes(r.text(field)), {}}; };
}

} // namespace fieldreader

} // namespace stelvar
