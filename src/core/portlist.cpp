/*
 * Lists the serial ports Qt reports, with description and maker text trimmed, and checks whether a
 * typed port name names a device that exists now.
 */
#include "portlist.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace stelvar {

QList<PortEntry> systemPorts() {
    QList<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(
            {info.portName(), info.description().trimmed(), info.manufacturer().trimmed()});
    return ports;
}

bool portDeviceExists(const QString& name) {
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return true;
#else
    // A bare name such as ttyUSB0 is checked as /dev/ttyUSB0, and a name starting with '/' is
    // checked as given.
    return QFileInfo::exists(name.startsWith(QLatin1Char('/')) ? name
                                                               : QStringLiteral("/dev/") + name);
#endif
}

} // namespace stelvar
