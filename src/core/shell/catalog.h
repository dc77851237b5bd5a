#pragma once
// The board catalog (one display line per bus address) and the dispatch of an address to
// the editor of its family.

#include <QByteArray>
#include <QList>

namespace stelvar {

constexpr int CatalogSize = 256;

// ModulName: 256 lines "ddd name", built in the catalog's fixed order.
const QList<QByteArray>& ModulName();
// The chooser's list: "--- None ---", then every defined line in address order (85 entries).
QList<QByteArray> ChooserEntries();
bool IsDefinedLine(const QByteArray& line);

enum class EditorFamily { None, SensorInterface, ValveHeater, SensorInterface2, CaliControl, Watchdog };

// What the board chooser's OK opens for an address and what it hands over.
struct Dispatch {
    EditorFamily family = EditorFamily::None;
    int BoardType = -1; // SensorInterface2 family
    int AktBoard = -1;  // SensorInterface2 family
    int ActAdr = -1;    // CaliControl
    bool operator==(const Dispatch&) const = default;
};

Dispatch DispatchForAddress(int n);
// n from a chosen line (first three characters, 255 when not a number) and its dispatch.
Dispatch DispatchForLine(const QByteArray& line);

} // namespace stelvar
