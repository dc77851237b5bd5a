#pragma once
// The ValveHeater editor: the 32 heater loops of a valve/heater controller board (addresses
// 16 to 31), one loop at a time beside an overview of all of them, with the climate-control
// view of loop 28 and the pump-room views of loops 30 and 31; the eight "SO" outputs, the
// parameter files, the read and the write of the board, the write's script, and the serial
// number. The board
// rules live in the family's core (src/valve/rules.h); this window binds fields and renders.

#include "valve/model.h"
#include "valve/rules.h"
#include "widgets/editorwindow.h"
#include "widgets/fieldgroup.h"

#include <QList>
#include <QStringList>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stelvar {

class OutputPanel;
class OverviewGrid;
class SerialPanel;
class Selector;

class ValveEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit ValveEditor(StelvarApp& app, QWidget* parent = nullptr);

    valve::ValveModel& model() { return m; }
    const valve::ValveModel& model() const { return m; }

    // Renders the whole window from the model.
    void fill();

    QByteArray parameterImage() const override;
    void replaceParameters(const QByteArray& image) override;
    QByteArray boardSerialNumber() const override;

protected:
    void beginActivation(bool fresh) override;
    void serialNumberRead(const QByteArray& serial, char revision) override;
    char revisionBeforeRead() const override { return m.revision; }

private:
    // A row of the "Factors" group that holds a temperature; the set-point row has no delta
    // edit.
    struct TemperatureRow {
        QLabel* caption = nullptr;
        QLineEdit* absolute = nullptr;
        QLineEdit* delta = nullptr;
        QLabel* text = nullptr;
    };

    // Layout (valvelayout.cpp)
    void buildWindow();
    OverviewGrid* buildOverview();
    QGroupBox* buildFactors();
    QWidget* buildLoopPanel(QWidget* parent);
    QWidget* buildTemperatureRows(QWidget* parent);
    QWidget* buildStepsAndDeltas(QWidget* parent);
    QWidget* buildOptions(QWidget* parent);
    void buildOutputs();
    void buildTransferBar();
    void bindInputs();

    TemperatureRow& row(valve::Row r) { return m_rows[size_t(r)]; }

    void fillRows(int heater);
    void fillOutputs();
    void fillOverview(int heater);
    // The overview's texts: one row per loop.
    static QList<QStringList> overviewRows(const valve::ParameterSet& set);

    // Taking the user's input into the model
    void takeValues();
    // Takes the edits the user changed, and the serial number; false when nothing changed.
    bool takeChangedEdits();
    void takeGainWhileTyping(QLineEdit* edit);
    void takeOutputs();
    void showLoop(int loop);
    void deltaModeToggled();
    void noHysteresisToggled();
    void usePidToggled();
    void revisionChosen(char revision);

    // Buttons
    void loadDefaults();
    void loadFile();
    void saveFile();
    void readBoard();
    void writeBoard();
    void exportScript();
    void writeSerialNumber();
    void sendOutputs();

    valve::ValveModel m;
    QLineEdit* m_keepTextOf = nullptr; // the gain edit being typed in keeps its text

    std::array<TemperatureRow, 1 + valve::BorderRowCount> m_rows{}; // by valve::Row
    FieldGroup m_fields{QLatin1String(valve::WrongInputText)};      // every number edit of the loop
    QList<QLineEdit*> m_gainEdits;

    // "Factors"
    QGroupBox* m_factors = nullptr;
    QLabel* m_heaterNumber = nullptr;
    Selector* m_heaterSelector = nullptr;
    QLabel* m_heaterName = nullptr;
    QLabel* m_sensorType = nullptr;
    QWidget* m_stepsAndDeltas = nullptr;
    QLineEdit* m_stepFastEdit = nullptr;
    QLineEdit* m_stepMidEdit = nullptr;
    QLineEdit* m_stepSlowEdit = nullptr;
    QLineEdit* m_stepEdit = nullptr;
    QLineEdit* m_deltaFastEdit = nullptr;
    QLineEdit* m_deltaMidEdit = nullptr;
    QLineEdit* m_deltaSlowEdit = nullptr;
    QLineEdit* m_deltaIntervalEdit = nullptr;
    QLineEdit* m_averageEdit = nullptr;
    QCheckBox* m_noHysteresisBox = nullptr;
    QCheckBox* m_deltaModeBox = nullptr;
    QWidget* m_pidGroup = nullptr;
    QCheckBox* m_usePidBox = nullptr;
    QLineEdit* m_kpEdit = nullptr;
    QLineEdit* m_kiEdit = nullptr;
    QLineEdit* m_kdEdit = nullptr;

    OutputPanel* m_so = nullptr;
    SerialPanel* m_serial = nullptr;
    QLabel* m_defaultsMarker = nullptr;
    OverviewGrid* m_overview = nullptr;

    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_readButton = nullptr;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace stelvar
