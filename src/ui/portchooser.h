#pragma once
// The port chooser: lists the serial ports (and the extra names such as "SIMULATOR"),
// preselects the configured one and stores the choice on OK. The drop-down also takes a
// typed device path, for ports the platform does not list (pseudo-terminals, some virtual
// ports).

#include "widgets/chooserdialog.h"

namespace stelvar {

class StelvarApp;

class PortChooser : public ChooserDialog {
    Q_OBJECT
public:
    PortChooser(StelvarApp& app, QWidget* parent);

protected:
    void activated() override;
    void confirmed() override;

private:
    StelvarApp& m_app;
};

} // namespace stelvar
