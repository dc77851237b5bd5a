#pragma once
// The serial link: the one path between the program and the boards. It owns the port (behind
// SerialPortIo) and offers open, close, send and receive. It runs on the link thread (see
// linkthread.h); nothing in it waits for or runs window events.

#include "link/linkobserver.h"
#include "link/serialport.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace stelvar {

class SerialLink : public QObject {
    Q_OBJECT
public:
    static constexpr int ReceiveWindowMs = 250; // one receive window
    // The line counts as quiet once no byte has come for this long.
    static constexpr int QuietMs = 50;
    static constexpr int MaxPortNameLength = 30;

    // Makes the port for a name; the default makes a QSerialPort-backed port. The program
    // installs one that also knows "SIMULATOR".
    using PortFactory = std::function<std::unique_ptr<SerialPortIo>(const QString& name)>;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    void setPortFactory(PortFactory factory);
    // The QSerialPort-backed port for any name.
    static std::unique_ptr<SerialPortIo> makeDefaultPort();
    // Names the port chooser offers: the platform's serial ports plus any extra names.
    static QStringList availablePorts();
    void setExtraPortNames(const QStringList& names) { m_extraPortNames = names; }
    const QStringList& extraPortNames() const { return m_extraPortNames; }
    QStringList portNames() const;

    // The watcher of the running job; nullptr: none. A new watcher starts a new job: a failed
    // send is reported again.
    void setObserver(LinkObserver* observer);
    LinkObserver& observer() const { return *m_observer; }

    // Opens the named port; an open port is left alone. "none" (no port chosen yet) reports
    // "You need to choose a COM post first" and returns true with the port closed. A port
    // that cannot be opened reports "COMPort choosen" + name + " " + the error text and
    // returns false.
    bool open(const QByteArray& portName);
    // Closes the port; returns false (the editor's port flag).
    bool close();
    // Writes all bytes; a failed write reports "Cloud not send" + the reason, once a job.
    // Whatever is waiting on the line is dropped first: it cannot be the answer to this
    // command. After a receive window that ended without a complete answer, the line is left
    // to go quiet first, so that an answer that missed its window is dropped too.
    void send(const QByteArray& bytes);
    // Collects the answer for one receive window of at most 250 ms. The window ends early
    // when the first carriage return is the last character, or when the first ETX is
    // followed by exactly two characters. After a send that found the line unsettled, the
    // window listens until the line is quiet and returns the last answer that came.
    QByteArray receive();

    // What a probe of the bus heard: the bytes waiting on the line before its command went
    // out (late answers of earlier probes, noise), and what came after it.
    struct ProbeHeard {
        QByteArray before;
        QByteArray after;
        bool heardAnything() const { return !before.isEmpty() || !after.isEmpty(); }
    };
    // A quick look whether a board answers command, for the bus scan: takes what waits on
    // the line (handing it over rather than dropping it), sends command and collects until a
    // whole answer is in, until no byte has come for firstByteMs (from the command, or from
    // the last byte), or for one receive window at most. It never waits for the line to go
    // quiet: the caller judges the stray bytes. A probe that heard something other than a
    // whole answer leaves the line unsettled for the next send, as a receive window does.
    ProbeHeard probe(const QByteArray& command, int firstByteMs);
    // Collects whatever arrives within ms, such as the late answers of the last probes. The
    // line counts as settled afterwards.
    QByteArray listenFor(int ms);

    bool isOpen() const;
    QString deviceName() const { return m_deviceName; }
    // How often a port went away so far (each loss is reported once).
    int lossCount() const { return m_losses; }

signals:
    // A port has been opened: the main window shows its name in the title.
    void portOpened(const QString& deviceName);
    // The port went away under a job (adapter unplugged, far end hung up); reported once.
    void portLost(const QString& deviceName);
    // An open port has been closed.
    void portClosed(const QString& deviceName);

private:
    void checkLost();
    QString takeLostReason();
    void settle();
    void write(const QByteArray& bytes);
    QByteArray takeWaiting();

    PortFactory m_factory;
    std::unique_ptr<SerialPortIo> m_port;
    QString m_deviceName = QStringLiteral("COM1");
    QStringList m_extraPortNames;
    LinkObserver* m_observer;
    int m_losses = 0;
    bool m_sendFailureReported = false; // in this job
    bool m_unsettled = false;           // the last window ended without a complete answer
    bool m_listenToQuiet = false;       // the window of this command takes the last answer
};

} // namespace stelvar
