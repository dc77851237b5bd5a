// Compare and the service history through the editors on the offscreen platform: the Compare
// window against a file, the defaults and the board as read now, "Take from column", the
// records the writes to the simulated boards leave, the History window, and the trace saved
// as a file.

#include "editorbench.h"
#include "editors/sensor2editor.h"
#include "editors/valveeditor.h"
#include "families.h"
#include "quietoffscreen.h"
#include "recordfile.h"
#include "servicehistory.h"
#include "sim/simport.h"
#include "widgets/comparewindow.h"
#include "widgets/historywindow.h"
#include "widgets/traceview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace stelvar;
using namespace stelvar::test;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of the Compare grid whose cell in column col is highlighted, by their field text.
QStringList highlightedRows(const QTableWidget* grid, int col) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, col)->background().style() != Qt::NoBrush)
            out << grid->item(row, 0)->text();
    return out;
}

// Types text into the first of the edits that takes input (a PID loop or the delta mode
// leave some of them disabled) and presses Enter.
bool typeIntoFirst(QWidget* editor, const QStringList& edits, const QString& text) {
    for (const QString& name : edits) {
        auto* e = editor->findChild<QLineEdit*>(name);
        if (e && e->isEnabled())
            return EditorBench::type(editor, qPrintable(name), text);
    }
    return false;
}

const QStringList FastHiEdits{QStringLiteral("fastHiDeltaEdit"), QStringLiteral("fastHiEdit")};

int visibleRows(const QTableWidget* grid) {
    int n = 0;
    for (int row = 0; row < grid->rowCount(); ++row)
        n += grid->isRowHidden(row) ? 0 : 1;
    return n;
}

} // namespace

class TestCompareAndHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dropOffscreenPlatformNotes(); }
    void init() { m_bench = std::make_unique<EditorBench>(); }
    void cleanup() { m_bench.reset(); }

    void compareWithFileAndDefaults();
    void compareRefusesWhatLoadRefuses_data();
    void compareRefusesWhatLoadRefuses();
    void compareWithBoardThenWriteAndFindIt();
    void closingCompareStopsTheRead();
    void everyEditorHasCompareAndHistory_data();
    void everyEditorHasCompareAndHistory();
    void writeIsRecorded_data();
    void writeIsRecorded();
    void recordNamesTheBoardByItsOwnSerialNumber_data();
    void recordNamesTheBoardByItsOwnSerialNumber();
    void historyWindowLoadsAndSaves();
    void unwritableHistoryIsToldOnce();
    void traceSavedAsFile();

private:
    CompareWindow* openCompare(EditorWindow* w) {
        if (!m_bench->click(w, "compareButton"))
            return nullptr;
        return w->findChild<CompareWindow*>();
    }
    HistoryWindow* openHistory(EditorWindow* w) {
        if (!m_bench->click(w, "historyButton"))
            return nullptr;
        return w->findChild<HistoryWindow*>();
    }

    std::unique_ptr<EditorBench> m_bench;
};

