#pragma once
// What the backup and the restore jobs share: the block lists of the boards' defaults, the
// read of one block, and the counts of their summaries.

#include "family.h"
#include "link/exchange.h"
#include "link/linkobserver.h"
#include "memoryblocks.h"
#include "tracefile.h"

#include <QMap>
#include <QString>
#include <QTime>
#include <tuple>

namespace stelvar {

// The blocks the full write of a board type's defaults leaves, worked out once a job.
class BlockListCache {
public:
    const MemoryBlocks& blocksOf(const FamilyDescriptor& family, const BoardRef& board);

private:
    QMap<std::tuple<int, int, int>, MemoryBlocks> m_lists;
};

// Reads the four bytes at memoryAddress (three tries). False when no whole answer came.
bool readBlock(Exchange& ex, qint32 memoryAddress, QByteArray& bytes);

// "1 board", "7 boards".
QString countText(int count, const QString& one, const QString& many);

// Watches a job for its own sake and passes everything on to the job's watcher: keeps the
// trace lines (with their time) and the link's messages since the last take.
class RecordingObserver final : public LinkObserver {
public:
    explicit RecordingObserver(LinkObserver& job) : m_job(job) {}

    bool cancelled() const override { return m_job.cancelled(); }
    void commandDone() override { m_job.commandDone(); }
    void traceLine(const QString& line) override {
        m_trace.append({QTime::currentTime(), line});
        m_job.traceLine(line);
    }
    void report(const Message& message) override {
        if (!message.text.isEmpty())
            m_reports << message.text;
        m_job.report(message);
    }

    QList<TimedTraceLine> takeTrace() { return std::exchange(m_trace, {}); }
    QStringList takeReports() { return std::exchange(m_reports, {}); }

private:
    LinkObserver& m_job;
    QList<TimedTraceLine> m_trace;
    QStringList m_reports;
};

} // namespace stelvar
