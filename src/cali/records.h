#pragma once
// The parameter set of the calibration-control board and its byte image, as the parameter
// file (.afg) stores it: ControlLoop (144 bytes), DisplayChannel (68), AnalogInput (12) and
// CaliParameters (2216). Arrays are 0-based as in the file: HeatSet[1..5] are the board's
// loops, HeatSet[0] is only carried; SOStr[0] is output bit 1.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <array>

namespace stelvar::cali {

// One control loop. Set-point and borders are in the loop's unit.
struct ControlLoop {
    static constexpr int Size = 144;
    static constexpr int NameCapacity = 25;
    static constexpr int UnitsCapacity = 12;
    static constexpr Field SetTempField{0, 4};
    static constexpr Field AvgField{4, 4};
    static constexpr Field NameField = textField(8, NameCapacity);
    static constexpr Field UnitsField = textField(34, UnitsCapacity);
    // 1 padding byte
    static constexpr Field SensorField{48, 4};
    static constexpr Field FastControlBorderLoField{52, 4};
    static constexpr Field FastControlBorderHiField{56, 4};
    static constexpr Field MidControlBorderLoField{60, 4};
    static constexpr Field MidControlBorderHiField{64, 4};
    static constexpr Field SlowControlBorderLoField{68, 4};
    static constexpr Field SlowControlBorderHiField{72, 4};
    static constexpr Field StepFastField{76, 4};
    static constexpr Field StepMidField{80, 4};
    static constexpr Field StepSlowField{84, 4};
    static constexpr Field StepField{88, 4};
    static constexpr Field DeltaFastField{92, 4};
    static constexpr Field DeltaMidField{96, 4};
    static constexpr Field DeltaSlowField{100, 4};
    static constexpr Field DeltaIntField{104, 4};
    static constexpr Field AllowHystField{108, 1};
    static constexpr Field ActiveField{109, 1};
    // 2 padding bytes
    static constexpr Field InputField{112, 4};
    static constexpr Field SlopeField{116, 4};
    static constexpr Field OffsetField{120, 4};
    static constexpr Field RangeMinField{124, 4};
    static constexpr Field RangeMaxField{128, 4};
    static constexpr Field KpField{132, 4};
    static constexpr Field KiField{136, 4};
    static constexpr Field KdField{140, 4};

    float SetTemp = 0; // "Target"
    qint32 Avg = 0;    // never shown or sent; carried in the file
    QByteArray Name;
    QByteArray Units;  // the window keeps at most 6 characters
    qint32 Sensor = 0; // 0 linear (Slope, Offset), 1 and 2 thermistor curves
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
    qint32 DeltaInt = 0; // "Delta Interval"
    bool AllowHyst = false;
    bool Active = false; // an inactive loop shows empty cells
    qint32 Input = 0;    // analog input the loop uses ("Input Nr")
    float Slope = 0;     // loop units per digit, linear loops
    float Offset = 0;
    float RangeMin = 0; // kept equal to Offset
    float RangeMax = 0; // kept equal to Offset + 65535 * Slope
    float Kp = 0;
    float Ki = 0;
    float Kd = 0;

    void encode(ImageWriter& w, int base) const;
    static ControlLoop decode(const ImageReader& r, int base);

    bool operator==(const ControlLoop&) const = default;
};

static_assert(ControlLoop::NameField.end() == ControlLoop::UnitsField.offset &&
              ControlLoop::UnitsField.end() == 47);
static_assert(naturallyAligned(ControlLoop::SensorField, 4) &&
              ControlLoop::SensorField.offset == 48);
static_assert(ControlLoop::DeltaIntField.end() == ControlLoop::AllowHystField.offset &&
              ControlLoop::AllowHystField.end() == ControlLoop::ActiveField.offset);
static_assert(ControlLoop::ActiveField.end() == 110 &&
              naturallyAligned(ControlLoop::InputField, 4) &&
              ControlLoop::InputField.offset == 112);
static_assert(ControlLoop::KdField.end() == ControlLoop::Size);

// One display channel. Only NrToAvg goes to the board; the rest is set by the defaults and
// carried in the file.
struct DisplayChannel {
    static constexpr int Size = 68;
    static constexpr int NameCapacity = 20;
    static constexpr int UnitsCapacity = 6;
    static constexpr Field NameField = textField(0, NameCapacity);
    static constexpr Field UnitsField = textField(21, UnitsCapacity);
    static constexpr Field CommaField{28, 4};
    static constexpr Field SlopeField{32, 4};
    static constexpr Field OffsetField{36, 4};
    static constexpr Field PositionField{40, 4};
    static constexpr Field RangeHiField{44, 4};
    static constexpr Field RangeLoField{48, 4};
    static constexpr Field EnRangeField{52, 1};
    // 3 padding bytes
    static constexpr Field NValField{56, 4};
    static constexpr Field NDigitField{60, 4};
    static constexpr Field NrToAvgField{64, 4};

    QByteArray Name;
    QByteArray Units;
    qint32 Comma = 0;
    float Slope = 0;
    float Offset = 0;
    qint32 Position = 0;
    float RangeHi = 0;
    float RangeLo = 0;
    bool EnRange = false;
    qint32 NVal = 0;
    qint32 NDigit = 0;
    qint32 NrToAvg = 0; // measurements the board averages; one byte on the board

    void encode(ImageWriter& w, int base) const;
    static DisplayChannel decode(const ImageReader& r, int base);

