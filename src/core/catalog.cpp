/*
 * Builds the 256-line board catalog once and answers which editor family serves an address or a
 * chosen line. build gives every address a "not defined" line and then overwrites the known ones,
 * so where two calls cover one address the later one wins. catalogLines keeps the result in a
 * static and chooserEntries filters it. boardForAddress maps address ranges to families apart from
 * the line texts, so an address can have a catalog line but no family (64 to 67).
 */
#include "catalog.h"

#include "link/encodings.h"

namespace stelvar {
namespace {

QList<QByteArray> build() {
    QList<QByteArray> m(CatalogSize);
    for (int n = 0; n < CatalogSize; ++n)
        m[n] = addressText(n) + " Board not defined";

    // fixed puts a blank between address and name; range and numbered take names that bring their
    // own leading blank.
    const auto fixed = [&](int n, const char* name) { m[n] = addressText(n) + ' ' + name; };
    const auto range = [&](int from, int to, const char* name) {
        for (int n = from; n <= to; ++n)
            m[n] = addressText(n) + name;
    };
    // Numbered lines: address, name, running number, blank, suffix (the suffix may be empty,
    // so such a line ends with a blank).
    const auto numbered = [&](int from, int to, const char* name, int base,
                              const QList<QPair<int, const char*>>& suffixes) {
        for (int n = from; n <= to; ++n) {
            QByteArray suffix;
            for (const auto& [addr, text] : suffixes)
                if (addr == n)
                    suffix = text;
            // Example: n 33 with base 32 gives the address and " ValveHeater3 Board 1 (NOx)"; n 32
            // has no suffix and ends in "Board 0 ". Where suffixes lists an address twice, the
            // last entry wins.
            m[n] = addressText(n) + name + QByteArray::number(n - base) + ' ' + suffix;
        }
    };

    fixed(0, "System Sensor Board");
    fixed(1, "NOx Sensor Board");
    fixed(2, "CO Sensor Board");
    fixed(3, "O3 Sensor Board");
    fixed(4, "SO2 Sensor Board");
    fixed(5, "Part Sensor Board");
    fixed(6, "H2S Sensor Board");
    fixed(16, "System Valve Heater Board");
    fixed(17, "NOx Valve Heater Board");
    fixed(18, "CO Valve Heater Board");
    fixed(19, "O3 Valve Heater Board");
    fixed(20, "SO2 Valve Heater Board");
    range(26, 29, " ValveHeater Board");
    fixed(30, "Clima Control Board");
    fixed(31, "Pump Control Board");
    numbered(32, 43, " ValveHeater3 Board ", 32,
             {{33, "(NOx)"},
              {34, "(CO)"},
              {35, "(O3)"},
              {36, "(SO2)"},
              {38, "(H2S)"},
              {39, "(NH3 Sens)"},
              {40, "(NH3 Conv)"},
              {42, "(miniGC 1)"},
              {43, "(miniGC 2)"}});
    // CaliControl counts from 1: address 48 is board 1, 63 is board 16.
    for (int n = 48; n <= 63; ++n)
        m[n] = addressText(n) + " CaliControl Board " + QByteArray::number(n - 47);
    range(64, 67, " WaterSens Board");
    range(68, 71, " COControl Board");
    range(72, 75, " ElectChem Board");
    range(76, 81, " Sample Filter Board");
    // Address 81 was set by the Sample Filter range above; this call replaces it with
    // SensorInterface2 1 (NOx), so the order of the two calls decides that line.
    numbered(
        81, 87, " SensorInterface2 ", 80,
        {{81, "(NOx)"}, {83, "(O3)"}, {84, "(SO2)"}, {85, "(Part)"}, {86, "(H2S)"}, {87, "(NH3)"}});
    numbered(96, 104, " ValveHeater2 Board ", 96,
             {{97, "(NOx)"},
              {99, "(O3)"},
              {100, "(SO2)"},
              {102, "(H2S)"},
              {103, "(NH3 Sens)"},
              {104, "(NH3 Conv)"}});
    range(118, 119, " MultiGas Board");
    fixed(121, "Photometer Board");
    fixed(252, "UniBase Board");
    fixed(253, "Watchdog Board");
    return m;
}

} // namespace

const QList<QByteArray>& catalogLines() {
    // Built on the first call; the language makes this initialisation happen once, even across
    // threads.
    static const QList<QByteArray> catalog = build();
    return catalog;
}

bool isDefinedLine(const QByteArray& line) {
    // Compares everything after the first three characters, the address, with the text build gives
    // an undefined address.
    return line.mid(3) != " Board not defined";
}

QList<QByteArray> chooserEntries() {
    QList<QByteArray> entries{"--- None ---"};
    for (const QByteArray& line : catalogLines())
        if (isDefinedLine(line))
            entries << line;
    return entries;
}

// The SensorInterface2 index is the offset from the start of its range, e.g. 97 gives type 1,
// index 1. Anything unmatched (64 to 67, negatives, 255) gives Family::None.
BoardRef boardForAddress(int n) {
    const auto board = [n](Family family) { return BoardRef{family, n, -1, -1}; };
    const auto sensor2 = [n](int type, int index) {
        return BoardRef{Family::Sensor2, n, type, index};
    };
    if (n >= 0 && n <= 15)
        return board(Family::Sensor);
    if (n >= 16 && n <= 31)
        return board(Family::Valve);
    if (n >= 32 && n <= 47)
        return sensor2(5, n - 32);
    if (n >= 48 && n <= 63)
        return board(Family::Cali);
    if (n >= 68 && n <= 71)
        return sensor2(2, n - 68);
    if (n >= 72 && n <= 75)
        return sensor2(3, n - 72);
    if (n >= 76 && n <= 80)
        return sensor2(4, n - 76);
    if (n >= 81 && n <= 95)
        return sensor2(0, n - 81);
    if (n >= 96 && n <= 111)
        return sensor2(1, n - 96);
    if (n == 118 || n == 119)
        return sensor2(6, n - 118);
    if (n == 121)
        return sensor2(7, 0);
    if (n == 252 || n == 253)
        return board(Family::Watchdog);
    return board(Family::None);
}

BoardRef boardForLine(const QByteArray& line) {
    return boardForAddress(addressFromLine(line));
}

} // namespace stelvar
