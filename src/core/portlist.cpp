#include "portlist.h"

#include <QSerialPortInfo>

namespace stelvar {

QList<PortEntry> systemPorts() {
    QList<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(
            {info.portName(), info.description().trimmed(), info.manufacturer().trimmed()});
    return ports;
}

} // namespace stelvar
