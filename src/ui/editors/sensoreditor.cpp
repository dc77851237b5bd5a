/*
 * Implements the sensor-board editor window around a sensor::SensorModel held in `m`, which holds
 * the parameter set, the entry and channel shown, the board's serial number and the defaults flag.
 * fill() draws the whole window from that model. It runs under a Filling guard and signal blockers
 * so that setting selectors and the range list does not feed back into the input handlers. Typed
 * input reaches the model through takeEdits(), and switching entry or channel first takes what was
 * typed. Board and file transfers go through the EditorWindow run* helpers, whose lambdas work on
 * copies of the set taken at the moment of the click.
 */
#include "editors/sensoreditor.h"

#include "bytes.h"
#include "family.h"
#include "folders.h"
#include "mainwindow.h"
#include "sensor/descriptor.h"
#include "sensor/transfer.h"
#include "stelvarapp.h"
#include "widgets/fieldgroup.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/userdialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

namespace stelvar {

using namespace sensor;

SensorEditor::SensorEditor(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, sensor::descriptor(), parent) {
    setObjectName(QStringLiteral("sensorEditor"));
    setWindowTitle(QStringLiteral("SensorInterface"));
    // The widgets must exist before the size hint below is asked for, or the hint would describe
    // an empty window.
    buildWindow();
    const QSize least = minimumSizeHint();
    // The window is at least the design size and grows when the layout needs more: a minimum hint
    // of 650x400 gives 650x470.
    resize(qMax(DesignWidth, least.width()), qMax(DesignHeight, least.height()));
}

void SensorEditor::showEvent(QShowEvent* event) {
    EditorWindow::showEvent(event);
    // Opened the first time: centred over the main window; afterwards where the user left it.
    if (std::exchange(m_placed, true))
        return;
    // Without a main window the editor stays where the system put it, and since the flag is
    // already set it is not centred on later shows either.
    if (const QWidget* main = app().mainWindow()) {
        QRect frame = frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        move(frame.topLeft());
    }
}

void SensorEditor::beginActivation(bool fresh) {
    if (fresh) {
        // The board chooser handed a sensor board over (or this is the first activation):
        // its address and the built-in table.
        takeAddressFromSettings();
        // A fresh activation replaces the model's table with the built-in one, so nothing from the
        // previous board survives. A return to the window keeps the model as it was.
        m.setDefaults();
    }
    // The entry shown follows the chosen sensor board.
    m.entry = startingEntry(exchange().address(), m.entry);
    fill();
}

void SensorEditor::serialNumberRead(const QByteArray& serial, char) {
    // Only the first SNCapacity bytes are kept; the revision letter is not used by this family.
    m.boardSerial = serial.left(ParameterSet::SNCapacity);
    fill();
}

void SensorEditor::fill() {
    // The guard and the three blockers last until fill() returns. Without them, setValue or
    // setCurrentIndex could call showEntry, showChannel or takeEdits in the middle of the refill.
    const Filling fillingNow(*this);
    const QSignalBlocker blockEntry(m_entrySelector);
    const QSignalBlocker blockChannel(m_channelSelector);
    const QSignalBlocker blockRange(m_rangeList);

    setWindowTitle(windowCaption(exchange().addressText()));
    m_defaultsMarker->setVisible(m.holdsDefaults);
    m_serial->showSerialNumber(m.boardSerial);
    m_outputs->setBits(m.set.SOStr);
    // The command text is built from the stored set and the board address, so it always matches
    // the bits shown above it.
    m_outputs->showCommand(soCommand(m.set, exchange().addressText()));
    fillChannel();
    fillGrid();
}

void SensorEditor::fillChannel() {
    // The channel is the current channel of the current entry; every field below reads from it.
    const AnalogChannel& a = m.currentChannel();
    m_channelName->setText(fromBytes(a.Name));
    // The name appears twice: as the panel's bold caption and in the name field.
    setEditText(m_nameEdit, fromBytes(a.Name));
    m_channelNumber->setText(QString::number(m.channel));
    m_channelSelector->setValue(m.channel);
    m_entryNumber->setText(QString::number(m.entry));
    m_entrySelector->setValue(m.entry);
    m_entryCaption->setText(entryCaption(m.entry));
    setEditText(m_sfEdit, QString::number(a.SF));
    setEditText(m_averageEdit, QString::number(a.Average));
    // A range outside the list (from a file) selects no item; it stays until one is picked.
    m_rangeList->setCurrentIndex(rangeListIndex(a.Range));
}

void SensorEditor::fillGrid() {
    QList<QStringList> rows;
    const Entry& entry = m.currentEntry();
    // Row 0 of gridCell holds the headers (the layout code builds them from an empty entry), so
    // the data rows start at 1.
    for (int r = 1; r < GridRows; ++r) {
        QStringList cells;
        for (int c = 0; c < GridColumns; ++c)
            cells << gridCell(entry, r, c);
        rows << cells;
    }
    m_grid->showRows(rows);
}

ChannelEdits SensorEditor::shownEdits() const {
    // The range goes as the list index, which is -1 when no item is selected.
    return {m_nameEdit->text(), m_sfEdit->text(), m_averageEdit->text(),
            m_serial->serialEdit()->text(), m_rangeList->currentIndex()};
}

void SensorEditor::takeEdits() {
    // The message comes while the fields still show what was typed; the fill then shows what
    // is stored.
    showOutcome(sensor::takeEdits(m, shownEdits()));
    fill();
}

void SensorEditor::takeOutputs() {
    m.set.SOStr = m_outputs->bits();
    m.holdsDefaults = false;
    fill();
}

void SensorEditor::showEntry(int entry) {
    // What the user typed for the channel shown belongs to the entry shown until now.
    takeEdits();
    // The selector can send a value outside the limits; clamp keeps m.entry within EntryLimits.
    m.entry = EntryLimits.clamp(entry);
    fill();
}

void SensorEditor::showChannel(int channel) {
    takeEdits();
    m.channel = ChannelLimits.clamp(channel);
    fill();
}

void SensorEditor::loadDefaults() {
    // The lambda returns true after refilling, so replaceUndoably is told that the replacement
    // took place.
    replaceUndoably(QStringLiteral("Default values set"), [&] {
        m.setDefaults();
        fill();
        return true;
    });
}

QByteArray SensorEditor::parameterImage() const {
    return m.set.toImage();
}

void SensorEditor::replaceParameters(const QByteArray& image) {
    // A short image is ignored without a message; anything at least Size bytes long is read by
    // fromImage.
    if (image.size() < ParameterSet::Size)
        return;
    m.set = ParameterSet::fromImage(image);
    // An image from outside no longer counts as the built-in table, so the Default marker is
    // hidden.
    m.holdsDefaults = false;
    fill();
}

QByteArray SensorEditor::boardSerialNumber() const {
    return m.boardSerial;
}

void SensorEditor::loadFile() {
    const QString path = askParameterFileToOpen();
    if (!path.isEmpty())
        loadParameterFile(path, [&] { return loadParameterSet(m, path); });
    // The window is refilled even when the dialog was cancelled or the load failed.
    fill();
}

void SensorEditor::saveFile() {
    const QString path = askParameterFileToSave();
    if (!path.isEmpty())
        saveParameterFile(path, [&] { return saveParameterSet(m, path); });
}

void SensorEditor::readBoard() {
    // The read works on a copy: the set takes the table only when all of it came, and a
    // cancelled read leaves it as it was, with nothing to tell.
    auto read = std::make_shared<ParameterSet>(m.set);
    runTransfer(
        {QStringLiteral("read from controller"), readCommandCount(), QString(), TransferKind::Read},
        [read](Exchange& ex) { return sensor::readBoard(ex, *read); },
        [this, read](const Outcome& outcome) {
            // On failure or cancel, `read` may hold part of a table; m.set is not touched.
            if (!outcome.ok())
                return;
            m.set = *read;
            m.holdsDefaults = false;
            fill();
        });
}

void SensorEditor::writeBoard() {
    runWrite(WriteKind::Full,
             {QStringLiteral("write to controller"), writeCommandCount(),
              QStringLiteral("Transfer cancelled. The board may hold a partly written "
                             "parameter set.")},
             [set = m.set](Exchange& ex) { return sensor::writeBoard(ex, set); });
}

void SensorEditor::exportScript() {
    // The path is needed only for the cancel message, which tells which file is left incomplete.
    const QString file = scriptFile(exchange().addressText()).path;
    runTransfer({QStringLiteral("Download to file"), writeCommandCount(),
                 QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.")
                     .arg(file),
                 TransferKind::Download},
                [set = m.set](Exchange& ex) { return sensor::exportScript(ex, set); });
}

void SensorEditor::writeSerialNumber() {
    runWrite(
        WriteKind::SerialNumber,
        {QStringLiteral("write SN to controller"), FamilyDescriptor::SerialWriteCommands,
         QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.")},
        [serial = m.boardSerial](Exchange& ex) { return writeBoardSerial(ex, serial); });
}

void SensorEditor::sendOutputs() {
    // A single command with no progress caption or cancel text, built from a copy of the set.
    runCommand([set = m.set](Exchange& ex) { return sendSo(ex, set); });
}

} // namespace stelvar
