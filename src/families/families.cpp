#include "families.h"

#include "cali/descriptor.h"
#include "sensor2/descriptor.h"

namespace stelvar {

const QList<const FamilyDescriptor*>& families() {
    static const QList<const FamilyDescriptor*> rows{
        &sensor2::descriptor(),
        &cali::descriptor(),
    };
    return rows;
}

const FamilyDescriptor* familyDescriptor(Family family) {
    for (const FamilyDescriptor* d : families())
        if (d->family == family)
            return d;
    return nullptr;
}

} // namespace stelvar
