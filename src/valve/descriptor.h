#pragma once
// The ValveHeater family as the front ends see it without knowing it.

#include "family.h"

namespace stelvar::valve {

const FamilyDescriptor& descriptor();

} // namespace stelvar::valve
