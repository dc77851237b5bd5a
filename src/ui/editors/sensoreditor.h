#pragma once
// The SensorInterface editor: the channel table of the sixteen sensor-board entries, one
// channel at a time, with the overview of the entry shown, the board's output bits and serial
// number, files, the read and the full write of the board, and the write's script. The board rules
// live in the family's core (src/sensor/rules.h); this window binds fields and renders.

#include "sensor/model.h"
#include "sensor/rules.h"
#include "widgets/editorwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stelvar {

class OutputPanel;
class OverviewGrid;
class SerialPanel;
class Selector;

class SensorEditor : public EditorWindow {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 621;
    static constexpr int DesignHeight = 470;

    explicit SensorEditor(StelvarApp& app, QWidget* parent = nullptr);

    sensor::SensorModel& model() { return m; }
    const sensor::SensorModel& model() const { return m; }

    // Renders the whole window from the model.
    void fill();

    QByteArray parameterImage() const override;
    void replaceParameters(const QByteArray& image) override;
    QByteArray boardSerialNumber() const override;

protected:
    void beginActivation(bool fresh) override;
    void serialNumberRead(const QByteArray& serial, char revision) override;
    void showEvent(QShowEvent* event) override;

private:
    // Layout (sensorlayout.cpp)
    void buildWindow();
    QWidget* buildChannelEditor();
    void buildTransferBar();
    void bindInputs();

    // Taking the user's input into the model
    sensor::ChannelEdits shownEdits() const;
    void takeEdits();
    void takeOutputs();
    void showEntry(int entry);
    void showChannel(int channel);

    // Buttons
    void loadDefaults();
    void loadFile();
    void saveFile();
    void readBoard();
    void writeBoard();
    void exportScript();
    void writeSerialNumber();
    void sendOutputs();

    void fillChannel();
    void fillGrid();

    sensor::SensorModel m;
    bool m_placed = false; // centred over the main window when first shown

    // "Analog IN"
    QWidget* m_channelEditor = nullptr;
    QLabel* m_entryCaption = nullptr;
    QLabel* m_entryNumber = nullptr;
    Selector* m_entrySelector = nullptr;
    QLabel* m_channelName = nullptr;
    QLabel* m_channelNumber = nullptr;
    Selector* m_channelSelector = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_sfEdit = nullptr;
    QLineEdit* m_averageEdit = nullptr;
    QComboBox* m_rangeList = nullptr;
    OverviewGrid* m_grid = nullptr;

    SerialPanel* m_serial = nullptr;
    OutputPanel* m_outputs = nullptr;
    QLabel* m_defaultsMarker = nullptr;

    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace stelvar