    bool operator==(const DisplayChannel&) const = default;
};

static_assert(DisplayChannel::NameField.end() == DisplayChannel::UnitsField.offset &&
              DisplayChannel::UnitsField.end() == DisplayChannel::CommaField.offset &&
              naturallyAligned(DisplayChannel::CommaField, 4));
static_assert(DisplayChannel::RangeLoField.end() == DisplayChannel::EnRangeField.offset &&
              naturallyAligned(DisplayChannel::NValField, 4) &&
              DisplayChannel::NValField.offset == 56);
static_assert(DisplayChannel::NrToAvgField.end() == DisplayChannel::Size);

// One analog input of the board.
struct AnalogInput {
    static constexpr int Size = 12;
    static constexpr Field SFField{0, 4};
    static constexpr Field RangeField{4, 4};
    static constexpr Field AvgField{8, 4};

    qint32 SF = 0;
    qint32 Range = 0;
    qint32 Avg = 0; // measurements averaged

    void encode(ImageWriter& w, int base) const;
    static AnalogInput decode(const ImageReader& r, int base);

    bool operator==(const AnalogInput&) const = default;
};

static_assert(AnalogInput::SFField.end() == AnalogInput::RangeField.offset &&
              AnalogInput::RangeField.end() == AnalogInput::AvgField.offset &&
              AnalogInput::AvgField.end() == AnalogInput::Size);

// The whole parameter set of one board.
struct CaliParameters {
    static constexpr int Size = 2216;
    static constexpr int LoopCount = 6; // HeatSet[0..5]
    static constexpr int FirstLoop = 1; // loops 1..5 are the board's slots 0..4
    static constexpr int LastLoop = 5;
    static constexpr int DisplayCount = 18; // Disp[0..17]; 1..16 go to the board
    static constexpr int AnalogInCount = 8; // AnalogIn[0..7]
    static constexpr int BitCount = 8;
    static constexpr int SNCapacity = 5;
    static constexpr Field HeatSetField{0, LoopCount* ControlLoop::Size};
    static constexpr Field DispField{864, DisplayCount* DisplayChannel::Size};
    static constexpr Field AnalogInField{2088, AnalogInCount* AnalogInput::Size};
    static constexpr Field SNField = textField(2184, SNCapacity);
    static constexpr Field SOStrField{2190, BitCount};
    static constexpr Field SCStrField{2198, BitCount};
    static constexpr Field DeltaField{2206, 1};
    // 1 padding byte
    static constexpr Field FlowZeroField{2208, 4};
    static constexpr Field FlowSpanField{2212, 4};

    static constexpr int loopOffset(int i) { return HeatSetField.offset + ControlLoop::Size * i; }
    static constexpr int dispOffset(int i) { return DispField.offset + DisplayChannel::Size * i; }
    static constexpr int analogOffset(int i) {
        return AnalogInField.offset + AnalogInput::Size * i;
    }

    std::array<ControlLoop, LoopCount> HeatSet{};
    std::array<DisplayChannel, DisplayCount> Disp{};
    std::array<AnalogInput, AnalogInCount> AnalogIn{};
    QByteArray SN;                      // carried in the file only
    std::array<bool, BitCount> SOStr{}; // bits of the "SO" command, [0] is bit 1
    std::array<bool, BitCount> SCStr{}; // bits of the "SC" command
    bool Delta = false;                 // carried in the file only
    float FlowZero = 0;                 // carried in the file only
    float FlowSpan = 0;                 // carried in the file only

    QByteArray toImage() const;
    // image must hold at least Size bytes
    static CaliParameters fromImage(const QByteArray& image);

    bool operator==(const CaliParameters&) const = default;
};

static_assert(CaliParameters::HeatSetField.end() == CaliParameters::DispField.offset &&
              CaliParameters::DispField.end() == CaliParameters::AnalogInField.offset &&
              naturallyAligned(CaliParameters::AnalogInField, 4));
static_assert(CaliParameters::AnalogInField.end() == CaliParameters::SNField.offset &&
              CaliParameters::SNField.end() == CaliParameters::SOStrField.offset &&
              CaliParameters::SOStrField.end() == CaliParameters::SCStrField.offset &&
              CaliParameters::SCStrField.end() == CaliParameters::DeltaField.offset);
static_assert(CaliParameters::DeltaField.end() == 2207 &&
              naturallyAligned(CaliParameters::FlowZeroField, 4) &&
              CaliParameters::FlowZeroField.offset == 2208);
static_assert(CaliParameters::FlowSpanField.end() == CaliParameters::Size);

// --- what the board keeps of each field the window edits (the memory map of transfer.h) ---

// Steps, deltas and the delta interval of a loop: one byte each, 0 to 255.
FieldStorage loopByteStorage();
// "Input Nr": the number of an analog input, one byte.
FieldStorage inputStorage();
// "Sensor": one byte holding one of the board's conversions, 0 (linear), 1 or 2 (thermistor
// curves); the board reads any other code as linear and sends its set-point as 0.
FieldStorage sensorStorage();
// KP, KI, KD: two bytes of thousandths, 0.000 to 65.535.
FieldStorage gainStorage();
// The set-point ("Target"): the loop's raw value (toDigit), two bytes. It takes the values
// whose raw value the 16 bits carry (a thermistor loop: from absolute zero to 10000
// degrees), shown on the loop's decimals. bordersFollow: the borders move along with it,
// so it takes only what keeps each of them within the 16 bits too.
FieldStorage targetStorage(const ControlLoop& loop, bool bordersFollow = false);
// A border: two bytes holding its distance in raw values to the set-point's, an upper border
// from the set-point up, a lower one down. It takes the values from the set-point to the end
// of the 16 bits on its side.
FieldStorage borderStorage(const ControlLoop& loop, bool upper);
// The analog inputs: "Range" 1 to 7, "SF" 1 to 255, "Avg" 1 to 10, one byte each.
FieldStorage analogRangeStorage();
FieldStorage analogSFStorage();
FieldStorage analogAvgStorage();

} // namespace stelvar::cali
