/*
 * Implements the valve-heater editor window around a valve model held in `m`, which holds the set,
 * the heater loop shown, the serial number, the revision and the defaults flag. fill() draws
 * everything from the model: field texts through the field group, which rows and groups show for
 * the loop, which edits are enabled by the set's Delta mode and the loop's flags, the output bits
 * and the overview. Input goes back through m_fields.take, takeQuietly, or direct writes from the
 * check boxes, and each path ends in fill(). m_keepTextOf lets a gain field keep its typed text
 * during that refill. Transfers mirror the sensor editor and use copies of the set or the model.
 */
#include "editors/valveeditor.h"

#include "bytes.h"
#include "folders.h"
#include "link/boardmemory.h"
#include "valve/descriptor.h"
#include "valve/transfer.h"
#include "widgets/borderband.h"
#include "widgets/fieldgroup.h"
#include "widgets/outputpanel.h"
#include "widgets/overviewgrid.h"
#include "widgets/selector.h"
#include "widgets/serialpanel.h"
#include "widgets/userdialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace stelvar {

using namespace valve;

namespace {

const QString CancelledWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written parameter set.");
const QString CancelledExport =
    QStringLiteral("Transfer cancelled. The file %1 holds only part of the commands.");
const QString CancelledSerialWrite =
    QStringLiteral("Transfer cancelled. The board may hold a partly written serial number.");

// All seven temperature rows in display order, used by fillRows to set each caption and conversion
// text.
constexpr Row AllRows[] = {Row::SetTemp, Row::FastLo, Row::FastHi, Row::MidLo,
                           Row::MidHi,   Row::SlowLo, Row::SlowHi};

} // namespace

ValveEditor::ValveEditor(StelvarApp& app, QWidget* parent)
    : EditorWindow(app, valve::descriptor(), parent) {
    setObjectName(QStringLiteral("valveEditor"));
    setWindowTitle(QStringLiteral("ValveHeater"));
    buildWindow();
    // expandedTo takes the larger width and the larger height of the two hints.
    resize(minimumSizeHint().expandedTo(sizeHint()));
}

void ValveEditor::beginActivation(bool fresh) {
    // The address is the board's the chooser handed over; a return to the window keeps it,
    // whatever line the settings hold by then.
    if (fresh)
        takeAddressFromSettings();
    // The fresh flag also goes to valve::beginActivation, which sets up the model for the address.
    valve::beginActivation(m, exchange().address(), fresh);
    fill();
}

void ValveEditor::serialNumberRead(const QByteArray& serial, char revision) {
    // Only the first five bytes are kept; the revision is then derived from the letter read
    // together with the kept serial.
    m.serialNumber = serial.left(5);
    m.revision = revisionAfterRead(revision, m.serialNumber);
    // The list shows this board's letter, also one beyond the family's letters.
    m_serial->forgetAddedRevisions();
    fill();
}

void ValveEditor::fill() {
    // The blocker keeps setValue on the heater selector from calling showLoop while the window
    // refills.
    const Filling fillingNow(*this);
    const QSignalBlocker blockHeater(m_heaterSelector);
    // Only the display is clamped: m.heater is used as stored, and currentLoop() reads it
    // unchanged.
    const int heater = qBound(0, m.heater, MaxLoop);
    const HeaterLoop& loop = m.currentLoop();

    setWindowTitle(windowCaption(exchange().address()));
    m_defaultsMarker->setVisible(m.holdsDefaults);
    // Button texts are set again on every fill, not only when the window is built.
    m_closeButton->setText(QStringLiteral("Close"));
    m_saveButton->setText(QStringLiteral("Save to file"));
    m_loadButton->setText(QStringLiteral("Load from file"));
    m_readButton->setText(QStringLiteral("Read from controller"));
    m_writeButton->setText(QStringLiteral("Write to controller"));
    m_serial->writeButton()->setText(QStringLiteral("Write SN+Rev to controller"));
    m_exportButton->setText(QStringLiteral("Download to file"));
    m_defaultsButton->setText(QStringLiteral("Set Default"));

    // m_keepTextOf is non-null only during takeGainWhileTyping; it names the edit whose text the
    // refill keeps.
    m_fields.fill(m_keepTextOf);
    setEditText(m_serial->serialEdit(), fromBytes(m.serialNumber));
    m_serial->showRevision(m.revision, false);
    fillRows(heater);

    m_noHysteresisBox->setChecked(loop.AllowHyst);
    m_usePidBox->setChecked(loop.UsePID);
    for (QLineEdit* e : std::as_const(m_gainEdits))
        e->setEnabled(gainEditsEnabled(loop));

    fillOutputs();

    m_deltaModeBox->setChecked(m.set.Delta);
    for (int k = 0; k < BorderRowCount; ++k) {
        const TemperatureRow& r = row(borderRow(k));
        // The Delta flag decides which border fields take input, the absolute or the delta ones,
        // for each border row.
        r.absolute->setEnabled(absoluteEditsEnabled(m.set));
        r.delta->setEnabled(deltaEditsEnabled(m.set));
    }

    m_heaterSelector->setValue(heater);
    m_heaterNumber->setText(QString::number(heater));
    m_heaterName->setText(loopNameText(loop));
    m_sensorType->setText(sensorText(loop));

    fillOverview(heater);
}

