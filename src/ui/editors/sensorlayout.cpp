// The SensorInterface editor's widgets and how they are laid out and bound.
#include "editors/sensoreditor.h"

#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace stelvar {

using namespace sensor;

namespace {

// The font is taken by value, so the caller's widget font is not changed until it is set back.
QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

// Labels start empty: fill() supplies their text; the object name lets them be found by name.
QLabel* namedLabel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

} // namespace

void SensorEditor::buildWindow() {
    // Children are created in an order that later steps depend on. buildTransferBar must run
    // before the button loop reads its buttons, and bindInputs runs last because it connects
    // widgets made above.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // The channel editor on the left, the outputs and the defaults marker on the right.
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    // Stretch 1 gives the channel editor all spare width; the side column keeps its natural width.
    top->addWidget(buildChannelEditor(), 1);
    auto* side = new QVBoxLayout;
    m_outputs = new OutputPanel(QStringLiteral("outputs"), QStringLiteral("output"), this);
    m_outputs->setTitle(QStringLiteral("Outputs"));
    std::array<QString, OutputCount> captions;
    // Outputs are numbered from 1 and the array from 0: output 1 goes to captions[0], output
    // OutputCount to the last slot.
    for (int k = 1; k <= OutputCount; ++k)
        captions[size_t(k - 1)] = outputCaption(k);
    m_outputs->setCaptions(captions);
    m_outputs->sendButton()->setText(QStringLiteral("send SO Command"));
    side->addWidget(m_outputs);
    side->addStretch();
    m_defaultsMarker = new QLabel(QStringLiteral("Default"), this);
    m_defaultsMarker->setObjectName(QStringLiteral("defaultsMarker"));
    QFont markerFont = boldFont(m_defaultsMarker->font());
    // The marker's text is 1.3 times the label's point size: 10 pt becomes 13 pt.
    markerFont.setPointSizeF(markerFont.pointSizeF() * 1.3);
    m_defaultsMarker->setFont(markerFont);
    QPalette darkRed = m_defaultsMarker->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_defaultsMarker->setPalette(darkRed);
    // The marker comes and goes without moving the controls around it.
    QSizePolicy keepPlace = m_defaultsMarker->sizePolicy();
    // Because the marker keeps its size when hidden, the stretch above it does not change when it
    // is hidden.
    keepPlace.setRetainSizeWhenHidden(true);
    m_defaultsMarker->setSizePolicy(keepPlace);
    side->addWidget(m_defaultsMarker, 0, Qt::AlignHCenter);
    top->addLayout(side);
    root->addLayout(top, 1);

    // Below: the serial number above the trace, the buttons and the transfer's progress
    // beside them.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_serial = new SerialPanel({QStringLiteral("SerialNr:"), QString(), '\0'}, this);
    m_serial->writeButton()->setText(QStringLiteral("write SN to controller"));
    left->addWidget(m_serial);
    auto* trace = new TraceView(*family().profile, this);
    // Its five lines in view, below them the scroll bar for the long ones.
    trace->setMinimumHeight(5 * trace->fontMetrics().lineSpacing() +
                            trace->horizontalScrollBar()->sizeHint().height() +
                            2 * trace->frameWidth() + 10);
    setTraceView(trace);
    left->addWidget(trace, 1);
    bottom->addLayout(left, 1);
    buildTransferBar();
    // findChild finds the bar that buildTransferBar made as a child of this window; it is aligned
    // to the bottom next to the trace.
    bottom->addWidget(findChild<TransferBar*>(), 0, Qt::AlignBottom);
    root->addLayout(bottom);

    // Every control that starts an exchange or changes the table waits while one runs; so do
    // the inputs.
    for (QPushButton* b : {m_readButton, m_writeButton, m_exportButton, m_serial->writeButton(),
                           m_outputs->sendButton(), m_defaultsButton, m_loadButton})
        addTransferButton(b);
    for (QWidget* area :
         {m_channelEditor, static_cast<QWidget*>(m_serial), static_cast<QWidget*>(m_outputs)})
        addInputArea(area);
    bindInputs();
}

