// The ValveHeater editor's widgets and how they are laid out and bound.
#include "editors/valveeditor.h"

#include "widgets/borderband.h"
#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace stelvar {

using namespace valve;

namespace {

// Width in pixels of the step, delta and average edits; the KP, KI and KD edits get 8 more, so 56.
constexpr int NumberEditWidth = 48;
constexpr int OverviewRowsInView = 12;
const QColor Maroon(0x80, 0x00, 0x00);

// Takes the font by value and returns a bold copy at 1.6 times its point size, so 9 pt becomes
// 14.4 pt. A font sized in pixels reports a point size of -1, fails the test, and only turns bold.
QFont largeBold(QFont font) {
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.6);
    return font;
}

} // namespace

// The top row holds the Factors group and the SO panel; the bottom row holds the overview beside
// the serial panel, the defaults marker, the transfer bar and the trace. buildTransferBar and
// buildOutputs must run before the loops below read m_readButton, m_so and the rest, and
// bindInputs comes last because it reaches into m_serial, m_so and every edit the builders
// created.
void ValveEditor::buildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    m_factors = buildFactors();
    // The clima and pump views hide rows; the group keeps its place, so that the window does
    // not jump while the user steps through the loops.
    m_factors->setMinimumHeight(m_factors->sizeHint().height());
    top->addWidget(m_factors, 1);
    buildOutputs();
    auto* side = new QVBoxLayout;
    side->addWidget(m_so);
    side->addStretch();
    top->addLayout(side);
    root->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    // Stretch factor 1: the overview takes the width the right-hand column leaves.
    bottom->addWidget(buildOverview(), 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    m_serial =
        new SerialPanel({QStringLiteral("SerialNr:"), QStringLiteral("Board REV:"), 'K'}, this);
    right->addWidget(m_serial);
    m_defaultsMarker = new QLabel(QStringLiteral("Default"), this);
    m_defaultsMarker->setObjectName(QStringLiteral("defaultsMarker"));
    m_defaultsMarker->setFont(largeBold(m_defaultsMarker->font()));
    QPalette maroon = m_defaultsMarker->palette();
    maroon.setColor(QPalette::WindowText, Maroon);
    m_defaultsMarker->setPalette(maroon);
    // The marker comes and goes without moving the buttons below it.
    QSizePolicy keepPlace = m_defaultsMarker->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_defaultsMarker->setSizePolicy(keepPlace);
    right->addWidget(m_defaultsMarker);
    buildTransferBar();
    // findChild works here only because buildTransferBar parented the bar to this window just
    // before.
    right->addWidget(findChild<TransferBar*>());
    auto* trace = new TraceView(*family().profile, this);
    setTraceView(trace);
    // Stretch factor 1 gives the trace the height the serial panel, marker and buttons leave in
    // the right-hand column.
    right->addWidget(trace, 1);
    bottom->addLayout(right);
    root->addLayout(bottom, 1);

    // Every control that starts an exchange or changes the data waits while one runs; so do
    // the inputs.
    for (QPushButton* b : {m_readButton, m_writeButton, m_exportButton, m_serial->writeButton(),
                           m_so->sendButton(), m_defaultsButton, m_loadButton})
        addTransferButton(b);
    // Each element is cast to QWidget* because the braced list needs one common element type.
    for (QWidget* area : {static_cast<QWidget*>(m_factors), static_cast<QWidget*>(m_so),
                          static_cast<QWidget*>(m_serial)})
        addInputArea(area);
    bindInputs();
}

