#pragma once
// The memory blocks a family's full write leaves on a board, found by running the write
// against a stand-in board of the program's own, and the stand-in itself. The write's
// read-back (stelvar-cli write), the instrument backup and its restore share them.

#include "catalog.h"
#include "family.h"
#include "link/exchange.h"
#include "link/seriallink.h"
#include "sim/simbus.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>

namespace stelvar {

// Four bytes of board memory by their memory address (a multiple of four is not required:
// the address is the one the board's read and write commands name).
using MemoryBlocks = QMap<qint32, QByteArray>;

// A board of the program's own with nothing in its memory, for where no board is attached:
// it acknowledges the closing command of a script export, a write run against it shows which
// memory blocks the write leaves on a board and with what bytes, and loaded with blocks read
// from a real board it answers a family's read from them.
class StandInBoard {
public:
    StandInBoard(const FamilyDescriptor& family, int address);

    Exchange& exchange() { return m_exchange; }
    // Puts the blocks into the board's memory (a read then answers them).
    void load(const MemoryBlocks& blocks);
    // The memory blocks the commands so far wrote (by their memory address), each with the
    // four bytes a board that keeps every acknowledged write holds there.
    MemoryBlocks writtenBlocks() const;
    // The memory addresses the commands so far read ("CR"), serial-number reads left out.
    QList<qint32> readAddresses() const;
    // The memory blocks among writtenBlocks() that went framed, and the last command sent.
    QSet<qint32> framedBlocks() const;
    QByteArray lastCommand() const;
    // Forgets the commands so far (the memory stays).
    void clearLog();

private:
    int m_address;
    SimBus m_bus;
    SerialLink m_link;
    Exchange m_exchange;
};

// The blocks the family's full write of image leaves on the board, with their bytes.
MemoryBlocks blocksWrittenBy(const FamilyDescriptor& family, const BoardRef& board,
                             const QByteArray& image);

// How a family's full write puts blocks on the board: the blocks with their bytes, which of
// them go framed (STX ... ETX and block check, as the CaliControl board takes its byte
// groups), and the closing command it ends with ("RL" + address, "RE" + address).
struct WriteShape {
    MemoryBlocks blocks;
    QSet<qint32> framedBlocks;
    QByteArray closingCommand;

    // The memory write of four bytes at memoryAddress in the form the write uses there.
    QByteArray blockWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                                 const QByteArray& bytes) const;
};
WriteShape writeShapeOf(const FamilyDescriptor& family, const BoardRef& board,
                        const QByteArray& image);

} // namespace stelvar
