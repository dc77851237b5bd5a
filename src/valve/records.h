#pragma once
// The parameter set of the ValveHeater boards and its byte image, as the parameter file
// (.vfg) stores it: HeaterLoop (112 bytes), ParameterSet (3600 bytes, 32 loops, the serial
// number, the output bits and the delta flag). SOStr[0] is output bit 1.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::valve {

// One heater control loop. Temperatures in degrees Celsius; steps and deltas in converter
// digits.
struct HeaterLoop {
    static constexpr int Size = 112;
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

    float SetTemp = 0;
    qint32 AVG = 0; // measurements averaged
    QByteArray Name;
    qint32 Sensor = 0; // 1, 2 thermistors, 100 linear 5 mV per degree, other: no conversion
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
    qint32 DeltaInt = 0;    // seconds
    bool AllowHyst = false; // shown as "No Hysteresis"
    bool UsePID = false;
    qint32 KP = 0;
    qint32 KI = 0;
    qint32 KD = 0;

    // Writes the record at offset base of the image; reads it from there.
    void encode(ImageWriter& w, int base) const;
    static HeaterLoop decode(const ImageReader& r, int base);

    bool operator==(const HeaterLoop&) const = default;
};

static_assert(HeaterLoop::NameField.end() == 34);
static_assert(naturallyAligned(HeaterLoop::SensorField, 4) && HeaterLoop::SensorField.offset == 36);
static_assert(HeaterLoop::SensorField.end() == HeaterLoop::FastControlBorderLoField.offset &&
              HeaterLoop::SlowControlBorderHiField.end() == HeaterLoop::StepFastField.offset);
static_assert(HeaterLoop::DeltaIntField.end() == HeaterLoop::AllowHystField.offset &&
              HeaterLoop::AllowHystField.end() == HeaterLoop::UsePIDField.offset);
static_assert(HeaterLoop::UsePIDField.end() == 98 && naturallyAligned(HeaterLoop::KPField, 4) &&
              HeaterLoop::KPField.offset == 100);
static_assert(HeaterLoop::KDField.end() == HeaterLoop::Size);

// Everything a ValveHeater board is given: all 32 loops (every board of the family gets all
// of them), the serial number as the file keeps it, the "SO" output bits and whether the
// editor takes borders as deltas to the set-point.
struct ParameterSet {
    static constexpr int Size = 3600;
    static constexpr int LoopCount = 32;
    static constexpr int OutputCount = 8;
    static constexpr int SNCapacity = 5;
    static constexpr Field HeatSetField{0, LoopCount* HeaterLoop::Size};
    static constexpr Field SNField = textField(3584, SNCapacity);
    static constexpr Field SOStrField{3590, OutputCount};
    static constexpr Field DeltaField{3598, 1};
    // 1 padding byte

    static constexpr int loopOffset(int loop) {
        return HeatSetField.offset + HeaterLoop::Size * loop;
    }

    std::array<HeaterLoop, LoopCount> HeatSet{};
    QByteArray SN;                         // empty until the set was first filled
    std::array<bool, OutputCount> SOStr{}; // bits of the "SO" output command
    bool Delta = false;

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static ParameterSet fromImage(const QByteArray& image);

    bool operator==(const ParameterSet&) const = default;
};

static_assert(ParameterSet::HeatSetField.end() == ParameterSet::SNField.offset &&
              ParameterSet::SNField.offset == 3584);
static_assert(ParameterSet::SNField.end() == ParameterSet::SOStrField.offset &&
              ParameterSet::SOStrField.end() == ParameterSet::DeltaField.offset);
static_assert(ParameterSet::DeltaField.end() + 1 == ParameterSet::Size);

// --- what the board keeps of each field the window edits (the loop block of transfer.h) ---

// A set-point or border: the raw value of the loop's sensor type (conversions.h), two bytes.
// It takes temperatures from absolute zero to 10000 degrees whose raw value the 16 bits carry
// (type 100, the linear sensor: 0.00 to 8001.95), on two decimals: the board is never read
// back, so a temperature counts as its edit shows it.
constexpr double LowestTemperature = -273.15;
constexpr double HighestTemperature = 10000.0;
FieldStorage temperatureStorage(int sensor);
// The set-point; bordersFollow: the borders keep their distance to it (the set's Delta), so
// it takes only what keeps each of them within its own storage too.
FieldStorage setTempStorage(const HeaterLoop& loop, bool bordersFollow);
// One byte each: StepFast, StepMid, StepSlow, Step and DeltaFast, DeltaMid, DeltaSlow 0 to
// 255; DeltaInt 1 to 30 seconds; AVG 1 to 10 measurements.
FieldStorage stepStorage();
FieldStorage deltaIntervalStorage();
FieldStorage averageStorage();
// KP, KI, KD: two bytes, 0 to 65535.
FieldStorage gainStorage();

} // namespace stelvar::valve
