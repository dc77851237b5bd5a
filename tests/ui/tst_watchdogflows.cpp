// The watchdog editor in the program's flow: a failing serial-number read and the revision it
// leaves, when the defaults come and which address the window keeps, and a technician's whole
// session from the port chooser to the serial number.

#include "infowindow.h"
#include "link/boardmemory.h"
#include "portchooser.h"
#include "watchdog/conversions.h"
#include "watchdogfixture.h"
#include "widgets/traceview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace stelvar;
using namespace stelvar::watchdog;
using test::bytes;
using test::EditorBench;

namespace {

// The board memory of a watchdog board that holds the built-in set.
void configureBoard(int address) {
    SimBus& bus = simulatorBus();
    bus.writeMemory(address, memory::ReloadAndLongLow, bytes({220, 5, 128, 112}));
    bus.writeMemory(address, memory::ShortAndLongHigh, bytes({90, 0, 0, 0}));
    bus.writeMemory(address, memory::TemperatureDigits, bytes({222, 6, 89, 4}));
    bus.writeMemory(address, memory::AveragesOneToFour, bytes({10, 10, 10, 1}));
    bus.writeMemory(address, memory::AveragesFiveToEight, bytes({10, 10, 1, 1}));
    bus.writeMemory(address, memory::AverageNine, bytes({10, 0, 0, 0}));
}

} // namespace

class TestWatchdogFlows : public test::WatchdogFixture {
    Q_OBJECT

private slots:
    void init() { startBench(); }
    void cleanup() { stopBench(); }

    void failedSerialReadMeansRevisionB();
    void defaultsOnlyWhenTheChooserOpensTheEditor();
    void endToEndThroughTheShell();
};

void TestWatchdogFlows::failedSerialReadMeansRevisionB() {
    simulatorBus().removeBoard(253);
    WatchdogEditor* w = open();
    QVERIFY(w);
    QCOMPARE(messages(), QStringList{"Reading serial number failed"});
    QCOMPARE(text("serialNumberEdit"), QStringLiteral("-----"));
    QCOMPARE(w->model().revision, 'B');
    QCOMPARE(child<QComboBox>("revisionList")->currentText(), QStringLiteral("B"));

    // The board answers at the next activation with a letter of its own; one the list does
    // not hold is added to it and shown.
    simulatorBus().addBoard(253, "12345", 'Q');
    QVERIFY(EditorBench::activate(m_bench->app().infoWindow()));
    QVERIFY(EditorBench::activate(w));
    QVERIFY(m_bench->settle());
    QCOMPARE(text("serialNumberEdit"), QStringLiteral("12345"));
    QCOMPARE(w->model().revision, 'Q');
    QCOMPARE(child<QComboBox>("revisionList")->currentText(), QStringLiteral("Q"));
}

void TestWatchdogFlows::defaultsOnlyWhenTheChooserOpensTheEditor() {
    WatchdogEditor* w = open();
    QVERIFY(w);
    // A file whose serial number is empty, as a set never filled has it.
    ParameterSet fromFile = defaultParameterSet();
    fromFile.SN.clear();
    fromFile.Reload = 4321;
    m_bench->dialogs().openAnswers.enqueue(writeParameterFile("nosn.wfg", fromFile));
    QVERIFY(click("loadButton"));
    QVERIFY(type("averageEdit6", "3"));
    QCOMPARE(w->model().set.Reload, 4321);

    // Coming back from another window keeps all of it.
    QVERIFY(EditorBench::activate(m_bench->app().infoWindow()));
    QVERIFY(EditorBench::activate(w));
    QVERIFY(m_bench->settle());
    QCOMPARE(w->model().set.Reload, 4321);
    QCOMPARE(text("reloadEdit"), QStringLiteral("4321"));
    QCOMPARE(text("averageEdit6"), QStringLiteral("3"));
    QVERIFY(!child("defaultsMarker")->isVisible());

    // A board without an editor chosen meanwhile changes neither the set nor the address.
    choose(64);
    QVERIFY(EditorBench::activate(w));
    QVERIFY(m_bench->settle());
    QCOMPARE(w->windowTitle(), QStringLiteral("Watchdog Interface Adress: 253"));
    QCOMPARE(w->model().set.Reload, 4321);

    // The chooser's hand-over starts afresh, for its board.
    choose(252);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(m_bench->settle());
    QCOMPARE(w->windowTitle(), QStringLiteral("Watchdog Interface Adress: 252"));
    QCOMPARE(w->model().set, defaultParameterSet());
    QCOMPARE(text("reloadEdit"), QStringLiteral("1500"));
    QVERIFY(child("defaultsMarker")->isVisible());
    QCOMPARE(text("serialNumberEdit"), QStringLiteral("S2520"));
    QVERIFY(messages().isEmpty());
}

