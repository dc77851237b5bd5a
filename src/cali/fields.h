#pragma once
// The fields of the calibration-control parameter set as the editor shows them, for diff and
// Compare (see parameterfields.h).

#include "catalog.h"
#include "parameterfields.h"

namespace stelvar::cali {

// The five loops as the loop grid lists them, the eight analog inputs, the averaging of the
// display channels the board gets, and the output and control bits. The same for every
// board; what the file only carries (loop 0, the other display fields, serial number, flow
// zero and span) is not listed.
ParameterFields parameterFields(const BoardRef& board);

} // namespace stelvar::cali
