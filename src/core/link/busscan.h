#pragma once
// The bus scan: which boards an instrument holds, with their serial numbers, in seconds. It
// only reads (the two serial-number reads of every board); it never writes and never sends
// "RL".
//
// A silent address is decided by two quick probes, each the first serial-number read with a
// wait of a few milliseconds for the first byte instead of the 250 ms receive window: a board
// answering at once has its first byte in after 4.4 ms. A board that answers late still
// gives itself away: its answer arrives during a later probe or the listen at the end of the
// quick passes, and carries its address. Every address such a stray answer names, and every
// address whose probe heard anything but silence or whole answers (noise, an answer cut short
// or damaged) or whose answer came only on the retry, is read again with the normal receive
// window and attempts of its family. Only a whole answer of the address asked makes a board
// appear; noise never does.

#include "catalog.h"
#include "link/profile.h"
#include "outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace stelvar {

class SerialLink;

struct FoundBoard {
    BoardRef board;          // as the board chooser hands it to its family's editor
    QByteArray line;         // the catalog line of the address ("097 ValveHeater2 ...")
    QByteArray serialNumber; // five characters; "-----" when the second read failed
    char revision = '\0';    // '\0': none (the family keeps none, or the board told none)

    bool inCatalog() const { return isDefinedLine(line); }
    bool operator==(const FoundBoard&) const = default;
};

struct ScanResult {
    // Succeeds when a board answered; fails with "No board answered" when none did, without a
    // message when the port was not open or went away (the link has said so); cancelled when
    // the user stopped it.
    Outcome outcome;
    QList<FoundBoard> boards; // by address; those found so far when the scan stopped early
    qint64 elapsedMs = 0;
};

struct ScanOptions {
    bool allAddresses = false; // every address 0..255, not only the catalog's
    // The exchange profile of a family, for the careful reads; nullptr (or no function): the
    // SensorInterface2 family's.
    std::function<const ExchangeProfile*(Family)> profileOf;
};

// The addresses a scan asks, in order: the catalog's defined lines, or 0..255.
QList<int> scanAddresses(bool allAddresses);

// How long a probe waits for the first byte of an answer: the command (16 bytes) and the
// answer's first byte on the line at 38400 baud, 4.4 ms, and a margin for the board's turn
// and the port's delivery.
constexpr int ProbeFirstByteMs = 11;
// Tries of each serial-number read in the careful pass, as a block read makes them.
constexpr int CarefulReadTries = 3;

// Scans the bus on the open port of link; runs on the link thread. Progress: one command done
// for every address of the first pass (the job's total is the number of addresses). The
// user's stop ends the scan before the next address.
ScanResult scanBus(SerialLink& link, const ScanOptions& options = {});
// The same over the given addresses only, in that order (a restore asks the boards of its
// backup, not the whole catalog).
ScanResult scanBus(SerialLink& link, const ScanOptions& options, const QList<int>& addresses);

// The status line's text: "10 boards found in 2.1 s", "1 board found in 0.4 s", or "No board
// answered".
QString scanSummary(const ScanResult& result);

} // namespace stelvar
