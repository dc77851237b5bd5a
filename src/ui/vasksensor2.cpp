/*
 * Edits the parameters of a SensorInterface2-family board and exchanges them with the board over
 * the serial link. The constructor builds a header with the board-index and heater selectors, a
 * serial-number panel, tabs for analog channels, heater bands and PID gains, SO and EC output
 * panels, a trace and the button grid. Every Read… handler and selector click copies controls into
 * the fields of m and then calls Fuellen. Fuellen rewrites every control from m while marked as
 * filling and with the selectors' signals blocked, so a refill never feeds back into another read.
 * FormActivate opens the port and, after a hand-over from the board chooser, takes the board's
 * address and type defaults before filling.
 */
#include "vasksensor2.h"

#include "bytes.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "link/profile.h"
#include "link/scriptexport.h"
#include "sensor2/conversions.h"
#include "sensor2/transfer.h"
#include "userdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>

namespace stelvar {

using namespace sensor2;

namespace {

// An up-down selector. The number it selects is shown by the edit or label beside it, so
// the selector either shows it in that edit or shows nothing but its arrows.
class UpDown final : public QSpinBox {
public:
    // valueChanged reaches onClick only outside stepBy, so an arrow step calls onClick once, from
    // stepBy, and not a second time through the signal. A QSignalBlocker on this box silences
    // valueChanged, so a setValue made during a refill calls nothing.
    explicit UpDown(QWidget* parent) : QSpinBox(parent) {
        connect(this, &QSpinBox::valueChanged, this, [this](int v) {
            if (!m_stepping && onClick)
                onClick(v);
        });
    }
    // The selector's click: after every arrow step, even one that leaves the number as it
    // was, so the window always ends up showing what the selector shows; and after any
    // other change of the number whose signal is not blocked.
    std::function<void(int)> onClick;

