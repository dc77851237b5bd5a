// The SensorInterface2-family editor's widgets and how they are laid out and bound.
#include "editors/sensor2editor.h"

#include "sensor2/rules.h"
#include "sensor2/transfer.h"
#include "widgets/borderband.h"
#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stelvar {

using namespace sensor2;

// Builds every widget once and then binds them. The order matters because later steps use pointers
// set by earlier ones: the transfer-button list needs the tabs, panels and transfer bar to exist,
// and bindFields, which runs last, needs every edit and panel it connects.
void Sensor2Editor::buildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildHeader());
    // The serial panel is made here rather than in buildHeader; bindFields later connects its
    // edit, its revision choice and its write button.
    m_serial =
        new SerialPanel({QStringLiteral("SerialNr.:"), QStringLiteral("Revision"), 'J'}, this);
    root->addWidget(m_serial);

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_analogTab = buildAnalogTab();
    m_heatersTab = buildHeatersTab();
    m_pidTab = buildPidTab();
    m_tabs->addTab(m_analogTab, QStringLiteral("AnalogIn"));
    m_tabs->addTab(m_heatersTab, QStringLiteral("Heaters"));
    m_tabs->addTab(m_pidTab, QStringLiteral("PID"));
    // The PID tab is the one shown when the window opens, although it is added last.
    m_tabs->setCurrentWidget(m_pidTab);
    body->addWidget(m_tabs, 1);

    m_so = new OutputPanel(QStringLiteral("soOutputs"), QStringLiteral("soOutput"), this);
    m_so->setTitle(QStringLiteral("SO outputs"));
    m_so->setFixedWidth(SideColumnWidth);
    m_ec = new OutputPanel(QStringLiteral("ecOutputs"), QStringLiteral("ecOutput"), this);
    m_ec->setTitle(QStringLiteral("EC outputs"));
    // The EC panel's width is the difference of the two window widths less the body's spacing, 873
    // - 712 - 4 = 157. With the spacing before it, the EC column takes exactly the 161 pixels by
    // which the wider window exceeds the narrower one.
    m_ec->setFixedWidth(WidthWithEC - WidthWithoutEC - body->spacing());
    // Each panel sits in its own column above a stretch, so it keeps its natural height at the top
    // instead of filling the body's height.
    for (OutputPanel* panel : {m_so, m_ec}) {
        panel->sendButton()->setText(QStringLiteral("send SO Command"));
        auto* column = new QVBoxLayout;
        column->addWidget(panel);
        column->addStretch();
        body->addLayout(column);
    }
    // Only the body gets stretch in the root layout, so the header, the serial panel and the
    // bottom row keep their natural heights.
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    // The trace view is built from the family's profile and takes the spare width of the bottom
    // row.
    auto* trace = new TraceView(*family().profile, this);
    setTraceView(trace);
    bottom->addWidget(trace, 1);
    // The bar must exist before findChild looks it up and before its buttons are handed to
    // addTransferButton below. The lookup relies on the window having a single TransferBar child.
    buildTransferBar();
    bottom->addWidget(findChild<TransferBar*>());
    root->addLayout(bottom);

    // Every control that starts an exchange waits while one runs; so do the inputs.
    for (QPushButton* b :
         {m_readButton, m_writeButton, m_testWriteButton, m_exportButton, m_serial->writeButton(),
          m_so->sendButton(), m_ec->sendButton(), m_uvSendButton, m_defaultsButton, m_loadButton})
        addTransferButton(b);
    // The heaters tab is given by its "heaterInputs" part, which is found by the object name set
    // in buildHeatersTab; renaming that object would put a null pointer in this list. The overview
    // grid below that part is not an input area.
    const QList<QWidget*> inputAreas{
        m_analogGrid,
        m_uvGroup,
        m_heatersTab->findChild<QWidget*>(QStringLiteral("heaterInputs")),
        m_pidTab,
        m_serial,
        m_so,
        m_ec,
        m_boardIndexSelector,
        m_heaterSelector};
    for (QWidget* area : inputAreas)
        addInputArea(area);
    bindFields();
}

