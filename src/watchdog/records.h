#pragma once
// The parameter set of the watchdog board and its byte image, as the parameter file (.wfg)
// stores it: AnalogInput (32 bytes) and ParameterSet (328 bytes). Arrays are 0-based here:
// AnalogSet[0] is input 1, SOStr[0] is output bit 1.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::watchdog {

// One analog input of the board.
struct AnalogInput {
    static constexpr int Size = 32;
    static constexpr int NameCapacity = 25;
    static constexpr Field NameField = textField(0, NameCapacity);
    // 2 padding bytes
    static constexpr Field AverageField{28, 4};

    QByteArray Name;    // input name
    qint32 Average = 0; // measurements averaged, 1-20 on the board

    // Writes the record at offset base of the image; reads it from there.
    void encode(ImageWriter& w, int base) const;
    static AnalogInput decode(const ImageReader& r, int base);

    bool operator==(const AnalogInput&) const = default;
};

static_assert(AnalogInput::NameField.end() == 26);
static_assert(naturallyAligned(AnalogInput::AverageField, 4));
static_assert(AnalogInput::AverageField.end() == AnalogInput::Size);

// Everything the board keeps, and the serial number the file carries with it.
struct ParameterSet {
    static constexpr int Size = 328;
    static constexpr int InputCount = 9;
    static constexpr int OutputCount = 8;
    static constexpr int SNCapacity = 5;
    static constexpr Field AnalogSetField{0, InputCount* AnalogInput::Size};
    static constexpr Field SNField = textField(288, SNCapacity);
    static constexpr Field SOStrField{294, OutputCount};
    // 2 padding bytes
    static constexpr Field ReloadField{304, 4};
    static constexpr Field ReloadLongField{308, 4};
    static constexpr Field ReloadShortField{312, 4};
    // 4 padding bytes
    static constexpr Field TempTooLowField{320, 8};

    static constexpr int analogOffset(int k) {
        return AnalogSetField.offset + AnalogInput::Size * k;
    }

    std::array<AnalogInput, InputCount> AnalogSet{};
    QByteArray SN;                         // serial number as the file carries it
    std::array<bool, OutputCount> SOStr{}; // output bits of the "SO" command
    qint32 Reload = 0;                     // normal watchdog reload time, seconds
    qint32 ReloadLong = 0;                 // long reload time, seconds, 32 bits on the board
    qint32 ReloadShort = 0;                // short reload time, seconds
    double TempTooLow = 0;                 // the PC gets power only above this, degrees Celsius

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static ParameterSet fromImage(const QByteArray& image);

    bool operator==(const ParameterSet&) const = default;
};

// --- what the board keeps of each field the window edits (its memory map: transfer.h) ---

// An input's "Averages": one byte, 1 to 20 measurements.
FieldStorage averageStorage();
// "normal Reload" and "short Reload": two bytes, 0 to 65535 seconds.
FieldStorage reloadStorage();
// "long Reload": two words, 0 to 2147483647 seconds (the set keeps a signed 32-bit number).
FieldStorage reloadLongStorage();
// "PC Power if Temp >": the raw values of the board's two temperature inputs, two bytes each;
// it takes the temperatures strictly between -40 and 60 degrees, on one decimal as its edit
// shows it (-39.9 to 59.9). Not a number is outside too.
constexpr double TempTooLowAbove = -40.0;
constexpr double TempTooLowBelow = 60.0;
constexpr int TempTooLowDecimals = 1;
constexpr bool acceptsTempTooLow(double celsius) {
    return celsius > TempTooLowAbove && celsius < TempTooLowBelow;
}
FieldStorage tempTooLowStorage();

static_assert(ParameterSet::AnalogSetField.end() == ParameterSet::SNField.offset);
static_assert(ParameterSet::SNField.end() == ParameterSet::SOStrField.offset);
static_assert(ParameterSet::SOStrField.end() == 302 &&
              naturallyAligned(ParameterSet::ReloadField, 4));
static_assert(ParameterSet::ReloadField.end() == ParameterSet::ReloadLongField.offset &&
              ParameterSet::ReloadLongField.end() == ParameterSet::ReloadShortField.offset);
static_assert(ParameterSet::ReloadShortField.end() == 316 &&
              naturallyAligned(ParameterSet::TempTooLowField, 8));
static_assert(ParameterSet::TempTooLowField.end() == ParameterSet::Size);

} // namespace stelvar::watchdog
