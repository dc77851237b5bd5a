/*
 * Holds the table of editor families and the lookups built on it: descriptor and exchange profile
 * by Family, and a guard against loading a file from the wrong family. loadParameterFile calls
 * refuseOtherFamilysFile, which calls otherFamilysFile, and only then the expected family's own
 * loadFile. A file is treated as another family's by its suffix, or failing that by its exact
 * size.
 */
#include "families.h"

#include "cali/descriptor.h"
#include "sensor/descriptor.h"
#include "sensor2/descriptor.h"
#include "valve/descriptor.h"
#include "watchdog/descriptor.h"

#include <QFileInfo>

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
    // Returned for Family::None and for any family without a row here.
    return nullptr;
}

QString otherFamilysFile(const FamilyDescriptor& expected, const QString& path) {
    const QFileInfo info(path);
    // A missing path or a folder gives no text, so the family's own load reports it.
    if (!info.exists() || info.isDir())
        return {};
    const QString suffix = info.suffix();
    const qint64 size = info.size();
    const FamilyDescriptor* bySuffix = nullptr;
    const FamilyDescriptor* bySize = nullptr;
    for (const FamilyDescriptor* d : families()) {
        // The expected family is skipped, so its own suffix or size never marks a file as foreign.
        if (d == &expected)
            continue;
        // When several families match, the last one in families() order wins.
        if (suffix.compare(QLatin1String(d->file->suffix), Qt::CaseInsensitive) == 0)
            bySuffix = d;
        // A size shared with the expected family proves nothing. A file of the expected size is
        // never flagged by size, even if another family's file has that size too.
        if (size == d->file->size && size != expected.file->size)
            bySize = d;
    }
    // The name says what the file was saved as; the size tells only where the name does not.
    const FamilyDescriptor* other = bySuffix ? bySuffix : bySize;
    if (!other)
        return {};
    return QStringLiteral("%1 is a %2 parameter file (%3 bytes); this board takes a %4 parameter "
                          "file (.%5, %6 bytes)")
        .arg(info.fileName(), QLatin1String(other->name))
        .arg(size)
        .arg(QLatin1String(expected.name), QLatin1String(expected.file->suffix))
        .arg(expected.file->size);
}

Outcome refuseOtherFamilysFile(const FamilyDescriptor& expected, const QString& path) {
    const QString other = otherFamilysFile(expected, path);
    // No text means the file is not another family's, so the load may go on.
    if (other.isEmpty())
        return Outcome::success();
    return Outcome::failure(expected.loadRefused(path, other));
}

Outcome loadParameterFile(const FamilyDescriptor& family, const QString& path, QByteArray& image) {
    const Outcome refused = refuseOtherFamilysFile(family, path);
    if (!refused.ok())
        return refused;
    return family.loadFile(path, image);
}

const ExchangeProfile* familyProfile(Family family) {
    const FamilyDescriptor* d = familyDescriptor(family);
    return d ? d->profile : nullptr;
}

} // namespace stelvar
