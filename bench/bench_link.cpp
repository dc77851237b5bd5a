// How close the exchange comes to the line's own speed. Starts stelvar-boardsim pacing its
// answers as on a 38400-baud line and compares the wall time of a run of acknowledged
// writes with the time its bytes need on the wire (10 bits a byte, command plus answer).
//
//   bench_link exchange   500 acknowledged writes
//   bench_link fullwrite  full write of a ValveHeater2 board (784 writes and "RL")
#include "link/exchange.h"
#include "link/seriallink.h"
#include "sensor2/transfer.h"
#include "wiretime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

using namespace stelvar;

namespace {

// Keeps the trace lines: they give the bytes that crossed the line.
class Recorder final : public LinkObserver {
public:
    void traceLine(const QString& line) override { lines << line; }
    void report(const Message& message) override {
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(message.text));
    }
    QStringList lines;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("exchange");
    if (mode != "exchange" && mode != "fullwrite") {
        std::fprintf(stderr, "usage: bench_link [exchange|fullwrite]\n");
        return 2;
    }

    QProcess sim;
    sim.start(QStringLiteral(STELVAR_BOARDSIM), {QStringLiteral("--pace")});
    if (!sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_link: stelvar-boardsim did not start\n");
        return 1;
    }
    const QByteArray device = sim.readLine().trimmed();

    SerialLink link;
    Recorder recorder;
    link.setObserver(&recorder);
    Exchange ex(link, profiles::sensor2);
    ex.setAddress(96);
    ex.portOpen = link.open(device);
    if (!ex.portOpen) {
        std::fprintf(stderr, "bench_link: cannot open %s\n", device.constData());
        return 1;
    }

    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    if (mode == "exchange") {
        const QByteArray command = "CW096 F 02560 4 001 001 001 001\r";
        for (int i = 0; i < 500; ++i)
            if (!ex.sendAcknowledged(command))
                ++failures;
    } else {
        sensor2::Sensor2Model model;
        model.boardType = sensor2::boardtype::ValveHeater2;
        model.setDefaults();
        if (!sensor2::writeBoard(ex, model, sensor2::WriteScope::Full).ok())
            ++failures;
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    const double wire = bench::wireSeconds(bench::bytesOnWire(recorder.lines));
    std::printf("%s: %lld exchanges, %d failed\n", qPrintable(mode),
                static_cast<long long>(recorder.lines.size()), failures);
    std::printf("wall time     %.3f s\nwire time     %.3f s\nratio         %.3f\n", wall, wire,
                wall / wire);
    sim.terminate();
    sim.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
