/*
 * Declares the editor window for SensorInterface2 boards, derived from EditorWindow, which keeps
 * its data in a VaskSensor2Model member and builds its widgets in a set of create helpers. The
 * board chooser sets BoardType and AktBoard or calls handOver before showing the window, and
 * FormActivate then runs with a flag telling whether the activation is fresh. Every widget pointer
 * starts as nullptr and stays so until the builders have run. The public Read, Fill, Click and
 * Change methods are named after the widgets that drive them.
 */
#pragma once
// The SensorInterface2-family editor: the sixteen data sets of one board type, one board
// index and one heater loop at a time; analog channel settings, heater loops, output bits,
// files, transfers and test commands.

#include "editorcommon.h"
#include "sensor2/model.h"

#include <QList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace stelvar {

// Q_OBJECT is needed for the window to use Qt's signal and slot system and moc-generated type
// information.
class TfrmVaskSensor2 : public EditorWindow {
    Q_OBJECT
public:
    // Window layout widths: with and without the "EC" output panel.
    static constexpr int WidthWithEC = 873;
    static constexpr int WidthWithoutEC = 712;
    // A single design height serves both widths.
    static constexpr int DesignHeight = 538;
    static constexpr int SideColumnWidth = 150; // the "SO" output panel

    // The constructor is explicit, so a StelvarApp can never turn into an editor window by
    // implicit conversion.
    explicit TfrmVaskSensor2(StelvarApp& app, QWidget* parent = nullptr);
    ~TfrmVaskSensor2() override;

    // Set by the board chooser before it shows the window.
    int BoardType = sensor2::SensorInt2;
    // AktBoard picks one board within BoardType and starts at 0, so an unset chooser leaves board
    // 0 of a SensorInt2.
    int AktBoard = 0;
    // The board chooser's hand-over: the next activation starts from this board's defaults.
    void handOver(int boardType, int aktBoard);

    // Both overloads return a reference to the member m, not a copy, so callers work on the same
    // data the widgets show.
    sensor2::VaskSensor2Model& model() { return m; }
    const sensor2::VaskSensor2Model& model() const { return m; }

    void Fuellen();
    void ReadHeaterValues();
    void ReadSetTemp_1();
    void ReadValues();
    void ReadSO();
    void ReadEC();
    void ChangeAktHeater(int heater);
    void ECVisible(bool visible);

    void UpDownNrClick(int position);
    void UpDownAktHeatClick(int position);
    void btnDefaultClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnUpLoadClick();
    void btnDownLoadClick();
    void btnDownLoad_1Click();
    void btnDownToFileClick();
    void btnSNDownloadClick();
    void btnSendSOClick();
    void btnSendECClick();
    void btnUVSendClick();
    void TrackBarUVChange(int position);
    void btnCloseClick();
    void CheckBoxDeltaClick();
    void BoxSensortypChange(int index);
    void ComboBoxRevChange(int index);

protected:
    // Overrides the EditorWindow hook; fresh separates a new activation from a later one.
    void FormActivate(bool fresh) override;

private:
    // One row of the control band editor.
    struct BorderRow {
        QLineEdit* absolute;
        QLineEdit* delta;
        QLabel* value;
        // A pointer to a float member of THeatSet lets one loop over m_borders read or write every
        // band row on any THeatSet instance it is applied to.
        float sensor2::THeatSet::*field;
    };

    void FormCreate();
    QWidget* createHeader();
    QWidget* createAnalogTab();
    QWidget* createHeatersTab();
    QWidget* createPidTab();
    QWidget* createSerialPanel();
    // The caller's array and label and button pointers are filled through references, so the same
    // builder can serve both the SO and the EC panel.
    QGroupBox* createOutputPanel(const QString& name, const QString& suffix,
                                 std::array<QCheckBox*, 8>& boxes, QLabel*& commandLabel,
                                 QPushButton*& sendButton);
    QWidget* createButtons();
    // Edits are 62 pixels wide unless the caller passes another width.
    QLineEdit* newEdit(const char* name, int width = 62);
    QPushButton* newButton(const char* name);
    void setEditText(QLineEdit* edit, const QString& text);
    void fillOverview();
    void fillOutputCaptions();
    void edtKDKeyUp(QLineEdit* edit);
    QString cancelledWriteText() const;

    // The model is held by value and lives exactly as long as the window.
    sensor2::VaskSensor2Model m;
    QLineEdit* m_keepTextOf = nullptr; // the gain edit being typed in keeps its text