QWidget* Sensor2Editor::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    m_boardIndexEdit = new QLineEdit(header);
    m_boardIndexEdit->setObjectName(QStringLiteral("boardIndexEdit"));
    m_boardIndexSelector = new Selector(header);
    m_boardIndexSelector->setObjectName(QStringLiteral("boardIndexSelector"));
    // The selector shows its number in the separate board-index edit, not in a label of its own.
    m_boardIndexSelector->showNumberIn(m_boardIndexEdit);
    m_boardIndexSelector->setRange(0, MaxDataSet);
    m_boardIndexSelector->setFixedWidth(52);
    auto* boardIndexLabel =
        newLabel(QStringLiteral("Setup for Board Nr"), m_boardIndexSelector, header);
    // filling() is checked so that setting the selector while the window is filled from the model
    // does not switch the board index a second time.
    connect(m_boardIndexSelector, &Selector::stepped, this, [this](int v) {
        if (!filling())
            showBoardIndex(v);
    });

    m_heaterSelector = new Selector(header);
    m_heaterSelector->setObjectName(QStringLiteral("heaterSelector"));
    // Heater indices run from 0 to HeaterCount - 1. The selector shows only arrows; the number
    // appears in m_heaterNumber instead, which starts at "0".
    m_heaterSelector->setRange(0, DataSet::HeaterCount - 1);
    m_heaterSelector->arrowsOnly();
    m_heaterCaption = newLabel(QStringLiteral("Heater"), m_heaterSelector, header);
    m_heaterNumber = new QLabel(QStringLiteral("0"), header);
    m_heaterNumber->setObjectName(QStringLiteral("heaterNumber"));
    m_heaterNumber->setMinimumWidth(12);
    m_heaterName = new QLabel(header);
    m_heaterName->setObjectName(QStringLiteral("heaterName"));
    m_heaterName->setMinimumWidth(110);
    connect(m_heaterSelector, &Selector::stepped, this, [this](int v) {
        if (!filling())
            showHeater(v);
    });

    // The bold "Default" marker and the cycle-time label are only placed here, to the right of the
    // stretch; their content is not set in this method.
    m_defaultsMarker = new QLabel(QStringLiteral("Default"), header);
    m_defaultsMarker->setObjectName(QStringLiteral("defaultsMarker"));
    QFont bold = m_defaultsMarker->font();
    bold.setBold(true);
    m_defaultsMarker->setFont(bold);
    m_cycleTime = new QLabel(header);
    m_cycleTime->setObjectName(QStringLiteral("cycleTime"));

    row->addWidget(boardIndexLabel);
    row->addWidget(m_boardIndexSelector);
    row->addSpacing(24);
    row->addWidget(m_heaterCaption);
    row->addWidget(m_heaterNumber);
    row->addWidget(m_heaterSelector);
    row->addWidget(m_heaterName);
    row->addStretch();
    row->addWidget(m_defaultsMarker);
    row->addSpacing(16);
    row->addWidget(m_cycleTime);
    return header;
}

