/*
 * Edits a watchdog board's parameter set through the model m, which holds the set, the serial
 * number, the revision and whether the built-in defaults are loaded. fill renders the whole model,
 * marked as filling and with the revision list's signals blocked. The input handlers collect the
 * edit texts, hand them to the family's rules, and call fill again so the window shows what was
 * taken. The read, the write, the script export and the serial write go through the base window's
 * transfer runners, with lambdas that capture a copy of the set, so edits made while an exchange
 * runs do not change what is sent.
 */
#include "editors/watchdogeditor.h"

#include "bytes.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "watchdog/conversions.h"
#include "watchdog/descriptor.h"
#include "watchdog/rules.h"
#include "widgets/fieldgroup.h"
#include "widgets/outputpanel.h"
#include "widgets/serialpanel.h"
#include "widgets/userdialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace stelvar {

using namespace watchdog;

namespace {

const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");

} // namespace

WatchdogEditor::WatchdogEditor(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, watchdog::descriptor(), parent) {
    setObjectName(QStringLiteral("watchdogEditor"));
    setWindowTitle(QStringLiteral("Watchdog"));
    buildWindow();
    // The window opens at the smallest size its layout allows.
    resize(minimumSizeHint());
}

void WatchdogEditor::beginActivation(bool fresh) {
    // The trace keeps its lines from one activation to the next.
    if (fresh) {
        // The board chooser handed a board over: its address and the built-in set. A plain
        // return keeps what the user had, and the address it belongs to.
        takeAddressFromSettings();
        m.setDefaults();
    }
    fill();
}

void WatchdogEditor::serialNumberRead(const QByteArray& serial, char revision) {
    // A serial number longer than SNCapacity keeps only its first SNCapacity bytes.
    m.serialNumber = serial.left(ParameterSet::SNCapacity);
    m.revision = revisionAfterActivation(revision, m.serialNumber);
    // The list shows this board's letter, also one beyond the family's letters.
    m_serial->forgetAddedRevisions();
    fill();
}

void WatchdogEditor::fill() {
    // Both guards last until fill returns: handlers can check filling(), and showRevision cannot
    // emit revisionChosen.
    const Filling fillingNow(*this);
    const QSignalBlocker blockRevision(m_serial->revisionList());
    const QByteArray& address = exchange().addressText();

    setWindowTitle(windowCaption(address));
    m_defaultsMarker->setVisible(m.holdsDefaults);
    const ShownValues shown = shownValues(m);
    setEditText(m_serial->serialEdit(), shown.serialNumber);

    for (int k = 0; k < ParameterSet::InputCount; ++k) {
        m_inputNames[size_t(k)]->setText(fromBytes(m.set.AnalogSet[size_t(k)].Name));
        setEditText(m_averageEdits[size_t(k)], shown.averages[size_t(k)]);
    }
    setEditText(m_reloadEdit, shown.reload);
    setEditText(m_reloadLongEdit, shown.reloadLong);
    setEditText(m_reloadShortEdit, shown.reloadShort);
    setEditText(m_tempEdit, shown.tempTooLow);
    m_thermistorText->setText(thermistorText(m.set.TempTooLow));
    m_chipText->setText(chipText(m.set.TempTooLow));

    m_defaultsButton->setText(QLatin1String(caption::DefaultButton));
    m_closeButton->setText(QLatin1String(caption::CloseButton));
    m_saveButton->setText(QLatin1String(caption::SaveButton));
    m_loadButton->setText(QLatin1String(caption::LoadButton));
    m_writeButton->setText(QLatin1String(caption::WriteButton));
    m_readButton->setText(QLatin1String(caption::ReadButton));
    m_serial->writeButton()->setText(QLatin1String(caption::SerialWriteButton));

    // The check boxes are not set from the bits: they keep what the user gave them until a
    // click takes all eight.
    m_so->commandLabel()->setText(soLabelText(m.set, address));

    // Button i takes the caption of BoardCommandButtons[i], so the two must be in the same order.
    for (int i = 0; i < m_boardCommandButtons.size(); ++i)
        m_boardCommandButtons[i]->setText(QLatin1String(BoardCommandButtons[size_t(i)].caption));
    m_exportButton->setText(QLatin1String(caption::ScriptButton));

    // A letter beyond the list (the board told it) is added to it.
    m_serial->showRevision(m.revision, false);
}

