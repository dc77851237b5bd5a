#pragma once
// The calibration-control board as the front ends see it without knowing it.

#include "family.h"

namespace stelvar::cali {

const FamilyDescriptor& descriptor();

} // namespace stelvar::cali
