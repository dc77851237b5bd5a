#pragma once
// The fields of the SensorInterface parameter set as the editor shows them, for diff and
// Compare (see parameterfields.h).

#include "catalog.h"
#include "parameterfields.h"

namespace stelvar::sensor {

// The channels of all sixteen entries, the serial number the file carries and the outputs.
// The same for every board.
ParameterFields parameterFields(const BoardRef& board);

} // namespace stelvar::sensor