QWidget* SensorEditor::buildChannelEditor() {
    auto* group = new QGroupBox(QStringLiteral("Analog IN"), this);
    group->setObjectName(QStringLiteral("channelEditor"));
    // The group is stored as well as returned, so buildWindow can register it as an input area.
    m_channelEditor = group;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);

    // "for 002 CO Sensor Board", the entry's number and its arrows.
    auto* entryRow = new QHBoxLayout;
    m_entryNumber = namedLabel("entryNumber", group);
    m_entryNumber->setMinimumWidth(16);
    m_entryNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_entrySelector = new Selector(group);
    m_entrySelector->setObjectName(QStringLiteral("entrySelector"));
    m_entrySelector->setAccessibleName(QStringLiteral("Entry"));
    // The entry arrows cover exactly EntryLimits; wrapping is turned on, and showEntry clamps
    // whatever value comes in.
    m_entrySelector->setRange(EntryLimits.low, EntryLimits.high);
    m_entrySelector->setWrapping(true);
    m_entrySelector->arrowsOnly();
    m_entryCaption = namedLabel("entryCaption", group);
    QFont large = m_entryCaption->font();
    large.setItalic(true);
    // The caption is italic at 1.4 times the point size: 10 pt becomes 14 pt.
    large.setPointSizeF(large.pointSizeF() * 1.4);
    m_entryCaption->setFont(large);
    entryRow->addWidget(m_entryNumber);
    entryRow->addWidget(m_entrySelector);
    entryRow->addSpacing(6);
    entryRow->addWidget(m_entryCaption, 1);
    column->addLayout(entryRow);

    // The channel: its name, "AnalogIn Chl", its number and its arrows.
    auto* panel = new QFrame(group);
    panel->setObjectName(QStringLiteral("channelPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(6, 2, 6, 2);
    m_channelName = namedLabel("channelName", panel);
    m_channelName->setFont(boldFont(m_channelName->font()));
    m_channelNumber = namedLabel("channelNumber", panel);
    m_channelNumber->setFont(boldFont(m_channelNumber->font()));
    m_channelNumber->setMinimumWidth(12);
    m_channelSelector = new Selector(panel);
    m_channelSelector->setObjectName(QStringLiteral("channelSelector"));
    m_channelSelector->setAccessibleName(QStringLiteral("AnalogIn Chl"));
    // The channel arrows follow ChannelLimits in the same way; showChannel clamps the value.
    m_channelSelector->setRange(ChannelLimits.low, ChannelLimits.high);
    m_channelSelector->setWrapping(true);
    m_channelSelector->arrowsOnly();
    panelRow->addWidget(m_channelName, 1);
    panelRow->addWidget(newLabel(QStringLiteral("AnalogIn Chl"), m_channelSelector, panel));
    panelRow->addWidget(m_channelNumber);
    panelRow->addWidget(m_channelSelector);
    column->addWidget(panel);

    // The channel's fields: name and scale factor, range and averages.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    m_nameEdit = newEdit(group, "nameEdit", 200);
    // The field accepts no more characters than the name's storage holds.
    m_nameEdit->setMaxLength(AnalogChannel::NameCapacity);
    m_rangeList = new QComboBox(group);
    m_rangeList->setObjectName(QStringLiteral("rangeList"));
    // Each list index equals the position in RangeTexts, and rangeListIndex and the taken index
    // depend on that order.
    for (const char* text : RangeTexts)
        m_rangeList->addItem(QLatin1String(text));
    // The list is as wide as its longest text ("... in Unipolar Mode"): a range cut short
    // reads as another one.
    m_rangeList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The popup is at least as wide as its widest item plus 24 px.
    m_rangeList->view()->setMinimumWidth(m_rangeList->view()->sizeHintForColumn(0) + 24);
    m_sfEdit = newEdit(group, "sfEdit", 50);
    m_averageEdit = newEdit(group, "averageEdit", 50);
    fields->addWidget(newLabel(QStringLiteral("Name"), m_nameEdit, group), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(newLabel(QStringLiteral("Range"), m_rangeList, group), 1, 0);
    fields->addWidget(m_rangeList, 1, 1);
    // Column 2 is an empty gap of at least 8 px between the two pairs of fields. The stretch in
    // column 5 keeps the fields packed to the left.
    fields->setColumnMinimumWidth(2, 8);
    fields->addWidget(newLabel(QStringLiteral("SF Value"), m_sfEdit, group), 0, 3);
    fields->addWidget(m_sfEdit, 0, 4);
    fields->addWidget(newLabel(QStringLiteral("Averages"), m_averageEdit, group), 1, 3);
    fields->addWidget(m_averageEdit, 1, 4);
    fields->setColumnStretch(5, 1);
    column->addLayout(fields);

    // The entry at a glance: one row a channel, display only.
    QStringList headers;
    for (int c = 0; c < GridColumns; ++c)
        headers << gridCell({}, 0, c);
    m_grid = new OverviewGrid(ChannelCount, headers,
                              QList<int>(GridColumnWidths.begin(), GridColumnWidths.end()), 18,
                              ChannelCount, group);
    m_grid->setObjectName(QStringLiteral("entryGrid"));
    m_grid->setAccessibleName(QStringLiteral("Channels of the entry"));
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_grid, 1);
    return group;
}

void SensorEditor::buildTransferBar() {
    auto* bar = new TransferBar(this);
    setTransferBar(bar);
    // The first number is the row: the first column holds defaults, load and save; the second
    // holds read, write and download.
    m_defaultsButton = bar->addButton("defaultsButton", 0, 0);
    m_loadButton = bar->addButton("loadButton", 1, 0);
    m_saveButton = bar->addButton("saveButton", 2, 0);
    m_readButton = bar->addButton("readButton", 0, 1);
    m_writeButton = bar->addButton("writeButton", 1, 1);
    m_exportButton = bar->addButton("exportButton", 2, 1);
    // Three rows keep the window at its size: "close" goes to the corner.
    m_closeButton = bar->addButton("closeButton", 2, 2);
    m_defaultsButton->setText(QStringLiteral("Set Default"));
    m_loadButton->setText(QStringLiteral("load from file"));
    m_saveButton->setText(QStringLiteral("save to file"));
    m_readButton->setText(QStringLiteral("read from controller"));
    m_writeButton->setText(QStringLiteral("write to controller"));
    m_exportButton->setText(QStringLiteral("Download to file"));
    m_closeButton->setText(QStringLiteral("close"));
    connect(m_defaultsButton, &QPushButton::clicked, this, &SensorEditor::loadDefaults);
    connect(m_loadButton, &QPushButton::clicked, this, &SensorEditor::loadFile);
    connect(m_saveButton, &QPushButton::clicked, this, &SensorEditor::saveFile);
    connect(m_readButton, &QPushButton::clicked, this, &SensorEditor::readBoard);
    connect(m_writeButton, &QPushButton::clicked, this, &SensorEditor::writeBoard);
    connect(m_exportButton, &QPushButton::clicked, this, &SensorEditor::exportScript);
    // Close goes straight to QWidget::close, with no handler of the editor's own.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void SensorEditor::bindInputs() {
    // Each field, the serial number's too, takes all of them when it is left or Enter is
    // released in it.
    for (QLineEdit* e : {m_nameEdit, m_sfEdit, m_averageEdit, m_serial->serialEdit()})
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { takeEdits(); });
    // QComboBox::activated fires only on a user choice, not on fill()'s setCurrentIndex, so a
    // refill does not take edits again.
    connect(m_rangeList, &QComboBox::activated, this, [this] { takeEdits(); });
    connect(m_entrySelector, &Selector::stepped, this, [this](int entry) {
        // The filling() check covers steps that get through the blockers, for example when fill()
        // runs from another path.
        if (!filling())
            showEntry(entry);
    });
    connect(m_channelSelector, &Selector::stepped, this, [this](int channel) {
        if (!filling())
            showChannel(channel);
    });
    // Each change of an output box goes straight into the set and hides the Default marker.
    connect(m_outputs, &OutputPanel::bitsChanged, this, &SensorEditor::takeOutputs);
    connect(m_outputs->sendButton(), &QPushButton::clicked, this, &SensorEditor::sendOutputs);
    connect(m_serial->writeButton(), &QPushButton::clicked, this, &SensorEditor::writeSerialNumber);
}

} // namespace stelvar