QWidget* Sensor2Editor::buildAnalogTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("analogTab"));
    auto* layout = new QVBoxLayout(tab);

    // One row per analog channel and five columns, matching the header labels set below.
    m_analogGrid = new QTableWidget(DataSet::AnalogCount, 5, tab);
    m_analogGrid->setObjectName(QStringLiteral("analogGrid"));
    m_analogGrid->setAccessibleName(QStringLiteral("AnalogIn"));
    m_analogGrid->verticalHeader()->hide();
    m_analogGrid->verticalHeader()->setDefaultSectionSize(20);
    m_analogGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_analogGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_analogGrid->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Name"),
                                             QStringLiteral("Range"), QStringLiteral("SF"),
                                             QStringLiteral("Average")});
    m_analogGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_analogGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every cell is created up front, with the third argument true only for Range, SF and Average.
    for (int r = 0; r < DataSet::AnalogCount; ++r)
        for (int c = 0; c < 5; ++c)
            cellAt(m_analogGrid, r, c, c >= 2); // the number and the name are fixed columns
    // The height is fixed to the header, 20 pixels per row (the fixed section size set above) and
    // both frame edges, so every row shows with scroll bars off. Changing the row size means
    // changing both numbers.
    m_analogGrid->setFixedHeight(m_analogGrid->horizontalHeader()->sizeHint().height() +
                                 DataSet::AnalogCount * 20 + 2 * m_analogGrid->frameWidth());
    // A cell is taken when its edit is done, another cell is chosen or the grid is left.
    connect(m_analogGrid, &QTableWidget::itemChanged, this, [this] {
        // Edits that fill() makes while rendering the model must not be taken back into it.
        if (!filling())
            takeSerialAndAnalog();
    });
    connect(m_analogGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling())
            takeSerialAndAnalog();
    });
    takeInputWhen(m_analogGrid, TakeInputOn::LeaveEnterOrTab, [this] { takeSerialAndAnalog(); });
    layout->addWidget(m_analogGrid);

    m_uvGroup = new QWidget(tab);
    m_uvGroup->setObjectName(QStringLiteral("uvGroup"));
    auto* uv = new QHBoxLayout(m_uvGroup);
    uv->setContentsMargins(0, 6, 0, 0);
    m_uvTrackBar = new QSlider(Qt::Horizontal, m_uvGroup);
    m_uvTrackBar->setObjectName(QStringLiteral("uvTrackBar"));
    // The slider runs from 0 to 100, starts in the middle at 50 and moves ten per page step.
    m_uvTrackBar->setRange(0, 100);
    m_uvTrackBar->setValue(50);
    m_uvTrackBar->setPageStep(10);
    m_uvValue = new QLabel(m_uvGroup);
    m_uvValue->setObjectName(QStringLiteral("uvValue"));
    m_uvValue->setMinimumWidth(28);
    m_uvSendButton = new QPushButton(QStringLiteral("send Setpoint"), m_uvGroup);
    m_uvSendButton->setObjectName(QStringLiteral("uvSendButton"));
    // The button is not auto-default, so it never becomes the button that Enter presses.
    m_uvSendButton->setAutoDefault(false);
    // A move of the slider re-renders the whole window through fill. m_uvValue gets no text in
    // this method.
    connect(m_uvTrackBar, &QSlider::valueChanged, this, &Sensor2Editor::fill);
    connect(m_uvSendButton, &QPushButton::clicked, this, &Sensor2Editor::sendUvSetPoint);
    uv->addWidget(newLabel(QStringLiteral("O3IZS Setpoint"), m_uvTrackBar, m_uvGroup));
    uv->addWidget(m_uvTrackBar, 1);
    uv->addWidget(m_uvValue);
    uv->addWidget(m_uvSendButton);
    layout->addWidget(m_uvGroup);
    layout->addStretch();
    return tab;
}

