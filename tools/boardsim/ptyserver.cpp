#include "ptyserver.h"

#include "rawpty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace stelvar::boardsim {

namespace {

using Clock = std::chrono::steady_clock;

// How long to leave the master alone after it reported a hang-up of the slave side, so a
// closed client does not make the loop spin.
constexpr auto QuietAfterHangUp = std::chrono::milliseconds(50);

// Waits for the descriptors until the deadline (none: without limit). Answers are timed
// to fractions of a millisecond, so the wait takes the exact remaining time where the
// system allows it.
int waitFor(pollfd* fds, nfds_t n, const Clock::time_point* deadline) {
    if (!deadline)
        return poll(fds, n, -1);
    const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
#ifdef __linux__
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    return ppoll(fds, n, &ts, nullptr);
#else
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    return poll(fds, n, int((us + 999) / 1000));
#endif
}

} // namespace

PtyServer::~PtyServer() {
    close();
}

bool PtyServer::open(QString* error) {
    pty::RawPair pair;
    if (!pty::openRawPair(pair, error))
        return false;
    m_master = pair.master;
    m_slave = pair.slave;
    m_slavePath = pair.slavePath;
#ifdef __linux__
    // Wake-ups to the microsecond rather than the default 50 us slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    return true;
}

void PtyServer::close() {
    pty::RawPair pair{m_master, m_slave, m_slavePath};
    pty::closePair(pair);
    m_slave = -1;
    m_master = -1;
}

PtyServer::Outcome PtyServer::serve(int stopFd, int watchedInputFd) {
    struct Due {
        Clock::time_point at;
        QByteArray bytes;
        bool hangUp = false;
    };
    std::deque<Due> outgoing; // in the order of their moments
    Clock::time_point lineBusyUntil{};
    Clock::time_point quietUntil{};

    for (;;) {
        const Clock::time_point now = Clock::now();
        while (!outgoing.empty() && outgoing.front().at <= now) {
            if (outgoing.front().hangUp) {
                close();
                return Outcome::HungUp;
            }
            const QByteArray& bytes = outgoing.front().bytes;
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n =
                    ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
                if (n > 0)
                    done += n;
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    break; // nobody reads and the terminal is full: the rest is lost
            }
            outgoing.pop_front();
        }

        const bool quiet = now < quietUntil;
        Clock::time_point deadline = Clock::time_point::max();
        if (!outgoing.empty())
            deadline = outgoing.front().at;
        if (quiet)
            deadline = std::min(deadline, quietUntil);

        pollfd fds[3];
        nfds_t n = 0;
        fds[n++] = {stopFd, POLLIN, 0};
        const int inputIndex = watchedInputFd >= 0 ? int(n) : -1;
        if (watchedInputFd >= 0)
            fds[n++] = {watchedInputFd, POLLIN, 0};
        const int masterIndex = quiet ? -1 : int(n);
        if (!quiet)
            fds[n++] = {m_master, POLLIN, 0};

        const int ready =
            waitFor(fds, n, deadline == Clock::time_point::max() ? nullptr : &deadline);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Outcome::Stopped;
        }
        if (fds[0].revents)
            return Outcome::Stopped;
        if (inputIndex >= 0 && fds[inputIndex].revents) {
            char buf[256];
            const ssize_t r = ::read(watchedInputFd, buf, sizeof buf);
            if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN))
                return Outcome::Stopped;
        }
        if (masterIndex >= 0 && fds[masterIndex].revents) {
            char buf[4096];
            const ssize_t r = ::read(m_master, buf, sizeof buf);
            if (r > 0) {
                const Clock::time_point arrived = Clock::now();
                bool hangUp = false;
                for (const Reply& reply : m_bus.feed(QByteArray(buf, r))) {
                    if (hangUp)
                        break;
                    // An answer starts once the one before it has left the line.
                    const Clock::time_point start = std::max(arrived, lineBusyUntil);
                    if (reply.hangUp) {
                        outgoing.push_back({start, {}, true});
                        m_hungUpAddress = reply.address;
                        hangUp = true;
                        continue;
                    }
                    for (const TimedChunk& chunk : reply.chunks) {
                        const auto at =
                            start + std::chrono::duration_cast<Clock::duration>(chunk.at);
                        outgoing.push_back({at, chunk.bytes, false});
                        lineBusyUntil = at;
                    }
                }
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN) ||
                       (fds[masterIndex].revents & (POLLHUP | POLLERR | POLLNVAL))) {
                // EIO or POLLHUP: no slave side open right now.
                quietUntil = Clock::now() + QuietAfterHangUp;
            }
        }
    }
}

} // namespace stelvar::boardsim
