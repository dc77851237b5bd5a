#pragma once
// One way to read and write the byte image of a file record. A record type declares its
// fields as Field constants with explicit offsets (checked at compile time next to the
// declaration) and encodes itself through ImageWriter / decodes through ImageReader.
// Integers are little-endian two's complement, Single/Double IEEE-754 little-endian,
// Booleans one byte (any non-zero byte reads as true), Text[N] a length byte plus N bytes.

#include <QByteArray>
#include <bit>
#include <cstdint>
#include <cstring>

namespace stelvar {

struct Field {
    int offset;
    int width;
    constexpr int end() const { return offset + width; }
};

// A Text[N] field: a length byte followed by N characters.
constexpr Field textField(int offset, int capacity) {
    return Field{offset, capacity + 1};
}

// A field of a record that sits at offset base of the image.
constexpr Field at(Field f, int base) {
    return Field{base + f.offset, f.width};
}

constexpr bool naturallyAligned(Field f, int alignment) {
    return f.offset % alignment == 0;
}

class ImageReader {
public:
    // The image should hold at least the record's size; callers check that. A byte past its
    // end reads as zero, so a reader handed a cut image never reads outside it.
    explicit ImageReader(const QByteArray& image) : m_image(image) {}

    quint8 u8(int offset) const {
        return offset >= 0 && offset < m_image.size() ? static_cast<quint8>(m_image.at(offset)) : 0;
    }
    bool boolean(int offset) const { return u8(offset) != 0; }
    qint32 i32(int offset) const { return static_cast<qint32>(u32(offset)); }
    qint16 i16(int offset) const { return static_cast<qint16>(u8(offset) | (u8(offset + 1) << 8)); }
    quint32 u32(int offset) const {
        return quint32(u8(offset)) | (quint32(u8(offset + 1)) << 8) |
               (quint32(u8(offset + 2)) << 16) | (quint32(u8(offset + 3)) << 24);
    }
    quint64 u64(int offset) const {
        return quint64(u32(offset)) | (quint64(u32(offset + 4)) << 32);
    }
    float single(int offset) const { return std::bit_cast<float>(u32(offset)); }
    double real(int offset) const { return std::bit_cast<double>(u64(offset)); }
    // A length byte larger than the field's capacity is clamped to the capacity.
    QByteArray text(Field f) const {
        const int capacity = f.width - 1;
        int length = u8(f.offset);
        if (length > capacity)
            length = capacity;
        return m_image.mid(f.offset + 1, length);
    }

private:
    const QByteArray& m_image;
};

// Reads an image into a record's members with the same calls an ImageWriter writes them with,
// so a record lists its fields once for both directions:
//
//   template <class Record, class Io> void fields(Record& r, Io& io, int base) {
//       io.single(base + SetTempField.offset, r.SetTemp);
//       io.text(at(NameField, base), r.Name);
//   }
//
// called with an ImageWriter (a const record) to encode and an ImageLoader to decode.
class ImageLoader {
public:
    explicit ImageLoader(const ImageReader& reader) : m_reader(reader) {}

    void u8(int offset, quint8& v) const { v = m_reader.u8(offset); }
    void boolean(int offset, bool& v) const { v = m_reader.boolean(offset); }
    void i16(int offset, qint16& v) const { v = m_reader.i16(offset); }
    void i32(int offset, qint32& v) const { v = m_reader.i32(offset); }
    void u32(int offset, quint32& v) const { v = m_reader.u32(offset); }
    void single(int offset, float& v) const { v = m_reader.single(offset); }
    void real(int offset, double& v) const { v = m_reader.real(offset); }
    void text(Field f, QByteArray& v) const { v = m_reader.text(f); }

private:
    const ImageReader& m_reader;
};

class ImageWriter {
public:
    // Starts from an all-zero image, so padding and unused text tails are written as zeros.
    explicit ImageWriter(int size) : m_image(size, '\0') {}

    void u8(int offset, quint8 v) { m_image[offset] = static_cast<char>(v); }
    void boolean(int offset, bool v) { u8(offset, v ? 1 : 0); }
    void u32(int offset, quint32 v) {
        for (int i = 0; i < 4; ++i)
            u8(offset + i, static_cast<quint8>(v >> (8 * i)));
    }
    void i32(int offset, qint32 v) { u32(offset, static_cast<quint32>(v)); }
    void i16(int offset, qint16 v) {
        u8(offset, static_cast<quint8>(v & 0xff));
        u8(offset + 1, static_cast<quint8>((static_cast<quint16>(v) >> 8) & 0xff));
    }
    void u64(int offset, quint64 v) {
        u32(offset, static_cast<quint32>(v));
        u32(offset + 4, static_cast<quint32>(v >> 32));
    }
    void single(int offset, float v) { u32(offset, std::bit_cast<quint32>(v)); }
    void real(int offset, double v) { u64(offset, std::bit_cast<quint64>(v)); }
    // Text longer than the capacity is cut to it.
    void text(Field f, const QByteArray& value) {
        const int capacity = f.width - 1;
        const int length = value.size() < capacity ? int(value.size()) : capacity;
        u8(f.offset, static_cast<quint8>(length));
        std::memcpy(m_image.data() + f.offset + 1, value.constData(), size_t(length));
    }

    const QByteArray& image() const { return m_image; }

private:
    QByteArray m_image;
};

} // namespace stelvar