void WatchdogEditor::takeValues() {
    ShownValues typed;
    for (int k = 0; k < ParameterSet::InputCount; ++k)
        typed.averages[size_t(k)] = m_averageEdits[size_t(k)]->text();
    typed.reload = m_reloadEdit->text();
    typed.reloadLong = m_reloadLongEdit->text();
    typed.reloadShort = m_reloadShortEdit->text();
    typed.tempTooLow = m_tempEdit->text();
    typed.serialNumber = m_serial->serialEdit()->text();
    // An unreadable edit ends the taking with its message; what was taken before it stays,
    // and the window shows the model either way.
    showOutcome(watchdog::takeValues(m, typed));
    fill();
}

void WatchdogEditor::takeOutputs() {
    watchdog::takeOutputs(m, m_so->bits());
    fill();
}

// Only the model and the title change here; there is no fill, so the rest of the window stays as
// it is.
void WatchdogEditor::revisionChosen(char revision) {
    m.revision = revision;
    setWindowTitle(captionWithRevision(windowTitle(), revision));
}

void WatchdogEditor::loadDefaults() {
    // The lambda always returns true, so loading the defaults is always reported as done.
    replaceUndoably(QStringLiteral("Default values set"), [&] {
        m.setDefaults();
        fill();
        return true;
    });
}

QByteArray WatchdogEditor::parameterImage() const {
    return m.set.toImage();
}

void WatchdogEditor::replaceParameters(const QByteArray& image) {
    // An image shorter than ParameterSet::Size leaves the model and the window unchanged.
    if (image.size() < ParameterSet::Size)
        return;
    m.set = ParameterSet::fromImage(image);
    // A set that comes in as an image is no longer the built-in set, so the Default marker hides
    // at the fill below.
    m.holdsDefaults = false;
    fill();
}

QByteArray WatchdogEditor::boardSerialNumber() const {
    return m.serialNumber;
}

void WatchdogEditor::loadFile() {
    const QString path = askParameterFileToOpen();
    if (!path.isEmpty())
        loadParameterFile(path, [&] { return loadParameters(m, path); });
    // fill runs even when the user cancels the file dialog.
    fill();
}

void WatchdogEditor::saveFile() {
    const QString path = askParameterFileToSave();
    if (!path.isEmpty())
        saveParameterFile(path, [&] { return saveParameters(m, path); });
}

void WatchdogEditor::readBoard() {
    // The read lands in a copy that starts from the current set, so fields not reached before a
    // cancel keep their current values; the shared pointer keeps the copy alive for both lambdas.
    auto read = std::make_shared<ParameterSet>(m.set);
    runTransfer(
        {QLatin1String(caption::ReadButton), ReadCommandCount,
         QStringLiteral("Transfer cancelled. The parameter set holds what was read "
                        "before the cancel."),
         TransferKind::Read},
        [read](Exchange& ex) { return watchdog::readBoard(ex, *read); },
        [this, read](const Outcome&) {
            // The outcome is ignored and the copy is taken after a cancel as well, as the cancel
            // message says.
            m.set = *read;
            // The window's limits apply to what the board delivered.
            settleAfterRead(m);
            fill();
        });
}

void WatchdogEditor::writeBoard() {
    runWrite(WriteKind::Full,
             {QLatin1String(caption::WriteButton), WriteCommandCount, CancelledWrite},
             [set = m.set](Exchange& ex) { return watchdog::writeBoard(ex, set); });
}

void WatchdogEditor::exportScript() {
    const QString file = scriptFile(exchange().addressText()).path;
    runTransfer({QLatin1String(caption::ScriptButton), WriteCommandCount,
                 QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.")
                     .arg(file),
                 TransferKind::Download},
                [set = m.set](Exchange& ex) { return watchdog::exportScript(ex, set); });
}

void WatchdogEditor::writeSerialNumber() {
    runWrite(
        WriteKind::SerialNumber,
        {QLatin1String(caption::SerialWriteButton), FamilyDescriptor::SerialWriteCommands,
         QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.")},
        [serial = m.serialNumber, revision = m.revision](Exchange& ex) {
            // The stelvar:: qualifier calls the free function, not this class's writeSerialNumber.
            return stelvar::writeSerialNumber(ex, serial, revision);
        });
}

void WatchdogEditor::sendSo() {
    // The set is captured by value, so the SO bits sent are those held when the button was
    // clicked.
    runCommand([set = m.set](Exchange& ex) { return watchdog::sendSo(ex, set); });
}

void WatchdogEditor::trigger(Trigger trigger) {
    runCommand([trigger](Exchange& ex) { return triggerWatchdog(ex, trigger); });
}

void WatchdogEditor::sendBoardCommand(BoardCommand command) {
    runCommand([command](Exchange& ex) { return watchdog::sendBoardCommand(ex, command); });
}

} // namespace stelvar
