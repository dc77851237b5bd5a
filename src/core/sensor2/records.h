#pragma once
// The data set records of the SensorInterface2 family and their byte images, as the data set
// file (.ssg) stores them: TAnalogSet (36 bytes), THeatSet (124), TDataSet (900).
// Arrays are 0-based here: AnalogSet[0] is analog channel 1, SOStr[0] is output bit 1.

#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::sensor2 {

// One analog input.
struct TAnalogSet {
    static constexpr int Size = 36;
    static constexpr int NameCapacity = 20;
    static constexpr Field NameField = textField(0, NameCapacity);
    // 3 padding bytes
    static constexpr Field SFField{24, 4};
    static constexpr Field RangeField{28, 4};
    static constexpr Field AverageField{32, 4};

    QByteArray Name;    // channel name
    qint32 SF = 0;      // sampling factor, 3-255 when entered in the window
    qint32 Range = 0;   // input range code, 0-8 when entered in the window
    qint32 Average = 0; // samples averaged, 1-25 when entered in the window

    // Writes the record at offset base of the image; reads it from there.
    void encode(ImageWriter& w, int base) const;
    static TAnalogSet decode(const ImageReader& r, int base);

    bool operator==(const TAnalogSet&) const = default;
};

static_assert(TAnalogSet::NameField.end() == 21);
static_assert(naturallyAligned(TAnalogSet::SFField, 4) &&
              naturallyAligned(TAnalogSet::RangeField, 4) &&
              naturallyAligned(TAnalogSet::AverageField, 4));
static_assert(TAnalogSet::SFField.end() == TAnalogSet::RangeField.offset &&
              TAnalogSet::RangeField.end() == TAnalogSet::AverageField.offset);
static_assert(TAnalogSet::AverageField.end() == TAnalogSet::Size);

// One heater control loop. Temperatures are in the loop's engineering unit.
struct THeatSet {
    static constexpr int Size = 124;
    static constexpr int NameCapacity = 25;
    static constexpr Field SetTempField{0, 4};
    static constexpr Field AVGField{4, 4};
    static constexpr Field NameField = textField(8, NameCapacity);
    // 2 padding bytes
    static constexpr Field SensorField{36, 4};
    static constexpr Field FastControlBorderLoField{40, 4};
    static constexpr Field FastControlBorderHiField{44, 4};
    static constexpr Field MidControlBorderLoField{48, 4};
    static constexpr Field MidControlBorderHiField{52, 4};
    static constexpr Field SlowControlBorderLoField{56, 4};
    static constexpr Field SlowControlBorderHiField{60, 4};
    static constexpr Field StepFastField{64, 4};
    static constexpr Field StepMidField{68, 4};
    static constexpr Field StepSlowField{72, 4};
    static constexpr Field StepField{76, 4};
    static constexpr Field DeltaFastField{80, 4};
    static constexpr Field DeltaMidField{84, 4};
    static constexpr Field DeltaSlowField{88, 4};
    static constexpr Field DeltaIntField{92, 4};
    static constexpr Field AllowHystField{96, 1};
    static constexpr Field UsePIDField{97, 1};
    // 2 padding bytes
    static constexpr Field KPField{100, 4};
    static constexpr Field KIField{104, 4};
    static constexpr Field KDField{108, 4};
    static constexpr Field KPKeilField{112, 4};
    static constexpr Field KIKeilField{116, 4};
    static constexpr Field KDKeilField{120, 4};

    float SetTemp = 0;
    qint32 AVG = 0; // averaging count, written to the board, not editable
    QByteArray Name;
    qint32 Sensor = 0; // sensor type code
    float FastControlBorderLo = 0;
    float FastControlBorderHi = 0;
    float MidControlBorderLo = 0;
    float MidControlBorderHi = 0;
    float SlowControlBorderLo = 0;
    float SlowControlBorderHi = 0;
    qint32 StepFast = 0;
    qint32 StepMid = 0;
    qint32 StepSlow = 0;
    qint32 Step = 0;
    qint32 DeltaFast = 0;
    qint32 DeltaMid = 0;
    qint32 DeltaSlow = 0;
    qint32 DeltaInt = 0; // seconds
    bool AllowHyst = false;
    bool UsePID = false;
    float KP = 0; // gains for firmware before 1.000
    float KI = 0;
    float KD = 0;
    float KPKeil = 0; // gains for firmware 1.000 and later
    float KIKeil = 0;
    float KDKeil = 0;

    void encode(ImageWriter& w, int base) const;
    static THeatSet decode(const ImageReader& r, int base);

    bool operator==(const THeatSet&) const = default;
};

static_assert(THeatSet::NameField.end() == 34);
static_assert(naturallyAligned(THeatSet::SensorField, 4) && THeatSet::SensorField.offset == 36);
static_assert(THeatSet::DeltaIntField.end() == THeatSet::AllowHystField.offset &&
              THeatSet::AllowHystField.end() == THeatSet::UsePIDField.offset);
static_assert(THeatSet::UsePIDField.end() == 98 && naturallyAligned(THeatSet::KPField, 4) &&
              THeatSet::KPField.offset == 100);
static_assert(THeatSet::KDKeilField.end() == THeatSet::Size);

// The parameters of one board index.
struct TDataSet {
    static constexpr int Size = 900;
    static constexpr int AnalogCount = 10;
    static constexpr int HeaterCount = 4;
    static constexpr int OutputCount = 8;
    static constexpr int SensorNameCapacity = 24;
    static constexpr Field SensorNameField = textField(0, SensorNameCapacity);
    // 3 padding bytes
    static constexpr Field AnalogSetField{28, AnalogCount* TAnalogSet::Size};
    static constexpr Field HeatSetField{388, HeaterCount* THeatSet::Size};
    static constexpr Field SOStrField{884, OutputCount};
    static constexpr Field ECStrField{892, OutputCount};

    // Byte offset of analog channel k (0-based) and heater loop h in the image.
    static constexpr int analogOffset(int k) {
        return AnalogSetField.offset + TAnalogSet::Size * k;
    }
    static constexpr int heatOffset(int h) { return HeatSetField.offset + THeatSet::Size * h; }

    QByteArray SensorName; // carried in the file only; never shown, set or sent
    std::array<TAnalogSet, AnalogCount> AnalogSet{};
    std::array<THeatSet, HeaterCount> HeatSet{};
    std::array<bool, OutputCount> SOStr{}; // bits of the "SO" output command
    std::array<bool, OutputCount> ECStr{}; // bits of the "EC" output command

    QByteArray toImage() const;
    // image must hold at least Size bytes from offset on
    static TDataSet fromImage(const QByteArray& image, int offset = 0);

    bool operator==(const TDataSet&) const = default;
};

static_assert(TDataSet::SensorNameField.end() == 25);
static_assert(naturallyAligned(TDataSet::AnalogSetField, 4) &&
              TDataSet::AnalogSetField.offset == 28);
static_assert(TDataSet::AnalogSetField.end() == TDataSet::HeatSetField.offset &&
              naturallyAligned(TDataSet::HeatSetField, 4));
static_assert(TDataSet::HeatSetField.end() == TDataSet::SOStrField.offset &&
              TDataSet::SOStrField.end() == TDataSet::ECStrField.offset);
static_assert(TDataSet::ECStrField.end() == TDataSet::Size);

} // namespace stelvar::sensor2
