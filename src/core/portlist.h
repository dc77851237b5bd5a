#pragma once
// The machine's serial ports as people know them: the name the link opens (COM3, ttyUSB0)
// with what the system tells of the device behind it, where it knows (a USB adapter names
// its product and its maker; a built-in COM port usually nothing).

#include <QList>
#include <QString>

namespace stelvar {

struct PortEntry {
    QString name;         // what the settings store and the link opens
    QString description;  // "FT232R USB UART"; may be empty
    QString manufacturer; // "FTDI"; may be empty
    bool operator==(const PortEntry&) const = default;
};

QList<PortEntry> systemPorts();

// Whether a port name typed by the user names a device that is there now: a path that exists,
// or a bare name found in the device folder (ttyUSB0 is /dev/ttyUSB0), as the link opens it.
// Where ports are no files (COM3 on Windows) this cannot be told, and the name counts as there.
bool portDeviceExists(const QString& name);

} // namespace stelvar