    // The spin box takes the edit as its own line edit. Read-only means the shown number changes
    // only by the arrows or by setValue, never by typing.
    void showNumberIn(QLineEdit* edit) {
        setLineEdit(edit);
        edit->setReadOnly(true);
    }
    // With the edit hidden, only the arrows remain, 20 pixels wide; the number is shown by a
    // separate label, which Fuellen sets.
    void arrowsOnly() {
        lineEdit()->hide();
        setFixedWidth(20);
    }
    // The flag mutes the valueChanged lambda during the base step, then onClick runs with value()
    // even when the step changed nothing. Example: at 0, a down step leaves 0 and emits no
    // valueChanged, yet onClick(0) still runs and the window refills.
    void stepBy(int steps) override {
        m_stepping = true;
        QSpinBox::stepBy(steps);
        m_stepping = false;
        if (onClick)
            onClick(value());
    }

private:
    // True only inside stepBy, between the base call and onClick.
    bool m_stepping = false;
};

// Output captions for check boxes 8 down to 1, by board type; " " is a single blank.
// clang-format off
const char* const OutputCaptions[BoardTypeCount][8] = {
    {"HVPS on", "O3Gen/Flasher on", "nc", "nc", "Digi_D", "Digi_C", "Digi_B", "Digi_A"},
    {"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve Zero", "Valve Span", "Enable Heaters", "UVCtrlOn", "Fan on", "Valve3 (NO/NOx)"},
    {"Motor on", "AGC on", "Valve Zero", "Valve Span", "Enable Heaters", "IRSource on", "nc", "nc"},
    {"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"},
    {" ", " ", " ", " ", "Enable Heaters", " ", "Fan on", " "},
    {"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve3 ", "Valve Zero", "Valve Span", "Fan on", "O3Gen/15V on", "Motor on"},
    {"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"},
    {"nc", "nc", "FlowOn", "Digi_D", "Heater", "Valve3", "Valve2", "Valve1"},
};
// EC captions of the ValveHeat3 type only, listed from output 8 down to output 1 like
// OutputCaptions; fillOutputCaptions reads entry 8 - k for output k.
const char* const ECCaptionsValveHeat3[8] = {
    "Enable Heaters", "CtrlUVIntensity", "nc", "nc", "nc", "nc", "nc", "nc"};
// clang-format on

// The overview grid: column widths and headers (column 0 holds "data set/loop").
constexpr int OverviewColumns = 13;
// Starting widths in pixels; fillOverview widens a column when a cell text or its header needs
// more room.
constexpr int OverviewWidths[OverviewColumns] = {25, 100, 40, 30, 30, 30, 30,
                                                 30, 30,  30, 30, 30, 23};
// Column 0 has no header; it holds "set/loop" such as "2/1".
const char* const OverviewHeaders[OverviewColumns] = {"",     "Name", "SetT", "F-LO", "F-HI",
                                                      "M-LO", "M-HI", "S-LO", "S-HI", "Fast",
                                                      "Mid",  "Slow", "Hyst"};
// One overview row per loop of every data set; loop h of data set i sits in row HeaterCount * i +
// h.
constexpr int OverviewRows = DataSetCount * TDataSet::HeaterCount;

// An integer as the edits and grid cells hold it; surrounding blanks are allowed.
bool readInt(const QString& text, qint32& value) {
    // On failure value keeps what it held; ReadValues relies on this to keep a channel's old
    // value.
    bool ok = false;
    // Trimming lets " 12 " read as 12; an empty or non-numeric text fails.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// The sensor code of a selector item: its first three characters as a number.
std::optional<int> selectorCode(const QString& item) {
    // Reads the first three characters only. Example: an item starting "123 " gives 123; an item
    // whose first three characters are no number gives nullopt.
    qint32 code = 0;
    if (!readInt(item.left(3), code))
        return std::nullopt;
    return code;
}

// The general error report for a number the user typed that is none.
void reportInvalidNumber(const QString& text) {
    // Used by ReadHeaterValues when a gain edit does not parse.
    showError(QStringLiteral("\"%1\" is not a valid number").arg(text));
}

// The buddy ties the caption to its control, so the label's shortcut, when the caption has one,
// moves focus there.
QLabel* newLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The dense overview and the conversion texts use a smaller font than the controls.
QFont smallFont(QFont font, double scale = 0.85) {
    // Scales the point size, e.g. 10 pt at 0.85 gives 8.5 pt.
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}
// What a grid cell needs beside its text (frame and margins of the item).
constexpr int CellPadding = 8;

// Makes a grid item on first use. The editable flag counts only when the item is created; an
// existing item keeps its flags, so the constructor's choice for the analog grid holds through
// every later Fuellen.
QTableWidgetItem* cell(QTableWidget* grid, int row, int column, bool editable) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace

// Layout top to bottom: header, serial panel, the tab body with the two output columns, then trace
// and buttons. The window's data is filled only by FormActivate and the handlers.
TfrmVaskSensor2::TfrmVaskSensor2(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, profiles::VaskSensor2, parent) {
    setObjectName(QStringLiteral("frmVaskSensor2"));
    setWindowTitle(QStringLiteral("SensorInterface2"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    root->addWidget(createHeader());
    root->addWidget(createSerialPanel());

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabAnalogIn = createAnalogTab();
    tabHeaters = createHeatersTab();
    tabPID = createPidTab();
    PageControl1->addTab(tabAnalogIn, QStringLiteral("AnalogIn"));
    PageControl1->addTab(tabHeaters, QStringLiteral("Heaters"));
    PageControl1->addTab(tabPID, QStringLiteral("PID"));
    // The PID tab is shown first; Fuellen may hide it, or the heaters tab, by board type.
    PageControl1->setCurrentWidget(tabPID);
    body->addWidget(PageControl1, 1);

    // An empty suffix makes the SO panel: boxes CheckBox1…CheckBox8 that call ReadSO.
    Panel2 = createOutputPanel(QStringLiteral("Panel2"), QString(), CheckBox, lblSOStr, btnSendSO);
    Panel2->setTitle(QStringLiteral("SO outputs"));
    Panel2->setFixedWidth(SideColumnWidth);
    auto* soColumn = new QVBoxLayout;
    soColumn->addWidget(Panel2);
    soColumn->addStretch();
    body->addLayout(soColumn);

    Panel3 = createOutputPanel(QStringLiteral("Panel3"), QStringLiteral("a"), CheckBoxa, lblECStr,
                               btnSendEC);
    Panel3->setTitle(QStringLiteral("EC outputs"));
    // The EC panel is exactly as wide as the window grows when Fuellen switches between
    // WidthWithoutEC and WidthWithEC, less the spacing before it.
    Panel3->setFixedWidth(WidthWithEC - WidthWithoutEC - body->spacing());
    auto* ecColumn = new QVBoxLayout;
    ecColumn->addWidget(Panel3);
    ecColumn->addStretch();
    body->addLayout(ecColumn);
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    MemoRS = new QPlainTextEdit(this);
    MemoRS->setObjectName(QStringLiteral("MemoRS"));
    MemoRS->setAccessibleName(QStringLiteral("Trace"));
    MemoRS->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRS->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bottom->addWidget(MemoRS, 1);
    bottom->addWidget(createButtons());
    root->addLayout(bottom);

    // Every control that starts an exchange waits while one runs.
    for (QPushButton* b : {btnUpLoad, btnDownLoad, btnDownLoad_1, btnDownToFile, btnSNDownload,
                           btnSendSO, btnSendEC, btnUVSend})
        addTransferButton(b);
    // The trace memo shows the link's traffic; FormActivate clears it on each activation.
    bindTrace(MemoRS);

    // Fuellen sets the width again from the board type; the height is at least what the layout
    // needs.
    resize(WidthWithEC - 2, qMax(DesignHeight, minimumSizeHint().height()));
    FormCreate();
}

// Both selectors were made as UpDown in createHeader, so the casts hold. Their onClick lambdas
// capture this; clearing them keeps the child widgets, torn down later by the base destructor,
// from calling into this window.
TfrmVaskSensor2::~TfrmVaskSensor2() {
    detachFromWidgets();
    for (QSpinBox* selector : {UpDownNr, UpDownAktHeat})
        static_cast<UpDown*>(selector)->onClick = nullptr;
}

// Starts at data set 0, loop 0; FormActivate bounds both on a fresh hand-over.
void TfrmVaskSensor2::FormCreate() {
    m.AktB = 0;
    m.AktHeater = 0;
}

QLineEdit* TfrmVaskSensor2::newEdit(const char* name, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    return edit;
}

// Auto-default off, so Enter, which takes an edit's input, does not also press a focused button.
QPushButton* TfrmVaskSensor2::newButton(const char* name) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QWidget* TfrmVaskSensor2::createHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    edtNr = new QLineEdit(this);
    edtNr->setObjectName(QStringLiteral("edtNr"));
    auto* upDownNr = new UpDown(header);
    upDownNr->setObjectName(QStringLiteral("UpDownNr"));
    upDownNr->showNumberIn(edtNr);
    // The full range of data sets; Fuellen narrows the maximum to the board type's last index.
    upDownNr->setRange(0, MaxDataSet);
    upDownNr->setFixedWidth(52);
    UpDownNr = upDownNr;
    lblAnalog = newLabel(QStringLiteral("Setup for Board Nr"), UpDownNr, header);
    lblAnalog->setObjectName(QStringLiteral("lblAnalog"));
    // The filling() check is a second guard beside the signal blockers in Fuellen, so a refill
    // never starts a selector click.
    upDownNr->onClick = [this](int v) {
        if (!filling())
            UpDownNrClick(v);
    };

    auto* upDownAktHeat = new UpDown(header);
    upDownAktHeat->setObjectName(QStringLiteral("UpDownAktHeat"));
    // Loops 0 to HeaterCount - 1; Fuellen lowers the maximum to the type's maxHeater when that is
    // 0 or more.
    upDownAktHeat->setRange(0, TDataSet::HeaterCount - 1);
    upDownAktHeat->arrowsOnly();
    UpDownAktHeat = upDownAktHeat;
    lblHeater = newLabel(QStringLiteral("Heater"), UpDownAktHeat, header);
    lblHeater->setObjectName(QStringLiteral("lblHeater"));
    lblAktHeat = new QLabel(QStringLiteral("0"), header);
    lblAktHeat->setObjectName(QStringLiteral("lblAktHeat"));
    lblAktHeat->setMinimumWidth(12);
    lblHeaterName = new QLabel(header);
    lblHeaterName->setObjectName(QStringLiteral("lblHeaterName"));
    lblHeaterName->setMinimumWidth(110);
    upDownAktHeat->onClick = [this](int v) {
        if (!filling())
            UpDownAktHeatClick(v);
    };

    // Shown bold while the data still hold defaults (DefaultWerte), set in step 11 of Fuellen.
    lblDefault = new QLabel(QStringLiteral("Default"), header);
    lblDefault->setObjectName(QStringLiteral("lblDefault"));
    QFont bold = lblDefault->font();
    bold.setBold(true);
    lblDefault->setFont(bold);
    lblSFTime = new QLabel(header);
    lblSFTime->setObjectName(QStringLiteral("lblSFTime"));

    row->addWidget(lblAnalog);
    row->addWidget(UpDownNr);
    row->addSpacing(24);
    row->addWidget(lblHeater);
    row->addWidget(lblAktHeat);
    row->addWidget(UpDownAktHeat);
    row->addWidget(lblHeaterName);
    row->addStretch();
    row->addWidget(lblDefault);
    row->addSpacing(16);
    row->addWidget(lblSFTime);
    return header;
}

QWidget* TfrmVaskSensor2::createAnalogTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabAnalogIn"));
    auto* layout = new QVBoxLayout(tab);

    // Five columns per analog channel: number and name are shown only, Range, SF and Average are
    // edited and read back by ReadValues.
    StrGAnalog = new QTableWidget(TDataSet::AnalogCount, 5, tab);
    StrGAnalog->setObjectName(QStringLiteral("StrGAnalog"));
    StrGAnalog->setAccessibleName(QStringLiteral("AnalogIn"));
    StrGAnalog->verticalHeader()->hide();
    StrGAnalog->verticalHeader()->setDefaultSectionSize(20);
    StrGAnalog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StrGAnalog->setSelectionMode(QAbstractItemView::SingleSelection);
    StrGAnalog->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Name"),
                                           QStringLiteral("Range"), QStringLiteral("SF"),
                                           QStringLiteral("Average")});
    StrGAnalog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StrGAnalog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < TDataSet::AnalogCount; ++r)
        for (int c = 0; c < 5; ++c)
            cell(StrGAnalog, r, c, c >= 2); // the number and the name are fixed columns
    // Height for the header, every channel row of 20 pixels and both frames, so all channels show
    // with both scroll bars off.
    StrGAnalog->setFixedHeight(StrGAnalog->horizontalHeader()->sizeHint().height() +
                               TDataSet::AnalogCount * 20 + 2 * StrGAnalog->frameWidth());
    // A cell is taken when its edit is done, another cell is chosen or the grid is left.
    connect(StrGAnalog, &QTableWidget::itemChanged, this, [this] {
        if (!filling())
            ReadValues();
    });
    connect(StrGAnalog, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling())
            ReadValues();
    });
    takeInputWhen(StrGAnalog, TakeInputOn::LeaveEnterOrTab, [this] { ReadValues(); });
    layout->addWidget(StrGAnalog);

    grpUV = new QWidget(tab);
    grpUV->setObjectName(QStringLiteral("grpUV"));
    auto* uv = new QHBoxLayout(grpUV);
    uv->setContentsMargins(0, 6, 0, 0);
    // The O3IZS set-point, 0 to 100, starts at 50; its group is shown for board index 3 only, and
    // btnUVSend sends the slider's value.
    TrackBarUV = new QSlider(Qt::Horizontal, grpUV);
    TrackBarUV->setObjectName(QStringLiteral("TrackBarUV"));
    TrackBarUV->setRange(0, 100);
    TrackBarUV->setValue(50);
    TrackBarUV->setPageStep(10);
    lblUVSetp = newLabel(QStringLiteral("O3IZS Setpoint"), TrackBarUV, grpUV);
    lblUVSetp->setObjectName(QStringLiteral("lblUVSetp"));
    lblUVValue = new QLabel(grpUV);
    lblUVValue->setObjectName(QStringLiteral("lblUVValue"));
    lblUVValue->setMinimumWidth(28);
    btnUVSend = newButton("btnUVSend");
    btnUVSend->setText(QStringLiteral("send Setpoint"));
    // A move refills the window so lblUVValue shows the new value; Fuellen blocks the slider's
    // signals, so the refill does not loop.
    connect(TrackBarUV, &QSlider::valueChanged, this, &TfrmVaskSensor2::TrackBarUVChange);
    connect(btnUVSend, &QPushButton::clicked, this, &TfrmVaskSensor2::btnUVSendClick);
    uv->addWidget(lblUVSetp);
    uv->addWidget(TrackBarUV, 1);
    uv->addWidget(lblUVValue);
    uv->addWidget(btnUVSend);
    layout->addWidget(grpUV);
    layout->addStretch();
    return tab;
}

