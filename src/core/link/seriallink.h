#pragma once
// The serial link: the one path between the program and the boards. It owns the port
// (behind SerialPortIo) and offers SerialOpen, SerialClose, SerMainSend, SerMainReceive.

#include "link/serialport.h"
#include "shell/conf.h"

#include <QObject>
#include <functional>
#include <memory>

namespace stelvar {

class SerialLink : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeOutMS = 250; // one receive window
    static constexpr int ByteWaitSliceMs = 10; // longest wait before window events get a turn
    static constexpr int MaxPortNameLength = 30;

    // Makes the port for a name; the default makes a QSerialPort-backed port. The program
    // installs one that also knows "SIMULATOR".
    using PortFactory = std::function<std::unique_ptr<SerialPortIo>(const QString& name)>;

    explicit SerialLink(TConf& conf, QObject* parent = nullptr);
    ~SerialLink() override;

    void setPortFactory(PortFactory factory);
    // The QSerialPort-backed port for any name.
    static std::unique_ptr<SerialPortIo> makeDefaultPort();
    // Names the port chooser offers: the platform's serial ports plus any extra names.
    static QStringList availablePorts();
    void setExtraPortNames(const QStringList& names) { m_extraPortNames = names; }
    QStringList portNames() const;

    bool SerialOpen();
    bool SerialClose();
    void SerMainSend(const QByteArray& sOut);
    QByteArray SerMainReceive();

    bool isOpen() const;
    QString deviceName() const { return m_deviceName; }

signals:
    // The main window's title while a port is open: "Stelvar  (" + device + ")".
    void titleRequested(const QString& title);

private:
    void processEvents();
    void checkLost();
    QString takeLostReason();

    TConf& m_conf;
    PortFactory m_factory;
    std::unique_ptr<SerialPortIo> m_port;
    QString m_deviceName = QStringLiteral("COM1");
    QStringList m_extraPortNames;
};

} // namespace stelvar
