#pragma once
// What the board keeps of one number field, declared once by the field's family beside the
// byte table of its record: how many bytes the board has for it, which numbers the field
// takes, the decimals it is shown with, and how a number becomes the raw value the board gets
// and back. The editors' entry, the readouts beside a field, diff and Compare and the writes
// all take a field's storage from its declaration, so that what the editor shows is what the
// board gets.
//
// The one entry rule of every editor (takeEntry): the typed text is read as a number in the
// user's locale (a whole number where the field has no decimals); text that is no such number,
// or a number the field does not take, is refused with the family's "wrong input" text, the
// field's name and its range; a number it takes becomes the number the board will hold.

#include "outcome.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace stelvar {

struct FieldStorage {
    int bytes = 1;     // 1, 2 (16 bits, low byte first) or 4
    double low = 0;    // the numbers the field takes, in its units, both ends included
    double high = 255; //
    int decimals = 0;  // shown with; 0: a whole number, and only a whole number is taken
    // The raw value the board gets for a number, not yet limited to the bytes; none where the
    // number has none. Empty: the number itself, rounded to a whole number.
    std::function<std::optional<qint64>(double)> toRaw;
    // The number a raw value stands for, as a read from the board gives it back. Empty: a
    // whole number is its own raw value; a number with decimals has no way back and is kept
    // on its decimals as typed.
    std::function<std::optional<double>(qint64)> fromRaw;
    // The model keeps the number as a Single: the number held must give the same raw value
    // after that rounding too.
    bool single = false;

    // The largest raw value the bytes carry (255, 65535, 4294967295).
    qint64 rawLimit() const;
    std::optional<qint64> raw(double value) const;
    // Within low .. high, and its raw value within what the bytes carry.
    bool takes(double value) const;
    // The number the board holds for a number the field takes: the way back of its raw value
    // where there is one that gives the same raw value again, else the number on the field's
    // decimals.
    double held(double value) const;
    // The raw value a write sends: limited to what the bytes carry (0 for a number without
    // one). Equal to raw() for every number the field takes.
    qint64 sent(double value) const;
    // A number limited to low .. high, as a family limits what a file or a board brought.
    double limited(double value) const { return value < low ? low : value > high ? high : value; }
    // "0 to 255", "-1.50 to 4.00": the range as an entry shows it, a typed number counting
    // from shift (a border typed as its difference to the set-point).
    QString rangeText(double shift = 0) const;
};

// A whole number the board keeps as it is, in bytes (1, 2 or 4), taken from low to high.
FieldStorage wholeNumber(int bytes, qint64 low, qint64 high);
// A controller gain as the boards keep it: two bytes of thousandths, 0.000 to 65.535, the
// gain times 1000 truncated in single precision (link/encodings.h); kept as a Single.
FieldStorage gainInThousandths();

// What an entry gives: the number the board will hold, or why the text was refused.
struct FieldEntry {
    std::optional<double> value;
    Message refusal; // wrong-input text + "\n" + name + ": " + range

    bool taken() const { return value.has_value(); }
};

// Takes the typed text of a field by its storage. name: the field as the window labels it;
// wrongInput: the family's text for input it cannot take; shift: the number the field counts
// from when the text is typed as a difference (the field then gets shift + the typed number,
// and the range is stated as differences too).
FieldEntry takeEntry(const FieldStorage& storage, const QString& text, const QString& name,
                     const QString& wrongInput, double shift = 0);

// The storage of a value that others follow at fixed distances (borders keeping their
// distance to a set-point that moves): it takes only what keeps each of them within the same
// storage too, on its decimals.
FieldStorage followedAt(FieldStorage storage, const QList<double>& distances);

// The edge of a range that a conversion leaves: the last number on the grid of the given
// decimals, going from inside (taken) toward outside (not taken), that is still taken. For
// ranges that follow from where a sensor's raw value leaves its bytes.
double edgeOfRange(const std::function<bool(double)>& takes, double inside, double outside,
                   int decimals);

} // namespace stelvar
