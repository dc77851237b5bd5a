#pragma once
// The board chooser: the defined catalog lines in address order after "--- None ---". A
// selection is kept in Conf; OK writes the settings and opens the editor of the board's
// family.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace stelvar {

class StelvarApp;

class TfrmVaskModul : public QDialog {
    Q_OBJECT
public:
    TfrmVaskModul(StelvarApp& app, QWidget* parent);

    void Fuellen();
    void ComBox1Change(int index);
    void btnOKClick();
    void btnCancleClick();

protected:
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();

    StelvarApp& m_app;
    QLabel* lblName = nullptr;
    QComboBox* ComBox1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancle = nullptr;
};

} // namespace stelvar
