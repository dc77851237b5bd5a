#include "families.h"

#include "cali/descriptor.h"
#include "sensor/descriptor.h"
#include "sensor2/descriptor.h"
#include "valve/descriptor.h"
#include "watchdog/descriptor.h"

namespace stelvar {

const QList<const FamilyDescriptor*>& families() {
    // In the order the program creates their editors.
    static const QList<const FamilyDescriptor*> rows{
        &sensor2::descriptor(), &watchdog::descriptor(), &sensor::descriptor(),
        &valve::descriptor(),   &cali::descriptor(),
    };
    return rows;
}

const FamilyDescriptor* familyDescriptor(Family family) {
    for (const FamilyDescriptor* d : families())
        if (d->family == family)
            return d;
    return nullptr;
}

const ExchangeProfile* familyProfile(Family family) {
    const FamilyDescriptor* d = familyDescriptor(family);
    return d ? d->profile : nullptr;
}

} // namespace stelvar
