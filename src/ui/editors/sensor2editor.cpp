#include "editors/sensor2editor.h"

#include "bytes.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "numbers.h"
#include "sensor2/descriptor.h"
#include "sensor2/rules.h"
#include "sensor2/transfer.h"
#include "widgets/borderband.h"
#include "widgets/layout.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/userdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

namespace stelvar {

using namespace sensor2;
using namespace conversions;

namespace {

const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

} // namespace

Sensor2Editor::Sensor2Editor(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, sensor2::descriptor(), parent) {
    setObjectName(QStringLiteral("sensor2Editor"));
    setWindowTitle(QStringLiteral("SensorInterface2"));
    buildWindow();
    resize(WidthWithEC - 2, qMax(DesignHeight, minimumSizeHint().height()));
    // The first fill of a board sizes the window for its type.
    m_ecShown.reset();
}

void Sensor2Editor::beginActivation(bool fresh) {
    m_deltaMode = true;
    findChild<TraceView*>()->clearTrace();
    if (!fresh) {
        // A plain return keeps the data sets, the board index and the edits, and the address
        // they belong to, whatever the chooser's line reads by then.
        fill();
        return;
    }
    // The board chooser handed a board over: its address, and its type's defaults.
    takeAddressFromSettings();
    m.boardType =
        handedOver().boardType >= 0 ? handedOver().boardType : boardtype::SensorInterface2;
    // A board index or loop beyond this type's selectors could be reached by neither arrow,
    // and the window would edit what its selectors do not show.
    const BoardTypeInfo& info = m.boardInfo();
    m.boardIndex = qBound(0, handedOver().boardIndex, info.maxBoardIndex);
    m.heater =
        qBound(0, m.heater, info.maxHeater >= 0 ? info.maxHeater : m_heaterSelector->maximum());
    m.setDefaults();
    fill();
    // The check boxes are inputs only: what they show becomes the data set's bits.
    takeSoBits();
    takeEcBits();
}

void Sensor2Editor::serialNumberRead(const QByteArray& serial, char revision) {
    m.serialNumber = serial.left(5);
    m.revision = revision == '\0' ? 'A' : revision;
    // The list shows this board's letter, also one beyond the family's letters.
    m_serial->forgetAddedRevisions();
    fill();
}

void Sensor2Editor::fill() {
    const Filling fillingNow(*this);
    const QSignalBlocker blockIndex(m_boardIndexSelector);
    const QSignalBlocker blockHeater(m_heaterSelector);
    const QSignalBlocker blockSensor(m_sensorTypeList);
    const QSignalBlocker blockTrack(m_uvTrackBar);

    fillBoardType();
    fillHeaterLoop();
    // The heater overview follows the data sets after every change, whatever changed them
    // (an edit, a read, a load, the defaults, a history load or a take from Compare).
    fillOverview();

    // Caption, marker, serial number, board index.
    setWindowTitle(QLatin1String(m.boardInfo().caption) + QString::number(m.boardIndex) +
                   QStringLiteral(" Interface Adress: ") + fromBytes(exchange().addressText()));
    m_defaultsMarker->setVisible(m.holdsDefaults);
    m_serial->showSerialNumber(m.serialNumber);
    m_boardIndexEdit->setText(QString::number(m.boardIndex));

    fillAnalogGrid();
    m_cycleTime->setText(QStringLiteral("Cycle time: %1 msec").arg(cycleTimeMs(m.currentSet())));

    m_defaultsButton->setText(QStringLiteral("Default"));
    m_loadButton->setText(QStringLiteral("Load"));
    m_saveButton->setText(QStringLiteral("Save"));
    m_readButton->setText(QStringLiteral("Read all from controller"));
    m_writeButton->setText(QStringLiteral("Write all to controller"));
    m_testWriteButton->setText(QStringLiteral("Write to controller (Test)"));
    m_exportButton->setText(QStringLiteral("Download to file"));
    m_closeButton->setText(QStringLiteral("Close"));
    m_serial->writeButton()->setText(QStringLiteral("write SN+Rev to controller"));

    m_so->showCommand(soCommand(m, exchange().addressText()));
    m_ec->showCommand(ecCommand(m, exchange().addressText()));
    m_serial->showRevision(m.revision, true);

    m_uvGroup->setVisible(hasUvSetPoint(m.boardIndex));
    if (hasUvSetPoint(m.boardIndex))
        m_uvValue->setText(QString::number(m_uvTrackBar->value()));
}

void Sensor2Editor::fillBoardType() {
    const BoardTypeInfo& info = m.boardInfo();
    const bool ec = info.ecPanel;
    m_ec->setVisible(ec);
    // The width follows the "EC" panel when it comes or goes (another board type), never at
    // an ordinary refill: Enter in a field must not resize the window under the pointer.
    if (m_ecShown != ec) {
        m_ecShown = ec;
        // The least size without the panel counts from now on, not the one with it.
        if (layout())
            layout()->activate();
        resize(ec ? WidthWithEC : WidthWithoutEC, height());
    }
    m_tabs->setTabVisible(m_tabs->indexOf(m_heatersTab), info.heatersTab);
    m_tabs->setTabVisible(m_tabs->indexOf(m_pidTab), info.pidTab);
    m_boardIndexSelector->setMaximum(info.maxBoardIndex);
    if (info.maxHeater >= 0)
        m_heaterSelector->setMaximum(info.maxHeater);
    std::array<QString, 8> so, ecCaptions;
    for (int k = 1; k <= 8; ++k) {
        so[size_t(k - 1)] = soOutputCaption(m.boardType, k);
        ecCaptions[size_t(k - 1)] = ecOutputCaption(k);
    }
    m_so->setCaptions(so);
    // The designed width, wider where the board type's captions need it (a larger font).
    m_so->setFixedWidth(qMax(SideColumnWidth, m_so->widthForCaptions()));
    if (ec)
        m_ec->setCaptions(ecCaptions);
}

void Sensor2Editor::fillHeaterLoop() {
    const HeaterLoop& hs = m.currentLoop();
    m_heater.fill(m_keepTextOf);
    m_pidSetPoint.fill(m_keepTextOf);

    // A PID loop has no steps and no bands.
    const bool pid = hs.UsePID;
    for (QLineEdit* e : {m_stepFastEdit, m_stepMidEdit, m_stepSlowEdit, m_stepEdit, m_deltaFastEdit,
                         m_deltaSlowEdit})
        e->setEnabled(!pid);
    for (QLineEdit* e : {m_kpEdit, m_kiEdit, m_kdEdit})
        e->setEnabled(pid);
    for (const BorderRow& row : std::as_const(m_borders)) {
        row.absolute->setEnabled(!m_deltaMode && !pid);
        row.delta->setEnabled(m_deltaMode && !pid);
    }

    const QString setText =
        formatFixed(hs.SetTemp, 1) + QLatin1Char(' ') + displayText(hs.SetTemp, hs.Sensor);
    BorderBand::showText(m_setPointText, setText);
    BorderBand::showText(m_pidSetPointText, setText);
    for (const BorderRow& row : std::as_const(m_borders))
        BorderBand::showText(row.text, displayText(hs.*row.field, hs.Sensor));

    m_noHysteresisBox->setChecked(hs.AllowHyst);
    m_usePidBox->setChecked(hs.UsePID);
    m_deltaModeBox->setChecked(m_deltaMode);

    m_heaterSelector->setValue(m.heater);
    m_heaterNumber->setText(QString::number(m.heater));
    m_heaterName->setText(fromBytes(hs.Name));
    for (QWidget* w :
         {static_cast<QWidget*>(m_heaterSelector), static_cast<QWidget*>(m_heaterNumber),
          static_cast<QWidget*>(m_heaterCaption), static_cast<QWidget*>(m_heaterName)})
        w->show();

    m_sensorTypeList->clear();
    int sensorIndex = -1;
    for (int i = 0; i < SensorTypeCount; ++i) {
        const QByteArray text = SensorTypeTexts[i];
        m_sensorTypeList->addItem(fromBytes(text));
        if (sensorIndex < 0 && leadingNumber(text) == hs.Sensor)
            sensorIndex = i;
    }
    m_sensorTypeList->setCurrentIndex(sensorIndex);
}

void Sensor2Editor::fillAnalogGrid() {
    const QSignalBlocker blockGrid(m_analogGrid);
    const QFontMetrics metrics(m_analogGrid->font());
    int nameWidth = 100; // a longer name widens the column
    const DataSet& ds = m.currentSet();
    for (int k = 0; k < DataSet::AnalogCount; ++k) {
        const AnalogChannel& a = ds.AnalogSet[size_t(k)];
        cellAt(m_analogGrid, k, 0, false)->setText(QString::number(k + 1));
        cellAt(m_analogGrid, k, 1, false)->setText(fromBytes(a.Name));
        nameWidth = qMax(nameWidth, metrics.horizontalAdvance(fromBytes(a.Name)) + CellPadding);
        cellAt(m_analogGrid, k, 2, true)->setText(QString::number(a.Range));
        cellAt(m_analogGrid, k, 3, true)->setText(QString::number(a.SF));
        cellAt(m_analogGrid, k, 4, true)->setText(QString::number(a.Average));
    }
    m_analogGrid->setColumnWidth(0, 40);
    m_analogGrid->setColumnWidth(1, nameWidth);
    m_analogGrid->setColumnWidth(2, 80);
    m_analogGrid->setColumnWidth(3, 64);
    m_analogGrid->setColumnWidth(4, 64);
}

void Sensor2Editor::fillOverview() {
    QList<QStringList> rows;
    for (int i = 0; i < DataSetCount; ++i)
        for (int h = 0; h < DataSet::HeaterCount; ++h)
            rows << overviewRow(i, h, m.loop(i, h));
    m_overview->showRows(rows);
    m_overview->selectRow(DataSet::HeaterCount * m.boardIndex + m.heater);
}

void Sensor2Editor::takeHeaterLoop() {
    HeaterLoop& hs = m.currentLoop();
    // Each edit the user changed by its field's storage: one refused is told and shows its
    // field again; the others are taken all the same.
    const Message refused = m_heater.take();
    hs.AllowHyst = m_noHysteresisBox->isChecked();
    hs.UsePID = m_usePidBox->isChecked();
    m.holdsDefaults = false;
    if (!refused.isEmpty())
        showMessage(refused);
    fill();
}

void Sensor2Editor::takeGainWhileTyping(QLineEdit* edit) {
    // Taken at every key while its field takes it; a number half typed ("", "-", "0,") or one
    // the field refuses waits for the edit to be left, which tells why. The edit keeps what
    // the user typed instead of being refilled under the cursor.
    if (!m_heater.takeQuietly(edit))
        return;
    m.holdsDefaults = false;
    m_keepTextOf = edit;
    fill();
    m_keepTextOf = nullptr;
}

void Sensor2Editor::takePidSetPoint() {
    const Message refused = m_pidSetPoint.take();
    m.holdsDefaults = false;
    if (!refused.isEmpty())
        showMessage(refused);
    fill();
}

void Sensor2Editor::takeSerialAndAnalog() {
    m.serialNumber = paddedSerialNumber(toBytes(m_serial->serialEdit()->text()));
    DataSet& ds = m.currentSet();
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* item = m_analogGrid->item(row, column);
        return item ? item->text() : QString();
    };
    // A cell the channel cannot take is told once and shows its field again.
    Message refused;
    for (int k = 0; k < DataSet::AnalogCount; ++k) {
        AnalogChannel& a = ds.AnalogSet[size_t(k)];
        for (const Message& told :
             {takeRange(a, text(k, 2)), takeSF(a, text(k, 3)), takeAverage(a, text(k, 4))})
            if (refused.isEmpty())
                refused = told;
    }
    m.holdsDefaults = false;
    fill();
    if (!refused.isEmpty())
        showMessage(refused);
}

