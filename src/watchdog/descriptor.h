#pragma once
// The watchdog family as the front ends see it without knowing it.

#include "family.h"

namespace stelvar::watchdog {

const FamilyDescriptor& descriptor();

} // namespace stelvar::watchdog
