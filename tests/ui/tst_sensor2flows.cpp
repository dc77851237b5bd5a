// The SensorInterface2-family editor in the program's flow: activation and the return to
// it, the board chooser's hand-over (also while the editor reads its board), and a technician's
// whole session from the port chooser to the exported script.

#include "infowindow.h"
#include "link/linkthread.h"
#include "portchooser.h"
#include "sensor2/rules.h"
#include "sensor2/transfer.h"
#include "sensor2fixture.h"
#include "widgets/traceview.h"
#include "widgets/widgetdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace stelvar;
using namespace stelvar::sensor2;

namespace {

// Calls back for each event of one type that reaches an object.
class EventWatch final : public QObject {
public:
    EventWatch(QObject* target, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

} // namespace

class TestSensor2Flows : public test::Sensor2Fixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void failingSerialReadIsReportedOncePerActivation_data();
    void failingSerialReadIsReportedOncePerActivation();
    void editsSurviveWindowSwitch();
    void chooserStartsAfreshForItsBoard();
    void handOverDuringActivationRunsAfterIt();
    void fillingTakesNoInput();
    void returnKeepsTheAddress();
    void endToEndThroughTheShell();
    void overviewFollowsTheDataSets();
};

void TestSensor2Flows::failingSerialReadIsReportedOncePerActivation_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<bool>("boardThere");
    QTest::addColumn<QStringList>("boxes"); // per activation
    QTest::newRow("no board at the address")
        << QByteArray(SimulatorPortName) << false << QStringList{"Reading serial number failed"};
    // One fault, one box: no serial-number read goes after it.
    QTest::newRow("no port chosen")
        << QByteArray("none") << true << QStringList{"You need to choose a COM post first"};
    QTest::newRow("typed port that is not there")
        << QByteArray("/dev/ttyNOPE42") << true
        << QStringList{"COMPort choosen/dev/ttyNOPE42 No such file or directory"};
}

void TestSensor2Flows::failingSerialReadIsReportedOncePerActivation() {
    QFETCH(QByteArray, port);
    QFETCH(bool, boardThere);
    QFETCH(QStringList, boxes);

    // Real message boxes, answered as the user does; the window manager then gives the
    // focus back to the window the box came from.
    WidgetDialogs widgetDialogs;
    setDialogs(&widgetDialogs);
    const auto uninstall = qScopeGuard([this] { setDialogs(&dialogs()); });
    QStringList shown;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown << box->text();
        QPointer<QWidget> back = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        box->button(QMessageBox::Ok)->click();
        if (back)
            QTimer::singleShot(0, back, [back] { back->activateWindow(); });
    });
    answerer.start(10);

    if (!boardThere)
        simulatorBus().removeBoard(97);
    app().settings.portName = port;
    m_address = 97;
    app().settings.boardLine = catalogLines().at(97);
    app().openEditor(boardForAddress(97));
    Sensor2Editor* w = editor();
    QTRY_COMPARE(shown, boxes);
    QTRY_VERIFY(w->isActiveWindow());
    QTest::qWait(400);
    QVERIFY(settle());
    QCOMPARE(shown, boxes);
    QCOMPARE(w->model().serialNumber, QByteArray("-----"));

    // Coming back from another window is a real activation: it reads (and reports) again.
    QVERIFY(activate(app().infoWindow()));
    QVERIFY(activate(w));
    QTRY_COMPARE(shown, boxes + boxes);
    QTest::qWait(400);
    QVERIFY(settle());
    QCOMPARE(shown, boxes + boxes);
}