void Sensor2Editor::takeSoBits() {
    m.currentSet().SOStr = m_so->bits();
    m.holdsDefaults = false;
    fill();
}

void Sensor2Editor::takeEcBits() {
    m.currentSet().ECStr = m_ec->bits();
    m.holdsDefaults = false;
    fill();
}

void Sensor2Editor::showBoardIndex(int index) {
    m.boardIndex = qBound(0, index, MaxDataSet);
    fill();
}

void Sensor2Editor::showHeater(int heater) {
    m.heater = qBound(0, heater, DataSet::HeaterCount - 1);
    fill();
}

void Sensor2Editor::loadDefaults() {
    replaceUndoably(QStringLiteral("Default values set"), [&] {
        m.setDefaults();
        fill();
        return true;
    });
}

QByteArray Sensor2Editor::parameterImage() const {
    QByteArray image;
    image.reserve(DataSetFileSize);
    for (const DataSet& d : m.dataSets)
        image += d.toImage();
    return image;
}

void Sensor2Editor::replaceParameters(const QByteArray& image) {
    // Only a whole file's worth of data sets replaces the editor's.
    if (image.size() < DataSetFileSize)
        return;
    for (int i = 0; i < DataSetCount; ++i)
        m.dataSets[size_t(i)] = DataSet::fromImage(image, i * DataSet::Size);
    m.holdsDefaults = false;
    fill();
}

