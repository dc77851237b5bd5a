// The CaliControl editor's widgets: where they sit in the window and how they are bound.
#include "editors/calieditor.h"

#include "cali/rules.h"
#include "cali/transfer.h"
#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/transferbar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>

namespace stelvar {

using namespace cali;

namespace {

constexpr int FontPoints = 8; // every text of the window unless noted

QFont pointFont(QFont font, int points, bool bold) {
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QLabel* placedLabel(const QString& text, QWidget* parent, int left, int top, const char* objectName,
                    int points = FontPoints, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setFont(pointFont(label->font(), points, bold));
    label->adjustSize();
    label->move(left, top);
    return label;
}

// A grid whose row 0 and column 0 are fixed headings, sized to its cells as the board's
// service tool always showed it: 5 pixels plus every column and row with its grid line.
QTableWidget* newGrid(int rows, int columns, QWidget* parent, const char* objectName) {
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(QLatin1String(objectName));
    // The cells are narrow: their texts use the grids' smaller font.
    grid->setFont(smallFont(grid->font()));
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone); // a number cut at the right keeps its leading digits
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    const QColor fixed = grid->palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* item = cellAt(grid, r, c, r > 0 && c > 0);
            if (r == 0 || c == 0) {
                item->setBackground(fixed);
                item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
            }
        }
    return grid;
}

void fitGrid(QTableWidget* grid) {
    int width = 5;
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c) + 1;
    int height = 5;
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r) + 1;
    grid->setFixedSize(width, height);
}

} // namespace

void CaliEditor::buildWindow() {
    setFont(pointFont(font(), FontPoints, false));
    // Drawn first, so the controls it crosses stay on top of it.
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bevel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 621, 897, 8);

    placedLabel(QStringLiteral("AnalogIn Parameter"), this, 8, 4, "analogInCaption", 10, true);
    m_analogGrid = buildAnalogGrid();
    m_analogGrid->move(8, 24);

    const SetPointChannel channels[SetPointCount] = {
        SetPointChannel::ZeroAir, SetPointChannel::SpanGas, SetPointChannel::UVPS};
    for (int n = 0; n < SetPointCount; ++n) {
        m_setPoints[size_t(n)].channel = channels[n];
        buildSetPointBox(m_setPoints[size_t(n)], 8 + 80 * n);
    }

    // The control bits (bit 8 on top) and, beside them, the output bits.
    m_sc = new OutputPanel(QStringLiteral("scPanel"), QStringLiteral("scBit"), this);
    m_so = new OutputPanel(QStringLiteral("soPanel"), QStringLiteral("soBit"), this);
    std::array<QString, 8> scCaptions, soCaptions;
    for (int bit = 1; bit <= 8; ++bit) {
        scCaptions[size_t(bit - 1)] = scBitCaption(bit);
        soCaptions[size_t(bit - 1)] = soBitCaption(bit);
    }
    m_sc->setCaptions(scCaptions);
    m_so->setCaptions(soCaptions);
    // The board documentation names these buttons so; the tooltips say what they do.
    m_sc->sendButton()->setText(QStringLiteral("btnSendSC"));
    m_sc->sendButton()->setToolTip(
        QStringLiteral("Sends the control bits to the board now (the SC command shown above)"));
    m_so->sendButton()->setText(QStringLiteral("btnSendSO"));
    m_so->sendButton()->setToolTip(
        QStringLiteral("Sends the output bits to the board now (the SO command shown above)"));
    m_sc->setGeometry(88, 264, 201, 185);
    m_so->setGeometry(296, 264, 201, 185);
    for (OutputPanel* panel : {m_sc, m_so}) {
        // Narrow side margins: the longest captions ("Analog Control Span Gas Flow") take
        // all of the panel's width.
        panel->layout()->setContentsMargins(1, 2, 1, 2);
        panel->commandLabel()->setFont(pointFont(panel->commandLabel()->font(), FontPoints, false));
    }

    auto* trace = new TraceView(*family().profile, this);
    trace->setGeometry(8, 452, 489, 205);
    trace->setFocusPolicy(Qt::ClickFocus); // not reached with Tab
    setTraceView(trace);

    m_loopGrid = buildLoopGrid();
    m_loopGrid->move(508, 8);
    buildViewSwitch();
    buildSerialAndAddress();

    m_resetTCorrButton = new QPushButton(QStringLiteral("reset Temp correctiom"), this);
    m_resetTCorrButton->setObjectName(QStringLiteral("resetTCorrButton"));
    m_resetTCorrButton->setAutoDefault(false);
    m_resetTCorrButton->setGeometry(512, 632, 289, 25);
    placedLabel(QStringLiteral("<68>"), this, 828, 640, "versionMark")
        ->setToolTip(QStringLiteral("The mark of this window in the board documentation"));
    m_setPointTrace = placedLabel(QStringLiteral("lblTest"), this, 656, 664, "setPointTrace");
    m_setPointTrace->setMinimumWidth(240);
    m_setPointTrace->adjustSize();

    buildTransferBar();
    sizeGrids();

    // Everything that starts an exchange or changes the parameter set waits while one runs;
    // so do the inputs (the address above all: the commands of a running job carry it).
    for (QPushButton* b :
         {m_defaultsButton, m_loadButton, m_readButton, m_writeButton, m_exportButton,
          m_serial->writeButton(), m_resetTCorrButton, m_sc->sendButton(), m_so->sendButton()})
        addTransferButton(b);
    for (const SetPointBox& box : m_setPoints)
        addTransferButton(box.send);
    QList<QWidget*> areas{m_analogGrid, m_loopGrid, m_sc,          m_so,
                          m_viewGroup,  m_serial,   m_addressPanel};
    for (const SetPointBox& box : m_setPoints)
        areas << box.box;
    for (QWidget* area : areas)
        addInputArea(area);
    bindInputs();
}

