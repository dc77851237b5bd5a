#pragma once
// The port chooser: lists the serial ports with what the system tells of them (a USB
// adapter's product and maker) and the extra names such as "SIMULATOR", preselects the
// configured one and stores the choice on OK: only the port's name, whatever the line shows.
// The drop-down also takes a typed device path, for ports the platform does not list
// (pseudo-terminals, some virtual ports). "Refresh" lists the ports again, for an adapter
// plugged in while the chooser is open.

#include "portlist.h"
#include "widgets/chooserdialog.h"

class QPushButton;

namespace stelvar {

class StelvarApp;

// The line the chooser shows for a port: "ttyUSB0 — FT232R USB UART (FTDI)", or the bare
// name when the system knows nothing more.
QString portLabel(const PortEntry& port);

class PortChooser : public ChooserDialog {
    Q_OBJECT
public:
    PortChooser(StelvarApp& app, QWidget* parent);

    QPushButton* refreshButton() const { return m_refresh; }
    // The port name the box holds now: the listed port whose line is shown, else the typed
    // text; empty when there is neither.
    QString chosenName() const;

protected:
    void activated() override;
    void confirmed() override;

private:
    // Lists the ports afresh and selects the one named; a name not listed stays as typed text
    // when keepTyped, else nothing is selected.
    void fill(const QString& select, bool keepTyped);
    void refresh();

    StelvarApp& m_app;
    QPushButton* m_refresh = nullptr;
};

} // namespace stelvar
