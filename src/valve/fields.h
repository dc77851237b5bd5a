#pragma once
// The fields of the ValveHeater parameter set as the editor shows them, for diff and Compare
// (see parameterfields.h).

#include "catalog.h"
#include "parameterfields.h"

namespace stelvar::valve {

// All 32 loops (every board of the family gets all of them), the serial number the file
// carries, the "SO" outputs and the delta editing flag. The same for every board.
ParameterFields parameterFields(const BoardRef& board);

} // namespace stelvar::valve
