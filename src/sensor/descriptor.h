#pragma once
// The SensorInterface family as the front ends see it without knowing it.

#include "family.h"

namespace stelvar::sensor {

const FamilyDescriptor& descriptor();

} // namespace stelvar::sensor