void TestCompareAndHistory::compareWithFileAndDefaults() {
    auto* w = static_cast<ValveEditor*>(m_bench->open(16));
    QVERIFY(w);
    // The set as it came (the defaults), saved as a file; then one heater border edited.
    const QByteArray before = w->parameterImage();
    const QString saved = QDir(m_bench->dir()).filePath("before.vfg");
    QVERIFY(writeFileAtomically(saved, before));
    const float border = w->model().set.HeatSet[0].FastControlBorderHi;
    QVERIFY(typeIntoFirst(w, FastHiEdits, "77"));
    QVERIFY(w->model().set.HeatSet[0].FastControlBorderHi != border);

    CompareWindow* c = openCompare(w);
    QVERIFY(c);
    QVERIFY(c->isVisible());
    auto* grid = child<QTableWidget>(c, "compareGrid");
    m_bench->dialogs().openAnswers.enqueue(saved);
    c->pick(0, CompareWindow::File);
    c->pick(1, CompareWindow::Defaults);
    QVERIFY(c->holds(0) && c->holds(1));

    // Exactly the edited field differs from both, highlighted in each column.
    QCOMPARE(c->differenceCount(), 1);
    const QStringList edited{QStringLiteral("Loop 0 FastControlBorderHi")};
    QCOMPARE(highlightedRows(grid, 2), edited);
    QCOMPARE(highlightedRows(grid, 3), edited);
    QCOMPARE(child<QLabel>(c, "differenceCount")->text(), QStringLiteral("1 difference"));
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("before.vfg"));
    child<QCheckBox>(c, "differencesOnlyBox")->setChecked(true);
    QCOMPARE(visibleRows(grid), 1);

    // Taking the row from the file puts the border back, in the set and in the window; the
    // board hears nothing of it.
    const qsizetype heard = EditorBench::commandsTo(16).size();
    const int row = int(grid->findItems(edited.first(), Qt::MatchExactly).first()->row());
    grid->selectRow(row);
    QTest::mouseClick(child<QPushButton>(c, "takeSelectedButton"), Qt::LeftButton);
    QCOMPARE(w->model().set.HeatSet[0].FastControlBorderHi, border);
    const ParameterFields fields = w->family().fields(w->currentBoard());
    QVERIFY(
        compareSets(fields, {before, {}, '\0'}, {w->parameterImage(), {}, '\0'}).fields.isEmpty());
    QCOMPARE(child<QLineEdit>(w, "fastHiEdit")->text(), QString::number(double(border), 'f', 2));
    QCOMPARE(c->differenceCount(), 0);
    QCOMPARE(visibleRows(grid), 0);
    QCOMPARE(EditorBench::commandsTo(16).size(), heard);

    // Nothing was written to the board yet: "Last write" says so and shows nothing.
    c->pick(1, CompareWindow::LastWrite);
    QVERIFY(!c->holds(1));
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Last write: none recorded"));
    c->close();
}

void TestCompareAndHistory::compareRefusesWhatLoadRefuses_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("bytes"); // of the SensorInterface2 defaults
    QTest::addColumn<QString>("message");
    QTest::newRow("a data set file")
        << "DataSet.ssg" << 14400
        << "Failed to read file %1\nDataSet.ssg is a SensorInterface2 parameter file (14400 "
           "bytes); this board takes a ValveHeater parameter file (.vfg, 3600 bytes)";
    QTest::newRow("a data set file named .vfg")
        << "sets.vfg" << 14400
        << "Failed to read file %1\nsets.vfg is a SensorInterface2 parameter file (14400 "
           "bytes); this board takes a ValveHeater parameter file (.vfg, 3600 bytes)";
    QTest::newRow("a short file") << "short.vfg" << 3000
                                  << "Failed to read file %1\n3000 bytes, a whole parameter "
                                     "file has 3600";
}

void TestCompareAndHistory::compareRefusesWhatLoadRefuses() {
    // Compare's "File..." takes what the editor's "Load" takes: the column of a refused file
    // stays empty, and the editor's set is untouched.
    QFETCH(QString, fileName);
    QFETCH(int, bytes);
    QFETCH(QString, message);
    EditorWindow* w = m_bench->open(16);
    QVERIFY(w);
    const QByteArray before = w->parameterImage();
    const QString path = QDir(m_bench->dir()).filePath(fileName);
    const FamilyDescriptor& sensor2 = *familyDescriptor(Family::Sensor2);
    QVERIFY(writeFileAtomically(path, sensor2.defaults(boardForAddress(97)).left(bytes)));
    CompareWindow* c = openCompare(w);
    QVERIFY(c);
    m_bench->dialogs().messages.clear();
    m_bench->dialogs().openAnswers.enqueue(path);
    c->pick(0, CompareWindow::File);
    QCOMPARE(m_bench->dialogs().texts(), QStringList{message.arg(path)});
    QVERIFY(!c->holds(0));
    QCOMPARE(w->parameterImage(), before);
    c->close();
}

