#pragma once
// The editor families of the program, one row each. Adding a family: its own folder (model,
// defaults, conversions, files, transfers, its descriptor()) and one row in families.cpp.

#include "family.h"

#include <QList>

namespace stelvar {

// Every family with its descriptor, in the order the program creates their editors.
const QList<const FamilyDescriptor*>& families();
// The descriptor of a family; nullptr for Family::None and for a family not built yet.
const FamilyDescriptor* familyDescriptor(Family family);
// The exchange profile of a family; nullptr where familyDescriptor gives none.
const ExchangeProfile* familyProfile(Family family);

} // namespace stelvar