QWidget* Sensor2Editor::buildHeatersTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("heatersTab"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    // The editing part is an input area of its own; the overview below stays scrollable.
    auto* inputs = new QWidget(tab);
    // This object name is how buildWindow finds the widget to register it as an input area.
    inputs->setObjectName(QStringLiteral("heaterInputs"));
    auto* inputLayout = new QVBoxLayout(inputs);
    inputLayout->setContentsMargins(0, 0, 0, 0);

    auto* band = new BorderBand(inputs);
    // The box is created without a parent; addAbove places it in the band.
    m_deltaModeBox = new QCheckBox(QStringLiteral("Edit Values as delta to Setpoint"));
    m_deltaModeBox->setObjectName(QStringLiteral("deltaModeBox"));
    takeToggle(m_deltaModeBox, [this] { deltaModeToggled(); });
    band->addAbove(m_deltaModeBox);
    // Top to bottom; the set-point row sits between the upper and the lower borders.
    const struct {
        const char* caption;
        const char* name;
        float HeaterLoop::*field;
    } rows[] = {
        {"FastControlBorderHi", "fastHi", &HeaterLoop::FastControlBorderHi},
        {"MidControlBorderHi", "midHi", &HeaterLoop::MidControlBorderHi},
        {"SlowControlBorderHi", "slowHi", &HeaterLoop::SlowControlBorderHi},
        {"Setpoint Temp", "setPoint", &HeaterLoop::SetTemp},
        {"SlowControlBorderLo", "slowLo", &HeaterLoop::SlowControlBorderLo},
        {"MidControlBorderLo", "midLo", &HeaterLoop::MidControlBorderLo},
        {"FastControlBorderLo", "fastLo", &HeaterLoop::FastControlBorderLo},
    };
    for (const auto& r : rows) {
        // The set-point row is found by its member pointer and gets no delta edit (the third
        // argument is false). It is kept in its own members, while the six borders go into
        // m_borders in table order, fastHi first and fastLo last.
        const bool setPoint = r.field == &HeaterLoop::SetTemp;
        const BorderBand::Row row =
            band->addRow(QLatin1String(r.caption), QLatin1String(r.name), !setPoint);
        if (setPoint) {
            m_setPointEdit = row.absolute;
            m_setPointText = row.text;
        } else {
            m_borders.append(
                {row.absolute, row.delta, row.text, r.field, QLatin1String(r.caption)});
        }
    }
    inputLayout->addWidget(band);

    // Below the band: the steps, the deltas, and the loop's sensor and options.
    auto* lower = new QHBoxLayout;
    lower->setSpacing(12);
    auto* integers = new QWidget(inputs);
    auto* grid = new QGridLayout(integers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // Steps fill column 0 and deltas column 3, four rows each. Column 2 is kept at least 12 pixels
    // wide between the two groups.
    m_stepEdit = addLabelledEdit(grid, 0, 0, QStringLiteral("Step"), "stepEdit", 40);
    m_stepSlowEdit = addLabelledEdit(grid, 1, 0, QStringLiteral("Step Slow"), "stepSlowEdit", 40);
    m_stepMidEdit = addLabelledEdit(grid, 2, 0, QStringLiteral("Step Mid"), "stepMidEdit", 40);
    m_stepFastEdit = addLabelledEdit(grid, 3, 0, QStringLiteral("Step Fast"), "stepFastEdit", 40);
    m_deltaSlowEdit =
        addLabelledEdit(grid, 0, 3, QStringLiteral("Delta Slow"), "deltaSlowEdit", 40);
    m_deltaMidEdit = addLabelledEdit(grid, 1, 3, QStringLiteral("Delta Mid"), "deltaMidEdit", 40);
    m_deltaFastEdit =
        addLabelledEdit(grid, 2, 3, QStringLiteral("Delta Fast"), "deltaFastEdit", 40);
    m_deltaIntervalEdit = addLabelledEdit(grid, 3, 3, QStringLiteral("Delta Intervall"),
                                          "deltaIntervalEdit", 40, QStringLiteral("sec"));
    grid->setColumnMinimumWidth(2, 12);
    lower->addWidget(integers);
    lower->addStretch();

    auto* options = new QVBoxLayout;
    options->setSpacing(1);
    m_sensorTypeList = new QComboBox(inputs);
    m_sensorTypeList->setObjectName(QStringLiteral("sensorTypeList"));
    // activated is emitted for the user's choices only, not when the model's value is put into the
    // list, so no filling() guard is needed here.
    connect(m_sensorTypeList, &QComboBox::activated, this, &Sensor2Editor::sensorTypeChosen);
    m_noHysteresisBox = new QCheckBox(QStringLiteral("No Hysteresis"), inputs);
    m_noHysteresisBox->setObjectName(QStringLiteral("noHysteresisBox"));
    m_usePidBox = new QCheckBox(QStringLiteral("use PID"), inputs);
    m_usePidBox->setObjectName(QStringLiteral("usePidBox"));
    // Both option boxes take the whole heater loop, the same as leaving a heater edit does.
    takeToggle(m_noHysteresisBox, [this] { takeHeaterLoop(); });
    takeToggle(m_usePidBox, [this] { takeHeaterLoop(); });
    options->addWidget(newLabel(QStringLiteral("Sensor"), m_sensorTypeList, inputs));
    options->addWidget(m_sensorTypeList);
    options->addWidget(m_noHysteresisBox);
    options->addWidget(m_usePidBox);
    lower->addLayout(options);
    inputLayout->addLayout(lower);
    layout->addWidget(inputs);

    // One overview row for each heater of every data set, DataSetCount × HeaterCount rows, with
    // thirteen column widths. The grid takes all spare height of the tab.
    m_overview =
        new OverviewGrid(DataSetCount * DataSet::HeaterCount, overviewHeaders(),
                         {25, 100, 40, 30, 30, 30, 30, 30, 30, 30, 30, 30, 23}, 18, 7, tab);
    m_overview->setObjectName(QStringLiteral("heaterOverview"));
    m_overview->setAccessibleName(QStringLiteral("Heater overview"));
    layout->addWidget(m_overview, 1);
    return tab;
}

QWidget* Sensor2Editor::buildPidTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("pidTab"));
    auto* layout = new QVBoxLayout(tab);

    auto* setPoint = new QHBoxLayout;
    m_pidSetPointEdit = newEdit(tab, "pidSetPointEdit");
    m_pidSetPointText = new QLabel(tab);
    m_pidSetPointText->setObjectName(QStringLiteral("pidSetPointText"));
    // The Ignored horizontal policy lets a long message be cut off rather than widen the PID tab.
    m_pidSetPointText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setPoint->addWidget(newLabel(QStringLiteral("Setpoint Temp"), m_pidSetPointEdit, tab));
    setPoint->addWidget(m_pidSetPointEdit);
    setPoint->addWidget(m_pidSetPointText, 1);
    layout->addLayout(setPoint);

    // The three hints belong to KP, KI and KD, in that order. Each becomes the tooltip of its edit
    // in both columns but is shown as text only in the first column.
    const QString hints[3] = {QStringLiteral("responsible when far from set"),
                              QStringLiteral("takes over with time"),
                              QStringLiteral("is damping overswing")};
    // One column of gains: its notes on top, then KP, KI, KD (with the hints beside them in
    // the column of the old firmware).
    const auto gainColumn = [&](const QString& title, const QStringList& notes,
                                std::array<QLineEdit**, 3> edits, const char* suffix,
                                bool withHints) {
        // The edits arrive as pointers to the member pointers, so the lambda sets m_kpEdit and the
        // others directly.
        auto* group = new QGroupBox(title, tab);
        auto* grid = new QGridLayout(group);
        int row = 0;
        // Notes take the first rows and span all three columns; the gains follow below them at
        // row, row + 1 and row + 2.
        for (const QString& note : notes)
            grid->addWidget(new QLabel(note, group), row++, 0, 1, 3);
        const char* gains[3] = {"KP", "KI", "KD"};
        for (int i = 0; i < 3; ++i) {
            // Names are built from the lowercased gain and the suffix: "KP" with "Keil" gives
            // "kpKeilEdit", and with "" gives "kpEdit".
            const QByteArray name = QByteArray(gains[i]).toLower() + suffix + "Edit";
            *edits[size_t(i)] =
                addLabelledEdit(grid, row + i, 0, QLatin1String(gains[i]), name.constData(), 62,
                                withHints ? hints[i] : QString());
            (*edits[size_t(i)])->setToolTip(hints[i]);
        }
        // Column 2 and the row after KD absorb the spare space, which keeps the edits packed at
        // the top left.
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(row + 3, 1);
        return group;
    };
    auto* columns = new QHBoxLayout;
    // The old-firmware column gets stretch 3 against 2 for the Keil column, leaving room for its
    // hint text.
    columns->addWidget(gainColumn(QStringLiteral("Control Parameter PID "),
                                  {QStringLiteral("Firmware <0.026")},
                                  {&m_kpEdit, &m_kiEdit, &m_kdEdit}, "", true),
                       3);
    columns->addWidget(gainColumn(QStringLiteral("Control Parameter PID"),
                                  {QStringLiteral("Firmware >= 1.000 (Keil)"),
                                   QStringLiteral("PID is allways used")},
                                  {&m_kpKeilEdit, &m_kiKeilEdit, &m_kdKeilEdit}, "Keil", false),
                       2);
    layout->addLayout(columns);
    layout->addStretch();
    return tab;
}

