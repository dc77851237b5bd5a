#pragma once
// The CaliControl editor ("Cali Setup"): the parameter set of one calibration-control board
// in two grids (analog inputs and the five control loops), the three set-points with their
// track bars, the output and control bits, the serial number and revision, the board address,
// and the file, board and script operations. The board rules live in the family's core
// (src/cali/rules.h); this window binds its controls to them and renders.

#include "cali/model.h"
#include "widgets/editorwindow.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;

namespace stelvar {

class OutputPanel;
class SerialPanel;
class Selector;

class CaliEditor : public EditorWindow {
    Q_OBJECT
public:
    // The window's client area; its controls sit at fixed places in it.
    static constexpr int ClientWidth = 937;
    static constexpr int ClientHeight = 734;
    static constexpr int AnalogGridRowHeight = 24;

    explicit CaliEditor(StelvarApp& app, QWidget* parent = nullptr);

    cali::CaliModel& model() { return m; }
    const cali::CaliModel& model() const { return m; }

    // Renders the whole window from the model.
    void fill();

    QByteArray parameterImage() const override;
    void replaceParameters(const QByteArray& image) override;
    QByteArray boardSerialNumber() const override;

protected:
    void beginActivation(bool fresh) override;
    void serialNumberRead(const QByteArray& serial, char revision) override;
    char revisionBeforeRead() const override { return m.revision; }
    void showEvent(QShowEvent* event) override;

private:
    // One of the three set-point boxes: its edit, track bar and send button.
    struct SetPointBox {
        cali::SetPointChannel channel;
        QGroupBox* box = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* label = nullptr;
        QSlider* trackBar = nullptr;
        QPushButton* send = nullptr;
    };

    // Layout (calilayout.cpp)
    void buildWindow();
    QTableWidget* buildAnalogGrid();
    QTableWidget* buildLoopGrid();
    void buildSetPointBox(SetPointBox& box, int top);
    void buildViewSwitch();
    void buildSerialAndAddress();
    void buildTransferBar();
    void bindInputs();
    void sizeGrids();

    // Taking the user's input into the model
    void takeLoopGrid();
    void takeAnalogGrid(bool refill);
    void takeSetPoint(const SetPointBox& box);
    void trackBarMoved(const SetPointBox& box, int position);
    void takeSerialNumber();
    void takeSoBits();
    void takeScBits();
    void viewChosen();
    void asDeltaToggled();
    void revisionChosen(char revision);

    // Buttons and the address selector
    void loadDefaults();
    void loadFile();
    void saveFile();
    void readBoard();
    void writeBoard();
    void exportScript();
    void writeSerialNumber();
    void resetTemperatureCorrection();
    void sendSetPoint(const SetPointBox& box);
    void addressStepped(int busAddress);
    void readSerialNumberOfNewBoard();

    void fillSetPoints();
    void fillAnalogGrid();
    void fillLoopGrid();

    cali::CaliModel m;
    bool m_shownBefore = false; // the first showing centres the window on the main window

    QTableWidget* m_analogGrid = nullptr;
    QTableWidget* m_loopGrid = nullptr;
    std::array<SetPointBox, cali::SetPointCount> m_setPoints{};

    OutputPanel* m_sc = nullptr; // control bits ("SC")
    OutputPanel* m_so = nullptr; // output bits ("SO")

    QGroupBox* m_viewGroup = nullptr;
    QCheckBox* m_asDeltaBox = nullptr;
    QRadioButton* m_unitsButton = nullptr;
    QRadioButton* m_percentButton = nullptr;
    QRadioButton* m_digitButton = nullptr;

    SerialPanel* m_serial = nullptr;
    QLabel* m_serialLabel = nullptr;
    QWidget* m_addressPanel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    Selector* m_addressSelector = nullptr;
    QLabel* m_addressLabel = nullptr;

    QPushButton* m_resetTCorrButton = nullptr;
    QLabel* m_setPointTrace = nullptr;

    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace stelvar
