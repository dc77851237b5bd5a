/*
 * Opens a pseudo-terminal pair, sets its slave side to raw mode and closes both sides again.
 * openRawPair takes the master, unlocks it, opens the slave by the name the master reports, then
 * makes the slave raw and sets the descriptor flags. A failing step closes whatever is already
 * open through closePair and puts the failing call and errno's text in *error.
 */
#include "rawpty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace stelvar::pty {

namespace {

void makeRaw(int fd) {
    termios tio{};
    // A slave whose attributes cannot be read is left as it is.
    if (tcgetattr(fd, &tio) != 0)
        return;
    tio.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    // A read waits for at least one byte, with no inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace

bool openRawPair(RawPair& pair, QString* error) {
    const auto fail = [&](const char* what) {
        if (error)
            *error = QString::fromLatin1(what) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(errno));
        closePair(pair);
        return false;
    };
    pair.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pair.master < 0)
        return fail("posix_openpt");
    // The slave can only be opened once both calls succeed.
    if (grantpt(pair.master) != 0 || unlockpt(pair.master) != 0)
        return fail("grantpt/unlockpt");
    const char* name = ptsname(pair.master);
    if (!name)
        return fail("ptsname");
    pair.slavePath = name;
    pair.slave = ::open(name, O_RDWR | O_NOCTTY);
    if (pair.slave < 0)
        return fail("open slave");
    makeRaw(pair.slave);
    // Only the master becomes non-blocking; reads on the slave still wait.
    fcntl(pair.master, F_SETFL, fcntl(pair.master, F_GETFL) | O_NONBLOCK);
    fcntl(pair.master, F_SETFD, FD_CLOEXEC);
    fcntl(pair.slave, F_SETFD, FD_CLOEXEC);
    return true;
}

void closePair(RawPair& pair) {
    if (pair.slave >= 0)
        ::close(pair.slave);
    if (pair.master >= 0)
        ::close(pair.master);
    // Resetting both to -1 makes a second call do nothing.
    pair.slave = -1;
    pair.master = -1;
}

} // namespace stelvar::pty