void ValveEditor::fillRows(int heater) {
    const HeaterLoop& loop = m.currentLoop();
    const ShownRows shown = shownRows(heater);
    for (const Row r : AllRows) {
        const TemperatureRow& tr = row(r);
        tr.caption->setText(rowCaption(r, heater));
        // Each row's caption depends on the heater shown, and its conversion text depends on the
        // loop.
        BorderBand::showText(tr.text, rowConversionText(loop, r));
    }
    // The set-point row and the fast-low row show in every view.
    for (int k = 0; k < BorderRowCount; ++k) {
        const TemperatureRow& tr = row(borderRow(k));
        for (QWidget* w : {static_cast<QWidget*>(tr.caption), static_cast<QWidget*>(tr.absolute),
                           static_cast<QWidget*>(tr.delta), static_cast<QWidget*>(tr.text)})
            w->setVisible(shown.borders[size_t(k)]);
    }
    m_stepsAndDeltas->setVisible(shown.stepsAndDeltas);
    m_noHysteresisBox->setVisible(shown.allowHyst);
    m_pidGroup->setVisible(shown.pid);
}

void ValveEditor::fillOutputs() {
    const auto states = outputBoxStates(m.set);
    // Starting from the panel's current bits keeps outputs that are not in OutputBoxes as they
    // are. Output numbers are 1-based, so output 3 sets bits[2].
    std::array<bool, 8> bits = m_so->bits();
    for (size_t i = 0; i < OutputBoxes.size(); ++i)
        bits[size_t(OutputBoxes[i].output - 1)] = states[i];
    m_so->setBits(bits);
    m_so->showCommand(soCommand(m.set, exchange().addressText()));
}

void ValveEditor::fillOverview(int heater) {
    m_overview->showRows(overviewRows(m.set));
    // The overview lists every loop and highlights the row of the heater shown.
    m_overview->selectRow(heater);
}

QList<QStringList> ValveEditor::overviewRows(const ParameterSet& set) {
    QList<QStringList> rows;
    // One row for each of the LoopCount loops, with the same columns as the grid headers.
    for (int loop = 0; loop < ParameterSet::LoopCount; ++loop) {
        QStringList cells;
        for (int column = 0; column < GridColumns; ++column)
            cells << gridCell(set, loop, column);
        rows << cells;
    }
    return rows;
}

bool ValveEditor::takeChangedEdits() {
    const QString serialText = m_serial->serialEdit()->text();
    bool changed = serialText != fromBytes(m.serialNumber);
    // Each edit is compared with the text the last fill put there; once a difference is found, ||
    // skips the remaining comparisons.
    for (QLineEdit* e : m_fields.edits())
        changed = changed || e->text() != m_fields.shownText(e);
    if (!changed)
        return false;
    // Each edit by its field's storage: a refused one is told and shows its field again.
    const Message refused = m_fields.take();
    // The padded serial goes into both the set and the model's copy, so the two agree after every
    // take.
    const QByteArray serial = paddedSerialNumber(toBytes(serialText));
    m.set.SN = serial;
    m.serialNumber = serial;
    m.holdsDefaults = false;
    // The refused message comes after storing; the refill shows the stored values in the refused
    // fields.
    if (!refused.isEmpty())
        showMessage(refused);
    return true;
}

void ValveEditor::takeValues() {
    // holdsDefaults is cleared whether or not any field changed.
    if (!takeChangedEdits())
        m.holdsDefaults = false;
    fill();
}

void ValveEditor::takeGainWhileTyping(QLineEdit* edit) {
    // Taken at every key while the gain's field takes it; a number half typed ("", "-") or
    // one the field refuses waits for the edit to be left, which tells why. The edit keeps
    // what the user typed instead of being refilled under the cursor.
    if (!m_fields.takeQuietly(edit))
        return;
    m.holdsDefaults = false;
    // The edit is named only for this one fill and then cleared, so later refills set every field
    // again.
    m_keepTextOf = edit;
    fill();
    m_keepTextOf = nullptr;
}

