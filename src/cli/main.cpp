// stelvar-cli: the editors' transfers without a window (see cli.h).

#include "cli.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

void onInterrupt(int) {
    stelvar::cli::requestStop();
}

bool stderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("stelvar-cli"));
    // Ctrl+C stops a transfer before its next command, as the editors' Cancel does.
    std::signal(SIGINT, onInterrupt);
    QTextStream out(stdout);
    QTextStream err(stderr);
    stelvar::cli::Console console{out, err, stderrIsTerminal()};
    return stelvar::cli::run(app.arguments().mid(1), console);
}
