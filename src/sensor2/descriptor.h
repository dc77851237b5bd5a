#pragma once
// The SensorInterface2 family as the front ends see it without knowing it.

#include "family.h"

namespace stelvar::sensor2 {

const FamilyDescriptor& descriptor();

} // namespace stelvar::sensor2
