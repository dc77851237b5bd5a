// stelvar-cli: the editors' transfers without a window (see cli.h).

#include "cli.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

void onInterrupt(int) {
    stelvar::cli::requestStop();
}

bool isTerminal(FILE* stream) {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("stelvar-cli"));
    // Ctrl+C stops a transfer before its next command, as the editors' Cancel does.
    std::signal(SIGINT, onInterrupt);
#ifdef Q_OS_WIN
    // A parameter file written to standard output ("-o -") keeps its bytes: no CR before LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Standard output as a device of its own, unbuffered: text and a file's bytes ("-o -")
    // go out in the order they were written.
    QFile standardOutput;
    standardOutput.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    stelvar::cli::Console console{out, err, isTerminal(stderr), isTerminal(stdout)};
    return stelvar::cli::run(app.arguments().mid(1), console);
}