QWidget* TfrmVaskSensor2::createHeatersTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabHeaters"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);

    auto* band = new QGridLayout;
    band->setHorizontalSpacing(6);
    band->setVerticalSpacing(1);
    CheckBoxDelta = new QCheckBox(QStringLiteral("Edit Values as delta to Setpoint"), tab);
    CheckBoxDelta->setObjectName(QStringLiteral("CheckBoxDelta"));
    connect(CheckBoxDelta, &QCheckBox::clicked, this, &TfrmVaskSensor2::CheckBoxDeltaClick);
    band->addWidget(CheckBoxDelta, 0, 1, 1, 3);

    // The pointer to member lets one loop fill and read every border of the current loop.
    struct BandRow {
        const char* caption;
        const char* absolute;
        const char* delta;
        const char* value;
        float THeatSet::*field;
    };
    // Top to bottom; the set-point row sits between the upper and the lower borders.
    const BandRow rows[] = {
        {"FastControlBorderHi", "edtFastHi", "edtFastHi2", "lblFastControlBorderHi2",
         &THeatSet::FastControlBorderHi},
        {"MidControlBorderHi", "edtMidHi", "edtMidHi2", "lblMidControlBorderHi2",
         &THeatSet::MidControlBorderHi},
        {"SlowControlBorderHi", "edtSlowHi", "edtSlowHi2", "lblSlowControlBorderHi2",
         &THeatSet::SlowControlBorderHi},
        {"Setpoint Temp", "edtSetTemp", nullptr, "lblSetTemp2", &THeatSet::SetTemp},
        {"SlowControlBorderLo", "edtSlowLo", "edtSlowLo2", "lblSlowControlBorderLo2",
         &THeatSet::SlowControlBorderLo},
        {"MidControlBorderLo", "edtMidLo", "edtMidLo2", "lblMidControlBorderLo2",
         &THeatSet::MidControlBorderLo},
        {"FastControlBorderLo", "edtFastLo", "edtFastLo2", "lblFastControlBorderLo2",
         &THeatSet::FastControlBorderLo},
    };
    // Row 0 of the band holds the delta check box.
    int gridRow = 1;
    for (const BandRow& row : rows) {
        QLineEdit* absolute = newEdit(row.absolute);
        QLineEdit* delta = row.delta ? newEdit(row.delta) : nullptr;
        auto* value = new QLabel(tab);
        value->setObjectName(QLatin1String(row.value));
        // The conversion text is long; it is cut at the window's edge and shown whole in
        // the tool tip.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setFont(smallFont(value->font()));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QLabel* caption = newLabel(QLatin1String(row.caption), absolute, tab);
        band->addWidget(caption, gridRow, 0);
        band->addWidget(absolute, gridRow, 1);
        if (delta) {
            delta->setAccessibleName(QLatin1String(row.caption) +
                                     QStringLiteral(" delta to Setpoint"));
            band->addWidget(delta, gridRow, 2);
            m_borders.append({absolute, delta, value, row.field});
        }
        band->addWidget(value, gridRow, 3);
        ++gridRow;
    }
    band->setColumnStretch(3, 1);
    // The loop keeps its edits only locally, so they are found again by object name; the names
    // must stay unique among this window's children.
    const auto find = [this](const char* name) {
        return findChild<QLineEdit*>(QLatin1String(name));
    };
    edtFastHi = find("edtFastHi");
    edtFastHi2 = find("edtFastHi2");
    edtMidHi = find("edtMidHi");
    edtMidHi2 = find("edtMidHi2");
    edtSlowHi = find("edtSlowHi");
    edtSlowHi2 = find("edtSlowHi2");
    edtSetTemp = find("edtSetTemp");
    edtSlowLo = find("edtSlowLo");
    edtSlowLo2 = find("edtSlowLo2");
    edtMidLo = find("edtMidLo");
    edtMidLo2 = find("edtMidLo2");
    edtFastLo = find("edtFastLo");
    edtFastLo2 = find("edtFastLo2");
    // The set-point row's value label, filled in step 5 of Fuellen with the set-point and its
    // conversions.
    lblSetTemp2 = findChild<QLabel*>(QStringLiteral("lblSetTemp2"));
    layout->addLayout(band);

    // Below the band: the steps, the deltas, and the loop's sensor and options.
    auto* lower = new QHBoxLayout;
    lower->setSpacing(12);
    struct StepField {
        const char* caption;
        const char* name;
        QLineEdit** edit;
    };
    const StepField stepFields[] = {
        {"Step", "edtStep", &edtStep},
        {"Step Slow", "edtStepSlow", &edtStepSlow},
        {"Step Mid", "edtStepMid", &edtStepMid},
        {"Step Fast", "edtStepFast", &edtStepFast},
        {"Delta Slow", "edtDeltaSlow", &edtDeltaSlow},
        {"Delta Mid", "edtDeltaMid", &edtDeltaMid},
        {"Delta Fast", "edtDeltaFast", &edtDeltaFast},
        {"Delta Intervall", "edtDeltaInterval", &edtDeltaInterval},
    };
    // The first four fields go to the left grid, the others to the right one: i / 4 picks the
    // grid, i % 4 the row. Example: i = 5, "Delta Mid", goes to the right grid, row 1.
    QGridLayout* columns[2] = {new QGridLayout, new QGridLayout};
    for (int i = 0; i < 8; ++i) {
        QGridLayout* grid = columns[i / 4];
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(1);
        *stepFields[i].edit = newEdit(stepFields[i].name, 40);
        grid->addWidget(newLabel(QLatin1String(stepFields[i].caption), *stepFields[i].edit, tab),
                        i % 4, 0);
        grid->addWidget(*stepFields[i].edit, i % 4, 1);
    }
    // Row 3 of the right grid is "Delta Intervall", whose unit this is.
    columns[1]->addWidget(new QLabel(QStringLiteral("sec"), tab), 3, 2);
    lower->addLayout(columns[0]);
    lower->addLayout(columns[1]);
    lower->addStretch();

    auto* options = new QVBoxLayout;
    options->setSpacing(1);
    BoxSensortyp = new QComboBox(tab);
    BoxSensortyp->setObjectName(QStringLiteral("BoxSensortyp"));
    // activated fires only on the user's choice, not when step 9 of Fuellen refills the list.
    connect(BoxSensortyp, &QComboBox::activated, this, &TfrmVaskSensor2::BoxSensortypChange);
    CheckBoxAllowHyst = new QCheckBox(QStringLiteral("No Hysteresis"), tab);
    CheckBoxAllowHyst->setObjectName(QStringLiteral("CheckBoxAllowHyst"));
    CheckBoxUsePID = new QCheckBox(QStringLiteral("use PID"), tab);
    CheckBoxUsePID->setObjectName(QStringLiteral("CheckBoxUsePID"));
    // Both boxes reread all heater edits, because ReadHeaterValues takes the box states together
    // with the edits.
    connect(CheckBoxAllowHyst, &QCheckBox::clicked, this, &TfrmVaskSensor2::ReadHeaterValues);
    connect(CheckBoxUsePID, &QCheckBox::clicked, this, &TfrmVaskSensor2::ReadHeaterValues);
    options->addWidget(newLabel(QStringLiteral("Sensor"), BoxSensortyp, tab));
    options->addWidget(BoxSensortyp);
    options->addWidget(CheckBoxAllowHyst);
    options->addWidget(CheckBoxUsePID);
    lower->addLayout(options);
    layout->addLayout(lower);

    // Read-only overview of every loop of every data set; Fuellen selects the row of the loop
    // being edited.
    StrGFaktor = new QTableWidget(OverviewRows, OverviewColumns, tab);
    StrGFaktor->setObjectName(QStringLiteral("StrGFaktor"));
    StrGFaktor->setAccessibleName(QStringLiteral("Heater overview"));
    StrGFaktor->verticalHeader()->hide();
    StrGFaktor->verticalHeader()->setDefaultSectionSize(18);
    StrGFaktor->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StrGFaktor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrGFaktor->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrGFaktor->setSelectionMode(QAbstractItemView::SingleSelection);
    StrGFaktor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Seven loops in view.
    StrGFaktor->setMinimumHeight(StrGFaktor->horizontalHeader()->sizeHint().height() + 7 * 18 +
                                 2 * StrGFaktor->frameWidth());
    QStringList headers;
    for (const char* h : OverviewHeaders)
        headers << QLatin1String(h);
    StrGFaktor->setHorizontalHeaderLabels(headers);
    StrGFaktor->setFont(smallFont(StrGFaktor->font(), 0.8));
    StrGFaktor->horizontalHeader()->setFont(StrGFaktor->font());
    layout->addWidget(StrGFaktor, 1);

    // Every heater edit takes its text when left or when Enter is released.
    for (QLineEdit* e :
         {edtFastHi,   edtFastHi2,   edtMidHi,        edtMidHi2,  edtSlowHi,   edtSlowHi2,
          edtSetTemp,  edtSlowLo,    edtSlowLo2,      edtMidLo,   edtMidLo2,   edtFastLo,
          edtFastLo2,  edtStep,      edtStepSlow,     edtStepMid, edtStepFast, edtDeltaSlow,
          edtDeltaMid, edtDeltaFast, edtDeltaInterval})
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { ReadHeaterValues(); });
    return tab;
}

