#pragma once
// The board catalog (one display line per bus address) and which editor family serves an
// address.

#include <QByteArray>
#include <QList>

namespace stelvar {

constexpr int CatalogSize = 256;

// The five editor families. The address range of a board tells its family.
enum class Family { None, Sensor, Valve, Sensor2, Cali, Watchdog };

// A board as the board chooser hands it to its family's editor: the family, the bus
// address, and for the SensorInterface2 family the board type and the board index.
struct BoardRef {
    Family family = Family::None;
    int address = 255;
    int boardType = -1;  // SensorInterface2 family only
    int boardIndex = -1; // SensorInterface2 family only
    bool operator==(const BoardRef&) const = default;
};

// The 256 lines "ddd name", built in the catalog's fixed order.
const QList<QByteArray>& catalogLines();
// The chooser's list: "--- None ---", then every defined line in address order (85 entries).
QList<QByteArray> chooserEntries();
bool isDefinedLine(const QByteArray& line);

BoardRef boardForAddress(int address);
// The board of a chosen line: its first three characters as the address (255 when they are
// not a number); a line without a family gives Family::None.
BoardRef boardForLine(const QByteArray& line);

} // namespace stelvar
