// How close the exchange comes to the line's own speed. Starts stelvar-boardsim pacing its
// answers as on a 38400-baud line and compares the wall time of a run of acknowledged
// writes with the time its bytes need on the wire (10 bits a byte, command plus answer).
//
//   bench_link exchange   500 acknowledged writes through sendAcknowledged
//   bench_link fullwrite  full write of a ValveHeater2 board (784 writes and "RL")
#include "link/exchange.h"
#include "link/seriallink.h"
#include "sensor2/transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

using namespace stelvar;

namespace {

constexpr double Baud = 38400;
constexpr int OkAnswerLength = 6;

double wireSeconds(qint64 bytes) {
    return double(bytes) * 10.0 / Baud;
}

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
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    Settings conf;
    conf.ActCom = device.toLatin1();
    SerialLink link(conf);
    Exchange ex(link, profiles::sensor2);
    ex.setAddress(96);
    ex.portOpen = link.SerialOpen();
    if (!ex.portOpen) {
        std::fprintf(stderr, "bench_link: cannot open %s\n", qPrintable(device));
        return 1;
    }

    // The trace records every exchange: its lines give the bytes that crossed the line.
    qint64 bytesOnWire = 0;
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    if (mode == "exchange") {
        const QByteArray command = "CW096 F 02560 4 001 001 001 001\r";
        for (int i = 0; i < 500; ++i) {
            if (!ex.sendAcknowledged(command))
                ++failures;
            bytesOnWire += command.size() + OkAnswerLength;
        }
    } else {
        sensor2::Sensor2Model model;
        model.boardType = sensor2::boardtype::ValveHeater2;
        model.setDefaults();
        if (sensor2::writeBoard(ex, model, false) != sensor2::TransferResult::Ok)
            ++failures;
        // Every write and the closing command are answered with the six-character OK.
        for (const QString& line : ex.trace()) {
            const QString out = line.section(QStringLiteral(" in: "), 0, 0).mid(5);
            const qint64 commandBytes = out.size() - 4; // "<013>" stands for one byte
            bytesOnWire += commandBytes + OkAnswerLength;
        }
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    const double wire = wireSeconds(bytesOnWire);
    std::printf("%s: %lld exchanges, %d failed\n", qPrintable(mode),
                static_cast<long long>(ex.trace().size()), failures);
    std::printf("wall time     %.3f s\nwire time     %.3f s\nratio         %.3f\n", wall, wire,
                wall / wire);
    sim.terminate();
    sim.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
