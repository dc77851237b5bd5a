// stelvar-boardsim: a bus of simulated boards on a pseudo-terminal. The first line on
// standard output is the device path for the tool's port chooser; warnings and the end
// of the session follow.

#include "options.h"
#include "ptyserver.h"

#include "bytes.h"
#include "link/encodings.h"
#include "sim/simbus.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace stelvar;

namespace {

int g_stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char c = 's';
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &c, 1);
}

void printLine(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printError(const QString& text) {
    std::fprintf(stderr, "stelvar-boardsim: %s\n", text.toLocal8Bit().constData());
}

// A piped standard input (a test harness, a supervising script) stops the simulator when it
// closes; a terminal or /dev/null does not, so the simulator can run in the background.
int watchedStdin() {
    struct stat st {};
    if (fstat(STDIN_FILENO, &st) != 0)
        return -1;
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? STDIN_FILENO : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);

    boardsim::Options options;
    QString error;
    QString usage;
    if (!boardsim::parseOptions(app.arguments().mid(1), &options, &error, &usage)) {
        if (error.isEmpty()) {
            std::fputs(usage.toLocal8Bit().constData(), stdout);
            return 0;
        }
        printError(error);
        return 2;
    }

    SimBus bus;
    bus.populateDefault();
    bus.setWireBaud(options.wireBaud);
    if (!options.loadPath.isEmpty() && !bus.loadMemories(options.loadPath, &error)) {
        printError(QStringLiteral("cannot load %1: %2").arg(options.loadPath, error));
        return 2;
    }
    // The list decides who is on the bus, also over the boards of a loaded file.
    if (!options.boards.isEmpty()) {
        for (const int address : bus.addresses())
            if (!options.boards.contains(address))
                bus.removeBoard(address);
        for (const int address : options.boards)
            if (!bus.hasBoard(address))
                bus.addBoard(address, SimBus::defaultSerial(address),
                             SimBus::defaultRevision(address));
    }
    // Serial numbers of their own go over the default ones and over a loaded file's.
    for (const auto& [address, identity] : options.identities) {
        if (!bus.hasBoard(address)) {
            printError(
                QStringLiteral("a serial number for address %1, which has no board").arg(address));
            return 2;
        }
        bus.writeMemory(address, 0, identity.serial.leftJustified(5, ' '));
        if (identity.revision)
            bus.writeMemory(address, 5, QByteArray(1, identity.revision));
    }
    for (const auto& [address, faults] : options.faults) {
        if (!bus.hasBoard(address)) {
            printError(QStringLiteral("a fault for address %1, which has no board").arg(address));
            return 2;
        }
        bus.setFaults(address, faults);
    }

    QFile logFile(options.logPath);
    if (!options.logPath.isEmpty() && !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        printError(
            QStringLiteral("cannot write %1: %2").arg(options.logPath, logFile.errorString()));
        return 2;
    }
    // The log goes to the file as it happens; the process keeps none of it.
    bus.setKeepLog(false);
    qint64 commands = 0;
    bus.onCommand = [&](const LoggedCommand& entry) {
        ++commands;
        const QString where =
            entry.address >= 0 ? fromBytes(addressText(entry.address)) : QStringLiteral("---");
        for (const QString& warning : entry.warnings)
            printLine(where + QStringLiteral(" warning: ") + warning);
        if (logFile.isOpen()) {
            logFile.write(toBytes(SimBus::logLine(entry)) + '\n');
            logFile.flush();
        }
    };

    if (pipe(g_stopPipe) != 0) {
        printError(QStringLiteral("cannot create a pipe"));
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    boardsim::PtyServer server(bus);
    if (!server.open(&error)) {
        printError(QStringLiteral("cannot open a pseudo-terminal: ") + error);
        return 1;
    }
    printLine(QString::fromLocal8Bit(server.slavePath()));

    const auto outcome = server.serve(g_stopPipe[0], watchedStdin());
    server.close();

    int status = 0;
    if (outcome == boardsim::PtyServer::Outcome::HungUp)
        printLine(QStringLiteral("%1 hung up: the port is gone")
                      .arg(fromBytes(addressText(server.hungUpAddress()))));
    if (!options.savePath.isEmpty() && !bus.saveMemories(options.savePath, &error)) {
        printError(QStringLiteral("cannot save %1: %2").arg(options.savePath, error));
        status = 1;
    }
    printLine(QStringLiteral("stopped after %1 commands").arg(commands));
    return status;
}