QWidget* TfrmVaskSensor2::createPidTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabPID"));
    auto* layout = new QVBoxLayout(tab);

    auto* setpoint = new QHBoxLayout;
    edtSetTemp_1 = newEdit("edtSetTemp_1");
    lblSetTemp2_1 = new QLabel(tab);
    lblSetTemp2_1->setObjectName(QStringLiteral("lblSetTemp2_1"));
    lblSetTemp2_1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setpoint->addWidget(newLabel(QStringLiteral("Setpoint Temp"), edtSetTemp_1, tab));
    setpoint->addWidget(edtSetTemp_1);
    setpoint->addWidget(lblSetTemp2_1, 1);
    layout->addLayout(setpoint);
    // A second set-point edit; it shows the same stored set-point as edtSetTemp and is read alone
    // by ReadSetTemp_1.
    takeInputWhen(edtSetTemp_1, TakeInputOn::LeaveOrEnter, [this] { ReadSetTemp_1(); });

    const QString hints[3] = {QStringLiteral("responsible when far from set"),
                              QStringLiteral("takes over with time"),
                              QStringLiteral("is damping overswing")};
    const QString gainNames[3] = {QStringLiteral("KP"), QStringLiteral("KI"), QStringLiteral("KD")};

    auto* columns = new QHBoxLayout;
    auto* oldGroup = new QGroupBox(QStringLiteral("Control Parameter PID "), tab);
    oldGroup->setObjectName(QStringLiteral("grpPIDOld"));
    auto* oldGrid = new QGridLayout(oldGroup);
    // Only these three gain edits are enabled or disabled by use PID in Fuellen; the Keil edits
    // stay enabled.
    oldGrid->addWidget(new QLabel(QStringLiteral("Firmware <0.026"), oldGroup), 0, 0, 1, 3);
    edtKP = newEdit("edtKP");
    edtKI = newEdit("edtKI");
    edtKD = newEdit("edtKD");
    QLineEdit* oldEdits[3] = {edtKP, edtKI, edtKD};
    for (int i = 0; i < 3; ++i) {
        oldEdits[i]->setToolTip(hints[i]);
        oldGrid->addWidget(newLabel(gainNames[i], oldEdits[i], oldGroup), i + 1, 0);
        oldGrid->addWidget(oldEdits[i], i + 1, 1);
        auto* hint = new QLabel(hints[i], oldGroup);
        hint->setWordWrap(true);
        oldGrid->addWidget(hint, i + 1, 2);
    }
    oldGrid->setColumnStretch(2, 1);
    oldGrid->setRowStretch(4, 1);
    columns->addWidget(oldGroup, 3);

    auto* keilGroup = new QGroupBox(QStringLiteral("Control Parameter PID"), tab);
    keilGroup->setObjectName(QStringLiteral("grpPIDKeil"));
    auto* keilGrid = new QGridLayout(keilGroup);
    keilGrid->addWidget(new QLabel(QStringLiteral("Firmware >= 1.000 (Keil)"), keilGroup), 0, 0, 1,
                        2);
    keilGrid->addWidget(new QLabel(QStringLiteral("PID is allways used"), keilGroup), 1, 0, 1, 2);
    edtKPkeil = newEdit("edtKPkeil");
    edtKIkeil = newEdit("edtKIkeil");
    edtKDkeil = newEdit("edtKDkeil");
    QLineEdit* keilEdits[3] = {edtKPkeil, edtKIkeil, edtKDkeil};
    for (int i = 0; i < 3; ++i) {
        keilEdits[i]->setToolTip(hints[i]);
        keilGrid->addWidget(newLabel(gainNames[i], keilEdits[i], keilGroup), i + 2, 0);
        keilGrid->addWidget(keilEdits[i], i + 2, 1);
    }
    keilGrid->setColumnStretch(2, 1);
    keilGrid->setRowStretch(5, 1);
    columns->addWidget(keilGroup, 2);
    layout->addLayout(columns);
    layout->addStretch();

    // Proportional and integral gains are taken when the edit is left or Enter is pressed.
    for (QLineEdit* e : {edtKP, edtKI, edtKPkeil, edtKIkeil})
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { ReadHeaterValues(); });
    // The derivative gains are taken at every key, as the board's service staff are used to;
    // see edtKDKeyUp.
    for (QLineEdit* e : {edtKD, edtKDkeil}) {
        takeInputWhen(e, TakeInputOn::LeaveOrEnter, [this] { ReadHeaterValues(); });
        // Each key other than Enter also feeds the edit to edtKDKeyUp, which takes the number only
        // when it parses.
        takeInputWhen(e, TakeInputOn::OtherKey, [this, e] { edtKDKeyUp(e); });
    }
    return tab;
}