void ValveEditor::takeOutputs() {
    // boxes is indexed by position in OutputBoxes, while each check box is looked up by its
    // 1-based output number.
    std::array<bool, ParameterSet::OutputCount> boxes{};
    for (size_t i = 0; i < OutputBoxes.size(); ++i)
        boxes[i] = m_so->box(OutputBoxes[i].output)->isChecked();
    takeOutputBoxes(m, boxes);
    fill();
}

void ValveEditor::showLoop(int loop) {
    // What the user typed for the loop shown belongs to that loop, not to the next one; edits
    // left as the refill put them change nothing (and keep the defaults marker).
    takeChangedEdits();
    // Unlike fill(), this stores the clamped value in the model itself.
    m.heater = qBound(0, loop, MaxLoop);
    fill();
}

void ValveEditor::deltaModeToggled() {
    // This handler leaves holdsDefaults unchanged, while the two handlers below clear it.
    m.set.Delta = m_deltaModeBox->isChecked();
    fill();
}

void ValveEditor::noHysteresisToggled() {
    m.currentLoop().AllowHyst = m_noHysteresisBox->isChecked();
    m.holdsDefaults = false;
    fill();
}

void ValveEditor::usePidToggled() {
    m.currentLoop().UsePID = m_usePidBox->isChecked();
    m.holdsDefaults = false;
    fill();
}

void ValveEditor::revisionChosen(char revision) {
    m.revision = revision;
    // Only the title changes; the window is not refilled.
    setWindowTitle(captionWithRevision(windowTitle(), revision));
}

void ValveEditor::loadDefaults() {
    replaceUndoably(QStringLiteral("Default values set"), [&] {
        m.setDefaults();
        fill();
        return true;
    });
}

QByteArray ValveEditor::parameterImage() const {
    return m.set.toImage();
}

void ValveEditor::replaceParameters(const QByteArray& image) {
    // Same rule as the sensor editor: images shorter than Size are ignored without a message.
    if (image.size() < ParameterSet::Size)
        return;
    m.set = ParameterSet::fromImage(image);
    m.holdsDefaults = false;
    fill();
}

QByteArray ValveEditor::boardSerialNumber() const {
    return m.serialNumber;
}

void ValveEditor::loadFile() {
    const QString path = askParameterFileToOpen();
    if (!path.isEmpty())
        loadParameterFile(path, [&] { return loadParameterSet(m, path); });
    fill();
}

void ValveEditor::saveFile() {
    const QString path = askParameterFileToSave();
    if (!path.isEmpty())
        saveParameterFile(path, [&] { return saveParameterSet(m, path); });
}

void ValveEditor::readBoard() {
    // The read works on a copy: the set takes the loops read only when all of them came,
    // and a cancelled read leaves it as it was, with nothing to tell.
    auto read = std::make_shared<ParameterSet>(m.set);
    runTransfer(
        {QStringLiteral("Read from controller"), readCommandCount(), QString(), TransferKind::Read},
        [read](Exchange& ex) { return valve::readBoard(ex, *read); },
        [this, read](const Outcome& outcome) {
            if (!outcome.ok())
                return;
            m.set = *read;
            m.holdsDefaults = false;
            fill();
        });
}

void ValveEditor::writeBoard() {
    runWrite(WriteKind::Full,
             {QStringLiteral("Write to controller"), writeCommandCount(), CancelledWrite},
             [set = m.set](Exchange& ex) { return valve::writeBoard(ex, set); });
}

void ValveEditor::exportScript() {
    const QString file = scriptFile(exchange().addressText()).path;
    runTransfer({QStringLiteral("Download to file"), writeCommandCount(), CancelledExport.arg(file),
                 TransferKind::Download},
                [set = m.set](Exchange& ex) { return valve::exportScript(ex, set); });
}

void ValveEditor::writeSerialNumber() {
    runWrite(WriteKind::SerialNumber,
             {QStringLiteral("Write SN+Rev to controller"), FamilyDescriptor::SerialWriteCommands,
              CancelledSerialWrite},
             [model = m](Exchange& ex) { return writeSerial(ex, model); });
}

void ValveEditor::sendOutputs() {
    runCommand([set = m.set](Exchange& ex) { return sendSo(ex, set); });
}

} // namespace stelvar
