#include "editors/calieditor.h"

#include "cali/descriptor.h"
#include "cali/rules.h"
#include "cali/transfer.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "link/encodings.h"
#include "mainwindow.h"
#include "stelvarapp.h"
#include "widgets/fieldgroup.h"
#include "widgets/outputpanel.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/traceview.h"
#include "widgets/userdialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>

namespace stelvar {

using namespace cali;

namespace {

const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

} // namespace

CaliEditor::CaliEditor(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, cali::descriptor(), parent) {
    setObjectName(QStringLiteral("caliEditor"));
    setWindowTitle(QLatin1String(WindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildWindow();
    setFixedSize(ClientWidth, ClientHeight);
    // Until the board chooser hands a board over: the first board of the family, with the
    // built-in parameter set, shown in units with the borders as deltas.
    setDefaults(m.parameters);
    exchange().setAddress(m.catalogNumber);
    fill();
}

void CaliEditor::showEvent(QShowEvent* event) {
    if (!std::exchange(m_shownBefore, true))
        if (QWidget* main = app().mainWindow())
            move(main->frameGeometry().center() - rect().center());
    EditorWindow::showEvent(event);
}

void CaliEditor::beginActivation(bool fresh) {
    findChild<TraceView*>()->clearTrace();
    // The chooser's hand-over names the board; the parameter set stays what it was. A plain
    // return keeps the board the user had selected.
    const int handed = handedOver().address;
    if (fresh && handed >= FirstCatalogNumber && handed <= LastCatalogNumber)
        m.selectBoard(handed - FirstCatalogNumber);
    exchange().setAddress(m.catalogNumber);
    sizeGrids();
    fill();
}

void CaliEditor::serialNumberRead(const QByteArray& serial, char revision) {
    m.serialNumber = serial.left(5);
    m.revision = revisionAfterSerialRead(revision);
    // The list shows this board's letter, also one beyond the family's letters.
    m_serial->forgetAddedRevisions();
    fill();
}

void CaliEditor::fill() {
    const Filling fillingNow(*this);
    const QSignalBlocker blockAddress(m_addressSelector);
    const QSignalBlocker blockDelta(m_asDeltaBox);
    const QSignalBlocker blockUnits(m_unitsButton);
    const QSignalBlocker blockPercent(m_percentButton);
    const QSignalBlocker blockDigit(m_digitButton);
    const QByteArray address = addressText(m.catalogNumber);

    m_serial->showRevision(m.revision, false);
    m_so->showCommand(soCommand(m.parameters, address));
    m_sc->showCommand(scCommand(m.parameters, address));

    m_serial->showSerialNumber(m.serialNumber);
    m_serialLabel->setText(QStringLiteral("Serial number"));
    m_serial->writeButton()->setText(QStringLiteral("write SN+Rev to controller "));
    m_addressSelector->setValue(m.busAddress());
    setEditText(m_addressEdit, addressFieldText(m));
    m_addressLabel->setText(addressLabel(m));

    m_defaultsButton->setText(QStringLiteral("Default settings"));
    m_loadButton->setText(QStringLiteral("Load from file"));
    m_saveButton->setText(QStringLiteral("save to file"));
    m_readButton->setText(QStringLiteral("read from controller"));
    m_writeButton->setText(QStringLiteral("write to controller"));
    m_exportButton->setText(QStringLiteral("download to file"));
    m_closeButton->setText(QStringLiteral("OK"));

    m_unitsButton->setChecked(m.view == LoopView::Units);
    m_percentButton->setChecked(m.view == LoopView::Percent);
    m_digitButton->setChecked(m.view == LoopView::Digit);
    m_asDeltaBox->setChecked(m.asDelta);
    m_asDeltaBox->setEnabled(asDeltaEnabled(m.view));

    fillSetPoints();
    fillAnalogGrid();
    fillLoopGrid();
}

void CaliEditor::fillSetPoints() {
    for (const SetPointBox& box : m_setPoints) {
        const float percent = m.setPoint(box.channel);
        box.box->setTitle(setPointBoxCaption(box.channel));
        box.label->setText(QLatin1String(SetPointLabel));
        box.send->setText(QLatin1String(SetPointSendCaption));
        setEditText(box.edit, setPointText(percent));
        // The track bar shows the whole percent; its moving here is no input.
        const QSignalBlocker block(box.trackBar);
        box.trackBar->setValue(trackBarPosition(percent));
    }
}

void CaliEditor::fillAnalogGrid() {
    const QSignalBlocker block(m_analogGrid);
    for (int r = 1; r < AnalogGridRows; ++r)
        for (int c = 0; c < AnalogGridColumns; ++c)
            m_analogGrid->item(r, c)->setText(analogGridCell(m.parameters, r, c));
}

void CaliEditor::fillLoopGrid() {
    const QSignalBlocker block(m_loopGrid);
    for (int r = 0; r < LoopGridRows; ++r)
        for (int c = 0; c < LoopGridColumns; ++c) {
            QTableWidgetItem* item = m_loopGrid->item(r, c);
            item->setText(loopGridCell(m.parameters, r, c, m.view, m.asDelta));
            // A slope or a name may not fit its column; its tip shows it whole.
            item->setToolTip(item->text());
        }
    // Only the units view can be edited; in the others no cell can even be chosen.
    const bool editable = loopGridEditable(m.view);
    m_loopGrid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                               QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
    m_loopGrid->setSelectionMode(editable ? QAbstractItemView::SingleSelection
                                          : QAbstractItemView::NoSelection);
    if (!editable)
        m_loopGrid->clearSelection();
}

void CaliEditor::takeLoopGrid() {
    // Every loop compares its cells with what the fill showed: only a changed cell is taken,
    // so a board value is never rounded to what its cell shows. A cell refused is told once
    // and shows its field again.
    Message refused;
    for (int c = CaliParameters::FirstLoop; c <= CaliParameters::LastLoop; ++c) {
        QStringList cells;
        for (int r = 0; r < LoopGridRows; ++r)
            cells << m_loopGrid->item(r, c)->text();
        const Message told =
            takeLoopColumn(m.parameters.HeatSet[size_t(c)], cells, m.view, m.asDelta);
        if (refused.isEmpty())
            refused = told;
    }
    fill();
    if (!refused.isEmpty())
        showMessage(refused);
}

void CaliEditor::takeAnalogGrid(bool refill) {
    const auto text = [this](int row, int column) {
        return m_analogGrid->item(row, column)->text();
    };
    Message refused;
    for (int r = 1; r < AnalogGridRows; ++r) {
        const Message told =
            takeAnalogRow(m.parameters.AnalogIn[size_t(r - 1)], text(r, analogcolumn::Range),
                          text(r, analogcolumn::SF), text(r, analogcolumn::Avg));
        if (refused.isEmpty())
            refused = told;
    }
    // A refused cell shows its field again at once, so that it is not refused once more.
    if (refill || !refused.isEmpty())
        fill();
    if (!refused.isEmpty())
        showMessage(refused);
}

void CaliEditor::takeSetPoint(const SetPointBox& box) {
    // An entry left as the fill showed it is none: a set-point finer than its two decimals
    // keeps its value. A refused entry shows the set-point as it was.
    float& setPoint = m.setPoint(box.channel);
    const QString text = box.edit->text();
    Message refused;
    if (text != setPointText(setPoint)) {
        const FieldEntry entry = cali::takeSetPoint(text, box.channel);
        if (entry.taken())
            setPoint = float(*entry.value);
        refused = entry.refusal;
    }
    fill();
    if (!refused.isEmpty())
        showMessage(refused);
}

void CaliEditor::trackBarMoved(const SetPointBox& box, int position) {
    m.setPoint(box.channel) = float(position);
    fill();
}

void CaliEditor::takeSerialNumber() {
    m.serialNumber = serialFromField(m_serial->serialEdit()->text());
    fill();
}

void CaliEditor::takeSoBits() {
    m.parameters.SOStr = m_so->bits();
    fill();
}

void CaliEditor::takeScBits() {
    m.parameters.SCStr = m_sc->bits();
    fill();
}

void CaliEditor::viewChosen() {
    m.view = m_digitButton->isChecked()     ? LoopView::Digit
             : m_percentButton->isChecked() ? LoopView::Percent
                                            : LoopView::Units;
    fill();
}

void CaliEditor::asDeltaToggled() {
    m.asDelta = m_asDeltaBox->isChecked();
    fill();
}

void CaliEditor::revisionChosen(char revision) {
    m.revision = revision;
    setWindowTitle(captionWithRevision(windowTitle(), revision));
}

void CaliEditor::loadDefaults() {
    replaceUndoably(QStringLiteral("Default values set"), [&] {
        setDefaults(m.parameters);
        fill();
        return true;
    });
}

QByteArray CaliEditor::parameterImage() const {
    return m.parameters.toImage();
}

void CaliEditor::replaceParameters(const QByteArray& image) {
    if (image.size() < CaliParameters::Size)
        return;
    m.parameters = CaliParameters::fromImage(image);
    fill();
}

QByteArray CaliEditor::boardSerialNumber() const {
    return m.serialNumber;
}

void CaliEditor::loadFile() {
    const QString path = askParameterFileToOpen();
    // A failed load leaves the window as it was, without a refill.
    if (!path.isEmpty() &&
        !loadParameterFile(path, [&] { return loadParameters(m.parameters, path); }))
        return;
    fill();
}

void CaliEditor::saveFile() {
    const QString path = askParameterFileToSave();
    if (!path.isEmpty())
        saveParameterFile(path, [&] { return saveParameters(m.parameters, path); });
}

void CaliEditor::readBoard() {
    auto read = std::make_shared<CaliParameters>(m.parameters);
    runTransfer(
        {QStringLiteral("read from controller"), readCommandCount(),
         QStringLiteral("Transfer cancelled. The parameter set holds what was read "
                        "before the cancel."),
         TransferKind::Read},
        [read](Exchange& ex) { return cali::readBoard(ex, *read); },
        [this, read](const Outcome&) {
            m.parameters = *read;
            fill();
        });
}

void CaliEditor::writeBoard() {
    runWrite(WriteKind::Full,
             {QStringLiteral("write to controller"), writeCommandCount(), CancelledWrite},
             [set = m.parameters](Exchange& ex) { return cali::writeBoard(ex, set); });
}

void CaliEditor::exportScript() {
    const QString file = scriptFile(exchange().addressText()).path;
    runTransfer({QStringLiteral("download to file"), writeCommandCount(),
                 QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.")
                     .arg(file),
                 TransferKind::Download},
                [set = m.parameters](Exchange& ex) { return cali::exportScript(ex, set); });
}

void CaliEditor::writeSerialNumber() {
    runWrite(
        WriteKind::SerialNumber,
        {QStringLiteral("write SN+Rev to controller"), FamilyDescriptor::SerialWriteCommands,
         QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.")},
        [serial = m.serialNumber, revision = m.revision](Exchange& ex) {
            return stelvar::writeSerialNumber(ex, serial, revision);
        });
}

void CaliEditor::resetTemperatureCorrection() {
    runTransfer({QStringLiteral("reset Temp correctiom"), temperatureResetCommandCount(),
                 QStringLiteral("Transfer cancelled. The board may hold a partly reset "
                                "temperature correction.")},
                [](Exchange& ex) { return cali::resetTemperatureCorrection(ex); });
}

void CaliEditor::sendSetPoint(const SetPointBox& box) {
    const float percent = m.setPoint(box.channel);
    // The label traces what goes to the board; a set-point outside 0..100 goes nowhere.
    if (const std::optional<qint32> raw = setPointRaw(percent)) {
        m_setPointTrace->setText(setPointTrace(percent, *raw));
        m_setPointTrace->adjustSize();
    }
    runCommand([channel = box.channel, percent](Exchange& ex) {
        return cali::sendSetPoint(ex, channel, percent);
    });
}

void CaliEditor::addressStepped(int busAddress) {
    const qint32 before = m.catalogNumber;
    m.selectBoard(busAddress);
    exchange().setAddress(m.catalogNumber);
    fill();
    // Another board: its serial number is read now, so that the number shown (and written
    // by "write SN+Rev") is never the board's before.
    if (m.catalogNumber != before)
        readSerialNumberOfNewBoard();
}

void CaliEditor::readSerialNumberOfNewBoard() {
    struct Read {
        SerialNumberRead serial;
        char revision = '\0';
    };
    auto read = std::make_shared<Read>();
    read->revision = m.revision;
    runCommand(
        [read](Exchange& ex) {
            read->serial = readSerialNumber(ex, read->revision);
            return read->serial.outcome;
        },
        [this, read, board = m.catalogNumber](const Outcome&) {
            if (m.catalogNumber != board)
                return;
            takeSerialNumberRead(read->serial, read->revision);
        });
}

} // namespace stelvar
