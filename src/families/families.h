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

// Parameter files of another family than the board's. A file is another family's when its
// suffix (in any case) is another family's, or when its size is exactly that of another
// family's whole file and not of the expected family's. Every other file is left to the
// family's own load, as is a missing path or a folder.

// The text that says what the file at path is and what the board takes ("DataSet.ssg is a
// SensorInterface2 parameter file (14400 bytes); this board takes a SensorInterface parameter
// file (.sfg, 5136 bytes)"); empty when it is not another family's file.
QString otherFamilysFile(const FamilyDescriptor& expected, const QString& path);
// Another family's file refused with the expected family's message (the text above as the
// reason); success, with no message, for any other file.
Outcome refuseOtherFamilysFile(const FamilyDescriptor& expected, const QString& path);
// A parameter file as an editor's "Load" takes it, into a file image (Compare's "File...",
// the command line): another family's file is refused, and nothing changes; any other goes to
// the family's load.
Outcome loadParameterFile(const FamilyDescriptor& family, const QString& path, QByteArray& image);

} // namespace stelvar
