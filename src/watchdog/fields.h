#pragma once
// The fields of the watchdog board's parameter set as the editor shows them, for diff and
// Compare (see parameterfields.h).

#include "catalog.h"
#include "parameterfields.h"

namespace stelvar::watchdog {

// The nine analog inputs, the reload times, the freeze protection, the serial number the
// file carries and the outputs.
ParameterFields parameterFields(const BoardRef& board);

} // namespace stelvar::watchdog