QByteArray Sensor2Editor::boardSerialNumber() const {
    return m.serialNumber;
}

BoardRef Sensor2Editor::currentBoard() const {
    BoardRef board = EditorWindow::currentBoard();
    board.boardType = m.boardType;
    board.boardIndex = m.boardIndex;
    return board;
}

void Sensor2Editor::loadFile() {
    const QString path = askParameterFileToOpen();
    if (!path.isEmpty())
        loadParameterFile(path, [&] { return loadDataSets(m, path); });
    fill();
}

void Sensor2Editor::saveFile() {
    const QString path = askParameterFileToSave();
    if (!path.isEmpty())
        saveParameterFile(path, [&] { return saveDataSets(m, path); });
}

void Sensor2Editor::readBoard() {
    auto read = std::make_shared<Sensor2Model>(m);
    runTransfer(
        {QStringLiteral("Read all from controller"), readCommandCount(m),
         QStringLiteral("Transfer cancelled. The data sets hold what was read before the "
                        "cancel."),
         TransferKind::Read},
        [read](Exchange& ex) { return sensor2::readBoard(ex, *read); },
        [this, read](const Outcome&) {
            m.dataSets = read->dataSets;
            fill();
        });
}

void Sensor2Editor::writeBoard(WriteScope scope) {
    const bool full = scope == WriteScope::Full;
    runWrite(
        full ? WriteKind::Full : WriteKind::Test,
        {full ? QStringLiteral("Write all to controller")
              : QStringLiteral("Write to controller (Test)"),
         writeCommandCount(m, scope), CancelledWrite},
        [set = m, scope](Exchange& ex) { return sensor2::writeBoard(ex, set, scope); }, {},
        full ? -1 : m.boardIndex);
}

