#include "memoryblocks.h"

#include "bytes.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "sim/simport.h"

#include <QRegularExpression>

namespace stelvar {

namespace {

// A memory command, plain or framed: "CW"/"CR" + address + " F " + memory address + " 4".
// A block read ends in " 4 " + CR; the serial-number reads have no blank before the CR.
const QRegularExpression& memoryCommand() {
    // Capture 1 is R or W, capture 2 the memory address digits, capture 3 what follows " 4": a
    // blank, a CR or the end. The optional leading \x02 lets framed commands match too.
    static const QRegularExpression command(
        QStringLiteral("^\\x02?C([RW])\\d{3} F (\\d{5,9}) 4( |\\r|$)"));
    return command;
}

} // namespace

StandInBoard::StandInBoard(const FamilyDescriptor& family, int address)
    : m_address(address), m_exchange(m_link, *family.profile) {
    m_bus.addBoard(address);
    m_link.setPortFactory([this](const QString&) { return std::make_unique<SimPort>(m_bus); });
    m_exchange.setAddress(address);
    m_exchange.portOpen = m_link.open("stand-in");
}

void StandInBoard::load(const MemoryBlocks& blocks) {
    // Blocks go in ascending key order, each as its four bytes at its memory address.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        m_bus.writeMemory(m_address, it.key(), it.value());
}

MemoryBlocks StandInBoard::writtenBlocks() const {
    MemoryBlocks blocks;
    const QByteArray memory = m_bus.memory(m_address);
    for (const LoggedCommand& c : m_bus.commandLog()) {
        const QRegularExpressionMatch m = memoryCommand().match(fromBytes(c.text));
        // A write counts only if it was sent to this board, was answered, and matched as "W".
        if (c.address != m_address || c.answer.isEmpty() || !m.hasMatch() ||
            m.captured(1) != QLatin1String("W"))
            continue;
        // Five to nine decimal digits always fit a qint32; leading zeros drop out ("01234" gives
        // 1234).
        const qint32 at = m.captured(2).toInt();
        // The bytes come from the final memory, not the command, so a block written twice keeps
        // one map entry holding its last bytes.
        blocks.insert(at, memory.mid(at, 4));
    }
    return blocks;
}

QList<qint32> StandInBoard::readAddresses() const {
    QList<qint32> addresses;
    for (const LoggedCommand& c : m_bus.commandLog()) {
        const QRegularExpressionMatch m = memoryCommand().match(fromBytes(c.text));
        // Unlike writtenBlocks, no answer is required, and the list keeps order and repeats.
        if (c.address == m_address && m.hasMatch() && m.captured(1) == QLatin1String("R") &&
            m.captured(3) == QLatin1String(" "))
            addresses << m.captured(2).toInt();
    }
    return addresses;
}

QSet<qint32> StandInBoard::framedBlocks() const {
    QSet<qint32> framed;
    for (const LoggedCommand& c : m_bus.commandLog()) {
        const QRegularExpressionMatch m = memoryCommand().match(fromBytes(c.text));
        // Framed means the logged text begins with STX; only writes are collected.
        if (c.address == m_address && m.hasMatch() && m.captured(1) == QLatin1String("W") &&
            c.text.startsWith('\x02'))
            framed.insert(m.captured(2).toInt());
    }
    return framed;
}

QByteArray StandInBoard::lastCommand() const {
    return m_bus.commandLog().isEmpty() ? QByteArray() : m_bus.commandLog().constLast().text;
}

void StandInBoard::clearLog() {
    m_bus.clearCommandLog();
}

MemoryBlocks blocksWrittenBy(const FamilyDescriptor& family, const BoardRef& board,
                             const QByteArray& image) {
    StandInBoard standIn(family, board.address);
    family.write(standIn.exchange(), board, image, {});
    return standIn.writtenBlocks();
}

QByteArray WriteShape::blockWriteCommand(const QByteArray& addressText, qint32 memoryAddress,
                                         const QByteArray& bytes) const {
    // Bytes are read as unsigned 0-255; bytes must hold at least four.
    const auto byteAt = [&](int k) { return qint32(quint8(bytes.at(k))); };
    if (!framedBlocks.contains(memoryAddress))
        return writeCommand(addressText, memoryAddress, byteAt(0), byteAt(1), byteAt(2), byteAt(3));
    QByteArray text = "CW" + addressText + " F " + memoryAddressField(memoryAddress) + " 4";
    for (int k = 0; k < 4; ++k)
        text += ' ' + byteField(byteAt(k));
    // The text is built unframed first and then wrapped as a whole.
    return framed(text);
}

WriteShape writeShapeOf(const FamilyDescriptor& family, const BoardRef& board,
                        const QByteArray& image) {
    StandInBoard standIn(family, board.address);
    family.write(standIn.exchange(), board, image, {});
    // The last command the write sent becomes closingCommand.
    return {standIn.writtenBlocks(), standIn.framedBlocks(), standIn.lastCommand()};
}

} // namespace stelvar