QTableWidget* CaliEditor::buildAnalogGrid() {
    QTableWidget* grid = newGrid(AnalogGridRows, AnalogGridColumns, this, "analogGrid");
    grid->setAccessibleName(QStringLiteral("AnalogIn Parameter"));
    // The number and the name are fixed columns.
    for (int r = 1; r < AnalogGridRows; ++r)
        for (const int c : {analogcolumn::Number, analogcolumn::Name}) {
            QTableWidgetItem* item = grid->item(r, c);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    for (int c = 0; c < AnalogGridColumns; ++c)
        grid->item(0, c)->setText(analogGridCell({}, 0, c));
    return grid;
}

QTableWidget* CaliEditor::buildLoopGrid() {
    QTableWidget* grid = newGrid(LoopGridRows, LoopGridColumns, this, "loopGrid");
    grid->setAccessibleName(QStringLiteral("Control loops"));
    return grid;
}

void CaliEditor::sizeGrids() {
    m_loopGrid->setColumnWidth(0, LoopGridTitleWidth);
    for (int c = 1; c < LoopGridColumns; ++c)
        m_loopGrid->setColumnWidth(c, LoopGridColumnWidth);
    for (int r = 0; r < LoopGridRows; ++r)
        m_loopGrid->setRowHeight(r, LoopGridRowHeight);
    for (int c = 0; c < AnalogGridColumns; ++c)
        m_analogGrid->setColumnWidth(c, AnalogGridWidths[c]);
    for (int r = 0; r < AnalogGridRows; ++r)
        m_analogGrid->setRowHeight(r, AnalogGridRowHeight);
    fitGrid(m_loopGrid);
    fitGrid(m_analogGrid);
}

void CaliEditor::buildSetPointBox(SetPointBox& box, int top) {
    static const char* const Names[SetPointCount] = {"zeroAir", "spanGas", "uvps"};
    const QByteArray name = Names[int(box.channel) - 1];
    box.box = new QGroupBox(this);
    box.box->setObjectName(QLatin1String(name + "Box"));
    box.box->setGeometry(256, top, 245, 77);
    auto* column = new QVBoxLayout(box.box);
    column->setContentsMargins(2, 0, 4, 2);
    column->setSpacing(0);

    auto* entry = new QHBoxLayout;
    box.edit = newEdit(box.box, (name + "SetPointEdit").constData(), 57);
    box.label = new QLabel(box.box);
    box.label->setObjectName(QLatin1String(name + "SetPointLabel"));
    box.label->setFont(pointFont(box.label->font(), 10, true));
    box.label->setBuddy(box.edit);
    entry->addSpacing(12);
    entry->addWidget(box.edit);
    entry->addStretch();
    entry->addWidget(box.label);
    column->addLayout(entry);

    auto* sending = new QHBoxLayout;
    box.trackBar = new QSlider(Qt::Horizontal, box.box);
    box.trackBar->setObjectName(QLatin1String(name + "TrackBar"));
    box.trackBar->setRange(TrackBarLimits.low, TrackBarLimits.high);
    box.trackBar->setTickPosition(QSlider::TicksBelow);
    box.trackBar->setTickInterval(TrackBarTickStep);
    box.trackBar->setFixedWidth(161);
    box.send = new QPushButton(box.box);
    box.send->setObjectName(QLatin1String(name + "SendButton"));
    box.send->setAutoDefault(false);
    box.send->setFixedSize(75, 25);
    sending->addWidget(box.trackBar);
    sending->addStretch();
    sending->addWidget(box.send);
    column->addLayout(sending);
}

void CaliEditor::buildViewSwitch() {
    m_viewGroup = new QGroupBox(QStringLiteral("Control parameters"), this);
    m_viewGroup->setObjectName(QStringLiteral("viewGroup"));
    m_viewGroup->setGeometry(504, 504, 401, 41);
    m_asDeltaBox = new QCheckBox(QStringLiteral("as Delta"), m_viewGroup);
    m_asDeltaBox->setObjectName(QStringLiteral("asDeltaBox"));
    m_unitsButton = new QRadioButton(QStringLiteral("shown in Units"), m_viewGroup);
    m_unitsButton->setObjectName(QStringLiteral("unitsButton"));
    m_unitsButton->setChecked(true);
    m_percentButton = new QRadioButton(QStringLiteral("shown as %"), m_viewGroup);
    m_percentButton->setObjectName(QStringLiteral("percentButton"));
    m_digitButton = new QRadioButton(QStringLiteral("shown as Digit"), m_viewGroup);
    m_digitButton->setObjectName(QStringLiteral("digitButton"));
    // Their places in the window: 512, 584, 688 and 800 across, 520 down.
    const int lefts[4] = {8, 80, 184, 296};
    const QList<QWidget*> items{m_asDeltaBox, m_unitsButton, m_percentButton, m_digitButton};
    for (int k = 0; k < 4; ++k) {
        items[k]->adjustSize();
        items[k]->move(lefts[k], 16);
    }
}

void CaliEditor::buildSerialAndAddress() {
    // Serial number and revision: the caption on top, the number and the letter, and the
    // write button below them.
    m_serial = new SerialPanel({QStringLiteral("Serial number"), {}, 'K'}, this);
    m_serial->setGeometry(512, 552, 297, 73);
    m_serialLabel = m_serial->findChild<QLabel*>(QStringLiteral("serialNumberLabel"));
    for (QLabel* label : m_serial->findChildren<QLabel*>())
        if (label != m_serialLabel)
            label->hide();     // the panel's revision caption: this board's list has none
    delete m_serial->layout(); // the widgets stay; only their arrangement changes
    auto* grid = new QGridLayout(m_serial);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_serialLabel, 0, 0, 1, 3);
    grid->addWidget(m_serial->serialEdit(), 1, 0);
    grid->addWidget(m_serial->revisionList(), 1, 1);
    grid->addWidget(m_serial->writeButton(), 2, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    m_serial->serialEdit()->setText(QLatin1String(UnknownSerialNumber));

    // The board address 0..15: a read-only number with its up-down, the catalog number below.
    auto* addressPanel = new QFrame(this);
    addressPanel->setObjectName(QStringLiteral("addressPanel"));
    addressPanel->setFrameShape(QFrame::StyledPanel);
    m_addressPanel = addressPanel;
    m_addressPanel->setGeometry(812, 552, 97, 73);
    auto* column = new QVBoxLayout(m_addressPanel);
    column->setContentsMargins(1, 2, 1, 2);
    column->setSpacing(2);
    m_addressEdit = new QLineEdit(m_addressPanel);
    m_addressEdit->setObjectName(QStringLiteral("addressEdit"));
    m_addressEdit->setFont(pointFont(m_addressEdit->font(), 22, true));
    m_addressSelector = new Selector(m_addressPanel);
    m_addressSelector->setObjectName(QStringLiteral("addressSelector"));
    m_addressSelector->showNumberIn(m_addressEdit);
    m_addressSelector->setRange(0, LastCatalogNumber - FirstCatalogNumber);
    m_addressSelector->setWrapping(true);
    m_addressLabel = new QLabel(m_addressPanel);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setFont(pointFont(m_addressLabel->font(), 10, true));
    column->addWidget(m_addressSelector);
    column->addWidget(m_addressLabel);
}

void CaliEditor::buildTransferBar() {
    auto* bar = new TransferBar(this);
    setTransferBar(bar);
    // The foot is full: "Compare..." and "History..." go into the free corner left of the
    // "SC" outputs.
    compareButton()->setParent(this);
    compareButton()->setGeometry(8, 264, 77, 25);
    historyButton()->setParent(this);
    historyButton()->setGeometry(8, 292, 77, 25);
    // The buttons along the window's foot, each where the board's service staff know it.
    const struct {
        QPushButton** button;
        const char* name;
        int left;
    } buttons[] = {
        {&m_defaultsButton, "defaultsButton", 8}, {&m_loadButton, "loadButton", 148},
        {&m_saveButton, "saveButton", 260},       {&m_readButton, "readButton", 372},
        {&m_writeButton, "writeButton", 508},     {&m_exportButton, "exportButton", 696},
        {&m_closeButton, "closeButton", 836},
    };
    constexpr int Spacing = 3; // the bar's grid spacing
    constexpr int CloseWidth = 80;
    const int count = int(std::size(buttons));
    for (int k = 0; k < count; ++k) {
        QPushButton* b = bar->addButton(buttons[k].name, 0, k);
        const int right =
            k + 1 < count ? buttons[k + 1].left - Spacing : buttons[k].left + CloseWidth;
        b->setFixedSize(right - buttons[k].left, 25);
        *buttons[k].button = b;
    }
    // The status line (a transfer's progress, how a job ended) shows just above the buttons, in
    // the strip between the trace and the foot, so the window keeps its size.
    bar->placeChangedMarkerBeside();
    QWidget* strip = bar->statusArea();
    if (auto* barColumn = qobject_cast<QBoxLayout*>(bar->layout())) {
        const int at = barColumn->indexOf(strip);
        if (at > 0)
            barColumn->insertItem(0, barColumn->takeAt(at));
    }
    const int stripHeight = strip->sizeHint().height();
    const int barHeight = stripHeight + Spacing + 25;
    bar->setGeometry(8, 696 + 25 - barHeight, buttons[count - 1].left + CloseWidth - 8, barHeight);
}

void CaliEditor::bindInputs() {
    // The loop grid is taken when a cell's edit is done, another cell is chosen, or the grid
    // is left; only cells the user changed count (see takeLoopColumn).
    connect(m_loopGrid, &QTableWidget::itemChanged, this, [this] {
        if (!filling())
            takeLoopGrid();
    });
    connect(m_loopGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling())
            takeLoopGrid();
    });
    takeInputWhen(m_loopGrid, TakeInputOn::LeaveEnterOrTab, [this] { takeLoopGrid(); });
    // The analog grid is taken as cells change and shown anew when it is left.
    connect(m_analogGrid, &QTableWidget::itemChanged, this, [this] {
        if (!filling())
            takeAnalogGrid(false);
    });
    connect(m_analogGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling())
            takeAnalogGrid(false);
    });
    takeInputWhen(m_analogGrid, TakeInputOn::LeaveOrEnter, [this] { takeAnalogGrid(true); });

    for (const SetPointBox& box : m_setPoints) {
        takeInputWhen(box.edit, TakeInputOn::LeaveEnterOrTab, [this, &box] { takeSetPoint(box); });
        connect(box.trackBar, &QSlider::valueChanged, this, [this, &box](int position) {
            if (!filling())
                trackBarMoved(box, position);
        });
        connect(box.send, &QPushButton::clicked, this, [this, &box] { sendSetPoint(box); });
    }

    connect(m_sc, &OutputPanel::bitsChanged, this, &CaliEditor::takeScBits);
    connect(m_so, &OutputPanel::bitsChanged, this, &CaliEditor::takeSoBits);
    connect(m_sc->sendButton(), &QPushButton::clicked, this,
            [this] { runCommand([set = m.parameters](Exchange& ex) { return sendSc(ex, set); }); });
    connect(m_so->sendButton(), &QPushButton::clicked, this,
            [this] { runCommand([set = m.parameters](Exchange& ex) { return sendSo(ex, set); }); });

    for (QRadioButton* b : {m_unitsButton, m_percentButton, m_digitButton})
        takeToggle(b, [this] { viewChosen(); });
    takeToggle(m_asDeltaBox, [this] { asDeltaToggled(); });

    takeInputWhen(m_serial->serialEdit(), TakeInputOn::LeaveEnterOrTab,
                  [this] { takeSerialNumber(); });
    connect(m_serial, &SerialPanel::revisionChosen, this, &CaliEditor::revisionChosen);
    connect(m_serial->writeButton(), &QPushButton::clicked, this, &CaliEditor::writeSerialNumber);
    connect(m_addressSelector, &Selector::stepped, this, [this](int v) {
        if (!filling())
            addressStepped(v);
    });
    connect(m_resetTCorrButton, &QPushButton::clicked, this,
            &CaliEditor::resetTemperatureCorrection);

    connect(m_defaultsButton, &QPushButton::clicked, this, &CaliEditor::loadDefaults);
    connect(m_loadButton, &QPushButton::clicked, this, &CaliEditor::loadFile);
    connect(m_saveButton, &QPushButton::clicked, this, &CaliEditor::saveFile);
    connect(m_readButton, &QPushButton::clicked, this, &CaliEditor::readBoard);
    connect(m_writeButton, &QPushButton::clicked, this, &CaliEditor::writeBoard);
    connect(m_exportButton, &QPushButton::clicked, this, &CaliEditor::exportScript);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace stelvar
