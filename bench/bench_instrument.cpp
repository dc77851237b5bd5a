// How long an instrument's backup and restore take. Starts stelvar-boardsim pacing its
// answers as on a 38400-baud line with ten boards of every family, each holding its type's
// defaults, and times three jobs: the backup (scan included), a restore onto the same boards
// (they match: reads only), and a restore onto the same boards with their memory cleared
// (compare, write, read back). Each is compared with the time the bytes of its exchanges
// take on the wire (10 bits a byte, commands plus answers, the scan's probes included).
//
//   bench_instrument            ten boards
//   bench_instrument LIST       boards at these addresses instead, comma-separated

#include "families.h"
#include "instrumentrestore.h"
#include "link/seriallink.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace stelvar;

namespace {

constexpr double TargetRatio = 1.10;

class Recorder final : public LinkObserver {
public:
    void traceLine(const QString& line) override { lines << line; }
    void report(const Message& message) override {
        std::fprintf(stderr, "bench_instrument: %s\n", qPrintable(message.text));
    }
    QStringList lines;
};

// A paced simulator with the boards, their memories from the file when given.
class Simulator {
public:
    Simulator(const QString& boards, const QString& memories) {
        QStringList options{QStringLiteral("--pace"), QStringLiteral("--boards"), boards};
        if (!memories.isEmpty())
            options << QStringLiteral("--load") << memories;
        m_process.start(QStringLiteral(STELVAR_BOARDSIM), options);
        if (m_process.waitForReadyRead(10000))
            device = m_process.readLine().trimmed();
    }
    ~Simulator() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QByteArray device;

private:
    QProcess m_process;
};

struct Run {
    double wall = 0;
    double wire = 0;
    qsizetype exchanges = 0;
    bool ok = false;
};

template <class Job> Run timed(const QByteArray& device, Job job) {
    SerialLink link;
    Recorder recorder;
    link.setObserver(&recorder);
    Run run;
    if (!link.open(device) || !link.isOpen()) {
        std::fprintf(stderr, "bench_instrument: cannot open %s\n", device.constData());
        return run;
    }
    QElapsedTimer timer;
    timer.start();
    run.ok = job(link);
    run.wall = timer.nsecsElapsed() / 1e9;
    link.close();
    link.setObserver(nullptr);
    run.wire = bench::wireSeconds(bench::bytesOnWire(recorder.lines));
    run.exchanges = recorder.lines.size();
    return run;
}

bool every(const RestoreResult& r, BoardRestoreStatus status) {
    for (const BoardRestoreResult& b : r.boards)
        if (b.status != status) {
            std::fprintf(stderr, "bench_instrument: %03d %s\n", b.address,
                         qPrintable(b.statusText()));
            return false;
        }
    return !r.boards.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString boards =
        argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("2,17,33,48,68,81,97,118,121,253");
    QTemporaryDir dir;

    // Every board holds the blocks the full write of its type's defaults leaves.
    SimBus bus;
    for (const QString& a : boards.split(QLatin1Char(','))) {
        const int address = a.toInt();
        const BoardRef board = boardForAddress(address);
        const FamilyDescriptor* family = familyDescriptor(board.family);
        if (!family) {
            std::fprintf(stderr, "bench_instrument: no family serves %d\n", address);
            return 1;
        }
        bus.addBoard(address, SimBus::defaultSerial(address), SimBus::defaultRevision(address));
        const MemoryBlocks blocks = blocksWrittenBy(*family, board, family->defaults(board));
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
            bus.writeMemory(address, it.key(), it.value());
    }
    const QString memories = dir.filePath(QStringLiteral("memories.txt"));
    QString error;
    if (!bus.saveMemories(memories, &error)) {
        std::fprintf(stderr, "bench_instrument: %s\n", qPrintable(error));
        return 1;
    }

    const QString folder = dir.filePath(QStringLiteral("backup"));
    InstrumentBackup backup;
    RestoreOptions options;
    options.recordHistory = false;
    Run backedUp;
    Run matched;
    {
        Simulator sim(boards, memories);
        backedUp = timed(sim.device, [&](SerialLink& link) {
            BackupOptions o;
            o.folder = folder;
            const BackupResult r = backupInstrument(link, o);
            if (!r.outcome.ok())
                std::fprintf(stderr, "bench_instrument: %s\n", qPrintable(r.outcome.message.text));
            return r.outcome.ok();
        });
        if (!backedUp.ok || !loadInstrumentBackup(folder, backup).ok())
            return 1;
        matched = timed(sim.device, [&](SerialLink& link) {
            return every(restoreInstrument(link, backup, options),
                         BoardRestoreStatus::AlreadyMatched);
        });
    }
    Run written;
    {
        Simulator sim(boards, {});
        written = timed(sim.device, [&](SerialLink& link) {
            return every(restoreInstrument(link, backup, options),
                         BoardRestoreStatus::WrittenAndVerified);
        });
    }

    bool pass = true;
    std::printf("boards        %s\n", qPrintable(boards));
    std::printf("%-28s %9s %9s %9s %7s\n", "job", "exchanges", "wall s", "wire s", "ratio");
    for (const auto& [name, run] : {std::pair{"backup (scan included)", backedUp},
                                    std::pair{"restore, boards match", matched},
                                    std::pair{"restore, memory cleared", written}}) {
        const double ratio = run.wire > 0 ? run.wall / run.wire : 0;
        std::printf("%-28s %9lld %9.2f %9.2f %7.3f%s\n", name,
                    static_cast<long long>(run.exchanges), run.wall, run.wire, ratio,
                    run.ok ? "" : "  (failed)");
        pass = pass && run.ok && ratio <= TargetRatio;
    }
    std::printf("target        ratio at most %.2f\n", TargetRatio);
    return pass ? 0 : 1;
}
