#pragma once
// The port chooser: lists the serial ports (and the extra names such as "SIMULATOR"),
// preselects the configured one and stores the choice on OK. The drop-down also takes a
// typed device path, for ports the platform does not list (pseudo-terminals, some virtual
// ports).

#include <QDialog>

class QComboBox;
class QPushButton;

namespace stelvar {

class StelvarApp;

class TfrmChooseCOM : public QDialog {
    Q_OBJECT
public:
    TfrmChooseCOM(StelvarApp& app, QWidget* parent);

    void FormActivate();
    void btnOKClick();
    void btnCancelClick();

protected:
    bool event(QEvent* event) override;

private:
    StelvarApp& m_app;
    QComboBox* ComboBoxChooseCOM = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace stelvar
