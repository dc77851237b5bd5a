/*
 * Helpers the backup and the restore jobs share: a per-job cache of the blocks a board type's
 * defaults write, a checked read of one four-byte block, and the count texts of their summaries.
 */
#include "instrumentjob.h"

#include "link/boardmemory.h"

namespace stelvar {

const MemoryBlocks& BlockListCache::blocksOf(const FamilyDescriptor& family,
                                             const BoardRef& board) {
    const auto key = std::make_tuple(int(family.family), board.boardType, board.boardIndex);
    auto it = m_lists.find(key);
    if (it == m_lists.end())
        it = m_lists.insert(key, blocksWrittenBy(family, board, family.defaults(board)));
    return *it;
}

bool readBlock(Exchange& ex, qint32 memoryAddress, QByteArray& bytes) {
    // Values start at -1, so any value readBlocks leaves unfilled fails the 0..255 check; bytes
    // changes only on a whole, valid answer.
    QVector<qint32> values(4, -1);
    bool read = false;
    readBlocks(ex, memoryAddress, 4, values, &read);
    QByteArray held;
    for (const qint32 v : values) {
        read = read && v >= 0 && v <= 255;
        held += char(v);
    }
    if (read)
        bytes = held;
    return read;
}

QString countText(int count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace stelvar