QWidget* TfrmVaskSensor2::createSerialPanel() {
    Panel1 = new QGroupBox(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 3, 6, 3);
    edtSN = newEdit("edtSN", 70);
    lblSN = newLabel(QStringLiteral("SerialNr.:"), edtSN, Panel1);
    lblSN->setObjectName(QStringLiteral("lblSN"));
    ComboBoxRev = new QComboBox(Panel1);
    ComboBoxRev->setObjectName(QStringLiteral("ComboBoxRev"));
    // Revisions A to J; a stored revision outside these selects nothing in step 16 of Fuellen.
    for (char c = 'A'; c <= 'J'; ++c)
        ComboBoxRev->addItem(QString(QLatin1Char(c)));
    btnSNDownload = newButton("btnSNDownload");
    row->addWidget(lblSN);
    row->addWidget(edtSN);
    row->addSpacing(8);
    row->addWidget(newLabel(QStringLiteral("Revision"), ComboBoxRev, Panel1));
    row->addWidget(ComboBoxRev);
    row->addSpacing(8);
    row->addWidget(btnSNDownload);
    row->addStretch();
    // ReadValues pads or cuts the typed serial number to five characters.
    takeInputWhen(edtSN, TakeInputOn::LeaveOrEnter, [this] { ReadValues(); });
    connect(ComboBoxRev, &QComboBox::activated, this, &TfrmVaskSensor2::ComboBoxRevChange);
    connect(btnSNDownload, &QPushButton::clicked, this, &TfrmVaskSensor2::btnSNDownloadClick);
    return Panel1;
}

// An empty suffix builds the SO panel, "a" the EC panel; box k of the array is output k, and the
// object names end with the suffix, e.g. "CheckBox8a".
QGroupBox* TfrmVaskSensor2::createOutputPanel(const QString& name, const QString& suffix,
                                              std::array<QCheckBox*, 8>& boxes,
                                              QLabel*& commandLabel, QPushButton*& sendButton) {
    auto* panel = new QGroupBox(this);
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(1);
    // Output 8 at the top.
    for (int k = 8; k >= 1; --k) {
        auto* box = new QCheckBox(QStringLiteral("Output %1").arg(k), panel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k) + suffix);
        boxes[size_t(k - 1)] = box;
        column->addWidget(box);
        if (suffix.isEmpty())
            connect(box, &QCheckBox::clicked, this, &TfrmVaskSensor2::ReadSO);
        else
            connect(box, &QCheckBox::clicked, this, &TfrmVaskSensor2::ReadEC);
    }
    commandLabel = new QLabel(panel);
    commandLabel->setObjectName(suffix.isEmpty() ? QStringLiteral("lblSOStr")
                                                 : QStringLiteral("lblECStr"));
    commandLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    commandLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addSpacing(4);
    column->addWidget(commandLabel);
    sendButton = newButton(suffix.isEmpty() ? "btnSendSO" : "btnSendEC");
    sendButton->setText(QStringLiteral("send SO Command"));
    column->addWidget(sendButton);
    if (suffix.isEmpty())
        connect(sendButton, &QPushButton::clicked, this, &TfrmVaskSensor2::btnSendSOClick);
    else
        connect(sendButton, &QPushButton::clicked, this, &TfrmVaskSensor2::btnSendECClick);
    return panel;
}

// Left column: the exchanges with the board; right column: defaults, file load and save, close.
QWidget* TfrmVaskSensor2::createButtons() {
    auto* buttons = new QWidget(this);
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    btnDefault = newButton("btnDefault");
    btnLoad = newButton("btnLoad");
    btnSave = newButton("btnSave");
    btnUpLoad = newButton("btnUpLoad");
    btnDownLoad = newButton("btnDownLoad");
    btnDownLoad_1 = newButton("btnDownLoad_1");
    btnDownToFile = newButton("btnDownToFile");
    btnClose = newButton("btnClose");
    grid->addWidget(btnUpLoad, 0, 0);
    grid->addWidget(btnDownLoad, 1, 0);
    grid->addWidget(btnDownLoad_1, 2, 0);
    grid->addWidget(btnDownToFile, 3, 0);
    grid->addWidget(btnDefault, 0, 1);
    grid->addWidget(btnLoad, 1, 1);
    grid->addWidget(btnSave, 2, 1);
    grid->addWidget(btnClose, 3, 1);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmVaskSensor2::btnDefaultClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmVaskSensor2::btnLoadClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmVaskSensor2::btnSaveClick);
    connect(btnUpLoad, &QPushButton::clicked, this, &TfrmVaskSensor2::btnUpLoadClick);
    connect(btnDownLoad, &QPushButton::clicked, this, &TfrmVaskSensor2::btnDownLoadClick);
    connect(btnDownLoad_1, &QPushButton::clicked, this, &TfrmVaskSensor2::btnDownLoad_1Click);
    connect(btnDownToFile, &QPushButton::clicked, this, &TfrmVaskSensor2::btnDownToFileClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmVaskSensor2::btnCloseClick);
    return buttons;
}

// Only stores the chooser's type and board index; they reach the data on the next activation that
// FormActivate handles as fresh.
void TfrmVaskSensor2::handOver(int boardType, int aktBoard) {
    BoardType = boardType;
    AktBoard = aktBoard;
    markOpenedByChooser();
}

// Every activation opens the port, switches the band to delta editing, marks the overview for
// rebuilding and clears the trace; the serial number and revision are then read from the board
// each time.
void TfrmVaskSensor2::FormActivate(bool fresh) {
    openPort();
    m.HasChanged = true;
    m.Delta = true;
    exchange().clearTrace();
    if (fresh) {
        // The board chooser handed a board over: its address, and its type's defaults. A
        // plain return keeps the address the data sets belong to, whatever the chooser's
        // line reads by then (it may name a board of another family).
        takeAddressFromConf();
        m.BoardType = BoardType;
        // A board index or loop beyond this type's selectors could be reached by neither
        // arrow, and the window would edit what its selectors do not show.
        const BoardTypeInfo& info = m.boardInfo();
        m.AktB = qBound(0, AktBoard, info.maxBoardIndex);
        // A negative maxHeater sets no limit for the type; the heater selector's current maximum
        // is used instead.
        m.AktHeater =
            qBound(0, m.AktHeater, info.maxHeater >= 0 ? info.maxHeater : UpDownAktHeat->maximum());
        {
            // Blocked, so setting the selector does not run UpDownNrClick.
            const QSignalBlocker block(UpDownNr);
            UpDownNr->setValue(m.AktB);
        }
        m.SetDefault();
        Fuellen();
        // After the defaults, the output boxes' current states are copied into the data set shown,
        // so the stored outputs and the command texts match the boxes.
        ReadSO();
        ReadEC();
    } else {
        Fuellen();
    }
    // Only the first five characters are kept; if AktRev is still '\0' after the read, the
    // revision falls back to 'A'.
    m.SN = ReadSNFromController(exchange(), m.AktRev).left(5);
    if (m.AktRev == '\0')
        m.AktRev = 'A';
    // Fills again so the serial number and revision just read are shown.
    Fuellen();
}

// An unchanged text is not set again, so cursor and selection stay; the edit held in m_keepTextOf
// is never overwritten while the user types in it.
void TfrmVaskSensor2::setEditText(QLineEdit* edit, const QString& text) {
    if (edit != m_keepTextOf && edit->text() != text)
        edit->setText(text);
}

void TfrmVaskSensor2::ECVisible(bool visible) {
    Panel3->setVisible(visible);
}

// A type outside the table falls back to the SensorInt2 captions. Entry 8 - k is output k, e.g.
// output 8 reads entry 0.
void TfrmVaskSensor2::fillOutputCaptions() {
    const int type = m.BoardType >= 0 && m.BoardType < BoardTypeCount ? m.BoardType : SensorInt2;
    for (int k = 8; k >= 1; --k) {
        QCheckBox* box = CheckBox[size_t(k - 1)];
        box->setText(QLatin1String(OutputCaptions[type][8 - k]));
        // A blank caption still tells a screen reader which output the box is.
        box->setAccessibleName(box->text().trimmed().isEmpty() ? QStringLiteral("Output %1").arg(k)
                                                               : QString());
        // Only ValveHeat3 relabels the EC boxes; for other types the EC panel is hidden.
        if (type == ValveHeat3)
            CheckBoxa[size_t(k - 1)]->setText(QLatin1String(ECCaptionsValveHeat3[8 - k]));
    }
}

