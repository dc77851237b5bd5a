// How long the bus scan takes. Starts stelvar-boardsim pacing its answers as on a 38400-baud
// line with ten boards of every family, scans the catalog's 84 addresses and compares the
// wall time with the 3 s target and with the time the bytes of the exchanges it needed take
// on the wire (10 bits a byte, commands plus answers).
//
//   bench_scan            ten boards
//   bench_scan LIST       boards at these addresses instead, comma-separated ("17,97,253")

#include "families.h"
#include "link/busscan.h"
#include "link/seriallink.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

using namespace stelvar;

namespace {

constexpr double TargetSeconds = 3.0;

// Keeps the trace lines: they give the bytes that crossed the line.
class Recorder final : public LinkObserver {
public:
    void traceLine(const QString& line) override { lines << line; }
    void report(const Message& message) override {
        std::fprintf(stderr, "bench_scan: %s\n", qPrintable(message.text));
    }
    QStringList lines;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString boards =
        argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("2,17,33,48,68,81,97,118,121,253");

    QProcess sim;
    sim.start(QStringLiteral(STELVAR_BOARDSIM),
              {QStringLiteral("--pace"), QStringLiteral("--boards"), boards});
    if (!sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_scan: stelvar-boardsim did not start\n");
        return 1;
    }
    const QByteArray device = sim.readLine().trimmed();

    SerialLink link;
    Recorder recorder;
    link.setObserver(&recorder);
    if (!link.open(device) || !link.isOpen()) {
        std::fprintf(stderr, "bench_scan: cannot open %s\n", device.constData());
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const ScanResult result = scanBus(link, {false, familyProfile});
    const double wall = timer.nsecsElapsed() / 1e9;
    link.close();
    sim.terminate();
    sim.waitForFinished(5000);

    QStringList found;
    for (const FoundBoard& b : result.boards)
        found << QString::fromLatin1(b.line.left(3)) + QLatin1Char(' ') +
                     QString::fromLatin1(b.serialNumber);
    const double wire = bench::wireSeconds(bench::bytesOnWire(recorder.lines));
    std::printf("boards found  %lld: %s\n", static_cast<long long>(found.size()),
                qPrintable(found.join(QStringLiteral(", "))));
    std::printf("exchanges     %lld\n", static_cast<long long>(recorder.lines.size()));
    std::printf("wall time     %.3f s (target %.1f s)\nwire time     %.3f s\nratio         %.3f\n",
                wall, TargetSeconds, wire, wall / wire);
    const bool allFound = found.size() == boards.split(QLatin1Char(',')).size();
    if (!allFound)
        std::fprintf(stderr, "bench_scan: not every board was found\n");
    return allFound && wall <= TargetSeconds ? 0 : 1;
}
