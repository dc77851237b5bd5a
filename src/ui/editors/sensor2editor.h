#pragma once
// The SensorInterface2-family editor: the sixteen data sets of one board type, one board
// index and one heater loop at a time; analog channel settings, heater loops, output bits,
// files, transfers and test commands. The board rules live in the family's core
// (src/sensor2/rules.h); this window binds fields and renders.

#include "sensor2/model.h"
#include "sensor2/rules.h"
#include "sensor2/transfer.h"
#include "widgets/editorwindow.h"
#include "widgets/fieldgroup.h"

#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableWidget;

namespace stelvar {

class OutputPanel;
class OverviewGrid;
class SerialPanel;
class Selector;

class Sensor2Editor : public EditorWindow {
    Q_OBJECT
public:
    // Window widths: with and without the "EC" output panel.
    static constexpr int WidthWithEC = 873;
    static constexpr int WidthWithoutEC = 712;
    static constexpr int DesignHeight = 538;
    static constexpr int SideColumnWidth = 150; // the "SO" output panel

    explicit Sensor2Editor(StelvarApp& app, QWidget* parent = nullptr);

    sensor2::Sensor2Model& model() { return m; }
    const sensor2::Sensor2Model& model() const { return m; }
    // Borders are edited as deltas to the set-point.
    bool deltaMode() const { return m_deltaMode; }

    // Renders the whole window from the model.
    void fill();

    QByteArray parameterImage() const override;
    void replaceParameters(const QByteArray& image) override;
    QByteArray boardSerialNumber() const override;
    // "Default" sets the serial number to 00000; its undo brings the one before back.
    void restoreSerialNumber(const QByteArray& serial) override { m.serialNumber = serial; }
    BoardRef currentBoard() const override;

protected:
    void beginActivation(bool fresh) override;
    void serialNumberRead(const QByteArray& serial, char revision) override;
    char revisionBeforeRead() const override { return m.revision; }

private:
    // One row of the control band editor (the set-point row has no delta edit).
    struct BorderRow {
        QLineEdit* absolute;
        QLineEdit* delta;
        QLabel* text;
        float sensor2::HeaterLoop::*field;
        QString caption;
    };

    // Layout (sensor2layout.cpp)
    void buildWindow();
    QWidget* buildHeader();
    QWidget* buildAnalogTab();
    QWidget* buildHeatersTab();
    QWidget* buildPidTab();
    void buildTransferBar();
    void bindFields();

    // Taking the user's input into the model
    void takeHeaterLoop();
    void takePidSetPoint();
    void takeSerialAndAnalog();
    void takeSoBits();
    void takeEcBits();
    void takeGainWhileTyping(QLineEdit* edit);

    // Buttons and selectors
    void showBoardIndex(int index);
    void showHeater(int heater);
    void loadDefaults();
    void loadFile();
    void saveFile();
    void readBoard();
    void writeBoard(sensor2::WriteScope scope);
    void exportScript();
    void writeSerialNumber();
    void sendUvSetPoint();
    void deltaModeToggled();
    void sensorTypeChosen(int index);
    void revisionChosen(char revision);

    void fillBoardType();
    void fillHeaterLoop();
    void fillAnalogGrid();
    void fillOverview();

    sensor2::Sensor2Model m;
    bool m_deltaMode = false;          // borders edited as deltas to the set-point
    std::optional<bool> m_ecShown;     // whether the window was last sized for the "EC" panel
    QLineEdit* m_keepTextOf = nullptr; // the gain edit being typed in keeps its text

    // The set-point, the borders as values and as deltas, steps, deltas, the delta interval and
    // the six gains; and the set-point of the "PID" tab, which has a message of its own.
    FieldGroup m_heater{QLatin1String(sensor2::WrongInputText)};
    FieldGroup m_pidSetPoint{QLatin1String(sensor2::PidSetPointWrongInputText)};

    // Header
    QLineEdit* m_boardIndexEdit = nullptr;
    Selector* m_boardIndexSelector = nullptr;
    QLabel* m_heaterCaption = nullptr;
    QLabel* m_heaterNumber = nullptr;
    Selector* m_heaterSelector = nullptr;
    QLabel* m_heaterName = nullptr;
    QLabel* m_defaultsMarker = nullptr;
    QLabel* m_cycleTime = nullptr;

    SerialPanel* m_serial = nullptr;
    OutputPanel* m_so = nullptr;
    OutputPanel* m_ec = nullptr;

    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_testWriteButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_analogTab = nullptr;
    QWidget* m_heatersTab = nullptr;
    QWidget* m_pidTab = nullptr;

    // "AnalogIn"
    QTableWidget* m_analogGrid = nullptr;
    QWidget* m_uvGroup = nullptr;
    QSlider* m_uvTrackBar = nullptr;
    QLabel* m_uvValue = nullptr;
    QPushButton* m_uvSendButton = nullptr;

    // "Heaters"
    QList<BorderRow> m_borders; // top to bottom, without the set-point row
    QLineEdit* m_setPointEdit = nullptr;
    QLabel* m_setPointText = nullptr;
    QLineEdit* m_stepEdit = nullptr;
    QLineEdit* m_stepSlowEdit = nullptr;
    QLineEdit* m_stepMidEdit = nullptr;
    QLineEdit* m_stepFastEdit = nullptr;
    QLineEdit* m_deltaSlowEdit = nullptr;
    QLineEdit* m_deltaMidEdit = nullptr;
    QLineEdit* m_deltaFastEdit = nullptr;
    QLineEdit* m_deltaIntervalEdit = nullptr;
    QCheckBox* m_noHysteresisBox = nullptr;
    QCheckBox* m_usePidBox = nullptr;
    QCheckBox* m_deltaModeBox = nullptr;
    QComboBox* m_sensorTypeList = nullptr;
    OverviewGrid* m_overview = nullptr;

    // "PID"
    QLineEdit* m_pidSetPointEdit = nullptr;
    QLabel* m_pidSetPointText = nullptr;
    QLineEdit* m_kpEdit = nullptr;
    QLineEdit* m_kiEdit = nullptr;
    QLineEdit* m_kdEdit = nullptr;
    QLineEdit* m_kpKeilEdit = nullptr;
    QLineEdit* m_kiKeilEdit = nullptr;
    QLineEdit* m_kdKeilEdit = nullptr;
};

} // namespace stelvar