void TestCompareAndHistory::compareWithBoardThenWriteAndFindIt() {
    // A technician's round: compare the board with the editor, edit, see exactly that field
    // against the board, write, and find the write in History with its trace.
    auto* w = static_cast<Sensor2Editor*>(m_bench->open(97));
    QVERIFY(w);
    QVERIFY(m_bench->click(w, "readButton"));
    QVERIFY(m_bench->click(w, "writeButton"));
    QVERIFY(EditorBench::type(w, "stepFastEdit", "77"));

    CompareWindow* c = openCompare(w);
    QVERIFY(c);
    c->pick(0, CompareWindow::Board);
    QVERIFY(m_bench->settle());
    QVERIFY(c->holds(0));
    // The edited field differs; taking the loop's edits may settle others of the same loop
    // by the board's rules, nothing beyond it.
    const QStringList rows = highlightedRows(child<QTableWidget>(c, "compareGrid"), 2);
    QCOMPARE(c->differenceCount(), rows.size());
    QVERIFY(rows.contains(QStringLiteral("Set 1 Loop 0 Step Fast")));
    for (const QString& row : rows)
        QVERIFY2(row.startsWith(QLatin1String("Set 1 Loop 0 ")), qPrintable(row));
    // The editor kept its port through the window's read: no new activation ran.
    QCOMPARE(m_bench->app().portOwner(), w);
    c->close();

    m_bench->dialogs().messages.clear();
    QVERIFY(m_bench->click(w, "writeButton"));
    QVERIFY(m_bench->dialogs().texts().isEmpty());
    HistoryWindow* h = openHistory(w);
    QVERIFY(h);
    QCOMPARE(h->records().size(), 2);
    QVERIFY(h->records().first().time >= h->records().last().time);
    QByteArray image;
    QVERIFY(readHistoryImage(h->records().first(), image, nullptr));
    QCOMPARE(image, w->parameterImage());
    const QString trace = child<QPlainTextEdit>(h, "historyTrace")->toPlainText();
    QVERIFY(trace.contains(QLatin1String("RL097")));
    h->close();
}

void TestCompareAndHistory::closingCompareStopsTheRead() {
    EditorWindow* w = m_bench->open(253);
    QVERIFY(w);
    const QByteArray before = w->parameterImage();
    // A line at its real pace: the read is still under way when the window closes.
    simulatorBus().setWireBaud(DefaultWireBaud);
    CompareWindow* c = openCompare(w);
    QVERIFY(c);
    m_bench->dialogs().messages.clear();
    c->pick(0, CompareWindow::Board);
    QVERIFY(m_bench->app().linkThread().busy());
    c->close();
    QVERIFY(m_bench->settle());
    QVERIFY(!w->findChild<CompareWindow*>());
    QCOMPARE(m_bench->dialogs().texts(), QStringList{"Transfer cancelled."});
    QCOMPARE(w->parameterImage(), before);
}

void TestCompareAndHistory::everyEditorHasCompareAndHistory_data() {
    QTest::addColumn<int>("address");
    QTest::newRow("SensorInterface2") << 97;
    QTest::newRow("ValveHeater") << 16;
    QTest::newRow("SensorInterface") << 2;
    QTest::newRow("CaliControl") << 48;
    QTest::newRow("Watchdog") << 253;
}

void TestCompareAndHistory::everyEditorHasCompareAndHistory() {
    QFETCH(int, address);
    EditorWindow* w = m_bench->open(address);
    QVERIFY(w);
    for (const char* name : {"compareButton", "historyButton"}) {
        auto* b = child<QPushButton>(w, name);
        QVERIFY(b->isVisible());
        // Nothing else of the window lies under the button.
        const QRect area(b->mapTo(w, QPoint(0, 0)), b->size());
        QVERIFY(w->rect().contains(area));
        for (QWidget* other : w->findChildren<QWidget*>()) {
            if (other == b || !other->isVisible() || other->isAncestorOf(b) || other->isWindow() ||
                other->parentWidget() != b->parentWidget())
                continue;
            QVERIFY2(!QRect(other->pos(), other->size()).intersects(b->geometry()),
                     qPrintable(other->objectName()));
        }
    }
    // The editor's set against the defaults of a fresh editor: nothing differs.
    CompareWindow* c = openCompare(w);
    QVERIFY(c);
    c->pick(0, CompareWindow::Defaults);
    QCOMPARE(c->differenceCount(), 0);
    // Every family's board can be read, and its last write looked up.
    auto* source = child<QComboBox>(c, "compareSource1");
    QVERIFY(source->findText(QStringLiteral("Board")) >= 0);
    QVERIFY(source->findText(QStringLiteral("Last write")) >= 0);
    c->close();
}

void TestCompareAndHistory::writeIsRecorded_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status");
    QTest::newRow("written") << "" << int(Status::Ok);
    QTest::newRow("board misses two writes") << "deaf" << int(Status::Failed);
    // The message of these comes from the window or the link, not from the transfer's end:
    // the record keeps the one the technician saw all the same.
    QTest::newRow("board hangs up") << "hang-up" << int(Status::Failed);
    QTest::newRow("cancelled") << "cancel" << int(Status::Cancelled);
}