// Builds the grid with one row per loop (ParameterSet::LoopCount) and GridColumns columns; column
// 1 gets the wider name width, every other column the common one.
OverviewGrid* ValveEditor::buildOverview() {
    QStringList headings;
    QList<int> widths;
    for (int c = 0; c < GridColumns; ++c) {
        headings << gridHeading(c);
        widths << (c == 1 ? GridNameColumnWidth : GridColumnWidth);
    }
    m_overview = new OverviewGrid(ParameterSet::LoopCount, headings, widths, GridRowHeight,
                                  OverviewRowsInView, this);
    // Rows as low as the grid's small font allows, lower than the header's usual minimum.
    m_overview->verticalHeader()->setMinimumSectionSize(GridRowHeight);
    // The default size is set as well, so new rows start at GridRowHeight rather than the header's
    // usual default.
    m_overview->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    // All 13 columns in view, however the window is sized: wide enough for the texts of the
    // default loops.
    m_overview->showRows(overviewRows(defaultParameterSet()));
    // Both frame edges, the vertical scroll bar and every column are summed after the default rows
    // are shown. With a 1-pixel frame and a 15-pixel scroll bar, the grid needs 17 pixels more
    // than its columns.
    int gridWidth =
        2 * m_overview->frameWidth() + m_overview->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < GridColumns; ++c)
        gridWidth += m_overview->columnWidth(c);
    m_overview->setMinimumWidth(gridWidth);
    m_overview->setObjectName(QStringLiteral("loopOverview"));
    m_overview->setAccessibleName(QStringLiteral("Loop overview"));
    return m_overview;
}