// Writes every loop of every data set and then sizes each column to the widest of its starting
// width, its texts and its header, each plus CellPadding.
void TfrmVaskSensor2::fillOverview() {
    const QFontMetrics metrics(StrGFaktor->font());
    int widths[OverviewColumns];
    for (int c = 0; c < OverviewColumns; ++c)
        widths[c] = OverviewWidths[c];
    const auto put = [&](int row, int column, const QString& text) {
        cell(StrGFaktor, row, column, false)->setText(text);
        // The widths fit the board's usual values; a longer text widens its column.
        widths[column] = qMax(widths[column], metrics.horizontalAdvance(text) + CellPadding);
    };
    for (int i = 0; i < DataSetCount; ++i) {
        for (int h = 0; h < TDataSet::HeaterCount; ++h) {
            const THeatSet& hs = m.DataSet[size_t(i)].HeatSet[size_t(h)];
            // Example: data set 2, loop 1 goes to row 2 * HeaterCount + 1 and reads "2/1".
            const int row = TDataSet::HeaterCount * i + h;
            put(row, 0, QStringLiteral("%1/%2").arg(i).arg(h));
            put(row, 1, fromBytes(hs.Name));
            put(row, 2, FormatFixed(hs.SetTemp, 2));
            put(row, 3, FormatFixed(hs.FastControlBorderLo, 1));
            put(row, 4, FormatFixed(hs.FastControlBorderHi, 1));
            put(row, 5, FormatFixed(hs.MidControlBorderLo, 1));
            put(row, 6, FormatFixed(hs.MidControlBorderHi, 1));
            put(row, 7, FormatFixed(hs.SlowControlBorderLo, 1));
            put(row, 8, FormatFixed(hs.SlowControlBorderHi, 1));
            put(row, 9, QString::number(hs.StepFast));
            put(row, 10, QString::number(hs.StepMid));
            put(row, 11, QString::number(hs.StepSlow));
            put(row, 12, hs.AllowHyst ? QStringLiteral("yes") : QStringLiteral("no"));
        }
    }
    const QFontMetrics headerMetrics(StrGFaktor->horizontalHeader()->font());
    for (int c = 0; c < OverviewColumns; ++c)
        StrGFaktor->setColumnWidth(
            c, qMax(widths[c], headerMetrics.horizontalAdvance(QLatin1String(OverviewHeaders[c])) +
                                   CellPadding));
    // Highlights the row of the loop being edited.
    StrGFaktor->selectRow(TDataSet::HeaterCount * m.AktB + m.AktHeater);
}

void TfrmVaskSensor2::Fuellen() {
    // Filling marks the refill for filling(), and the blockers keep the selectors, combo boxes and
    // slider from reporting the values set below.
    const Filling fillingNow(*this);
    const QSignalBlocker blockNr(UpDownNr);
    const QSignalBlocker blockHeat(UpDownAktHeat);
    const QSignalBlocker blockSensor(BoxSensortyp);
    const QSignalBlocker blockRev(ComboBoxRev);
    const QSignalBlocker blockTrack(TrackBarUV);
    const BoardTypeInfo& info = m.boardInfo();
    const THeatSet& hs = m.aktHeatSet();

    // 1. Width and the "EC" panel
    const bool ec = m.BoardType == ValveHeat3;
    ECVisible(ec);
    // Only ValveHeat3 shows the EC panel, and the window widens by its width.
    resize(ec ? WidthWithEC : WidthWithoutEC, height());

    // 2. By board type
    setWindowTitle(QLatin1String(info.caption));
    PageControl1->setTabVisible(PageControl1->indexOf(tabHeaters), info.heatersTab);
    PageControl1->setTabVisible(PageControl1->indexOf(tabPID), info.pidTab);
    // QSpinBox clamps its value when the new maximum lies below it.
    UpDownNr->setMaximum(info.maxBoardIndex);
    if (info.maxHeater >= 0)
        UpDownAktHeat->setMaximum(info.maxHeater);
    fillOutputCaptions();

    // 3. Set-point, borders, steps, deltas and gains of the loop shown
    setEditText(edtSetTemp, FormatFixed(hs.SetTemp, 2));
    setEditText(edtSetTemp_1, FormatFixed(hs.SetTemp, 2));
    for (const BorderRow& row : m_borders) {
        const float border = hs.*row.field;
        setEditText(row.absolute, FormatFixed(border, 2));
        // The delta is border minus set-point, worked in double: border 42.5 with set-point 40
        // shows 2.5.
        setEditText(row.delta, FormatFixed(double(border) - double(hs.SetTemp), 2));
    }
    setEditText(edtStepFast, QString::number(hs.StepFast));
    setEditText(edtStepMid, QString::number(hs.StepMid));
    setEditText(edtStepSlow, QString::number(hs.StepSlow));
    setEditText(edtStep, QString::number(hs.Step));
    setEditText(edtDeltaFast, QString::number(hs.DeltaFast));
    setEditText(edtDeltaMid, QString::number(hs.DeltaMid));
    setEditText(edtDeltaSlow, QString::number(hs.DeltaSlow));
    setEditText(edtDeltaInterval, QString::number(hs.DeltaInt));
    setEditText(edtKP, FormatFixed(hs.KP, 3));
    setEditText(edtKI, FormatFixed(hs.KI, 3));
    setEditText(edtKD, FormatFixed(hs.KD, 3));
    setEditText(edtKPkeil, FormatFixed(hs.KPKeil, 3));
    setEditText(edtKIkeil, FormatFixed(hs.KIKeil, 3));
    setEditText(edtKDkeil, FormatFixed(hs.KDKeil, 3));

    // 4. Enabling: a PID loop has no steps and no bands
    const bool pid = hs.UsePID;
    // A PID loop disables the step edits and the fast and slow delta edits, and enables the
    // old-firmware gains.
    for (QLineEdit* e : {edtStepFast, edtStepMid, edtStepSlow, edtStep, edtDeltaFast, edtDeltaSlow})
        e->setEnabled(!pid);
    for (QLineEdit* e : {edtKP, edtKI, edtKD})
        e->setEnabled(pid);
    // Exactly one of each border's two edits is enabled, the delta one while m.Delta is set, and
    // neither under PID.
    for (const BorderRow& row : m_borders) {
        row.absolute->setEnabled(!m.Delta && !pid);
        row.delta->setEnabled(m.Delta && !pid);
    }

    // 5. Value texts
    const QString setText =
        FormatFixed(hs.SetTemp, 1) + QLatin1Char(' ') + m.AllToStr(hs.SetTemp, m.AktB, m.AktHeater);
    lblSetTemp2->setText(setText);
    lblSetTemp2->setToolTip(setText);
    lblSetTemp2_1->setText(setText);
    lblSetTemp2_1->setToolTip(setText);
    for (const BorderRow& row : m_borders) {
        const QString text = m.AllToStr(hs.*row.field, m.AktB, m.AktHeater);
        row.value->setText(text);
        row.value->setToolTip(text);
    }

    // 6. Check boxes of the loop
    CheckBoxAllowHyst->setChecked(hs.AllowHyst);
    CheckBoxUsePID->setChecked(hs.UsePID);
    CheckBoxDelta->setChecked(m.Delta);

    // 7. Heater selector
    UpDownAktHeat->setValue(m.AktHeater);
    lblAktHeat->setText(QString::number(m.AktHeater));
    lblHeaterName->setText(fromBytes(hs.Name));
    for (QWidget* w : {static_cast<QWidget*>(UpDownAktHeat), static_cast<QWidget*>(lblAktHeat),
                       static_cast<QWidget*>(lblHeater), static_cast<QWidget*>(lblHeaterName)})
        w->show();

    // 8. The heater overview, only after heater edits and activations
    if (m.HasChanged)
        fillOverview();

    // 9. Sensor types
    BoxSensortyp->clear();
    // The first sensor text whose leading code equals the loop's sensor is selected; with no match
    // the index stays -1 and the box shows nothing.
    int sensorIndex = -1;
    for (int i = 0; i < SensorTypeCount; ++i) {
        const QByteArray text = SensorTypeTexts[i];
        BoxSensortyp->addItem(fromBytes(text));
        if (sensorIndex < 0 && selectorCode(fromBytes(text)) == hs.Sensor)
            sensorIndex = i;
    }
    BoxSensortyp->setCurrentIndex(sensorIndex);

    // 10. Caption
    setWindowTitle(QLatin1String(info.caption) + QString::number(m.AktB) +
                   QStringLiteral(" Interface Adress: ") + fromBytes(exchange().AdressStr));

    // 11. Marker, serial number, board index
    lblDefault->setVisible(m.DefaultWerte);
    setEditText(edtSN, fromBytes(m.SN));
    // Set directly: the selector's own read-only edit is never one the user types in.
    edtNr->setText(QString::number(m.AktB));

    // 12. Analog channels of the data set shown
    {
        // Blocked, so writing the cells does not reach ReadValues through itemChanged.
        const QSignalBlocker blockGrid(StrGAnalog);
        const QFontMetrics metrics(StrGAnalog->font());
        int nameWidth = 100; // a longer name widens the column
        const TDataSet& ds = m.DataSet[size_t(m.AktB)];
        for (int k = 0; k < TDataSet::AnalogCount; ++k) {
            const TAnalogSet& a = ds.AnalogSet[size_t(k)];
            cell(StrGAnalog, k, 0, false)->setText(QString::number(k + 1));
            cell(StrGAnalog, k, 1, false)->setText(fromBytes(a.Name));
            nameWidth = qMax(nameWidth, metrics.horizontalAdvance(fromBytes(a.Name)) + CellPadding);
            cell(StrGAnalog, k, 2, true)->setText(QString::number(a.Range));
            cell(StrGAnalog, k, 3, true)->setText(QString::number(a.SF));
            cell(StrGAnalog, k, 4, true)->setText(QString::number(a.Average));
        }
        StrGAnalog->setColumnWidth(0, 40);
        StrGAnalog->setColumnWidth(1, nameWidth);
        StrGAnalog->setColumnWidth(2, 80);
        StrGAnalog->setColumnWidth(3, 64);
        StrGAnalog->setColumnWidth(4, 64);
    }

    // 13. Cycle time: every channel but 8 is sampled SF times 24 double conversions of
    // 1/32768 s each.
    {
        // Sum of SF over all channels but index 7, the eighth, times 48000 / 32768 milliseconds.
        // Example: seven channels with SF 16 give 112 * 48000 / 32768 = 164.06, shown as 164; a
        // sum of 128 gives exactly 187.5, rounded to the even 188.
        qint64 s = 0;
        const TDataSet& ds = m.DataSet[size_t(m.AktB)];
        for (int k = 0; k < TDataSet::AnalogCount; ++k)
            if (k != 7)
                s += ds.AnalogSet[size_t(k)].SF;
        if (s != 0)
            s = qint64(std::nearbyint(double(s) * 24 * 2 * 1000 / 32768)); // half to even
        lblSFTime->setText(QStringLiteral("Cycle time: %1 msec").arg(s));
    }

    // 14. Button captions
    btnDefault->setText(QStringLiteral("Default"));
    btnLoad->setText(QStringLiteral("Load"));
    btnSave->setText(QStringLiteral("Save"));
    btnUpLoad->setText(QStringLiteral("Read all from controller"));
    btnDownLoad->setText(QStringLiteral("Write all to controller"));
    btnDownLoad_1->setText(QStringLiteral("Write to controller (Test)"));
    btnDownToFile->setText(QStringLiteral("Download to file"));
    btnClose->setText(QStringLiteral("Close"));
    btnSNDownload->setText(QStringLiteral("write SN+Rev to controller"));

    // 15. Output commands, shown without their carriage return
    lblSOStr->setText(fromBytes(MakeSOStr(m, exchange().AdressStr)).trimmed());
    lblECStr->setText(fromBytes(MakeECStr(m, exchange().AdressStr)).trimmed());

    // 16. Revision
    ComboBoxRev->setCurrentIndex(ComboBoxRev->findText(QString(QLatin1Char(m.AktRev))));

    // 17. UV set-point, on board index 3 only
    grpUV->setVisible(m.AktB == 3);
    if (m.AktB == 3)
        lblUVValue->setText(QString::number(TrackBarUV->value()));

    // 18.
    m.HasChanged = false;
}