void TestCompareAndHistory::writeIsRecorded() {
    QFETCH(QString, fault);
    QFETCH(int, status);
    auto* w = static_cast<ValveEditor*>(m_bench->open(16));
    QVERIFY(w);
    const QByteArray written = w->parameterImage();
    BoardFaults faults;
    if (fault == "deaf") {
        // Every hundredth command of the write is never acknowledged.
        faults.answerFromAttempt = 5;
        faults.attemptEvery = 100;
    }
    faults.hangUpAfter = fault == "hang-up" ? 40 : 0;
    simulatorBus().setFaults(16, faults);
    m_bench->dialogs().messages.clear();
    if (fault == "cancel") {
        simulatorBus().setWireBaud(DefaultWireBaud);
        QTest::mouseClick(child<QPushButton>(w, "writeButton"), Qt::LeftButton);
        QTRY_VERIFY(!w->runningTransfer() || w->runningTransfer()->done() >= 3);
        QVERIFY(w->runningTransfer());
        QTest::mouseClick(child<QPushButton>(w, "transferCancel"), Qt::LeftButton);
        QVERIFY(m_bench->settle());
    } else {
        QVERIFY(m_bench->click(w, "writeButton"));
    }

    const QList<HistoryRecord> records = historyOf(16);
    QCOMPARE(records.size(), 1);
    const HistoryRecord& r = records.first();
    QCOMPARE(int(r.status), status);
    // The message is the one the technician saw; a write that went through has none.
    QCOMPARE(m_bench->dialogs().texts().size(), fault.isEmpty() ? 0 : 1);
    QCOMPARE(r.message, m_bench->dialogs().texts().value(0));
    QCOMPARE(r.kind, WriteKind::Full);
    QCOMPARE(r.address, 16);
    QCOMPARE(r.serialNumber, QByteArray("S0160"));
    QCOMPARE(r.family, QStringLiteral("ValveHeater"));
    QCOMPARE(r.port, QStringLiteral("SIMULATOR"));
    QVERIFY(r.imagePath().endsWith(QLatin1String(".vfg")));
    QCOMPARE(fileBytes(r.imagePath()), written);
    // The recorded set loads as any parameter file of the family.
    QByteArray loaded;
    QVERIFY(w->family().loadFile(r.imagePath(), loaded).ok());
    QCOMPARE(loaded, written);
    // The trace of that transfer, every exchange after its time; a written set ends with
    // the closing command.
    const QList<QByteArray> trace = fileBytes(r.tracePath()).split('\n');
    QVERIFY(trace.size() > 1);
    static const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    QVERIFY(timed.match(QString::fromLatin1(trace.first())).hasMatch());
    QCOMPARE(fileBytes(r.tracePath()).contains("RL016"), fault.isEmpty() || fault == "deaf");
}

void TestCompareAndHistory::historyWindowLoadsAndSaves() {
    auto* w = static_cast<ValveEditor*>(m_bench->open(16));
    QVERIFY(w);
    QVERIFY(typeIntoFirst(w, FastHiEdits, "79"));
    const QByteArray written = w->parameterImage();
    QVERIFY(m_bench->click(w, "writeButton"));
    QVERIFY(m_bench->click(w, "defaultsButton"));
    QVERIFY(w->parameterImage() != written);
    // Beside it, what power cuts left of other writes: metadata cut short, and a record
    // without its set. The window lists neither.
    const QList<HistoryRecord> whole = historyOf(16);
    QCOMPARE(whole.size(), 1);
    const QString stem = whole.first().metadataPath.chopped(5);
    QVERIFY(writeFileAtomically(stem + "-7.json", fileBytes(whole.first().metadataPath).left(40)));
    QVERIFY(QFile::copy(whole.first().metadataPath, stem + "-8.json"));
    QVERIFY(QFile::copy(whole.first().tracePath(), stem + "-8.trace"));

    HistoryWindow* h = openHistory(w);
    QVERIFY(h);
    QCOMPARE(h->records().size(), 1);
    QCOMPARE(child<QTableWidget>(h, "historyGrid")->rowCount(), 1);
    QCOMPARE(child<QTableWidget>(h, "historyGrid")->item(0, 2)->text(), QStringLiteral("success"));
    const QString copy = QDir(m_bench->dir()).filePath("copy.vfg");
    m_bench->dialogs().saveAnswers.enqueue(copy);
    QTest::mouseClick(child<QPushButton>(h, "saveRecordButton"), Qt::LeftButton);
    QCOMPARE(fileBytes(copy), written);
    QTest::mouseClick(child<QPushButton>(h, "loadRecordButton"), Qt::LeftButton);
    QCOMPARE(w->parameterImage(), written);
    QVERIFY(!w->model().holdsDefaults);

    // A record whose set has gone says so as a parameter file's load does, and changes nothing.
    QVERIFY(m_bench->click(w, "defaultsButton"));
    const QByteArray defaults = w->parameterImage();
    const QString image = h->records().first().imagePath();
    QVERIFY(QFile::remove(image));
    m_bench->dialogs().messages.clear();
    QTest::mouseClick(child<QPushButton>(h, "loadRecordButton"), Qt::LeftButton);
    QCOMPARE(m_bench->dialogs().texts(),
             QStringList{"Failed to read file " + QDir::toNativeSeparators(image) +
                         "\nthe file does not exist"});
    QCOMPARE(w->parameterImage(), defaults);
    h->close();
}