void TestWatchdogFlows::endToEndThroughTheShell() {
    QDir::setCurrent(m_bench->dir());
    StelvarApp& app = m_bench->app();
    app.settings.portName = Settings::NoPort;
    configureBoard(253);
    app.mainWindow()->show();
    app.mainWindow()->activateWindow();

    // Without a settings file the main window asks for the port: "SIMULATOR".
    PortChooser* portChooser = app.portChooser();
    QTRY_VERIFY(portChooser->isVisible());
    QVERIFY(EditorBench::activate(portChooser));
    portChooser->list()->setCurrentIndex(portChooser->list()->findText(SimulatorPortName));
    portChooser->okButton()->click();
    QCOMPARE(app.settings.portName, QByteArray(SimulatorPortName));

    // "253 Watchdog Board" in the board chooser.
    choose(253);
    WatchdogEditor* w = editor();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(m_bench->settle());
    QCOMPARE(w->windowTitle(), QStringLiteral("Watchdog Interface Adress: 253"));
    QCOMPARE(text("serialNumberEdit"), QStringLiteral("S2530"));

    // Read: the board holds the built-in set; its temperature comes back on the window's grid.
    QVERIFY(type("reloadEdit", "1"));
    QVERIFY(click("readButton"));
    QVERIFY(messages().isEmpty());
    QCOMPARE(w->model().set.Reload, 1500);
    QCOMPARE(w->model().set.TempTooLow, 10.0);
    QCOMPARE(text("reloadEdit"), QStringLiteral("1500"));
    QCOMPARE(text("averageEdit4"), QStringLiteral("1"));

    // Edit times, averages and the temperature; trigger; write.
    QVERIFY(type("reloadEdit", "1200"));
    QVERIFY(type("reloadLongEdit", "94336", "leave"));
    QVERIFY(type("reloadShortEdit", "60"));
    QVERIFY(type("averageEdit2", "5"));
    QVERIFY(type("tempEdit", "5.5", "leave"));
    QVERIFY(click("triggerNormalButton"));
    QCOMPARE(commands().last(), QByteArray("WT253 N\r"));
    simulatorBus().clearCommandLog();
    QVERIFY(click("writeButton"));
    QVERIFY(messages().isEmpty());
    const QList<QByteArray> written = commands();
    QCOMPARE(written.size(), WriteCommandCount);
    QCOMPARE(written.last(), QByteArray("RL253\r"));
    const QByteArray board = simulatorBus().memory(253);
    QCOMPARE(board.mid(8, 8), bytes({176, 4, 128, 112, 60, 0, 1, 0}));
    QCOMPARE(board.mid(16, 4), bytes({thermistorDigits(5.5) % 256, thermistorDigits(5.5) / 256,
                                      chipDigits(5.5) % 256, chipDigits(5.5) / 256}));
    QCOMPARE(board.mid(48, 12), bytes({10, 5, 10, 1, 10, 10, 1, 1, 10, 0, 0, 0}));
    // The trace keeps the newest five lines, the closing command last.
    const QStringList trace = child<TraceView>("trace")->lines();
    QCOMPARE(trace.size(), 5);
    QVERIFY(trace.last().contains(QLatin1String("RL253")));

    // Save, change, load.
    const QString file = QDir(m_bench->dir()).filePath("board253.wfg");
    m_bench->dialogs().saveAnswers.enqueue(file);
    QVERIFY(click("saveButton"));
    QCOMPARE(QFileInfo(file).size(), qint64(ParameterSet::Size));
    const ParameterSet saved = w->model().set;
    QVERIFY(click("defaultsButton"));
    QCOMPARE(text("reloadEdit"), QStringLiteral("1500"));
    m_bench->dialogs().openAnswers.enqueue(file);
    QVERIFY(click("loadButton"));
    QCOMPARE(w->model().set, saved);
    QCOMPARE(text("reloadLongEdit"), QStringLiteral("94336"));
    QCOMPARE(text("tempEdit"), QStringLiteral("5.5"));

    // Download to file: the six writes as lines, the closing command to the board.
    simulatorBus().clearCommandLog();
    QVERIFY(click("exportButton"));
    QVERIFY(messages().isEmpty());
    QFile script(QDir(m_bench->dir()).filePath("Board_253.conf"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QByteArray lines;
    for (const QByteArray& c : written.mid(0, written.size() - 1))
        lines += c + "\r\n";
    QCOMPARE(script.readAll(), lines);
    QCOMPARE(commands(), QList<QByteArray>{"RL253\r"});

    // Serial number and revision.
    QVERIFY(type("serialNumberEdit", "4711"));
    auto* list = child<QComboBox>("revisionList");
    list->setCurrentIndex(list->findText("D"));
    emit list->activated(list->currentIndex());
    QVERIFY(click("serialWriteButton"));
    QVERIFY(messages().isEmpty());
    QCOMPARE(simulatorBus().memory(253).left(6), QByteArray("04711D"));

    // Read back: what was written.
    QVERIFY(click("defaultsButton"));
    QVERIFY(click("readButton"));
    QVERIFY(messages().isEmpty());
    QCOMPARE(w->model().set.Reload, 1200);
    QCOMPARE(w->model().set.ReloadLong, 94336);
    QCOMPARE(w->model().set.ReloadShort, 60);
    QCOMPARE(w->model().set.AnalogSet[1].Average, 5);
    QCOMPARE(text("tempEdit"), QStringLiteral("5.5"));
}

QTEST_MAIN(TestWatchdogFlows)
#include "tst_watchdogflows.moc"