// Stacks the loop panel, the temperature rows, and the steps with the options side by side. The
// trailing stretch keeps them at the top when the minimum height set in buildWindow exceeds what
// the clima and pump views need.
QGroupBox* ValveEditor::buildFactors() {
    auto* group = new QGroupBox(QStringLiteral("Factors"), this);
    group->setObjectName(QStringLiteral("factors"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);
    column->addWidget(buildLoopPanel(group));
    column->addWidget(buildTemperatureRows(group));
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    lower->addWidget(buildStepsAndDeltas(group));
    lower->addWidget(buildOptions(group));
    lower->addStretch();
    column->addLayout(lower);
    column->addStretch();
    return group;
}

// The selector runs from 0 to MaxLoop and wraps, so stepping up from the last loop comes back to
// 0; the large label beside it shows the number.
QWidget* ValveEditor::buildLoopPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("loopPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_heaterSelector = new Selector(panel);
    m_heaterSelector->setObjectName(QStringLiteral("heaterSelector"));
    m_heaterSelector->setAccessibleName(QStringLiteral("Heater loop"));
    m_heaterSelector->setRange(0, MaxLoop);
    m_heaterSelector->setWrapping(true);
    m_heaterSelector->arrowsOnly();
    m_heaterNumber = new QLabel(QStringLiteral("0"), panel);
    m_heaterNumber->setObjectName(QStringLiteral("heaterNumber"));
    m_heaterNumber->setFont(largeBold(m_heaterNumber->font()));
    // Two digits of the large bold font are reserved, so going from loop 9 to loop 10 does not
    // shift the name and sensor labels.
    m_heaterNumber->setMinimumWidth(QFontMetrics(m_heaterNumber->font()).horizontalAdvance("00"));
    m_heaterNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_heaterName = new QLabel(panel);
    m_heaterName->setObjectName(QStringLiteral("heaterName"));
    m_heaterName->setMinimumWidth(170);
    m_sensorType = new QLabel(panel);
    m_sensorType->setObjectName(QStringLiteral("sensorType"));
    connect(m_heaterSelector, &Selector::stepped, this, [this](int v) {
        // fill also moves the selector; the filling() check keeps that from re-entering showLoop.
        if (!filling())
            showLoop(v);
    });
    row->addWidget(newLabel(QStringLiteral("Heater"), m_heaterSelector, panel));
    row->addWidget(m_heaterNumber);
    row->addWidget(m_heaterSelector);
    row->addSpacing(8);
    row->addWidget(m_heaterName);
    row->addSpacing(8);
    row->addWidget(newLabel(QStringLiteral("Sensor"), nullptr, panel));
    row->addWidget(m_sensorType);
    row->addStretch();
    return panel;
}

// The set-point row is built here by hand because it has no delta edit; the six border rows come
// from a BorderBand. Every widget is stored in m_rows under its valve::Row, and fillRows and the
// bindings find it there.
QWidget* ValveEditor::buildTemperatureRows(QWidget* parent) {
    auto* rows = new QWidget(parent);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // The set-point row, above the headings of the border rows.
    auto* setPoint = new QWidget(rows);
    auto* line = new QHBoxLayout(setPoint);
    line->setContentsMargins(0, 0, 0, 0);
    TemperatureRow& sp = row(Row::SetTemp);
    sp.absolute = newEdit(setPoint, "setTempEdit");
    sp.caption = newLabel(rowCaption(Row::SetTemp, 0), sp.absolute, setPoint);
    sp.caption->setObjectName(QStringLiteral("setTempCaption"));
    sp.caption->setMinimumWidth(140);
    sp.text = new QLabel(setPoint);
    sp.text->setObjectName(QStringLiteral("setTempText"));
    // An Ignored horizontal policy keeps a long explanation from widening the Factors group; with
    // stretch 1 the text takes the rest of the line and is clipped.
    sp.text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sp.text->setFont(smallFont(sp.text->font()));
    sp.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(sp.caption);
    line->addWidget(sp.absolute);
    line->addWidget(new QLabel(QStringLiteral("\u00b0C"), setPoint));
    line->addWidget(sp.text, 1);
    column->addWidget(setPoint);

    auto* band = new BorderBand(rows);
    band->setObjectName(QStringLiteral("borderBand"));
    band->setHeadings(QStringLiteral("Absolut Values"), QStringLiteral("Values delta to SetTemp"));
    // The names follow k, the index borderRow turns into a Row, so entry 0 names the widgets of
    // borderRow(0).
    const char* const names[BorderRowCount] = {"fastLo", "fastHi", "midLo",
                                               "midHi",  "slowLo", "slowHi"};
    for (int k = 0; k < BorderRowCount; ++k) {
        const Row r = borderRow(k);
        const BorderBand::Row added = band->addRow(rowCaption(r, 0), QLatin1String(names[k]), true);
        // The band's widgets are copied into m_rows so that they can be reached by Row like the
        // set-point row.
        row(r) = {added.caption, added.absolute, added.delta, added.text};
    }
    column->addWidget(band);
    return rows;
}

// The four steps fill column 0 and the four deltas column 4, rows 0 to 3; column 3 stays empty
// with a minimum of 12 pixels, which keeps the two groups apart.
QWidget* ValveEditor::buildStepsAndDeltas(QWidget* parent) {
    m_stepsAndDeltas = new QWidget(parent);
    m_stepsAndDeltas->setObjectName(QStringLiteral("stepsAndDeltas"));
    auto* grid = new QGridLayout(m_stepsAndDeltas);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    const QString digit = QStringLiteral("Digit");
    const int w = NumberEditWidth;
    m_stepFastEdit =
        addLabelledEdit(grid, 0, 0, QStringLiteral("StepFast"), "stepFastEdit", w, digit);
    m_stepMidEdit = addLabelledEdit(grid, 1, 0, QStringLiteral("StepMid"), "stepMidEdit", w, digit);
    m_stepSlowEdit =
        addLabelledEdit(grid, 2, 0, QStringLiteral("StepSlow"), "stepSlowEdit", w, digit);
    m_stepEdit = addLabelledEdit(grid, 3, 0, QStringLiteral("Step"), "stepEdit", w, digit);
    m_deltaFastEdit =
        addLabelledEdit(grid, 0, 4, QStringLiteral("Delta Fast"), "deltaFastEdit", w, digit);
    m_deltaMidEdit =
        addLabelledEdit(grid, 1, 4, QStringLiteral("Delta Mid"), "deltaMidEdit", w, digit);
    m_deltaSlowEdit =
        addLabelledEdit(grid, 2, 4, QStringLiteral("Delta Slow"), "deltaSlowEdit", w, digit);
    m_deltaIntervalEdit = addLabelledEdit(grid, 3, 4, QStringLiteral("DeltaIntervall"),
                                          "deltaIntervalEdit", w, QStringLiteral("sec"));
    grid->setColumnMinimumWidth(3, 12);
    return m_stepsAndDeltas;
}

QWidget* ValveEditor::buildOptions(QWidget* parent) {
    auto* options = new QWidget(parent);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* average = new QWidget(options);
    auto* averageGrid = new QGridLayout(average);
    averageGrid->setContentsMargins(0, 0, 0, 0);
    m_averageEdit = addLabelledEdit(averageGrid, 0, 0, QStringLiteral("Averages"), "averageEdit",
                                    NumberEditWidth);
    // Column 2 takes all spare width, so the label and edit stay at the left.
    averageGrid->setColumnStretch(2, 1);
    column->addWidget(average);

    m_noHysteresisBox = new QCheckBox(QStringLiteral("No Hysteresis"), options);
    m_noHysteresisBox->setObjectName(QStringLiteral("noHysteresisBox"));
    m_deltaModeBox = new QCheckBox(QStringLiteral("Edit  Values Delta to SetTemp"), options);
    m_deltaModeBox->setObjectName(QStringLiteral("deltaModeBox"));
    column->addWidget(m_noHysteresisBox);
    column->addWidget(m_deltaModeBox);

    m_pidGroup = new QWidget(options);
    m_pidGroup->setObjectName(QStringLiteral("pidGroup"));
    auto* pid = new QGridLayout(m_pidGroup);
    pid->setContentsMargins(0, 0, 0, 0);
    pid->setVerticalSpacing(1);
    m_usePidBox = new QCheckBox(QStringLiteral("use PID"), m_pidGroup);
    m_usePidBox->setObjectName(QStringLiteral("usePidBox"));
    // The check box spans both label and edit columns, above the KP, KI and KD rows.
    pid->addWidget(m_usePidBox, 0, 0, 1, 2);
    m_kpEdit = addLabelledEdit(pid, 1, 0, QStringLiteral("KP"), "kpEdit", NumberEditWidth + 8);
    m_kiEdit = addLabelledEdit(pid, 2, 0, QStringLiteral("KI"), "kiEdit", NumberEditWidth + 8);
    m_kdEdit = addLabelledEdit(pid, 3, 0, QStringLiteral("KD"), "kdEdit", NumberEditWidth + 8);
    pid->setColumnStretch(2, 1);
    column->addWidget(m_pidGroup);
    column->addStretch();
    return options;
}

// The panel shows eight outputs. OutputBoxes numbers them from 1, so output 1 gets captions[0]; an
// output with no entry keeps an empty caption.
void ValveEditor::buildOutputs() {
    m_so = new OutputPanel(QStringLiteral("soOutputs"), QStringLiteral("soOutput"), this);
    m_so->setTitle(QStringLiteral("SO Command"));
    std::array<QString, 8> captions;
    for (const OutputBox& b : OutputBoxes)
        captions[size_t(b.output - 1)] = QLatin1String(b.caption);
    m_so->setCaptions(captions);
    m_so->sendButton()->setText(QStringLiteral("send SO Command"));
}

void ValveEditor::buildTransferBar() {
    auto* bar = new TransferBar(this);
    setTransferBar(bar);
    // The board's buttons on the left, the set's on the right.
    m_readButton = bar->addButton("readButton", 0, 0);
    m_writeButton = bar->addButton("writeButton", 1, 0);
    m_exportButton = bar->addButton("exportButton", 2, 0);
    m_defaultsButton = bar->addButton("defaultsButton", 0, 1);
    m_loadButton = bar->addButton("loadButton", 1, 1);
    m_saveButton = bar->addButton("saveButton", 2, 1);
    m_closeButton = bar->addButton("closeButton", 3, 1);
    connect(m_readButton, &QPushButton::clicked, this, &ValveEditor::readBoard);
    connect(m_writeButton, &QPushButton::clicked, this, &ValveEditor::writeBoard);
    connect(m_exportButton, &QPushButton::clicked, this, &ValveEditor::exportScript);
    connect(m_defaultsButton, &QPushButton::clicked, this, &ValveEditor::loadDefaults);
    connect(m_loadButton, &QPushButton::clicked, this, &ValveEditor::loadFile);
    connect(m_saveButton, &QPushButton::clicked, this, &ValveEditor::saveFile);
    // Close goes through QWidget::close, so closing by the button and closing the window take the
    // same path.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// Each binding reads and writes m.currentLoop() only when it is called, so after a loop change the
// same edits serve the new loop without being bound again.
void ValveEditor::bindInputs() {
    // The set-point; with "Edit  Values Delta to SetTemp" the borders keep their distance to it.
    const auto caption = [this](Row r) {
        // The heater number is clamped to 0..MaxLoop before it picks the caption, so an
        // out-of-range m.heater still names a valid loop.
        return [this, r] { return rowCaption(r, qBound(0, m.heater, MaxLoop)); };
    };
    m_fields.field(
        row(Row::SetTemp).absolute, caption(Row::SetTemp),
        [this] { return setTempStorage(m.currentLoop(), m.set.Delta); },
        [this] { return double(m.currentLoop().SetTemp); },
        [this](double v) { moveSetTemp(m.currentLoop(), float(v), m.set.Delta); });
    // Each border as a value and as its difference to the set-point.
    for (int k = 0; k < BorderRowCount; ++k) {
        const Row r = borderRow(k);
        // The storage follows the loop's sensor, so the same edit is read and written in the form
        // that sensor needs.
        const auto storage = [this] { return temperatureStorage(m.currentLoop().Sensor); };
        const auto get = [this, r] { return double(m.currentLoop().*rowField(r)); };
        const auto set = [this, r](double v) { m.currentLoop().*rowField(r) = float(v); };
        m_fields.field(row(r).absolute, caption(r), storage, get, set);
        // The absolute and the delta edit share one getter and setter and write the same border
        // field; the delta edit is also given the loop's SetTemp as its reference.
        m_fields.field(row(r).delta, caption(r), storage, get, set,
                       [this] { return double(m.currentLoop().SetTemp); });
    }
    // The order must match NumberFields, because the loop below pairs numberEdits[k] with
    // NumberFields[k].
    const std::array<QLineEdit*, NumberFields.size()> numberEdits{
        m_stepFastEdit,  m_stepMidEdit,  m_stepSlowEdit,  m_stepEdit,
        m_deltaFastEdit, m_deltaMidEdit, m_deltaSlowEdit, m_deltaIntervalEdit,
        m_averageEdit,   m_kpEdit,       m_kiEdit,        m_kdEdit};
    for (size_t k = 0; k < NumberFields.size(); ++k) {
        const NumberField& n = NumberFields[k];
        m_fields.field(
            numberEdits[k], QLatin1String(n.caption), n.storage,
            [this, f = n.field] { return double(m.currentLoop().*f); },
            [this, f = n.field](double v) { m.currentLoop().*f = qint32(v); });
    }
    // GainFields holds indexes into numberEdits, so the gain edits are found by their place in
    // NumberFields.
    for (const int k : GainFields)
        m_gainEdits << numberEdits[size_t(k)];

    // Every edit takes the loop's values when it is left or Enter is released in it.
    QList<QLineEdit*> edits = m_fields.edits();
    // The serial edit joins only this list, not m_fields: it is taken on leave or Enter but is not
    // a number field of the loop.
    edits << m_serial->serialEdit();
    for (QLineEdit* e : std::as_const(edits))
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { takeValues(); });
    // The gains also at every other key, as far as their field takes the text.
    for (QLineEdit* e : std::as_const(m_gainEdits))
        takeInputWhen(e, TakeInputOn::OtherKey, [this, e] { takeGainWhileTyping(e); });

    // Each toggle runs its own handler, which decides how the model and the window follow the new
    // state.
    takeToggle(m_deltaModeBox, [this] { deltaModeToggled(); });
    takeToggle(m_noHysteresisBox, [this] { noHysteresisToggled(); });
    takeToggle(m_usePidBox, [this] { usePidToggled(); });
    // Any change of the eight SO check boxes is taken into the model at once; sending is a
    // separate click.
    connect(m_so, &OutputPanel::bitsChanged, this, &ValveEditor::takeOutputs);
    connect(m_so->sendButton(), &QPushButton::clicked, this, &ValveEditor::sendOutputs);
    connect(m_serial, &SerialPanel::revisionChosen, this, &ValveEditor::revisionChosen);
    connect(m_serial->writeButton(), &QPushButton::clicked, this, &ValveEditor::writeSerialNumber);
}

} // namespace stelvar
