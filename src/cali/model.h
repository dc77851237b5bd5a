#pragma once
// The editor state of the calibration-control board: its parameter set, the serial number and
// revision shown, the board's catalog number, how the loop grid shows its values and the
// three set-points. The exchange holds the address the commands carry and the port flag.
// Also the defaults and the parameter files (.afg).

#include "cali/records.h"
#include "outcome.h"
#include "recordfile.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace stelvar::cali {

// Catalog numbers of the board; the bus address the user sees is the number minus 48. The
// commands carry the catalog number as three digits (048).
constexpr int FirstCatalogNumber = 48;
constexpr int LastCatalogNumber = 63;

// What a serial number reads as when the board did not tell it.
constexpr char UnknownSerialNumber[] = "-----";

// How the loop grid shows set-points, borders and gains.
enum class LoopView {
    Units,   // the values in the loop's unit; the only view that can be edited
    Percent, // raw values as percent of the 16-bit scale
    Digit,   // raw values and gain thousandths
};

// The three set-points the board takes with "SP", numbered as on the wire.
enum class SetPointChannel { ZeroAir = 1, SpanGas = 2, UVPS = 3 };
constexpr int SetPointCount = 3;

class CaliModel {
public:
    CaliParameters parameters;                     // the parameter set edited
    QByteArray serialNumber = UnknownSerialNumber; // five characters
    char revision = '\0';                          // '\0' until the board or the user told one
    qint32 catalogNumber = FirstCatalogNumber;     // 48..63
    LoopView view = LoopView::Units;
    bool asDelta = true;                          // borders shown as differences to the target
    std::array<float, SetPointCount> setPoints{}; // percent, [0] zero air .. [2] UVPS; not saved

    float& setPoint(SetPointChannel channel) { return setPoints[size_t(int(channel) - 1)]; }
    float setPoint(SetPointChannel channel) const { return setPoints[size_t(int(channel) - 1)]; }

    // The bus address 0..15 the user picks; out-of-range numbers wrap around. Another board
    // is another serial number: the one shown is forgotten until the new board is read.
    void selectBoard(int busAddress);
    int busAddress() const { return catalogNumber - FirstCatalogNumber; }
};

// Fills loops 1..5, display channels 1..17 and the eight analog inputs with the built-in
// defaults. Loop 0, channel 0, the loops' Avg, SN, SOStr, SCStr, Delta, FlowZero and
// FlowSpan are left as they are.
void setDefaults(CaliParameters& c);

// --- parameter files: one image of CaliParameters::Size bytes ---

// "Konfigurationsdateien (*.afg)|*.afg"; the dialogs start at the program's folder + ".afg".
extern const ParameterFileKind ParameterFile;

// Writes the parameter set to path, replacing the file only when everything was written. A
// failure carries the file system's text and leaves an existing file as it was.
Outcome saveParameters(const CaliParameters& c, const QString& path);
// Reads the first CaliParameters::Size bytes of path (bytes after them are ignored). A file
// that is shorter, missing, unreadable or a directory changes nothing and fails with the file
// system's text ("Read past end of file" for a short one).
Outcome loadParameters(CaliParameters& c, const QString& path);

} // namespace stelvar::cali
