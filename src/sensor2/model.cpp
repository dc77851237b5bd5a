/*
 * Serves the board type table through boardTypeInfo and gives Sensor2Model its clamped loop
 * lookups. Both turn an index outside their range into a valid entry instead of reading past an
 * array.
 */
#include "sensor2/model.h"

#include <QtGlobal>

namespace stelvar::sensor2 {

namespace {

// A range with no sets, so any() is false and that type's full read or write covers no heater
// blocks.
constexpr SetLoopRange None{0, 0};

// clang-format off
constexpr std::array<BoardTypeInfo, BoardTypeCount> BoardTypes{{
    // caption               idx heat  heaters pid    EC     analog heater read  heater write
    {"SensorInterface2 ",    15, -1,   false,  false, false, 16,    None,         None},
    {"ValveHeater2 ",        15,  3,   true,   true,  false, 16,    {16, 4},      {16, 4}},
    {"COControl ",            3,  2,   true,   true,  false,  4,    {4, 2},       {4, 3}},
    {"ElectChem Board",      15,  1,   false,  false, false, 16,    None,         None},
    {"Sample Filter Board",   3,  1,   true,   true,  false, 16,    {4, 1},       {4, 1}},
    {"ValveHeater3 ",        15,  3,   true,   true,  true,  16,    {16, 4},      {16, 4}},
    {"MultiGas Board",        1,  0,   false,  true,  false, 16,    None,         {16, 4}},
    {"PhotoBoard ",           0,  1,   false,  true,  false, 16,    {3, 1},       {4, 3}},
}};
// clang-format on

} // namespace

const BoardTypeInfo& boardTypeInfo(int boardType) {
    // A type outside 0-7, such as -1, falls back to row 0.
    if (boardType < 0 || boardType >= BoardTypeCount)
        boardType = boardtype::SensorInterface2;
    return BoardTypes[size_t(boardType)];
}

HeaterLoop& Sensor2Model::loop(int dsNr, int heaterNr) {
    // The assert stops debug builds on a bad index, and release builds still clamp: dsNr 20 gives
    // set 15 and heaterNr -1 gives loop 0.
    Q_ASSERT(dsNr >= 0 && dsNr <= MaxDataSet && heaterNr >= 0 && heaterNr < DataSet::HeaterCount);
    return dataSets[size_t(qBound(0, dsNr, MaxDataSet))]
        .HeatSet[size_t(qBound(0, heaterNr, DataSet::HeaterCount - 1))];
}

const HeaterLoop& Sensor2Model::loop(int dsNr, int heaterNr) const {
    // Reuses the clamping of the non-const overload and only reads through the result.
    return const_cast<Sensor2Model*>(this)->loop(dsNr, heaterNr);
}

} // namespace stelvar::sensor2
