#pragma once
// Serves a simulated bus on a pseudo-terminal: commands written by a client on the slave
// side are fed to the bus, answers go back at the moments their chunks are due.

#include "sim/simbus.h"

#include <QByteArray>
#include <QString>

namespace stelvar::boardsim {

class PtyServer {
public:
    explicit PtyServer(SimBus& bus) : m_bus(bus) {}
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens a raw pseudo-terminal pair. The server keeps a descriptor of the slave side
    // open itself, so a client may open and close the device as often as it likes.
    bool open(QString* error);
    QByteArray slavePath() const { return m_slavePath; }

    enum class Outcome { Stopped, HungUp };
    // Serves until stopFd or watchedInputFd (-1: none) becomes readable with an end of
    // input, or a board hangs up (the pseudo-terminal is then closed).
    Outcome serve(int stopFd, int watchedInputFd);

    void close();
    // The board whose hang-up ended serve().
    int hungUpAddress() const { return m_hungUpAddress; }

private:
    SimBus& m_bus;
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_slavePath;
    int m_hungUpAddress = -1;
};

} // namespace stelvar::boardsim