void Sensor2Editor::exportScript() {
    const QString file = scriptFile(exchange().addressText()).path;
    runTransfer({QStringLiteral("Download to file"), writeCommandCount(m, WriteScope::Full),
                 QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.")
                     .arg(file),
                 TransferKind::Download},
                [set = m](Exchange& ex) { return sensor2::exportScript(ex, set); });
}

void Sensor2Editor::writeSerialNumber() {
    runWrite(
        WriteKind::SerialNumber,
        {QStringLiteral("write SN+Rev to controller"), FamilyDescriptor::SerialWriteCommands,
         QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.")},
        [serial = m.serialNumber, revision = m.revision](Exchange& ex) {
            return stelvar::writeSerialNumber(ex, serial, revision);
        });
}

void Sensor2Editor::sendUvSetPoint() {
    runTransfer({QStringLiteral("send Setpoint"), 1, QStringLiteral("Transfer cancelled.")},
                [position = m_uvTrackBar->value()](Exchange& ex) {
                    return sensor2::sendUvSetPoint(ex, position);
                });
}

void Sensor2Editor::deltaModeToggled() {
    m_deltaMode = m_deltaModeBox->isChecked();
    fill();
}

void Sensor2Editor::sensorTypeChosen(int index) {
    if (index < 0)
        return;
    if (const std::optional<int> code = leadingNumber(toBytes(m_sensorTypeList->itemText(index))))
        m.currentLoop().Sensor = *code;
    fill();
}

void Sensor2Editor::revisionChosen(char revision) {
    m.revision = revision;
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QLatin1Char(revision));
}

} // namespace stelvar