// Takes all edits of the current loop. The set-point, borders and integers stop at the first
// unreadable edit with one error, keeping what was stored before it; the gains are read even then.
void TfrmVaskSensor2::ReadHeaterValues() {
    THeatSet& hs = m.aktHeatSet();
    const auto guarded = [&]() -> bool {
        double v = 0;
        if (!ParseNumber(edtSetTemp->text(), v))
            return false;
        hs.SetTemp = float(v);
        for (const BorderRow& row : m_borders) {
            if (!ParseNumber((m.Delta ? row.delta : row.absolute)->text(), v))
                return false;
            // In delta mode the edit holds border minus the new set-point: set-point 40 with delta
            // -1.5 stores 38.5.
            hs.*row.field = m.Delta ? float(v + double(hs.SetTemp)) : float(v);
        }
        const struct {
            QLineEdit* edit;
            qint32 THeatSet::*field;
            int low;
            int high;
        } integers[] = {
            {edtStepFast, &THeatSet::StepFast, 0, 255},
            {edtStepMid, &THeatSet::StepMid, 0, 255},
            {edtStepSlow, &THeatSet::StepSlow, 0, 255},
            {edtStep, &THeatSet::Step, 0, 255},
            {edtDeltaFast, &THeatSet::DeltaFast, 0, 255},
            {edtDeltaMid, &THeatSet::DeltaMid, 0, 255},
            {edtDeltaSlow, &THeatSet::DeltaSlow, 0, 255},
            {edtDeltaInterval, &THeatSet::DeltaInt, 1, 30},
        };
        for (const auto& i : integers) {
            qint32 n = 0;
            if (!readInt(i.edit->text(), n))
                return false;
            // Out-of-range integers are clamped, not rejected: a step of 300 becomes 255, a delta
            // interval of 0 becomes 1.
            hs.*i.field = qBound(i.low, n, i.high);
        }
        hs.AllowHyst = CheckBoxAllowHyst->isChecked();
        hs.UsePID = CheckBoxUsePID->isChecked();
        return true;
    };
    if (!guarded())
        showError(QStringLiteral("wrong input (861)"));

    // Gains live on the board's grid of thousandths.
    const struct {
        QLineEdit* edit;
        float THeatSet::*field;
    } gains[] = {
        {edtKP, &THeatSet::KP},         {edtKI, &THeatSet::KI},
        {edtKD, &THeatSet::KD},         {edtKPkeil, &THeatSet::KPKeil},
        {edtKIkeil, &THeatSet::KIKeil}, {edtKDkeil, &THeatSet::KDKeil},
    };
    for (const auto& g : gains) {
        double v = 0;
        // An unreadable gain ends the read without a refill, so the DefaultWerte and HasChanged
        // flags stay as they were.
        if (!ParseNumber(g.edit->text(), v)) {
            reportInvalidNumber(g.edit->text());
            return;
        }
        // The round trip through KxToInt and IntToKx puts the gain onto the grid the board stores.
        hs.*g.field = IntToKx(KxToInt(float(v)));
    }
    // Any successful read leaves the defaults marker off and rebuilds the overview in the refill.
    m.DefaultWerte = false;
    m.HasChanged = true;
    Fuellen();
}