// A serial number typed into the window is the board's only once "write SN+Rev" has sent it:
// a write before that is recorded under the number the board told, so that the board's own
// history lists it.
void TestCompareAndHistory::recordNamesTheBoardByItsOwnSerialNumber_data() {
    QTest::addColumn<int>("address");
    for (int address : {97, 16, 2, 48, 253})
        QTest::addRow("%03d", address) << address;
}
void TestCompareAndHistory::recordNamesTheBoardByItsOwnSerialNumber() {
    QFETCH(int, address);
    EditorWindow* w = m_bench->open(address);
    QVERIFY(w);
    const QByteArray own = "S" + QByteArray::number(address).rightJustified(3, '0') + "0";
    QVERIFY(EditorBench::type(w, "serialNumberEdit", QStringLiteral("N7777")));
    const auto newest = [&] { return historyOf(address).value(0); };

    QVERIFY(m_bench->click(w, "writeButton"));
    QCOMPARE(newest().kind, WriteKind::Full);
    QCOMPARE(newest().status, Status::Ok);
    QCOMPARE(newest().serialNumber, own);
    QCOMPARE(historyOf(address, own).size(), 1);

    QVERIFY(m_bench->click(w, "serialWriteButton"));
    QCOMPARE(newest().kind, WriteKind::SerialNumber);
    QCOMPARE(newest().serialNumber, QByteArray("N7777"));
    QVERIFY(m_bench->click(w, "writeButton"));
    QCOMPARE(newest().kind, WriteKind::Full);
    QCOMPARE(newest().serialNumber, QByteArray("N7777"));
    QCOMPARE(historyOf(address, "N7777").size(), 2);
}

void TestCompareAndHistory::unwritableHistoryIsToldOnce() {
    // The history's folder cannot be made (a file stands in its place): the writes go
    // through, and the technician hears of the history once.
    const QString blocked = QDir(m_bench->dir()).filePath("blocked");
    QVERIFY(writeFileAtomically(blocked, "x"));
    setHistoryRoot(blocked + QStringLiteral("/history"));
    auto* w = m_bench->open(16);
    QVERIFY(w);
    m_bench->dialogs().messages.clear();
    QVERIFY(m_bench->click(w, "writeButton"));
    QVERIFY(m_bench->click(w, "writeButton"));
    const QStringList texts = m_bench->dialogs().texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QLatin1String("The service history cannot be written")),
             qPrintable(texts.first()));
}

void TestCompareAndHistory::traceSavedAsFile() {
    EditorWindow* w = m_bench->open(97);
    QVERIFY(w);
    auto* trace = w->findChild<TraceView*>();
    QVERIFY(trace);
    const QString path = QDir(m_bench->dir()).filePath("trace.txt");
    m_bench->dialogs().saveAnswers.enqueue(path);
    trace->saveTraceAs();
    const QStringList saved = QString::fromLatin1(fileBytes(path)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(saved.size(), trace->lines().size());
    for (int i = 0; i < saved.size(); ++i) {
        QCOMPARE(saved.at(i).mid(13), trace->lines().at(i));
        QVERIFY(QTime::fromString(saved.at(i).left(12), QStringLiteral("HH:mm:ss.zzz")).isValid());
    }
}

QTEST_MAIN(TestCompareAndHistory)
#include "tst_compareandhistory.moc"
