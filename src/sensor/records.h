#pragma once
// The parameter set of the SensorInterface board and its byte image, as the parameter file
// (.sfg) stores it: AnalogChannel (40 bytes) and ParameterSet (5136). The board keeps a table
// with one entry per sensor-board address 0..15, eight analog channels each.
// Arrays are 0-based here: AnalogSet[k][0] is channel 1 of entry k, SOStr[0] is output 1.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::sensor {

// One analog input of one entry.
struct AnalogChannel {
    static constexpr int Size = 40;
    static constexpr int NameCapacity = 25;
    static constexpr Field NameField = textField(0, NameCapacity);
    // 2 padding bytes
    static constexpr Field RangeField{28, 4};
    static constexpr Field SFField{32, 4};
    static constexpr Field AverageField{36, 4};

    QByteArray Name;    // channel name, shown only in the program
    qint32 Range = 0;   // measuring range, an index 0-7 into the range list
    qint32 SF = 0;      // scale factor, 0-255
    qint32 Average = 0; // number of averages, 0-10

    // Writes the record at offset base of the image; reads it from there.
    void encode(ImageWriter& w, int base) const;
    static AnalogChannel decode(const ImageReader& r, int base);

    bool operator==(const AnalogChannel&) const = default;
};

// What the board keeps of a channel's numbers, one byte each in its table: "SF Value" 0 to
// 255, "Averages" 0 to 10, the range an index 0 to 7 into the range list.
FieldStorage sfStorage();
FieldStorage averageStorage();
FieldStorage rangeStorage();

static_assert(AnalogChannel::NameField.end() == 26);
static_assert(naturallyAligned(AnalogChannel::RangeField, 4) &&
              naturallyAligned(AnalogChannel::SFField, 4) &&
              naturallyAligned(AnalogChannel::AverageField, 4));
static_assert(AnalogChannel::RangeField.end() == AnalogChannel::SFField.offset &&
              AnalogChannel::SFField.end() == AnalogChannel::AverageField.offset);
static_assert(AnalogChannel::AverageField.end() == AnalogChannel::Size);

constexpr int EntryCount = 16;  // sensor-board addresses 0..15
constexpr int ChannelCount = 8; // channels 1..8 of an entry
constexpr int OutputCount = 8;  // outputs 1..8

using Entry = std::array<AnalogChannel, ChannelCount>;

// The whole parameter set: the table of all sixteen entries, the serial number carried in the
// file, and the output bits.
struct ParameterSet {
    static constexpr int Size = 5136;
    static constexpr int SNCapacity = 5;
    static constexpr Field AnalogSetField{0, EntryCount* ChannelCount* AnalogChannel::Size};
    static constexpr Field SNField = textField(5120, SNCapacity);
    static constexpr Field SOStrField{5126, OutputCount};
    // 2 padding bytes

    // Byte offset of channel c (1-8) of entry k (0-15) in the image.
    static constexpr int channelOffset(int k, int c) {
        return AnalogSetField.offset + (ChannelCount * k + c - 1) * AnalogChannel::Size;
    }

    std::array<Entry, EntryCount> AnalogSet{};
    QByteArray SN; // serial number as the file carries it; not the board's (see SensorModel)
    std::array<bool, OutputCount> SOStr{}; // bits of the "SO" output command

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static ParameterSet fromImage(const QByteArray& image);

    bool operator==(const ParameterSet&) const = default;
};

static_assert(ParameterSet::AnalogSetField.end() == ParameterSet::SNField.offset);
static_assert(ParameterSet::channelOffset(15, 8) + AnalogChannel::Size == 5120);
static_assert(ParameterSet::SNField.end() == ParameterSet::SOStrField.offset &&
              ParameterSet::SOStrField.offset == 5126);
static_assert(ParameterSet::SOStrField.end() + 2 == ParameterSet::Size &&
              ParameterSet::Size % 4 == 0);

} // namespace stelvar::sensor