void TfrmVaskSensor2::edtKDKeyUp(QLineEdit* edit) {
    // Taken at every key while it reads as a number; a number half typed ("", "-", "0,")
    // waits for the next key or for the edit to be left. The edit keeps what the user typed
    // instead of being refilled under the cursor.
    double v = 0;
    if (!ParseNumber(edit->text(), v))
        return;
    // Set only around the read, so the refill skips this edit; it is cleared again whether or not
    // the read succeeded.
    m_keepTextOf = edit;
    ReadHeaterValues();
    m_keepTextOf = nullptr;
}

// A bad text shows an error and the refill puts the stored set-point back into the edit; the
// defaults marker is cleared in either case.
void TfrmVaskSensor2::ReadSetTemp_1() {
    double v = 0;
    if (ParseNumber(edtSetTemp_1->text(), v))
        m.aktHeatSet().SetTemp = float(v);
    else
        showError(QStringLiteral("Wrong input (790)"));
    m.DefaultWerte = false;
    m.HasChanged = true;
    Fuellen();
}

void TfrmVaskSensor2::ReadValues() {
    // The serial number is padded with zeros on the left and cut to five: "42" becomes "00042",
    // "1234567" becomes "12345".
    m.SN = toBytes(edtSN->text()).rightJustified(5, '0').left(5);
    TDataSet& ds = m.DataSet[size_t(m.AktB)];
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* item = StrGAnalog->item(row, column);
        return item ? item->text() : QString();
    };
    for (int k = 0; k < TDataSet::AnalogCount; ++k) {
        TAnalogSet& a = ds.AnalogSet[size_t(k)];
        qint32 n = 0;
        // A range that does not read at all becomes 1; a readable range outside 0 to 8 keeps the
        // old value.
        if (!readInt(text(k, 2), n))
            a.Range = 1; // an unreadable range counts as range 1
        else if (n >= 0 && n <= 8)
            a.Range = n;
        // SF outside 3 to 255 and Average outside 1 to 25 keep their old values; the refill then
        // shows them again.
        if (readInt(text(k, 3), n) && n >= 3 && n <= 255)
            a.SF = n;
        if (readInt(text(k, 4), n) && n >= 1 && n <= 25)
            a.Average = n;
    }
    m.DefaultWerte = false;
    Fuellen();
}

// Box k of the array is output k + 1 of the shown data set; the refill rebuilds the SO command
// text.
void TfrmVaskSensor2::ReadSO() {
    for (int k = 0; k < TDataSet::OutputCount; ++k)
        m.DataSet[size_t(m.AktB)].SOStr[size_t(k)] = CheckBox[size_t(k)]->isChecked();
    m.DefaultWerte = false;
    Fuellen();
}

// The same for the EC boxes and the EC outputs.
void TfrmVaskSensor2::ReadEC() {
    for (int k = 0; k < TDataSet::OutputCount; ++k)
        m.DataSet[size_t(m.AktB)].ECStr[size_t(k)] = CheckBoxa[size_t(k)]->isChecked();
    m.DefaultWerte = false;
    Fuellen();
}

void TfrmVaskSensor2::ChangeAktHeater(int heater) {
    // Clamped to the heater count, not to the type's smaller maxHeater; the selector's own maximum
    // keeps the arrows inside it.
    m.AktHeater = qBound(0, heater, TDataSet::HeaterCount - 1);
    Fuellen();
}

void TfrmVaskSensor2::UpDownNrClick(int position) {
    // Clamped to every data set; Fuellen's selector maximum keeps arrow steps to the board type's
    // range.
    m.AktB = qBound(0, position, MaxDataSet);
    Fuellen();
}

void TfrmVaskSensor2::UpDownAktHeatClick(int position) {
    ChangeAktHeater(position);
}

void TfrmVaskSensor2::btnDefaultClick() {
    // Replaces the data with the type's defaults; the refill then shows the Default marker.
    m.SetDefault();
    Fuellen();
}

void TfrmVaskSensor2::btnLoadClick() {
    // Reads the data from a file and shows them; saving below does not refill.
    ReadDataSet(m);
    Fuellen();
}

void TfrmVaskSensor2::btnSaveClick() {
    WriteDataSet(m);
}

// Shared by both write buttons, since either can stop after part of the set.
QString TfrmVaskSensor2::cancelledWriteText() const {
    return QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");
}

// Reads every data set; unless the transfer never started, the window refills, so a cancelled read
// shows what arrived.
void TfrmVaskSensor2::btnUpLoadClick() {
    const TransferOutcome outcome = runTransfer(
        QStringLiteral("Read all from controller"), ReadCommandCount(m),
        QStringLiteral("Transfer cancelled. The data sets hold what was read before the cancel."),
        [this] { ReadController(exchange(), m); });
    if (outcome != TransferOutcome::NotStarted)
        Fuellen();
}

void TfrmVaskSensor2::btnDownLoadClick() {
    runTransfer(QStringLiteral("Write all to controller"), WriteCommandCount(m, false),
                cancelledWriteText(), [this] { WriteToController(exchange(), m, false); });
}

void TfrmVaskSensor2::btnDownLoad_1Click() {
    // The same write, with the test flag set for WriteCommandCount and WriteToController.
    runTransfer(QStringLiteral("Write to controller (Test)"), WriteCommandCount(m, true),
                cancelledWriteText(), [this] { WriteToController(exchange(), m, true); });
}

void TfrmVaskSensor2::btnDownToFileClick() {
    // The script file's name follows from the interface address and is named in the cancel text.
    const QString file = ScriptFileName(exchange().AdressStr);
    runTransfer(QStringLiteral("Download to file"), WriteCommandCount(m, false),
                QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.")
                    .arg(file),
                [this] { DownloadToFile(exchange(), m); });
}

void TfrmVaskSensor2::btnSNDownloadClick() {
    // Three commands are counted for the progress of the serial-number write.
    runTransfer(
        QStringLiteral("write SN+Rev to controller"), 3,
        QStringLiteral("Transfer cancelled. The board may hold a partly written serial number."),
        [this] { WriteSNToController(exchange(), m.SN, m.AktRev); });
}

void TfrmVaskSensor2::btnSendSOClick() {
    // Sends the SO outputs of the data in one exchange, without a progress count or cancel text.
    runExchange([this] { SendSO(exchange(), m); });
}

void TfrmVaskSensor2::btnSendECClick() {
    runExchange([this] { SendEC(exchange(), m); });
}

void TfrmVaskSensor2::btnUVSendClick() {
    // Sends the slider's current value as one command.
    runTransfer(QStringLiteral("send Setpoint"), 1, QStringLiteral("Transfer cancelled."),
                [this] { SendUVSetpoint(exchange(), TrackBarUV->value()); });
}

void TfrmVaskSensor2::TrackBarUVChange(int) {
    Fuellen();
}

void TfrmVaskSensor2::btnCloseClick() {
    close();
}

void TfrmVaskSensor2::CheckBoxDeltaClick() {
    // Only switches which border edits are enabled; the values are not reread.
    m.Delta = CheckBoxDelta->isChecked();
    Fuellen();
}

void TfrmVaskSensor2::BoxSensortypChange(int index) {
    if (index < 0)
        return;
    // An item without a leading code leaves the loop's sensor as it was; the refill then selects
    // the stored one again.
    if (const std::optional<int> code = selectorCode(BoxSensortyp->itemText(index)))
        m.aktHeatSet().Sensor = *code;
    Fuellen();
}

void TfrmVaskSensor2::ComboBoxRevChange(int index) {
    const QString item = ComboBoxRev->itemText(index);
    // An index of -1 gives an empty text and nothing changes.
    if (item.isEmpty())
        return;
    m.AktRev = item.at(0).toLatin1();
    // The letter is appended to the caption without a refill; the next Fuellen rewrites the
    // caption without it.
    setWindowTitle(windowTitle() + QLatin1Char(' ') + item.at(0));
}

} // namespace stelvar
