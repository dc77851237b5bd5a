#pragma once
// The data set records of the SensorInterface2 family and their byte images, as the data set
// file (.ssg) stores them: AnalogChannel (36 bytes), HeaterLoop (124), DataSet (900).
// Arrays are 0-based here: AnalogSet[0] is analog channel 1, SOStr[0] is output bit 1.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::sensor2 {

// One analog input.
struct AnalogChannel {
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
    static AnalogChannel decode(const ImageReader& r, int base);

    bool operator==(const AnalogChannel&) const = default;
};

static_assert(AnalogChannel::NameField.end() == 21);
static_assert(naturallyAligned(AnalogChannel::SFField, 4) &&
              naturallyAligned(AnalogChannel::RangeField, 4) &&
              naturallyAligned(AnalogChannel::AverageField, 4));
static_assert(AnalogChannel::SFField.end() == AnalogChannel::RangeField.offset &&
              AnalogChannel::RangeField.end() == AnalogChannel::AverageField.offset);
static_assert(AnalogChannel::AverageField.end() == AnalogChannel::Size);

// One heater control loop. Temperatures are in the loop's engineering unit.
struct HeaterLoop {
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
    static HeaterLoop decode(const ImageReader& r, int base);

    bool operator==(const HeaterLoop&) const = default;
};

static_assert(HeaterLoop::NameField.end() == 34);
static_assert(naturallyAligned(HeaterLoop::SensorField, 4) && HeaterLoop::SensorField.offset == 36);
static_assert(HeaterLoop::DeltaIntField.end() == HeaterLoop::AllowHystField.offset &&
              HeaterLoop::AllowHystField.end() == HeaterLoop::UsePIDField.offset);
static_assert(HeaterLoop::UsePIDField.end() == 98 && naturallyAligned(HeaterLoop::KPField, 4) &&
              HeaterLoop::KPField.offset == 100);
static_assert(HeaterLoop::KDKeilField.end() == HeaterLoop::Size);

// The parameters of one board index.
struct DataSet {
    static constexpr int Size = 900;
    static constexpr int AnalogCount = 10;
    static constexpr int HeaterCount = 4;
    static constexpr int OutputCount = 8;
    static constexpr int SensorNameCapacity = 24;
    static constexpr Field SensorNameField = textField(0, SensorNameCapacity);
    // 3 padding bytes
    static constexpr Field AnalogSetField{28, AnalogCount* AnalogChannel::Size};
    static constexpr Field HeatSetField{388, HeaterCount* HeaterLoop::Size};
    static constexpr Field SOStrField{884, OutputCount};
    static constexpr Field ECStrField{892, OutputCount};

    // Byte offset of analog channel k (0-based) and heater loop h in the image.
    static constexpr int analogOffset(int k) {
        return AnalogSetField.offset + AnalogChannel::Size * k;
    }
    static constexpr int heatOffset(int h) { return HeatSetField.offset + HeaterLoop::Size * h; }

    QByteArray SensorName; // carried in the file only; never shown, set or sent
    std::array<AnalogChannel, AnalogCount> AnalogSet{};
    std::array<HeaterLoop, HeaterCount> HeatSet{};
    std::array<bool, OutputCount> SOStr{}; // bits of the "SO" output command
    std::array<bool, OutputCount> ECStr{}; // bits of the "EC" output command

    QByteArray toImage() const;
    // image must hold at least Size bytes from offset on
    static DataSet fromImage(const QByteArray& image, int offset = 0);

    bool operator==(const DataSet&) const = default;
};

// --- what the board keeps of each field the window edits (its memory map: transfer.h) ---

// An analog channel, one byte each: "Range" 0 to 8, "SF" 3 to 255, "Average" 1 to 25.
FieldStorage rangeStorage();
FieldStorage sfStorage();
FieldStorage averageStorage();
// A set-point or border: the 16-bit count of the loop's sensor code (conversions.h). A per
// cent loop takes 0 to 100 and a count loop 0 to 65535.99, and holds the whole number the
// board gets of it (50.7 % as 50, as a read gives it back); a thermistor takes from absolute
// zero to 10000 degrees while its count stays within the 16 bits (the cooler input ends
// further up), a thermocouple from 0 to about 512 and 1536 degrees, each on two decimals.
constexpr double LowestTemperature = -273.15;
constexpr double HighestTemperature = 10000.0;
FieldStorage temperatureStorage(int sensor);
// The set-point; bordersFollow: the borders keep their distance to it (the window's delta
// mode), so it takes only what keeps each of them within its own storage too.
FieldStorage setTempStorage(const HeaterLoop& loop, bool bordersFollow);
// Steps and deltas 0 to 255, the delta interval 1 to 30 seconds: one byte each.
FieldStorage stepStorage();
FieldStorage deltaIntervalStorage();
// The PID gains: two bytes of thousandths, 0.000 to 65.535.
FieldStorage gainStorage();

static_assert(DataSet::SensorNameField.end() == 25);
static_assert(naturallyAligned(DataSet::AnalogSetField, 4) && DataSet::AnalogSetField.offset == 28);
static_assert(DataSet::AnalogSetField.end() == DataSet::HeatSetField.offset &&
              naturallyAligned(DataSet::HeatSetField, 4));
static_assert(DataSet::HeatSetField.end() == DataSet::SOStrField.offset &&
              DataSet::SOStrField.end() == DataSet::ECStrField.offset);
static_assert(DataSet::ECStrField.end() == DataSet::Size);

} // namespace stelvar::sensor2