void Sensor2Editor::buildTransferBar() {
    auto* bar = new TransferBar(this);
    // The bar is registered before its buttons are made. The buttons get only object names and
    // grid positions here.
    setTransferBar(bar);
    m_readButton = bar->addButton("readButton", 0, 0);
    m_writeButton = bar->addButton("writeButton", 1, 0);
    m_testWriteButton = bar->addButton("testWriteButton", 2, 0);
    m_exportButton = bar->addButton("exportButton", 3, 0);
    m_defaultsButton = bar->addButton("defaultsButton", 0, 1);
    m_loadButton = bar->addButton("loadButton", 1, 1);
    m_saveButton = bar->addButton("saveButton", 2, 1);
    m_closeButton = bar->addButton("closeButton", 3, 1);
    connect(m_defaultsButton, &QPushButton::clicked, this, &Sensor2Editor::loadDefaults);
    connect(m_loadButton, &QPushButton::clicked, this, &Sensor2Editor::loadFile);
    connect(m_saveButton, &QPushButton::clicked, this, &Sensor2Editor::saveFile);
    connect(m_readButton, &QPushButton::clicked, this, &Sensor2Editor::readBoard);
    // Write and test write both call writeBoard and differ only in WriteScope.
    connect(m_writeButton, &QPushButton::clicked, this, [this] { writeBoard(WriteScope::Full); });
    connect(m_testWriteButton, &QPushButton::clicked, this,
            [this] { writeBoard(WriteScope::Test); });
    connect(m_exportButton, &QPushButton::clicked, this, &Sensor2Editor::exportScript);
    // Close goes straight to QWidget::close; there is no handler for it in this class.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void Sensor2Editor::bindFields() {
    // Every field by what the board keeps of it (sensor2/records.h).
    const auto loopValue = [this](float HeaterLoop::*field) {
        return [this, field] { return double(m.currentLoop().*field); };
    };
    const auto setLoopValue = [this](float HeaterLoop::*field) {
        return [this, field](double v) { m.currentLoop().*field = float(v); };
    };
    // The temperature storage is worked out from the current loop's Sensor at each call, so
    // choosing another sensor type changes how the borders are stored without any rebinding.
    const auto temperature = [this] { return temperatureStorage(m.currentLoop().Sensor); };
    const QString setPointName = QStringLiteral("Setpoint Temp");
    // With "Edit Values as delta to Setpoint" the borders keep their distance to the set-point.
    m_heater.field(
        m_setPointEdit, setPointName,
        [this] { return setTempStorage(m.currentLoop(), m_deltaMode); },
        loopValue(&HeaterLoop::SetTemp),
        [this](double v) { moveSetTemp(m.currentLoop(), float(v), m_deltaMode); });
    // The PID set-point writes SetTemp directly, and its storage ignores delta mode. The heaters
    // tab's set-point goes through moveSetTemp instead. The PID field sits in its own group so
    // that wrong input shows PidSetPointWrongInputText.
    m_pidSetPoint.field(
        m_pidSetPointEdit, setPointName, [this] { return setTempStorage(m.currentLoop(), false); },
        loopValue(&HeaterLoop::SetTemp), setLoopValue(&HeaterLoop::SetTemp));
    for (const BorderRow& row : m_borders) {
        m_heater.field(row.absolute, row.caption, temperature, loopValue(row.field),
                       setLoopValue(row.field));
        // Each border is bound twice, once as a value and once as a delta. The delta binding's
        // extra function yields the current SetTemp as its base, read each time it is called.
        m_heater.field(row.delta, row.caption, temperature, loopValue(row.field),
                       setLoopValue(row.field), [this] { return double(m.currentLoop().SetTemp); });
    }
    const struct {
        QLineEdit* edit;
        const char* name;
        qint32 HeaterLoop::*field;
        FieldStorage (*storage)();
    } integers[] = {
        {m_stepFastEdit, "Step Fast", &HeaterLoop::StepFast, stepStorage},
        {m_stepMidEdit, "Step Mid", &HeaterLoop::StepMid, stepStorage},
        {m_stepSlowEdit, "Step Slow", &HeaterLoop::StepSlow, stepStorage},
        {m_stepEdit, "Step", &HeaterLoop::Step, stepStorage},
        {m_deltaFastEdit, "Delta Fast", &HeaterLoop::DeltaFast, stepStorage},
        {m_deltaMidEdit, "Delta Mid", &HeaterLoop::DeltaMid, stepStorage},
        {m_deltaSlowEdit, "Delta Slow", &HeaterLoop::DeltaSlow, stepStorage},
        {m_deltaIntervalEdit, "Delta Intervall", &HeaterLoop::DeltaInt, deltaIntervalStorage},
    };
    // Copying the member pointer into field gives each closure its own pointer. qint32(v)
    // truncates toward zero, so 2.9 would become 2.
    for (const auto& i : integers) {
        const auto field = i.field;
        m_heater.field(
            i.edit, QLatin1String(i.name), i.storage,
            [this, field] { return double(m.currentLoop().*field); },
            [this, field](double v) { m.currentLoop().*field = qint32(v); });
    }
    const struct {
        QLineEdit* edit;
        const char* name;
        float HeaterLoop::*field;
    } gains[] = {
        {m_kpEdit, "KP", &HeaterLoop::KP},
        {m_kiEdit, "KI", &HeaterLoop::KI},
        {m_kdEdit, "KD", &HeaterLoop::KD},
        {m_kpKeilEdit, "KP Keil", &HeaterLoop::KPKeil},
        {m_kiKeilEdit, "KI Keil", &HeaterLoop::KIKeil},
        {m_kdKeilEdit, "KD Keil", &HeaterLoop::KDKeil},
    };
    // All six gains, from both firmware columns, share gainStorage and the m_heater group.
    for (const auto& g : gains)
        m_heater.field(g.edit, QLatin1String(g.name), gainStorage, loopValue(g.field),
                       setLoopValue(g.field));

    // Every heater edit takes its text when left or when Enter is released.
    for (QLineEdit* e : m_heater.edits())
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { takeHeaterLoop(); });
    // The derivative gains are taken at every key, as the board's service staff are used to;
    // see takeGainWhileTyping.
    for (QLineEdit* e : {m_kdEdit, m_kdKeilEdit})
        takeInputWhen(e, TakeInputOn::OtherKey, [this, e] { takeGainWhileTyping(e); });
    // The PID set-point is not in m_heater, so it gets its own trigger and its own take method.
    takeInputWhen(m_pidSetPointEdit, TakeInputOn::LeaveOrEnter, [this] { takePidSetPoint(); });
    takeInputWhen(m_serial->serialEdit(), TakeInputOn::LeaveOrEnter,
                  [this] { takeSerialAndAnalog(); });
    // A revision picked in the serial panel goes to revisionChosen; the write button writes only
    // the serial number.
    connect(m_serial, &SerialPanel::revisionChosen, this, &Sensor2Editor::revisionChosen);
    connect(m_serial->writeButton(), &QPushButton::clicked, this,
            &Sensor2Editor::writeSerialNumber);
    // SO and EC bit changes reach the model through separate handlers.
    connect(m_so, &OutputPanel::bitsChanged, this, &Sensor2Editor::takeSoBits);
    connect(m_ec, &OutputPanel::bitsChanged, this, &Sensor2Editor::takeEcBits);
    // The command gets a copy of the model made at click time (set = m), so edits made while the
    // exchange runs do not change what is sent.
    connect(m_so->sendButton(), &QPushButton::clicked, this,
            [this] { runCommand([set = m](Exchange& ex) { return sensor2::sendSo(ex, set); }); });
    connect(m_ec->sendButton(), &QPushButton::clicked, this,
            [this] { runCommand([set = m](Exchange& ex) { return sensor2::sendEc(ex, set); }); });
}

} // namespace stelvar