void TestSensor2Flows::editsSurviveWindowSwitch() {
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    QVERIFY(app().linkThread().link().isOpen());
    child<Selector>("boardIndexSelector")->setValue(2);
    selectHeater(1);
    QVERIFY(type("stepFastEdit", "77"));
    // Typed but not confirmed: leaving the window takes it.
    edit("stepMidEdit")->setFocus();
    edit("stepMidEdit")->selectAll();
    QTest::keyClicks(edit("stepMidEdit"), "66");
    const QString snBefore = edit("serialNumberEdit")->text();
    simulatorBus().clearCommandLog();

    QVERIFY(activate(app().mainWindow()));
    QVERIFY(settle()); // the window was left: its port closes on the link thread
    QVERIFY(!app().linkThread().link().isOpen());
    QVERIFY(!w->exchange().portOpen);
    QVERIFY(activate(w));
    QVERIFY(settle());

    QVERIFY(app().linkThread().link().isOpen());
    QVERIFY(w->exchange().portOpen);
    QCOMPARE(w->model().boardIndex, 2);
    QCOMPARE(w->model().heater, 1);
    QCOMPARE(w->model().dataSets[2].HeatSet[1].StepFast, 77);
    QCOMPARE(w->model().dataSets[2].HeatSet[1].StepMid, 66);
    QCOMPARE(edit("stepFastEdit")->text(), QStringLiteral("77"));
    QCOMPARE(edit("stepMidEdit")->text(), QStringLiteral("66"));
    QCOMPARE(edit("boardIndexEdit")->text(), QStringLiteral("2"));
    // The serial number was read again; the trace starts afresh with it.
    QCOMPARE(commands(), QList<QByteArray>({"CR097 F 00000 4\r", "CR097 F 00004 4\r"}));
    QCOMPARE(edit("serialNumberEdit")->text(), snBefore);
    auto* trace = child<TraceView>("trace");
    QCOMPARE(trace->lines().size(), 2);
    QCOMPARE(trace->toPlainText(), trace->lines().join(QLatin1Char('\n')));
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensor2Flows::chooserStartsAfreshForItsBoard() {
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    QVERIFY(type("deltaMidEdit", "77"));
    QCOMPARE(w->model().dataSets[1].HeatSet[0].DeltaMid, 77);

    // The user picks another board in the chooser; its OK opens the editor for it.
    choose(33);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(settle());

    QCOMPARE(w->handedOver().boardType, boardtype::ValveHeater3);
    QCOMPARE(w->model().boardType, boardtype::ValveHeater3);
    QCOMPARE(w->model().boardIndex, 1);
    Sensor2Model defaults;
    defaults.boardType = boardtype::ValveHeater3;
    defaults.setDefaults();
    for (int i = 0; i < DataSetCount; ++i)
        QCOMPARE(w->model().dataSets[size_t(i)].HeatSet, defaults.dataSets[size_t(i)].HeatSet);
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater3 1 Interface Adress: 033"));
    QCOMPARE(w->width(), 873);
    QCOMPARE(w->model().serialNumber, QByteArray("S0330"));
    QVERIFY(!w->model().holdsDefaults); // the output check boxes were taken
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensor2Flows::handOverDuringActivationRunsAfterIt() {
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    // The user picks a ValveHeater3 board in the chooser, goes back to the editor, and
    // presses the chooser's OK while the editor still reads the serial number.
    BoardChooser* chooser = pickInChooser(33);
    QVERIFY(settle()); // the editor left: its port closed
    BoardFaults slow;
    slow.splitChunk = 2;
    slow.splitDelayMs = 3;
    simulatorBus().setFaults(97, slow);
    // No button that starts an exchange comes back before the new board is there.
    auto* button = child<QPushButton>("writeButton");
    bool backTooEarly = false;
    EventWatch watch(button, QEvent::EnabledChange, [&] {
        if (button->isEnabled() && w->model().boardType != boardtype::ValveHeater3)
            backTooEarly = true;
    });
    QVERIFY(activate(w));
    QVERIFY(app().linkThread().busy());
    m_address = 33;
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    QTRY_COMPARE(w->model().boardType, boardtype::ValveHeater3);
    QVERIFY(settle());

    QVERIFY(!backTooEarly);
    QVERIFY(button->isEnabled());
    QVERIFY(!w->freshActivationPending());
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater3 1 Interface Adress: 033"));
    QCOMPARE(w->model().serialNumber, QByteArray("S0330"));
    QCOMPARE(commands(), QList<QByteArray>({"CR033 F 00000 4\r", "CR033 F 00004 4\r"}));
    QVERIFY(dialogs().texts().isEmpty());
    // From now on a window switch keeps what the user does with the new board.
    QVERIFY(type("deltaMidEdit", "55"));
    QVERIFY(activate(app().infoWindow()));
    QVERIFY(activate(w));
    QVERIFY(settle());
    QCOMPARE(w->model().boardType, boardtype::ValveHeater3);
    QCOMPARE(w->model().dataSets[1].HeatSet[0].DeltaMid, 55);
}

void TestSensor2Flows::fillingTakesNoInput() {
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    BoardChooser* chooser = pickInChooser(84);
    QVERIFY(activate(w));
    QVERIFY(settle());
    // The user works in a heater edit of the ValveHeater2 board ...
    QVERIFY(type("deltaMidEdit", "77"));
    QCOMPARE(w->model().dataSets[1].HeatSet[0].DeltaMid, 77);
    QCOMPARE(QApplication::focusWidget(), edit("deltaMidEdit"));
    // ... when the chooser's OK hands over a SensorInterface2 board. Its window has no
    // "Heaters" tab: hiding it takes the focus from the edit, which still shows the old
    // board's loop, and that is no input for the new board's defaults.
    m_address = 84;
    QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    QTRY_COMPARE(w->model().boardType, boardtype::SensorInterface2);
    QVERIFY(settle());

    auto* tabs = child<QTabWidget>("tabs");
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(child("heatersTab"))));
    Sensor2Model defaults;
    defaults.boardType = boardtype::SensorInterface2;
    defaults.setDefaults();
    for (int i = 0; i < DataSetCount; ++i)
        QCOMPARE(w->model().dataSets[size_t(i)].HeatSet, defaults.dataSets[size_t(i)].HeatSet);
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensor2Flows::returnKeepsTheAddress() {
    Sensor2Editor* w = open(97);
    QVERIFY(w);
    // A board the program has no editor for: the chooser's OK opens nothing.
    choose(64);
    QCOMPARE(app().settings.boardLine, catalogLines().at(64));
    m_address = 97;
    simulatorBus().clearCommandLog();
    QVERIFY(activate(w));
    QVERIFY(settle());
    // The data sets are still the ValveHeater2 board's, and so is the address.
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater2 1 Interface Adress: 097"));
    QCOMPARE(commands(), QList<QByteArray>({"CR097 F 00000 4\r", "CR097 F 00004 4\r"}));
    QTest::mouseClick(child("testWriteButton"), Qt::LeftButton);
    QVERIFY(settle());
    QCOMPARE(commands().last(), QByteArray("RL097\r"));
    QVERIFY(simulatorBus().commandsTo(64).isEmpty());
    QVERIFY(dialogs().texts().isEmpty());
}

void TestSensor2Flows::endToEndThroughTheShell() {
    QDir::setCurrent(m_bench->dir());
    app().settings.portName = Settings::NoPort;
    MainWindow* main = app().mainWindow();
    main->show();
    main->activateWindow();

    // Without a settings file the main window asks for the port: "SIMULATOR".
    PortChooser* portChooser = app().portChooser();
    QTRY_VERIFY(portChooser->isVisible());
    QVERIFY(activate(portChooser));
    portChooser->list()->setCurrentIndex(portChooser->list()->findText(SimulatorPortName));
    portChooser->okButton()->click();
    QCOMPARE(app().settings.portName, QByteArray(SimulatorPortName));

    // The board chooser: "097 ValveHeater2 Board 1 (NOx)".
    QVERIFY(activate(main));
    StelvarApp::showWindow(app().boardChooser());
    BoardChooser* chooser = app().boardChooser();
    QTRY_VERIFY(chooser->isActiveWindow());
    const int entry = chooser->list()->findText("097 ValveHeater2 Board 1 (NOx)");
    QVERIFY(entry > 0);
    chooser->list()->setCurrentIndex(entry);
    emit chooser->list()->activated(entry);
    m_address = 97;
    chooser->okButton()->click();

    Sensor2Editor* w = editor();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(settle());
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater2 1 Interface Adress: 097"));
    QCOMPARE(edit("serialNumberEdit")->text(), QStringLiteral("S0970"));
    QCOMPARE(app().mainWindow()->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));

    // Write all: the board's memory holds the data sets.
    QVERIFY(m_bench->click(w, "writeButton"));
    QVERIFY(dialogs().texts().isEmpty());
    const QByteArray memory = simulatorBus().memory(97);
    QCOMPARE(memory.mid(AnalogBlockBase, 4), QByteArray("\1\1\1\1"));
    QCOMPARE(memory.mid(AnalogBlockBase + 32, 4), QByteArray("\x80\x80\x80\x80"));
    QCOMPARE(memory.mid(HeaterBlockBase, 4), QByteArray("\x7f\x9d\x7f\x8e"));
    QCOMPARE(commands().last(), QByteArray("RL097\r"));

    // Read all brings back what the user changed since.
    const Sensor2Model written = w->model();
    QVERIFY(type("deltaMidEdit", "9"));
    QCOMPARE(w->model().dataSets[1].HeatSet[0].DeltaMid, 9);
    child<QTableWidget>("analogGrid")->item(0, 3)->setText("9");
    QCOMPARE(w->model().dataSets[1].AnalogSet[0].SF, 9);
    QVERIFY(m_bench->click(w, "readButton"));
    QVERIFY(dialogs().texts().isEmpty());
    for (int i = 0; i < DataSetCount; ++i) {
        QCOMPARE(w->model().dataSets[size_t(i)].AnalogSet, written.dataSets[size_t(i)].AnalogSet);
        for (int h = 0; h < 4; ++h) {
            const HeaterLoop& got = w->model().dataSets[size_t(i)].HeatSet[size_t(h)];
            const HeaterLoop& want = written.dataSets[size_t(i)].HeatSet[size_t(h)];
            QCOMPARE(got.StepFast, want.StepFast);
            QCOMPARE(got.DeltaMid, want.DeltaMid);
            QCOMPARE(got.DeltaSlow, want.DeltaSlow);
            QCOMPARE(got.KP, want.KP);
            QCOMPARE(got.Sensor, want.Sensor);
        }
    }
    QCOMPARE(edit("deltaMidEdit")->text(),
             QString::number(written.dataSets[1].HeatSet[0].DeltaMid));

    // Save and load.
    const QString file = QDir(m_bench->dir()).filePath("board97.ssg");
    dialogs().saveAnswers.enqueue(file);
    child<QPushButton>("saveButton")->click();
    QCOMPARE(QFileInfo(file).size(), DataSetFileSize);
    const Sensor2Model saved = w->model();
    child<QPushButton>("defaultsButton")->click();
    QVERIFY(type("deltaMidEdit", "4"));
    dialogs().openAnswers.enqueue(file);
    child<QPushButton>("loadButton")->click();
    QCOMPARE(w->model().dataSets, saved.dataSets);
    QCOMPARE(edit("deltaMidEdit")->text(), QString::number(saved.dataSets[1].HeatSet[0].DeltaMid));

    // Download to file: the commands into Board_097.conf, the closing one to the board.
    simulatorBus().clearCommandLog();
    QVERIFY(m_bench->click(w, "exportButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QFile script(QDir(m_bench->dir()).filePath("Board_097.conf"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = script.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("CW097 F 02560 4 001 001 001 001\r\r"));
    QCOMPARE(commands(), QList<QByteArray>{"RL097\r"});
}

void TestSensor2Flows::overviewFollowsTheDataSets() {
    // The heater overview shows the data sets right after whatever replaced them, not after
    // the next edit.
    Sensor2Editor* w = open();
    QVERIFY(w);
    const auto* overview = child<QTableWidget>("heaterOverview");
    const auto shows = [&](const Sensor2Model& m) {
        for (int i = 0; i < DataSetCount; ++i)
            for (int h = 0; h < DataSet::HeaterCount; ++h) {
                const QStringList want = overviewRow(i, h, m.loop(i, h));
                for (int c = 0; c < want.size(); ++c) {
                    const QTableWidgetItem* cell = overview->item(DataSet::HeaterCount * i + h, c);
                    if (!cell || cell->text() != want[c]) {
                        qWarning("set %d loop %d column %d: %s, not %s", i, h, c,
                                 cell ? qPrintable(cell->text()) : "nothing", qPrintable(want[c]));
                        return false;
                    }
                }
            }
        return true;
    };
    const Sensor2Model defaults = w->model();
    QVERIFY(shows(defaults));

    // A file whose loops differ from the defaults in every set.
    Sensor2Model changed = defaults;
    for (int i = 0; i < DataSetCount; ++i)
        for (int h = 0; h < DataSet::HeaterCount; ++h) {
            changed.loop(i, h).SetTemp += 5;
            changed.loop(i, h).StepFast += 1;
        }
    const QString file = QDir(m_bench->dir()).filePath("changed.ssg");
    QVERIFY(saveDataSets(changed, file).ok());
    dialogs().openAnswers.enqueue(file);
    child<QPushButton>("loadButton")->click();
    QCOMPARE(w->model().dataSets, changed.dataSets);
    QVERIFY(shows(changed));

    QVERIFY(m_bench->click(w, "writeButton"));
    child<QPushButton>("defaultsButton")->click();
    QCOMPARE(w->model().dataSets, defaults.dataSets);
    QVERIFY(shows(defaults));

    QVERIFY(m_bench->click(w, "readButton"));
    QVERIFY(dialogs().texts().isEmpty());
    QCOMPARE(w->model().dataSets[1].HeatSet[0].StepFast, changed.dataSets[1].HeatSet[0].StepFast);
    QVERIFY(shows(w->model()));

    // A set from the history or taken over in Compare.
    QByteArray image;
    for (const DataSet& d : changed.dataSets)
        image += d.toImage();
    w->replaceParameters(image);
    QCOMPARE(w->model().dataSets, changed.dataSets);
    QVERIFY(shows(changed));
}

QTEST_MAIN(TestSensor2Flows)
#include "tst_sensor2flows.moc"
