#pragma once
// The fields of the SensorInterface2 family's data sets as the editor shows them, for diff
// and Compare (see parameterfields.h).

#include "catalog.h"
#include "parameterfields.h"

namespace stelvar::sensor2 {

// The fields of the data sets the board type shows, reads or writes: each set's analog
// channels and "SO" outputs, its heater loops where the type has them, the "EC" outputs of
// the ValveHeater3 board. A board without a type (-1) gets every field of all sixteen sets.
ParameterFields parameterFields(const BoardRef& board);

} // namespace stelvar::sensor2