    // Header
    QLabel* lblAnalog = nullptr;
    QLineEdit* edtNr = nullptr;
    QSpinBox* UpDownNr = nullptr;
    QLabel* lblHeater = nullptr;
    QLabel* lblAktHeat = nullptr;
    QSpinBox* UpDownAktHeat = nullptr;
    QLabel* lblHeaterName = nullptr;
    QLabel* lblDefault = nullptr;
    QLabel* lblSFTime = nullptr;

    // Serial number panel
    QGroupBox* Panel1 = nullptr;
    QLabel* lblSN = nullptr;
    QLineEdit* edtSN = nullptr;
    QComboBox* ComboBoxRev = nullptr;
    QPushButton* btnSNDownload = nullptr;

    // Output panels: index 0 is output 1
    QGroupBox* Panel2 = nullptr;
    // The empty braces value-initialise all eight pointers to nullptr until createOutputPanel
    // fills them.
    std::array<QCheckBox*, 8> CheckBox{};
    QLabel* lblSOStr = nullptr;
    QPushButton* btnSendSO = nullptr;
    QGroupBox* Panel3 = nullptr;
    // Goes with lblECStr and btnSendEC in Panel3, just as CheckBox goes with the SO controls in
    // Panel2.
    std::array<QCheckBox*, 8> CheckBoxa{};
    QLabel* lblECStr = nullptr;
    QPushButton* btnSendEC = nullptr;

    QPlainTextEdit* MemoRS = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnUpLoad = nullptr;
    QPushButton* btnDownLoad = nullptr;
    QPushButton* btnDownLoad_1 = nullptr;
    QPushButton* btnDownToFile = nullptr;
    QPushButton* btnClose = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabAnalogIn = nullptr;
    QWidget* tabHeaters = nullptr;
    QWidget* tabPID = nullptr;

    // "AnalogIn"
    QTableWidget* StrGAnalog = nullptr;
    QWidget* grpUV = nullptr;
    QLabel* lblUVSetp = nullptr;
    QSlider* TrackBarUV = nullptr;
    QLabel* lblUVValue = nullptr;
    QPushButton* btnUVSend = nullptr;

    // "Heaters"
    QList<BorderRow> m_borders; // top to bottom, without the set-point row
    QLineEdit* edtFastHi = nullptr;
    QLineEdit* edtFastHi2 = nullptr;
    QLineEdit* edtMidHi = nullptr;
    QLineEdit* edtMidHi2 = nullptr;
    QLineEdit* edtSlowHi = nullptr;
    QLineEdit* edtSlowHi2 = nullptr;
    // The set-point row is kept outside m_borders and has its own edit and label, since it has no
    // delta edit.
    QLineEdit* edtSetTemp = nullptr;
    QLabel* lblSetTemp2 = nullptr;
    QLineEdit* edtSlowLo = nullptr;
    QLineEdit* edtSlowLo2 = nullptr;
    QLineEdit* edtMidLo = nullptr;
    QLineEdit* edtMidLo2 = nullptr;
    QLineEdit* edtFastLo = nullptr;
    QLineEdit* edtFastLo2 = nullptr;
    QLineEdit* edtStep = nullptr;
    QLineEdit* edtStepSlow = nullptr;
    QLineEdit* edtStepMid = nullptr;
    QLineEdit* edtStepFast = nullptr;
    QLineEdit* edtDeltaSlow = nullptr;
    QLineEdit* edtDeltaMid = nullptr;
    QLineEdit* edtDeltaFast = nullptr;
    QLineEdit* edtDeltaInterval = nullptr;
    QCheckBox* CheckBoxAllowHyst = nullptr;
    QCheckBox* CheckBoxUsePID = nullptr;
    QCheckBox* CheckBoxDelta = nullptr;
    QComboBox* BoxSensortyp = nullptr;
    QTableWidget* StrGFaktor = nullptr;

    // "PID"
    QLineEdit* edtSetTemp_1 = nullptr;
    QLabel* lblSetTemp2_1 = nullptr;
    QLineEdit* edtKP = nullptr;
    QLineEdit* edtKI = nullptr;
    QLineEdit* edtKD = nullptr;
    QLineEdit* edtKPkeil = nullptr;
    QLineEdit* edtKIkeil = nullptr;
    QLineEdit* edtKDkeil = nullptr;
};

} // namespace stelvar
