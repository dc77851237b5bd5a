// Writes the seed corpora of the fuzzers into a folder: the defaults of every family's board
// types as their parameter files hold them, a settings file, and the answers the simulated
// boards give to the commands the editors send (also run together, as the receive window
// meets them).
//
//   stelvar-fuzzseeds OUTPUT_FOLDER

#include "families.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "recordfile.h"
#include "settings.h"
#include "sim/simbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <cstdio>
#include <map>

using namespace stelvar;

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!QDir().mkpath(QFileInfo(path).path()) || !writeFileAtomically(path, bytes, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

// Commands of every kind the editors send: memory reads and writes (plain and framed), the
// closing commands, output masks, a set point, and some a board refuses.
QList<QByteArray> commands() {
    const QByteArray valve = addressText(17), sensor2 = addressText(97), cali = addressText(50);
    return {
        readCommand(sensor2, 0),
        readCommand(sensor2, 4),
        readCommand(sensor2, 900),
        writeCommand(sensor2, 16, 1, 2, 3, 255),
        closeCommand(sensor2),
        writeCommand(valve, 3596, 0, 0, 0, 0),
        outputMaskCommand("SO", valve, {true, false, true, false, false, false, false, true}),
        framed("CW" + cali + " F 00100 4 010 020 030 040"),
        framed("SP" + cali + " 1 127 255"),
        "RE" + cali + "\r",
        framed("CW" + cali + " F 00100 4 010 020 030 041").chopped(1) + "0",
        readCommand(addressText(200), 0),
        "XX" + sensor2 + "\r",
    };
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stelvar-fuzzseeds OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    // Parameter files: the defaults of each board type of each family, in the folder named as
    // the family's fuzzer (fuzz_sensor2 takes sensor2/).
    const std::map<Family, QString> folders{{Family::Sensor2, "sensor2"},
                                            {Family::Valve, "valve"},
                                            {Family::Sensor, "sensor"},
                                            {Family::Cali, "cali"},
                                            {Family::Watchdog, "watchdog"}};
    for (const FamilyDescriptor* family : families()) {
        QSet<int> types;
        for (int address = 0; address < 256; ++address) {
            const BoardRef board = boardForAddress(address);
            if (board.family != family->family || types.contains(board.boardType))
                continue;
            types.insert(board.boardType);
            ok = write(out.filePath(QStringLiteral("%1/defaults-%2.%3")
                                        .arg(folders.at(family->family))
                                        .arg(address, 3, 10, QLatin1Char('0'))
                                        .arg(QLatin1String(family->file->suffix))),
                       family->defaults(board)) &&
                 ok;
        }
    }

    // The settings file as the program writes it once a port and a board are chosen.
    setSettingsDirectory(out.filePath(QStringLiteral("settings")));
    QDir().mkpath(out.filePath(QStringLiteral("settings")));
    Settings settings;
    settings.portName = "/dev/ttyUSB0";
    settings.boardListIndex = 40;
    settings.boardLine = catalogLines().at(97);
    ok = writeSettingsFile(settings).ok() && ok;

    // Answers of the simulated boards, one a file, and all of them in a row.
    SimBus bus;
    bus.populateDefault();
    bus.writeMemory(97, 900, QByteArray("\x01\x7f\x80\xff", 4));
    QByteArray all;
    int n = 0;
    for (const QByteArray& command : commands()) {
        for (const Reply& reply : bus.feed(command)) {
            const QByteArray answer = reply.bytes();
            if (answer.isEmpty())
                continue;
            all += answer;
            ok = write(out.filePath(
                           QStringLiteral("answers/answer-%1").arg(++n, 2, 10, QLatin1Char('0'))),
                       answer) &&
                 ok;
        }
    }
    ok = write(out.filePath(QStringLiteral("answers/all")), all) && ok;
    return ok ? 0 : 1;
}
