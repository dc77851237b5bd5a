// The watchdog editor's widgets and how they are laid out and bound.
#include "editors/watchdogeditor.h"

#include "bytes.h"
#include "watchdog/rules.h"
#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace stelvar {

using namespace watchdog;

namespace {

// Fixed widths in pixels: NumberEditWidth for the temperature edit, AverageEditWidth for each
// averaging edit, ReloadEditWidth for each of the three reload edits.
constexpr int NumberEditWidth = 62;
constexpr int AverageEditWidth = 40;
constexpr int ReloadEditWidth = 80; // the long reload has up to ten digits
// How many trace lines the bottom trace view is sized to show at once; buildWindow multiplies the
// font's line spacing by it.
constexpr int TraceLines = 5;

// Maps each trigger to its button's object name, so the buttons built from TriggerButtons can be
// found by name.
const char* triggerButtonName(Trigger trigger) {
    switch (trigger) {
    case Trigger::Normal:
        return "triggerNormalButton";
    case Trigger::Long:
        return "triggerLongButton";
    case Trigger::Short:
        return "triggerShortButton";
    }
    return "";
}

// The same mapping for the six board commands, three for charging and three for the power supply,
// each to its own button name.
const char* boardCommandButtonName(BoardCommand command) {
    switch (command) {
    case BoardCommand::StartCharging:
        return "startChargingButton";
    case BoardCommand::StartTickle:
        return "startTickleButton";
    case BoardCommand::StopCharging:
        return "stopChargingButton";
    case BoardCommand::PowerN:
        return "psNButton";
    case BoardCommand::PowerS:
        return "psSButton";
    case BoardCommand::PowerL:
        return "psLButton";
    }
    return "";
}

// autoDefault is off so that, in a dialog, the button never becomes the one Enter presses; Enter
// in the edits is bound to taking the input instead (see bindInputs).
QPushButton* newButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the window from top to bottom: a header, then a body of three columns (analog averages;
// reload times with the triggers, freeze protection and board commands; the output panel), then
// the trace and the transfer bar. Order matters at the end: buildTransferBar and the group
// builders must have set the button and group pointers before they are registered as transfer
// buttons and input areas, and bindInputs needs m_so and m_serial.
void WatchdogEditor::buildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // The serial number and revision, and the marker of an untouched default set.
    auto* header = new QHBoxLayout;
    // The panel starts on the last entry of revisionItems(), whose first character becomes the
    // revision char, with an empty second value.
    m_serial = new SerialPanel({QLatin1String(caption::SerialNumber), QString(),
                                revisionItems().constLast().at(0).toLatin1()},
                               this);
    m_serial->revisionList()->setAccessibleName(QStringLiteral("Revision"));
    header->addWidget(m_serial);
    header->addStretch();
    m_defaultsMarker = new QLabel(QLatin1String(caption::DefaultMarker), this);
    m_defaultsMarker->setObjectName(QStringLiteral("defaultsMarker"));
    // The marker is drawn at 1.6 times the default point size, e.g. 9 pt becomes 14.4 pt; a
    // pixel-sized font has no positive point size and keeps its size.
    QFont large = m_defaultsMarker->font();
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.6);
    m_defaultsMarker->setFont(large);
    QPalette maroon = m_defaultsMarker->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    m_defaultsMarker->setPalette(maroon);
    // With retainSizeWhenHidden the marker keeps its space when hidden, so the header's layout and
    // height stay the same whether or not it shows.
    QSizePolicy keepPlace = m_defaultsMarker->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_defaultsMarker->setSizePolicy(keepPlace);
    header->addWidget(m_defaultsMarker);
    root->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    // AlignTop keeps the analog group at its natural height at the top instead of stretching it to
    // the body's height.
    body->addWidget(buildAnalogGroup(), 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto* watchdogRow = new QHBoxLayout;
    watchdogRow->addWidget(buildReloadGroup());
    auto* triggers = new QVBoxLayout;
    triggers->setSpacing(3);
    // One button per TriggerButtons entry, in table order; the lambda copies the entry, so each
    // button calls trigger() with its own Trigger.
    for (const TriggerButton& t : TriggerButtons) {
        QPushButton* button =
            newButton(QLatin1String(t.caption), triggerButtonName(t.trigger), this);
        connect(button, &QPushButton::clicked, this, [this, t] { trigger(t.trigger); });
        m_triggerButtons << button;
        triggers->addWidget(button);
    }
    triggers->addStretch();
    watchdogRow->addLayout(triggers);
    middle->addLayout(watchdogRow);
    middle->addWidget(buildFreezeGroup());
    middle->addWidget(buildBoardCommands());
    middle->addStretch();
    body->addLayout(middle);

    m_so = new OutputPanel(QStringLiteral("soOutputs"), QStringLiteral("soOutput"), this);
    m_so->setTitle(QLatin1String(caption::OutputsGroup));
    // Output captions are numbered from 1: outputs[0] gets outputCaption(1) and the last slot gets
    // outputCaption(OutputCount).
    std::array<QString, ParameterSet::OutputCount> outputs;
    for (int k = 1; k <= ParameterSet::OutputCount; ++k)
        outputs[size_t(k - 1)] = outputCaption(k);
    m_so->setCaptions(outputs);
    m_so->sendButton()->setText(QLatin1String(caption::SendSoButton));
    body->addWidget(m_so, 0, Qt::AlignTop);
    // Stretch factor 1 gives the body all extra height when the window grows; the header and the
    // bottom row keep their size hints.
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    auto* trace = new TraceView(*family().profile, this);
    setTraceView(trace);
    // The trace keeps the newest few exchanges; they all show without scrolling.
    trace->setFixedHeight(trace->fontMetrics().lineSpacing() * TraceLines +
                          2 * (trace->frameWidth() + int(trace->document()->documentMargin())) +
                          trace->horizontalScrollBar()->sizeHint().height() + 2);
    bottom->addWidget(trace, 1, Qt::AlignBottom);
    buildTransferBar();
    // buildTransferBar makes the bar a child of this window, and findChild fetches it back for the
    // layout.
    bottom->addWidget(findChild<TransferBar*>());
    root->addLayout(bottom);

    // Every control that starts an exchange or changes the set waits while one runs; so do
    // the inputs.
    QList<QPushButton*> transferButtons{
        m_readButton,       m_writeButton,    m_exportButton, m_serial->writeButton(),
        m_so->sendButton(), m_defaultsButton, m_loadButton};
    // The trigger and board-command lists must already be filled, so this runs only after the
    // middle column is built.
    transferButtons << m_triggerButtons << m_boardCommandButtons;
    for (QPushButton* b : std::as_const(transferButtons))
        addTransferButton(b);
    // The five input areas register to wait during an exchange like the buttons; the static_casts
    // give the initializer list a single element type.
    for (QWidget* area : {m_analogGroup, m_reloadGroup, m_freezeGroup, static_cast<QWidget*>(m_so),
                          static_cast<QWidget*>(m_serial)})
        addInputArea(area);
    bindInputs();
}

// A two-column grid: the "Averages" heading is on row 0, and input k+1 sits on grid row k+1, with
// its name label in column 0 and its averaging edit in column 1. The name labels start empty.
QWidget* WatchdogEditor::buildAnalogGroup() {
    auto* group = new QGroupBox(QLatin1String(caption::AnalogGroup), this);
    group->setObjectName(QStringLiteral("analogGroup"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QLatin1String(caption::Averages), group), 0, 1);
    // Room for the names of the built-in set; a longer name from a file widens the column.
    int nameWidth = 0;
    // Only the default set's names are measured; the widest of them in the group's font becomes
    // each name label's minimum width, so the column does not shrink when shorter names are shown.
    for (const AnalogInput& input : defaultParameterSet().AnalogSet)
        nameWidth = qMax(nameWidth, group->fontMetrics().horizontalAdvance(fromBytes(input.Name)));
    for (int k = 0; k < ParameterSet::InputCount; ++k) {
        const QByteArray number = QByteArray::number(k + 1);
        QLineEdit* edit = newEdit(group, ("averageEdit" + number).constData(), AverageEditWidth);
        QLabel* name = newLabel(QString(), edit, group);
        name->setObjectName(QLatin1String("inputName" + number));
        name->setMinimumWidth(nameWidth);
        // The board's name of the input says what is averaged.
        edit->setAccessibleName(QStringLiteral("Averages input %1").arg(k + 1));
        grid->addWidget(name, k + 1, 0);
        grid->addWidget(edit, k + 1, 1);
        m_inputNames[size_t(k)] = name;
        m_averageEdits[size_t(k)] = edit;
    }
    m_analogGroup = group;
    return group;
}

// Rows follow ReloadRows order; each row's member pointer picks which edit field and object name
// it fills, and row counts up from 0 for the grid.
QWidget* WatchdogEditor::buildReloadGroup() {
    auto* group = new QGroupBox(QLatin1String(caption::ReloadGroup), this);
    group->setObjectName(QStringLiteral("reloadGroup"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    // From the top: normal, short, long.
    int row = 0;
    for (const ReloadRow& r : ReloadRows) {
        QLineEdit** edit = &m_reloadShortEdit;
        const char* name = "reloadShortEdit";
        // A row whose field is neither Reload nor ReloadLong is taken as the short reload.
        if (r.field == &ParameterSet::Reload) {
            edit = &m_reloadEdit;
            name = "reloadEdit";
        } else if (r.field == &ParameterSet::ReloadLong) {
            edit = &m_reloadLongEdit;
            name = "reloadLongEdit";
        }
        *edit = addLabelledEdit(grid, row++, 0, QLatin1String(r.caption), name, ReloadEditWidth);
    }
    m_reloadGroup = group;
    return group;
}

// The temperature edit sits in a grid with its unit after it; column 3 stretches, so the edit and
// its texts stay at the left. Below it come two plain-text labels.
QWidget* WatchdogEditor::buildFreezeGroup() {
    auto* group = new QGroupBox(QLatin1String(caption::FreezeGroup), this);
    group->setObjectName(QStringLiteral("freezeGroup"));
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    auto* grid = new QGridLayout;
    m_tempEdit = addLabelledEdit(grid, 0, 0, QLatin1String(caption::PowerIfAbove), "tempEdit",
                                 NumberEditWidth, QLatin1String(caption::DegreesCelsius));
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    m_thermistorText = new QLabel(group);
    m_thermistorText->setObjectName(QStringLiteral("thermistorText"));
    m_chipText = new QLabel(group);
    m_chipText->setObjectName(QStringLiteral("chipText"));
    // The texts line up their numbers with blanks that must not be collapsed.
    for (QLabel* text : {m_thermistorText, m_chipText}) {
        // Qt::PlainText keeps a label from being read as rich text, which is where the blanks
        // would collapse; mouse selection lets the user copy the values.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(text);
    }
    m_freezeGroup = group;
    return group;
}

// Lays out BoardCommandButtons row by row, PerRow to a row: index i goes to row i/3 and column
// i%3. For example, the fifth entry (i=4) lands at row 1, column 1. Zero margins keep the grid
// flush with the groups above it.
QWidget* WatchdogEditor::buildBoardCommands() {
    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("boardCommands"));
    auto* grid = new QGridLayout(commands);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    // Charging on the first row, power supply on the second.
    constexpr int PerRow = 3;
    // Entries 0 to 2 fill the first row and 3 to 5 the second; this matches the six commands.
    for (size_t i = 0; i < BoardCommandButtons.size(); ++i) {
        const BoardCommandButton& b = BoardCommandButtons[i];
        QPushButton* button =
            newButton(QLatin1String(b.caption), boardCommandButtonName(b.command), commands);
        // The lambda captures the command by value, so each button sends its own command.
        connect(button, &QPushButton::clicked, this,
                [this, command = b.command] { sendBoardCommand(command); });
        grid->addWidget(button, int(i) / PerRow, int(i) % PerRow);
        m_boardCommandButtons << button;
    }
    return commands;
}

// Creates the bar, hands it to the base window and places seven buttons. The last argument splits
// them into two groups: the board exchanges (read, write, export) and the set and window
// (defaults, load, save, close).
void WatchdogEditor::buildTransferBar() {
    auto* bar = new TransferBar(this);
    setTransferBar(bar);
    m_readButton = bar->addButton("readButton", 0, 0);
    m_writeButton = bar->addButton("writeButton", 1, 0);
    m_exportButton = bar->addButton("exportButton", 2, 0);
    m_defaultsButton = bar->addButton("defaultsButton", 0, 1);
    m_loadButton = bar->addButton("loadButton", 1, 1);
    m_saveButton = bar->addButton("saveButton", 2, 1);
    m_closeButton = bar->addButton("closeButton", 3, 1);
    connect(m_defaultsButton, &QPushButton::clicked, this, &WatchdogEditor::loadDefaults);
    connect(m_loadButton, &QPushButton::clicked, this, &WatchdogEditor::loadFile);
    connect(m_saveButton, &QPushButton::clicked, this, &WatchdogEditor::saveFile);
    connect(m_readButton, &QPushButton::clicked, this, &WatchdogEditor::readBoard);
    connect(m_writeButton, &QPushButton::clicked, this, &WatchdogEditor::writeBoard);
    connect(m_exportButton, &QPushButton::clicked, this, &WatchdogEditor::exportScript);
    // Close goes through QWidget::close, so the window's usual close handling runs, as it does for
    // the title bar.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// Wires the inputs to the model. All line edits, the serial panel's edit included, share
// takeValues. The output bits, the send button, the revision list and the serial write button each
// get their own handler.
void WatchdogEditor::bindInputs() {
    // Every edit takes all of them when it is left or Enter is released in it.
    QList<QLineEdit*> edits(m_averageEdits.begin(), m_averageEdits.end());
    edits << m_reloadEdit << m_reloadLongEdit << m_reloadShortEdit << m_tempEdit
          << m_serial->serialEdit();
    for (QLineEdit* e : std::as_const(edits))
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { takeValues(); });
    // A change to the output check boxes goes to takeOutputs at once rather than on leaving, and
    // sending them to the board is a separate button.
    connect(m_so, &OutputPanel::bitsChanged, this, &WatchdogEditor::takeOutputs);
    connect(m_so->sendButton(), &QPushButton::clicked, this, &WatchdogEditor::sendSo);
    connect(m_serial, &SerialPanel::revisionChosen, this, &WatchdogEditor::revisionChosen);
    connect(m_serial->writeButton(), &QPushButton::clicked, this,
            &WatchdogEditor::writeSerialNumber);
}

} // namespace stelvar
