#pragma once
// The fields of a family's parameter set as the technician sees them, and what differs
// between two such sets: the engine behind the command line's "diff" and the Compare window.
// A family lists its fields once (its descriptor's fields(), read from the family's file
// image); reading a value, comparing two sets and taking a field over from another set are
// the same for every family.

#include "fieldstorage.h"
#include "recordimage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace stelvar {

// A field's value as the window shows it and as the board gets it.
struct FieldValue {
    QString display; // in display units, as the window shows it: "325.00 °C", "yes", "Moly"
    QString digits;  // the raw value the board is sent ("38399"); empty: the board never gets it
    bool operator==(const FieldValue&) const = default;
};

// Whether two values count as the same: by the digits the board would get, so that a change
// below the family's resolution is none; a field the board never gets by what the window
// shows (its reader shows the whole value, the same text for the same value).
bool sameValue(const FieldValue& a, const FieldValue& b);

// Reads a field's value from a whole file image (the reader's image holds every byte of it).
using FieldReader = std::function<FieldValue(const ImageReader& image)>;

struct ParameterField {
    QString place; // where it belongs: "Set 1 Loop 0", "Loop 17", "Input 3"; empty: the board
    QString name;  // as the window labels it ("FastControlBorderHi", "SF")
    Field bytes;   // where the file image keeps it; taking the field over copies these
    FieldReader read;
    bool serialNumber = false; // the serial number the file carries: compared apart
};
using ParameterFields = QList<ParameterField>;

// The value of a field in an image; empty when the image is too short to hold it.
FieldValue fieldValue(const ParameterField& field, const QByteArray& image);

// One side of a comparison: a parameter set as the family's file image (the editor's set, a
// file, a board as just read, the defaults), and what is known of the board it belongs to.
struct ComparedSet {
    QByteArray image;
    QByteArray serialNumber; // empty: the one the image carries, where the family's file has one
    char revision = '\0';    // '\0': not known
};

struct FieldDifference {
    qsizetype field; // index in the field list
    FieldValue a;
    FieldValue b;
};

// The serial number or the revision, listed apart from the parameters.
struct IdentityDifference {
    QString name; // "Serial number", "Revision"
    QString a;
    QString b;
};

struct Differences {
    QList<FieldDifference> fields; // in the order of the field list
    QList<IdentityDifference> identity;
    bool isEmpty() const { return fields.isEmpty() && identity.isEmpty(); }
};

// The fields whose values are not the same, and the serial number and revision where both
// sides know them and they differ.
Differences compareSets(const ParameterFields& fields, const ComparedSet& a, const ComparedSet& b);

// The serial number a side stands for: its own, else the one its image carries; empty when
// neither is known.
QByteArray serialNumberOf(const ParameterFields& fields, const ComparedSet& set);

// "Take from": copies the field's bytes of from into image, both whole file images. False,
// and image unchanged, when either is too short to hold the field.
bool takeField(const ParameterField& field, const QByteArray& from, QByteArray& image);

// Readers for the common kinds of field; families write their own for converted values.
namespace fieldreader {
// Shown and sent as kept (Int32).
FieldReader integer(int offset);
// Shown as kept (Int32); the board gets it limited to a byte, 0..255.
FieldReader byte(int offset);
// A whole number shown as kept (Int32); the board gets what its storage sends.
FieldReader stored(int offset, const FieldStorage& storage);
// A whole number kept in the file only (Int32).
FieldReader fileInteger(int offset);
// "yes" / "no"; sent as 1 / 0 unless the board never gets it.
FieldReader flag(int offset, bool sent = true);
// A Text[N] field (Latin-1), kept in the file only.
FieldReader text(Field field);
} // namespace fieldreader

} // namespace stelvar
