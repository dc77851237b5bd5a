#pragma once
// The watchdog board's editor: the three watchdog reload times, the averaging of the nine
// analog inputs, the freeze-protection temperature with the two raw values the board keeps,
// the output bits, files, transfers and the board's test commands (triggers, charging and
// power supply). The board rules live in the family's core (src/watchdog/rules.h); this
// window binds fields and renders.

#include "watchdog/model.h"
#include "watchdog/transfer.h"
#include "widgets/editorwindow.h"

#include <QList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace stelvar {

class OutputPanel;
class SerialPanel;

class WatchdogEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit WatchdogEditor(StelvarApp& app, QWidget* parent = nullptr);

    watchdog::WatchdogModel& model() { return m; }
    const watchdog::WatchdogModel& model() const { return m; }

    // Renders the whole window from the model; the output check boxes keep what the user
    // gave them.
    void fill();

    QByteArray parameterImage() const override;
    void replaceParameters(const QByteArray& image) override;
    QByteArray boardSerialNumber() const override;

protected:
    void beginActivation(bool fresh) override;
    void serialNumberRead(const QByteArray& serial, char revision) override;
    char revisionBeforeRead() const override { return m.revision; }

private:
    // Layout (watchdoglayout.cpp)
    void buildWindow();
    QWidget* buildAnalogGroup();
    QWidget* buildReloadGroup();
    QWidget* buildFreezeGroup();
    QWidget* buildBoardCommands();
    void buildTransferBar();
    void bindInputs();

    // Taking the user's input into the model
    void takeValues();
    void takeOutputs();
    void revisionChosen(char revision);

    // Buttons
    void loadDefaults();
    void loadFile();
    void saveFile();
    void readBoard();
    void writeBoard();
    void exportScript();
    void writeSerialNumber();
    void sendSo();
    void trigger(watchdog::Trigger trigger);
    void sendBoardCommand(watchdog::BoardCommand command);

    watchdog::WatchdogModel m;

    QLabel* m_defaultsMarker = nullptr;
    SerialPanel* m_serial = nullptr;
    OutputPanel* m_so = nullptr;

    // "AnalogIn": input 1 first
    std::array<QLabel*, watchdog::ParameterSet::InputCount> m_inputNames{};
    std::array<QLineEdit*, watchdog::ParameterSet::InputCount> m_averageEdits{};
    QWidget* m_analogGroup = nullptr;

    // "Watchdog [sec]"
    QLineEdit* m_reloadEdit = nullptr;
    QLineEdit* m_reloadLongEdit = nullptr;
    QLineEdit* m_reloadShortEdit = nullptr;
    QWidget* m_reloadGroup = nullptr;

    // "Freeze Protection"
    QLineEdit* m_tempEdit = nullptr;
    QLabel* m_thermistorText = nullptr;
    QLabel* m_chipText = nullptr;
    QWidget* m_freezeGroup = nullptr;

    // Test commands: the triggers, then charging and power supply
    QList<QPushButton*> m_triggerButtons;
    QList<QPushButton*> m_boardCommandButtons;

    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace stelvar
