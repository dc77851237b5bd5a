/*
 * Gives each fuzzing process one private scratch folder, made by mkdtemp on first use under
 * /dev/shm when that exists and /tmp otherwise, and removed at exit. writeScratchFile puts bytes
 * into a named file there and readScratchFile reads a file back with plain POSIX calls.
 */
#include "scratchfile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace stelvar::fuzz {

namespace {
// Empty until the first call to scratchDirectory; removeDirectory checks this so exit does nothing
// when no folder was made.
QString g_directory;

void removeDirectory() {
    if (!g_directory.isEmpty())
        QDir(g_directory).removeRecursively();
}
} // namespace

QString scratchDirectory() {
    if (g_directory.isEmpty()) {
        QByteArray pattern =
            QDir("/dev/shm").exists() ? "/dev/shm/stelvar-fuzz-XXXXXX" : "/tmp/stelvar-fuzz-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable buffer; on
        // failure the run aborts.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_directory = QString::fromLocal8Bit(pattern);
        // Registered only inside the empty branch, so the clean-up is registered once per process.
        std::atexit(removeDirectory);
    }
    return g_directory;
}

QString writeScratchFile(const char* name, const QByteArray& bytes) {
    const QString path = scratchDirectory() + QLatin1Char('/') + QLatin1String(name);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A short write counts as a failure and aborts, so a harness never runs on part of its input.
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        std::perror("scratch file");
        std::abort();
    }
    ::close(fd);
    return path;
}

QByteArray readScratchFile(const QString& path) {
    QByteArray out;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return out;
    char buffer[4096];
    // The loop stops at end of file (0) or on an error (-1) and keeps what it has read so far.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

} // namespace stelvar::fuzz
