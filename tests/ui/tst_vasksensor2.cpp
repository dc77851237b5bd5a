// The SensorInterface2-family editor on real widgets, opened by the shell's board chooser,
// talking to the simulated board bus through the port "SIMULATOR", with the settings file and
// the data set files in a temporary directory.

#include "bytes.h"
#include "choosecom.h"
#include "editorcommon.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "quietoffscreen.h"
#include "scripteddialogs.h"
#include "sensor2/model.h"
#include "sensor2/transfer.h"
#include "shell/catalog.h"
#include "shell/conf.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "vaskmodul.h"
#include "vasksensor2.h"
#include "widgetdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

using namespace stelvar;
using namespace stelvar::sensor2;
using stelvar::test::ScriptedDialogs;

namespace {

// A value of a heater loop by its field name.
double heatField(const THeatSet& hs, const QString& name) {
    // Maps each field name to a pointer to that member of THeatSet. There are two tables because
    // the heater fields are either float or qint32. Both tables are static, so they are built once
    // and shared by all data rows of heaterEditsAreTakenWhenLeft.
    static const std::map<QString, float THeatSet::*> floats{
        {"SetTemp", &THeatSet::SetTemp},
        {"FastControlBorderHi", &THeatSet::FastControlBorderHi},
        {"MidControlBorderLo", &THeatSet::MidControlBorderLo},
        {"KPKeil", &THeatSet::KPKeil},
        {"KIKeil", &THeatSet::KIKeil},
        {"KDKeil", &THeatSet::KDKeil}};
    static const std::map<QString, qint32 THeatSet::*> ints{{"StepFast", &THeatSet::StepFast},
                                                            {"Step", &THeatSet::Step},
                                                            {"DeltaMid", &THeatSet::DeltaMid},
                                                            {"DeltaInt", &THeatSet::DeltaInt}};
    // The float table is searched first. The two tables share no name, so the order of lookup
    // cannot change the result. A float is widened to double, which is why the expected values are
    // written as double(1.234f) and double(65.535f): the comparison is then exact.
    if (const auto f = floats.find(name); f != floats.end())
        return double(hs.*(f->second));
    if (const auto i = ints.find(name); i != ints.end())
        return hs.*(i->second);
    // qFatal aborts the whole run. A misspelled field name in a data row therefore stops the test
    // at once instead of comparing against an unrelated value.
    qFatal("unknown field %s", qPrintable(name));
}

// Gives the catalog line for an address as text, converted from the bytes ModulName() holds. It is
// used to find the matching entry in the board chooser's list.
QString line(int address) {
    return fromBytes(ModulName().at(address));
}

// Calls back for each event of one type that reaches an object.
class EventWatch final : public QObject {
public:
    // The watch installs itself as an event filter on the target when it is built. Qt removes a
    // filter object from its target when the filter is destroyed, so a stack-scoped watch stops
    // calling back once the test function returns.
    EventWatch(QObject* target, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            m_seen();
        // Returning false lets every event go on to the target unchanged. The watch only observes
        // and never swallows an event.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// A board that answers slowly: every answer comes in pieces of two characters, 3 ms apart.
BoardFaults slowBoard() {
    // Only the splitting is set; every other fault keeps the BoardFaults default. Tests use this
    // board to stretch an exchange over many event-loop turns, which gives scripted clicks and
    // hand-overs time to land in the middle of it.
    BoardFaults slow;
    slow.splitChunk = 2;
    slow.splitDelayMs = 3;
    return slow;
}

} // namespace

// Qt Test runs each private slot with init() before it and cleanup() after it. A slot with a _data
// companion runs once per data row. Each run therefore gets a fresh temporary settings directory,
// a fresh simulated bus and a fresh StelvarApp.
class TestVaskSensor2 : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. It records the starting working directory so that cleanup() can
    // restore it after tests that move into the temporary directory.
    void initTestCase();
    void init();
    void cleanup();

    void layoutByBoardType_data();
    void layoutByBoardType();
    void heaterEditsAreTakenWhenLeft_data();
    void heaterEditsAreTakenWhenLeft();
    void enablingFollowsPidAndDelta_data();
    void enablingFollowsPidAndDelta();
    void serialNumberIsPadded_data();
    void serialNumberIsPadded();
    void analogCells_data();
    void analogCells();
    void cycleTime_data();
    void cycleTime();
    void uvGroupOnBoardIndexThreeOnly_data();
    void uvGroupOnBoardIndexThreeOnly();
    void revisionChoiceAppendsToCaption();
    void outputBitsMakeCommands();
    void germanLocaleShowsAndParsesComma();
    void selectorsFollowTheHandedOverBoard_data();
    void selectorsFollowTheHandedOverBoard();
    void strayKeyReleaseTakesNothing_data();
    void strayKeyReleaseTakesNothing();
    void derivativeGainWaitsForANumber_data();
    void derivativeGainWaitsForANumber();

    // These slots cover activation: reading the serial number, switching windows and handing over
    // a board from the chooser.
    void failingSerialReadIsReportedOncePerActivation_data();
    void failingSerialReadIsReportedOncePerActivation();
    void editsSurviveWindowSwitch();
    void chooserStartsAfreshForItsBoard();
    void handOverDuringActivationRunsAfterIt();
    void fillingTakesNoInput();
    void returnKeepsTheAddress();
    void controlsIgnoreInputWhileExchanging_data();
    void controlsIgnoreInputWhileExchanging();

    // These slots cover transfers: cancelling one, refusing a second one and leaving the window
    // while one runs.
    void cancelStopsFullWriteWithinOneCommand();
    void noSecondTransferWhileOneRuns();
    void leavingDuringTransferClosesPortAfterwards();

    void endToEndThroughTheShell();

private:
    // The board chooser's OK for a catalog line, then the editor's activation.
    TfrmVaskSensor2* open(int address);
    // The cast relies on the app returning a TfrmVaskSensor2 for the SensorInterface2 family.
    // init() checks that such a window exists before any test uses it.
    TfrmVaskSensor2* editor() const {
        return static_cast<TfrmVaskSensor2*>(m_app->editorWindow(EditorFamily::SensorInterface2));
    }
    // Searches the whole editor window by object name. The helper returns a pointer, and QVERIFY
    // can only return from a void function, so a missing control is reported with qFatal instead.
    template <class T = QWidget> T* child(const char* name) const {
        T* w = editor()->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    // Types text into the edit, then releases Enter ("enter"), leaves the edit ("leave") or
    // does neither ("keys"). False when the edit does not take input.
    [[nodiscard]] bool type(const char* name, const QString& text, const QString& how = "enter");
    void selectHeater(int heater);
    // The board chooser, opened from the main window, with the board at address picked.
    TfrmVaskModul* pickInChooser(int address);
    // ... and its OK.
    void choose(int address);
    void writeConf(const QByteArray& port, int address);
    // Activates w as the window manager does and waits until it is the active window.
    static void activate(QWidget* w);
    void waitUntilSettled();
    // Returns only the commands logged for m_address. Tests therefore set m_address before the
    // exchange they inspect, for example before the chooser's OK hands over a new board.
    QList<QByteArray> commands() const { return simulatorBus().commandsTo(m_address); }

    QString m_workingDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StelvarApp> m_app;
    // Stays at -1 until open(), choose() or a test sets it.
    int m_address = -1;
};

// The working directory is saved here once, not in init(). Tests that change it are reset in
// cleanup().
void TestVaskSensor2::initTestCase() {
    dropOffscreenPlatformNotes();
    m_workingDir = QDir::currentPath();
}

// The settings directory is pointed at the temporary directory before the app is built, so the app
// never touches a real settings file. The bus is reset to its default boards, its wire baud is set
// to 0 and the command hook is cleared, all before the app exists. The port name is then set on
// the new app's configuration.
void TestVaskSensor2::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setConfDirectory(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    simulatorBus().populateDefault();
    simulatorBus().setWireBaud(0);
    simulatorBus().onCommand = nullptr;
    m_app = std::make_unique<StelvarApp>();
    m_app->Conf.ActCom = SimulatorPortName;
    QVERIFY(editor());
}

// The command hook is cleared first, because its lambda captures locals of the test that just
// ended, and tearing down the app may still exchange commands. The app goes before the dialogs it
// uses, and the temporary directory is removed last, after the working directory has been moved
// back out of it.
void TestVaskSensor2::cleanup() {
    simulatorBus().onCommand = nullptr;
    m_app.reset();
    m_dialogs.reset();
    setDialogs(nullptr);
    setConfDirectory({});
    // germanLocaleShowsAndParsesComma changes the default locale. Setting it back to C keeps the
    // later tests, which type decimal points, unaffected.
    QLocale::setDefault(QLocale::c());
    QDir::setCurrent(m_workingDir);
    m_dir.reset();
}

// Stores the port and the board's catalog line in the configuration and writes it to the settings
// file in the temporary directory set up by init().
void TestVaskSensor2::writeConf(const QByteArray& port, int address) {
    m_app->Conf.ActCom = port;
    m_app->Conf.AktVaskModulName = ModulName().at(address);
    ConfFileSchreiben(m_app->Conf);
}

// activateWindow() only asks for activation, so the helper waits until the widget really is the
// active window before the test goes on.
void TestVaskSensor2::activate(QWidget* w) {
    w->show();
    w->activateWindow();
    // Not qWaitForWindowActive: a dialog counts as active there while its parent is.
    QTRY_VERIFY(w->isActiveWindow());
}

// Checks twice with a 20 ms pause in between. An exchange can start right after another one ends,
// as the serial read does after activation. A single check could pass in the gap between the two
// and let the test go on while the port is still busy.
void TestVaskSensor2::waitUntilSettled() {
    const EditorCoordinator& c = EditorCoordinator::instance();
    QTRY_VERIFY(!c.transferRunning());
    QTest::qWait(20);
    QTRY_VERIFY(!c.transferRunning());
}

// Records the address and writes the settings, then opens the editor through the same dispatch the
// shell uses for a catalog line. It returns null if the window never becomes active or if, once
// the exchanges have settled, the coordinator does not report this window as the port's owner.
// Callers QVERIFY the result.
TfrmVaskSensor2* TestVaskSensor2::open(int address) {
    m_address = address;
    writeConf(m_app->Conf.ActCom, address);
    m_app->openEditor(DispatchForLine(ModulName().at(address)));
    TfrmVaskSensor2* w = editor();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    waitUntilSettled();
    return EditorCoordinator::instance().portOwner() == w ? w : nullptr;
}

// The edit's tab is selected first. A widget on a hidden tab is not visible, so the visibility
// check that follows would otherwise refuse an edit that is merely on another page.
bool TestVaskSensor2::type(const char* name, const QString& text, const QString& how) {
    QLineEdit* e = edit(name);
    // The user first opens the tab that holds the edit.
    auto* tabs = child<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(e))
            tabs->setCurrentIndex(i);
    // Returning false with a warning, instead of failing here, lets the caller's QVERIFY report
    // the failure in the test where it happens.
    if (!e->isEnabled() || !e->isVisible()) {
        qWarning("%s does not take input", name);
        return false;
    }
    e->setFocus();
    // Selecting all first makes the typed text replace the old value, as a user overtyping it
    // would.
    e->selectAll();
    QTest::keyClicks(e, text);
    if (how == "enter")
        QTest::keyClick(e, Qt::Key_Return);
    else if (how == "leave")
        child<QPushButton>("btnDefault")->setFocus();
    return true;
}

void TestVaskSensor2::selectHeater(int heater) {
    // Setting the spin box directly fires its valueChanged signal, which the editor reacts to just
    // as it would to a user's step.
    child<QSpinBox>("UpDownAktHeat")->setValue(heater);
}

// The main window is activated first because the chooser is opened from its menu handler. The
// chooser is only used once it is the active window.
TfrmVaskModul* TestVaskSensor2::pickInChooser(int address) {
    activate(m_app->frmMain());
    m_app->frmMain()->mnuCtrlClick();
    TfrmVaskModul* chooser = m_app->frmVaskModul();
    if (!QTest::qWaitFor([&] { return chooser->isActiveWindow(); }))
        qFatal("the board chooser did not open");
    auto* list = chooser->findChild<QComboBox*>("ComBox1");
    const int entry = list->findText(line(address));
    // findText returns -1 when nothing matches. Index 0 is refused as well, so the first entry of
    // the list never counts as a board line here.
    if (entry <= 0)
        qFatal("no chooser entry for %d", address);
    list->setCurrentIndex(entry);
    // setCurrentIndex only emits currentIndexChanged. activated is the signal for a user's choice,
    // so it is emitted by hand to run the chooser's handling of a pick.
    emit list->activated(entry);
    return chooser;
}

void TestVaskSensor2::choose(int address) {
    TfrmVaskModul* chooser = pickInChooser(address);
    // m_address is set before the OK click, so commands() afterwards reads the log of the newly
    // chosen board.
    m_address = address;
    QTest::mouseClick(chooser->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
}

// --- window ---

void TestVaskSensor2::layoutByBoardType_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("heaters");
    QTest::addColumn<bool>("pid");
    QTest::addColumn<int>("maxBoard");
    QTest::addColumn<int>("maxHeater");
    QTest::addColumn<QStringList>("outputs"); // 8 down to 1
    QTest::addColumn<QString>("ecOutput8");   // empty: no "EC" panel

    // Each row gives the catalog address, then the expected caption, width, tab visibility and
    // selector maxima, the eight output labels from CheckBox8 down to CheckBox1, and, if there is
    // one, the label of the EC panel's output.
    QTest::newRow("SensorInterface2")
        << 84 << "SensorInterface2 3 Interface Adress: 084" << 712 << false << false << 15 << 3
        << QStringList{"HVPS on", "O3Gen/Flasher on", "nc",     "nc",
                       "Digi_D",  "Digi_C",           "Digi_B", "Digi_A"}
        << "";
    QTest::newRow("ValveHeater2") << 97 << "ValveHeater2 1 Interface Adress: 097" << 712 << true
                                  << true << 15 << 3
                                  << QStringList{"Valve1 (NO/NOx)", "Valve2 (AutoZero)",
                                                 "Valve Zero",      "Valve Span",
                                                 "Enable Heaters",  "UVCtrlOn",
                                                 "Fan on",          "Valve3 (NO/NOx)"}
                                  << "";
    QTest::newRow("COControl")
        << 69 << "COControl 1 Interface Adress: 069" << 712 << true << true << 3 << 2
        << QStringList{"Motor on",       "AGC on",      "Valve Zero", "Valve Span",
                       "Enable Heaters", "IRSource on", "nc",         "nc"}
        << "";
    QTest::newRow("SampleFilter") << 78 << "Sample Filter Board2 Interface Adress: 078" << 712
                                  << true << true << 3 << 1
                                  << QStringList{" ", " ",      " ", " ", "Enable Heaters",
                                                 " ", "Fan on", " "}
                                  << "";
    // This is the only row with an EC panel. Its window is wider: 873 against 712.
    QTest::newRow("ValveHeater3 with EC")
        << 33 << "ValveHeater3 1 Interface Adress: 033" << 873 << true << true << 15 << 3
        << QStringList{"Valve1 (NO/NOx)", "Valve2 (AutoZero)", "Valve3 ",
                       "Valve Zero",      "Valve Span",        "Fan on",
                       "O3Gen/15V on",    "Motor on"}
        << "Enable Heaters";
    QTest::newRow("MultiGas") << 119 << "MultiGas Board1 Interface Adress: 119" << 712 << false
                              << true << 1 << 0
                              << QStringList{"nc", "nc", "Zero Valve", "nc", "nc", "nc", "nc", "nc"}
                              << "";
    QTest::newRow("PhotoBoard") << 121 << "PhotoBoard 0 Interface Adress: 121" << 712 << false
                                << true << 0 << 1
                                << QStringList{"nc",     "nc",     "FlowOn", "Digi_D",
                                               "Heater", "Valve3", "Valve2", "Valve1"}
                                << "";
}

void TestVaskSensor2::layoutByBoardType() {
    QFETCH(int, address);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, heaters);
    QFETCH(bool, pid);
    QFETCH(int, maxBoard);
    QFETCH(int, maxHeater);
    QFETCH(QStringList, outputs);
    QFETCH(QString, ecOutput8);

    TfrmVaskSensor2* w = open(address);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->width(), width);
    auto* tabs = child<QTabWidget>("PageControl1");
    // indexOf maps the tab's page widget to its index, so the check does not depend on the order
    // of the tabs.
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child("tabHeaters"))), heaters);
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child("tabPID"))), pid);
    QVERIFY(tabs->isTabVisible(tabs->indexOf(child("tabAnalogIn"))));
    QCOMPARE(child<QSpinBox>("UpDownNr")->maximum(), maxBoard);
    QCOMPARE(child<QSpinBox>("UpDownAktHeat")->maximum(), maxHeater);
    QStringList shown;
    // The labels are collected from 8 down to 1 so that they line up with the data rows' order.
    for (int k = 8; k >= 1; --k)
        shown << child<QCheckBox>(qPrintable(QStringLiteral("CheckBox%1").arg(k)))->text();
    QCOMPARE(shown, outputs);
    // Panel3 is shown exactly when the row names an EC output. With an empty string it must be
    // hidden.
    QCOMPARE(child("Panel3")->isVisible(), !ecOutput8.isEmpty());
    if (!ecOutput8.isEmpty())
        QCOMPARE(child<QCheckBox>("CheckBox8a")->text(), ecOutput8);
    // Nothing is cut off: the window's layout fits the width the board type sets.
    QVERIFY(w->minimumSizeHint().width() <= width);
}

void TestVaskSensor2::heaterEditsAreTakenWhenLeft_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // "enter", "leave" or "keys" (nothing but the keys)
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shownIn");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    // Loop 1 of data set 0 of a ValveHeater2 board: set-point 50, band 40..60, no PID.
    QTest::newRow("delta border") << "edtFastHi2"
                                  << "12.5"
                                  << "enter" << true << "FastControlBorderHi" << 62.5 << "edtFastHi"
                                  << "62.50"
                                  << "";
    // In absolute mode, 47.25 is stored as is. The delta edit shows 47.25 - 50 = -2.75.
    QTest::newRow("absolute border")
        << "edtMidLo"
        << "47.25"
        << "leave" << false << "MidControlBorderLo" << 47.25 << "edtMidLo2"
        << "-2.75"
        << "";
    // The fast-high border starts at 60, which is 10 above the set-point of 50. Moving the
    // set-point to 60 keeps that offset, so the border becomes 70.
    QTest::newRow("set-point carries delta borders")
        << "edtSetTemp"
        << "60"
        << "enter" << true << "FastControlBorderHi" << 70.0 << "edtFastHi"
        << "70.00"
        << "";
    // Steps are held to 0..255: 300 is stored as 255 and -4 as 0. The interval is held to 1..30: 0
    // becomes 1 and 45 becomes 30.
    QTest::newRow("step above 255") << "edtStepFast"
                                    << "300"
                                    << "leave" << true << "StepFast" << 255.0 << "edtStepFast"
                                    << "255"
                                    << "";
    QTest::newRow("step below 0") << "edtStep"
                                  << "-4"
                                  << "enter" << true << "Step" << 0.0 << "edtStep"
                                  << "0"
                                  << "";
    QTest::newRow("interval 0") << "edtDeltaInterval"
                                << "0"
                                << "enter" << true << "DeltaInt" << 1.0 << "edtDeltaInterval"
                                << "1"
                                << "";
    QTest::newRow("interval 45") << "edtDeltaInterval"
                                 << "45"
                                 << "leave" << true << "DeltaInt" << 30.0 << "edtDeltaInterval"
                                 << "30"
                                 << "";
    // The gain keeps three decimals by cutting off the rest: 1.23456 becomes 1.234, not 1.235. 70
    // is capped at 65.535.
    QTest::newRow("gain on the thousandths grid")
        << "edtKPkeil"
        << "1.23456"
        << "leave" << true << "KPKeil" << double(1.234f) << "edtKPkeil"
        << "1.234"
        << "";
    QTest::newRow("gain capped") << "edtKIkeil"
                                 << "70"
                                 << "enter" << true << "KIKeil" << double(65.535f) << "edtKIkeil"
                                 << "65.535"
                                 << "";
    // The derivative gain is taken at each key, so "keys" alone, without Enter or leaving the
    // edit, already stores 2.5.
    QTest::newRow("derivative gain at every key")
        << "edtKDkeil"
        << "2.5"
        << "keys" << true << "KDKeil" << 2.5 << "edtKDkeil"
        << "2.5"
        << "";
    // An unreadable value leaves the stored field unchanged and shows the old value again, with a
    // message whose text depends on the edit. A comma is no decimal separator in the C locale, so
    // "5,5" is unreadable on the PID tab too.
    QTest::newRow("unreadable set-point") << "edtSetTemp"
                                          << "5x"
                                          << "enter" << true << "SetTemp" << 50.0 << "edtSetTemp"
                                          << "50.00"
                                          << "wrong input (861)";
    QTest::newRow("unreadable integer") << "edtDeltaMid"
                                        << "1.5"
                                        << "leave" << true << "DeltaMid" << 3.0 << "edtDeltaMid"
                                        << "3"
                                        << "wrong input (861)";
    QTest::newRow("set-point on the PID tab")
        << "edtSetTemp_1"
        << "55.5"
        << "leave" << true << "SetTemp" << 55.5 << "edtSetTemp"
        << "55.50"
        << "";
    QTest::newRow("unreadable set-point on the PID tab")
        << "edtSetTemp_1"
        << "5,5"
        << "enter" << true << "SetTemp" << 50.0 << "edtSetTemp_1"
        << "50.00"
        << "Wrong input (790)";
    // An unreadable gain is the only case in which the edit keeps the typed text. Its message is
    // the only one that begins with a quotation mark, and the test relies on that.
    QTest::newRow("unreadable gain") << "edtKPkeil"
                                     << "x"
                                     << "leave" << true << "KPKeil" << 25.0 << "edtKPkeil"
                                     << "x"
                                     << "\"x\" is not a valid number";
}

void TestVaskSensor2::heaterEditsAreTakenWhenLeft() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, delta);
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, shownIn);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    // The heater tab is shown and loop 1 of the displayed data set is chosen before the mode is
    // switched. The mode check box acts on the model at once, which the comparison on
    // model().Delta confirms.
    TfrmVaskSensor2* w = open(96);
    QVERIFY(w);
    child<QTabWidget>("PageControl1")->setCurrentWidget(child("tabHeaters"));
    selectHeater(1);
    QVERIFY(w->model().Delta); // every activation starts in delta mode
    if (!delta)
        child<QCheckBox>("CheckBoxDelta")->click();
    QCOMPARE(w->model().Delta, delta);
    // The output check boxes taken at the activation have left the defaults; the button
    // brings them back.
    QVERIFY(!w->model().DefaultWerte);
    child<QPushButton>("btnDefault")->click();
    QVERIFY(w->model().DefaultWerte);
    QVERIFY(child("lblDefault")->isVisible());

    QVERIFY(type(qPrintable(edit), typed, how));

    // The stored field is read from data set 0, loop 1, where the data rows' starting values hold.
    // Both shownIn and the message are checked, so a value can be right in the model and still
    // fail if the display disagrees.
    const THeatSet& hs = w->model().DataSet[0].HeatSet[1];
    QCOMPARE(heatField(hs, field), stored);
    QCOMPARE(this->edit(qPrintable(shownIn))->text(), shown);
    QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A taken edit leaves the defaults and enters the overview; an unreadable gain stops
    // before either.
    const bool completed = !message.startsWith('"');
    QCOMPARE(w->model().DefaultWerte, !completed);
    QCOMPARE(child("lblDefault")->isVisible(), !completed);
    auto* overview = child<QTableWidget>("StrGFaktor");
    // The overview follows heater edits, not the loop selector.
    QCOMPARE(overview->currentRow(), completed ? 1 : 0);
    // The overview's columns show the set-point with two decimals, the fast-high border with one
    // decimal and the fast step as a whole number, all read back from the same loop the edit
    // changed.
    QCOMPARE(overview->item(1, 2)->text(), FormatFixed(hs.SetTemp, 2));
    QCOMPARE(overview->item(1, 4)->text(), FormatFixed(hs.FastControlBorderHi, 1));
    QCOMPARE(overview->item(1, 9)->text(), QString::number(hs.StepFast));
}

void TestVaskSensor2::enablingFollowsPidAndDelta_data() {
    QTest::addColumn<bool>("pid");
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    // "always" holds the edits enabled in every mode. Steps and absolute or delta borders belong
    // to step control; the three old gains belong to PID.
    const QStringList always{"edtSetTemp", "edtDeltaMid", "edtDeltaInterval",
                             "edtKPkeil",  "edtKIkeil",   "edtKDkeil"};
    const QStringList steps{"edtStep",     "edtStepSlow",  "edtStepMid",
                            "edtStepFast", "edtDeltaSlow", "edtDeltaFast"};
    const QStringList absolute{"edtFastHi", "edtMidHi", "edtSlowHi",
                               "edtSlowLo", "edtMidLo", "edtFastLo"};
    const QStringList deltas{"edtFastHi2", "edtMidHi2", "edtSlowHi2",
                             "edtSlowLo2", "edtMidLo2", "edtFastLo2"};
    const QStringList oldGains{"edtKP", "edtKI", "edtKD"};
    // In step mode with deltas, the absolute borders and old gains are off. In absolute mode, the
    // delta borders are off instead. With PID on, none of the step or border edits are enabled.
    QTest::newRow("steps, delta") << false << true << always + steps + deltas
                                  << absolute + oldGains;
    QTest::newRow("steps, absolute")
        << false << false << always + steps + absolute << deltas + oldGains;
    QTest::newRow("PID") << true << true << always + oldGains << steps + absolute + deltas;
}

void TestVaskSensor2::enablingFollowsPidAndDelta() {
    QFETCH(bool, pid);
    QFETCH(bool, delta);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    TfrmVaskSensor2* w = open(96);
    QVERIFY(w);
    child<QTabWidget>("PageControl1")->setCurrentWidget(child("tabHeaters"));
    selectHeater(1);
    // The UsePID click switches PID on, because loop 1 starts without it. The Delta click switches
    // delta mode off, because delta is on after each activation.
    if (pid)
        child<QCheckBox>("CheckBoxUsePID")->click();
    if (!delta)
        child<QCheckBox>("CheckBoxDelta")->click();
    // The model is checked before the edits, so a mismatch in the mode itself is reported before
    // any per-edit failure it would cause.
    QCOMPARE(w->model().DataSet[0].HeatSet[1].UsePID, pid);
    for (const QString& name : enabled)
        QVERIFY2(edit(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const QString& name : disabled)
        QVERIFY2(!edit(qPrintable(name))->isEnabled(), qPrintable(name));
}

void TestVaskSensor2::serialNumberIsPadded_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sn");
    // Short input is padded with leading zeros to five characters, long input keeps its first five
    // characters, and empty input becomes five zeros.
    QTest::newRow("short") << "123" << QByteArray("00123");
    QTest::newRow("long") << "1234567" << QByteArray("12345");
    QTest::newRow("empty") << "" << QByteArray("00000");
}

void TestVaskSensor2::serialNumberIsPadded() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, sn);
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    // The serial number is read from the simulated board at address 97 during activation, before
    // anything is typed.
    QCOMPARE(w->model().SN, QByteArray("S0970")); // read from the board on activation
    edit("edtSN")->setFocus();
    edit("edtSN")->clear();
    QTest::keyClicks(edit("edtSN"), typed);
    // Return confirms the entry. The edit then shows the padded or cut value that was stored, not
    // the raw typed text.
    QTest::keyClick(edit("edtSN"), Qt::Key_Return);
    QCOMPARE(w->model().SN, sn);
    QCOMPARE(edit("edtSN")->text(), fromBytes(sn));
    QVERIFY(!w->model().DefaultWerte);
}

void TestVaskSensor2::analogCells_data() {
    QTest::addColumn<int>("column"); // 2 Range, 3 SF, 4 Average
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");

    // Channel 2 of a SensorInterface2 board starts at Range 7, SF 128, Average 1.
    QTest::newRow("range") << 2 << "0" << 0;
    QTest::newRow("range unreadable counts as 1") << 2 << "x" << 1;
    QTest::newRow("range 9 ignored") << 2 << "9" << 7;
    // SF accepts 3 and rejects 2, 300 and unreadable text. Each rejection keeps 128.
    QTest::newRow("sf") << 3 << "3" << 3;
    QTest::newRow("sf 2 ignored") << 3 << "2" << 128;
    QTest::newRow("sf 300 ignored") << 3 << "300" << 128;
    QTest::newRow("sf unreadable ignored") << 3 << "?" << 128;
    // Average accepts 25 and rejects both 0 and 26, which keep 1.
    QTest::newRow("average") << 4 << "25" << 25;
    QTest::newRow("average 0 ignored") << 4 << "0" << 1;
    QTest::newRow("average 26 ignored") << 4 << "26" << 1;
}

void TestVaskSensor2::analogCells() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, stored);

    TfrmVaskSensor2* w = open(81);
    QVERIFY(w);
    // A copy of the starting values, so that the name and the untouched fields can be compared
    // after the edit.
    const TAnalogSet before = w->model().DataSet[0].AnalogSet[1];
    QCOMPARE(before.Range, 7);
    QCOMPARE(before.SF, 128);
    QCOMPARE(before.Average, 1);

    auto* grid = child<QTableWidget>("StrGAnalog");
    child<QTabWidget>("PageControl1")->setCurrentWidget(child("tabAnalogIn"));
    // The user edits the cell and confirms it with Enter.
    grid->setFocus();
    // Row 1 of the grid is channel 2, so the cell matches AnalogSet[1].
    grid->setCurrentCell(1, column);
    grid->editItem(grid->item(1, column));
    // editItem opens the delegate's editor, a QLineEdit placed in the viewport. A QPointer is used
    // because the delegate deletes that editor once it commits, and a plain pointer would then
    // dangle.
    QPointer<QLineEdit> cellEdit = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(cellEdit);
    QCOMPARE(QApplication::focusWidget(), cellEdit);
    cellEdit->selectAll();
    QTest::keyClicks(cellEdit, typed);
    QTest::keyClick(cellEdit, Qt::Key_Return);
    QTRY_VERIFY(!cellEdit || !cellEdit->isVisible()); // the grid commits it a moment later

    const TAnalogSet& after = w->model().DataSet[0].AnalogSet[1];
    // Indexes 0 and 1 are placeholders, so the grid column number (2, 3 or 4) picks Range, SF or
    // Average directly.
    const int values[] = {0, 0, after.Range, after.SF, after.Average};
    QCOMPARE(values[column], stored);
    // The other fields and the names stay; the grid shows what is stored.
    QCOMPARE(after.Name, before.Name);
    QCOMPARE(grid->item(1, column)->text(), QString::number(stored));
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestVaskSensor2::cycleTime_data() {
    QTest::addColumn<QList<int>>("sf"); // channels 1..10
    QTest::addColumn<QString>("text");
    // Channel 8's SF is left out of the sum. With defaults, nine channels add up to 9 x 128 =
    // 1152, and 1152 x 48000 / 32768 = 1687.5, which rounds to the even 1688. With only channel 8
    // set, the result is 0.
    QTest::newRow("defaults") << QList<int>{128, 128, 128, 128, 128, 128, 128, 128, 128, 128}
                              << "Cycle time: 1688 msec";
    QTest::newRow("only channel 8")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 200, 0, 0} << "Cycle time: 0 msec";
    // 384 x 48000 / 32768 = 562.5: half to even
    QTest::newRow("half to even") << QList<int>{255, 129, 0, 0, 0, 0, 0, 99, 0, 0}
                                  << "Cycle time: 562 msec";
}

void TestVaskSensor2::cycleTime() {
    QFETCH(QList<int>, sf);
    QFETCH(QString, text);
    TfrmVaskSensor2* w = open(81);
    QVERIFY(w);
    // The SF values are written straight into the model, past the grid's range checks, so values
    // such as 0 and 255 can be tried. Fuellen then refills the controls, which recomputes the
    // label.
    for (int k = 0; k < 10; ++k)
        w->model().DataSet[0].AnalogSet[size_t(k)].SF = sf[k];
    w->Fuellen();
    QCOMPARE(child<QLabel>("lblSFTime")->text(), text);
}

void TestVaskSensor2::uvGroupOnBoardIndexThreeOnly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("shown");
    // Only board index 3 shows the UV group. At index 4 the group stays hidden and nothing is
    // sent.
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4") << 4 << false;
}

void TestVaskSensor2::uvGroupOnBoardIndexThreeOnly() {
    QFETCH(int, index);
    QFETCH(bool, shown);
    TfrmVaskSensor2* w = open(81);
    QVERIFY(w);
    child<QTabWidget>("PageControl1")->setCurrentWidget(child("tabAnalogIn"));
    // The board selector updates the model's AktB and the number edit next to it.
    child<QSpinBox>("UpDownNr")->setValue(index);
    QCOMPARE(w->model().AktB, index);
    QCOMPARE(edit("edtNr")->text(), QString::number(index));
    QCOMPARE(child("grpUV")->isVisible(), shown);
    if (shown) {
        // Moving the slider updates the value label at once. The send button then puts the
        // setpoint command last in the board's log.
        child<QSlider>("TrackBarUV")->setValue(77);
        QCOMPARE(child<QLabel>("lblUVValue")->text(), QStringLiteral("77"));
        child<QPushButton>("btnUVSend")->click();
        waitUntilSettled();
        QCOMPARE(commands().last(), UVSetpointCommand("081", 77));
        QVERIFY(m_dialogs->texts().isEmpty());
    }
}

void TestVaskSensor2::revisionChoiceAppendsToCaption() {
    TfrmVaskSensor2* w = open(84);
    QVERIFY(w);
    const QString caption = w->windowTitle();
    auto* rev = child<QComboBox>("ComboBoxRev");
    // Choosing "C" twice appends " C" to the caption each time, because the handler adds to the
    // current caption instead of rebuilding it.
    for (int i = 0; i < 2; ++i) {
        rev->setCurrentIndex(rev->findText("C"));
        emit rev->activated(rev->currentIndex());
    }
    QCOMPARE(w->windowTitle(), caption + " C C");
    QCOMPARE(w->model().AktRev, 'C');
    // Fuellen rebuilds the caption without the suffix, while the combo box and AktRev keep the
    // chosen revision.
    w->Fuellen();
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(rev->currentText(), QStringLiteral("C"));
}

void TestVaskSensor2::outputBitsMakeCommands() {
    TfrmVaskSensor2* w = open(33); // ValveHeater3: both panels
    QVERIFY(w);
    // CheckBox1 and CheckBox2 become the two rightmost characters of the SO string. CheckBox8a
    // becomes the leftmost character of the EC string. Both strings show the board's three-digit
    // address.
    child<QCheckBox>("CheckBox1")->click();
    child<QCheckBox>("CheckBox2")->click();
    child<QCheckBox>("CheckBox8a")->click();
    QCOMPARE(child<QLabel>("lblSOStr")->text(), QStringLiteral("SO033 00000011"));
    QCOMPARE(child<QLabel>("lblECStr")->text(), QStringLiteral("EC033 10000000"));
    child<QPushButton>("btnSendSO")->click();
    child<QPushButton>("btnSendEC")->click();
    // Each send button queues its own exchange, so the test waits for both before reading the log.
    // The last two commands are the two strings, each ending in a carriage return.
    waitUntilSettled();
    const QList<QByteArray> sent = commands();
    QCOMPARE(sent.mid(sent.size() - 2),
             QList<QByteArray>({"SO033 00000011\r", "EC033 10000000\r"}));
    // The bits belong to the data set shown.
    QCOMPARE(w->model().DataSet[1].SOStr[1], true);
    QCOMPARE(w->model().DataSet[1].ECStr[7], true);
}

void TestVaskSensor2::germanLocaleShowsAndParsesComma() {
    // The default locale must be set before the editor opens, so that both the values it fills in
    // and its parsing use the comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TfrmVaskSensor2* w = open(96);
    QVERIFY(w);
    selectHeater(1);
    QCOMPARE(edit("edtSlowHi")->text(), QStringLiteral("50,05"));
    // The comma is the decimal separator here: 12,5 above the set-point of 50 shows as 62,50, and
    // gains show three decimals.
    QVERIFY(type("edtFastHi2", "12,5"));
    QCOMPARE(edit("edtFastHi")->text(), QStringLiteral("62,50"));
    QVERIFY(type("edtKPkeil", "2,02", "leave"));
    QCOMPARE(w->model().DataSet[0].HeatSet[1].KPKeil, 2.02f);
    QCOMPARE(edit("edtKPkeil")->text(), QStringLiteral("2,020"));
    // A point is no decimal separator here.
    QVERIFY(type("edtKIkeil", "1.5", "leave"));
    QCOMPARE(m_dialogs->texts(), QStringList{"\"1.5\" is not a valid number"});
}

void TestVaskSensor2::selectorsFollowTheHandedOverBoard_data() {
    // The test first steps the loop selector up to 3 on address 97, then hands over the board at
    // "address". The loop index is held to the new board's range: 3 becomes 0 for MultiGas and 1
    // for the Sample Filter.
    QTest::addColumn<int>("address"); // chosen while loop 3 of a ValveHeater2 board is shown
    QTest::addColumn<int>("board");   // then shown
    QTest::addColumn<int>("heater");
    QTest::addColumn<QString>("selector"); // then one step down on it
    QTest::addColumn<int>("boardAfter");
    QTest::addColumn<int>("heaterAfter");
    QTest::newRow("MultiGas has loop 0 only") << 119 << 1 << 0 << "UpDownNr" << 0 << 0;
    QTest::newRow("Sample Filter has board indexes 0 to 3")
        << 80 << 3 << 1 << "UpDownAktHeat" << 3 << 0;
}

void TestVaskSensor2::selectorsFollowTheHandedOverBoard() {
    QFETCH(int, address);
    QFETCH(int, board);
    QFETCH(int, heater);
    QFETCH(QString, selector);
    QFETCH(int, boardAfter);
    QFETCH(int, heaterAfter);

    // Up is pressed three times on the spin box with the keyboard, so each step goes through the
    // spin box's own range handling, as a user's would.
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    auto* heat = child<QSpinBox>("UpDownAktHeat");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(heat, Qt::Key_Up);
    QCOMPARE(w->model().AktHeater, 3);

    choose(address);
    QVERIFY(QTest::qWaitForWindowActive(w));
    waitUntilSettled();
    // The selectors, their labels and the edits all show the data set and loop the window
    // edits.
    const auto showsCurrent = [&](int b, int h) {
        QCOMPARE(w->model().AktB, b);
        QCOMPARE(w->model().AktHeater, h);
        QCOMPARE(child<QSpinBox>("UpDownNr")->value(), b);
        QCOMPARE(edit("edtNr")->text(), QString::number(b));
        QCOMPARE(heat->value(), h);
        QCOMPARE(child<QLabel>("lblAktHeat")->text(), QString::number(h));
        const THeatSet& hs = w->model().heatSet(b, h);
        QCOMPARE(child<QLabel>("lblHeaterName")->text(), fromBytes(hs.Name));
        QCOMPARE(edit("edtSetTemp_1")->text(), FormatFixed(hs.SetTemp, 2));
    };
    showsCurrent(board, heater);
    if (QTest::currentTestFailed())
        return;
    // One step down on the named selector must keep every label, edit and the heater name in line
    // with the model.
    QTest::keyClick(child<QSpinBox>(qPrintable(selector)), Qt::Key_Down);
    showsCurrent(boardAfter, heaterAfter);
}

void TestVaskSensor2::strayKeyReleaseTakesNothing_data() {
    QTest::addColumn<QString>("edit"); // has the focus when the message box closes
    QTest::addColumn<int>("key");      // that closed the box
    QTest::newRow("Enter, gain edit") << "edtKIkeil" << int(Qt::Key_Return);
    QTest::newRow("Enter, derivative gain") << "edtKDkeil" << int(Qt::Key_Return);
    QTest::newRow("Escape, derivative gain") << "edtKDkeil" << int(Qt::Key_Escape);
}

void TestVaskSensor2::strayKeyReleaseTakesNothing() {
    QFETCH(QString, edit);
    QFETCH(int, key);
    QVERIFY(open(96));
    // An unreadable gain is reported when its edit is left for another one ...
    QVERIFY(type("edtKPkeil", "x", "keys"));
    QLineEdit* next = this->edit(qPrintable(edit));
    next->setFocus(Qt::MouseFocusReason);
    const QStringList once{"\"x\" is not a valid number"};
    QCOMPARE(m_dialogs->texts(), once);
    // ... and the key that closes the message box is released in the edit that has the focus
    // afterwards. Taken there, it would bring up the same message again, without end.
    QTest::keyRelease(next, Qt::Key(key));
    QCOMPARE(m_dialogs->texts(), once);
    // A key pressed and released in the edit is taken.
    QTest::keyClick(next, Qt::Key(key));
    QCOMPARE(m_dialogs->texts(), once + once);
}

void TestVaskSensor2::derivativeGainWaitsForANumber_data() {
    QTest::addColumn<QString>("edit");
    // These rows cover half-typed input. A lone minus, or a field emptied with Backspace, is not
    // yet a number. The old-firmware edit is only enabled with PID on, so those rows switch PID on
    // first.
    QTest::addColumn<QString>("typed"); // empty: the field is cleared with Backspace
    QTest::addColumn<bool>("pid");
    QTest::newRow("minus, firmware 1.000") << "edtKDkeil"
                                           << "-" << false;
    QTest::newRow("cleared, firmware 1.000") << "edtKDkeil"
                                             << "" << false;
    QTest::newRow("minus, old firmware") << "edtKD"
                                         << "-" << true;
    QTest::newRow("cleared, old firmware") << "edtKD"
                                           << "" << true;
}

void TestVaskSensor2::derivativeGainWaitsForANumber() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, pid);
    TfrmVaskSensor2* w = open(96);
    QVERIFY(w);
    selectHeater(1);
    if (pid)
        child<QCheckBox>("CheckBoxUsePID")->click();
    // A full copy of the loop, compared whole with operator== afterwards, so that a change to any
    // field, not just the derivative gain, fails the test.
    const THeatSet before = w->model().DataSet[0].HeatSet[1];
    QVERIFY(type(qPrintable(edit), typed, "keys"));
    // With empty text, type() selects all and types nothing, so Backspace deletes the selection
    // and leaves the edit empty.
    if (typed.isEmpty())
        QTest::keyClick(this->edit(qPrintable(edit)), Qt::Key_Backspace);
    // Half a number: nothing taken, nothing reported, and the edit keeps what was typed.
    QCOMPARE(this->edit(qPrintable(edit))->text(), typed);
    QVERIFY(m_dialogs->texts().isEmpty());
    QCOMPARE(w->model().DataSet[0].HeatSet[1], before);
}

// --- activation ---

void TestVaskSensor2::failingSerialReadIsReportedOncePerActivation_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<bool>("boardThere");
    // The messages expected per activation, in order. With the port "none", a port message comes
    // before the serial read failure.
    QTest::addColumn<QStringList>("boxes"); // per activation
    QTest::newRow("no board at the address")
        << QByteArray(SimulatorPortName) << false << QStringList{"Reading serial number failed"};
    QTest::newRow("no port chosen")
        << QByteArray("none") << true
        << QStringList{"You need to choose a COM post first", "Reading serial number failed"};
}

void TestVaskSensor2::failingSerialReadIsReportedOncePerActivation() {
    QFETCH(QByteArray, port);
    QFETCH(bool, boardThere);
    QFETCH(QStringList, boxes);

    // Real message boxes, answered as the user does; the window manager then gives the
    // focus back to the window the box came from.
    m_dialogs.reset();
    WidgetDialogs widgetDialogs;
    setDialogs(&widgetDialogs);
    const auto uninstall = qScopeGuard([] { setDialogs(nullptr); });
    QStringList shown;
    QTimer answerer;
    // Every 10 ms the timer looks for an active modal QMessageBox, records its text and presses
    // OK. Giving the parent's window the activation on the next turn imitates the window manager.
    // The QPointer and the context object keep this from acting on a window that has been deleted.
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

    // Removing the board makes the serial read fail with the simulator's port still in use.
    if (!boardThere)
        simulatorBus().removeBoard(97);
    // The configuration is set in memory and the editor is opened directly, without writing the
    // settings file as open() does.
    m_app->Conf.ActCom = port;
    m_address = 97;
    m_app->Conf.AktVaskModulName = ModulName().at(97);
    m_app->openEditor(DispatchForLine(ModulName().at(97)));
    TfrmVaskSensor2* w = editor();
    QTRY_COMPARE(shown, boxes);
    QTRY_VERIFY(w->isActiveWindow());
    // The 400 ms wait gives any further boxes time to appear. The second comparison then proves
    // that each message came only once for this activation.
    QTest::qWait(400);
    waitUntilSettled();
    QCOMPARE(shown, boxes);
    // After the failed read, the model holds a placeholder serial number instead of one read from
    // the board.
    QCOMPARE(w->model().SN, QByteArray("-----"));

    // Coming back from another window is a real activation: it reads (and reports) again.
    activate(m_app->frmInfo());
    activate(w);
    QTRY_COMPARE(shown, boxes + boxes);
    QTest::qWait(400);
    waitUntilSettled();
    QCOMPARE(shown, boxes + boxes);
}

void TestVaskSensor2::editsSurviveWindowSwitch() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    QVERIFY(m_app->link().isOpen());
    // Data set 2, loop 1 is chosen, so that the test can check that the selection itself also
    // survives the switch.
    child<QSpinBox>("UpDownNr")->setValue(2);
    selectHeater(1);
    QVERIFY(type("edtStepFast", "77"));
    // Typed but not confirmed: leaving the window takes it.
    edit("edtStepMid")->setFocus();
    edit("edtStepMid")->selectAll();
    QTest::keyClicks(edit("edtStepMid"), "66");
    const QString snBefore = edit("edtSN")->text();
    // The log is cleared here, so the comparison after coming back sees only what the new
    // activation sent.
    simulatorBus().clearCommandLog();

    activate(m_app->frmMain());
    // Activating another window closes the shared link and the editor's own port flag.
    QTRY_VERIFY(!m_app->link().isOpen());
    QVERIFY(!w->exchange().RSIsOpen);
    activate(w);
    waitUntilSettled();

    QVERIFY(m_app->link().isOpen());
    QVERIFY(w->exchange().RSIsOpen);
    QCOMPARE(w->model().AktB, 2);
    QCOMPARE(w->model().AktHeater, 1);
    QCOMPARE(w->model().DataSet[2].HeatSet[1].StepFast, 77);
    QCOMPARE(w->model().DataSet[2].HeatSet[1].StepMid, 66);
    QCOMPARE(edit("edtStepFast")->text(), QStringLiteral("77"));
    QCOMPARE(edit("edtStepMid")->text(), QStringLiteral("66"));
    QCOMPARE(edit("edtNr")->text(), QStringLiteral("2"));
    // The serial number was read again; the trace starts afresh with it.
    QCOMPARE(commands(), QList<QByteArray>({"CR097 F 00000 4\r", "CR097 F 00004 4\r"}));
    QCOMPARE(edit("edtSN")->text(), snBefore);
    QCOMPARE(child<QPlainTextEdit>("MemoRS")->toPlainText(),
             w->exchange().trace().join(QLatin1Char('\n')));
    QCOMPARE(w->exchange().trace().size(), 2);
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestVaskSensor2::chooserStartsAfreshForItsBoard() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    QVERIFY(type("edtDeltaMid", "77"));
    // The edit goes to data set 1, loop 0, the loop shown right after activation.
    QCOMPARE(w->model().DataSet[1].HeatSet[0].DeltaMid, 77);

    // The user picks another board in the chooser; its OK opens the editor for it.
    choose(33);
    QVERIFY(QTest::qWaitForWindowActive(w));
    waitUntilSettled();

    // Both the window's and the model's board types change. All heater sets equal those of a fresh
    // model given the same type and SetDefault(), so the earlier 77 is gone.
    QCOMPARE(w->BoardType, ValveHeat3);
    QCOMPARE(w->model().BoardType, ValveHeat3);
    QCOMPARE(w->model().AktB, 1);
    VaskSensor2Model defaults;
    defaults.BoardType = ValveHeat3;
    defaults.SetDefault();
    for (int i = 0; i < DataSetCount; ++i)
        QCOMPARE(w->model().DataSet[size_t(i)].HeatSet, defaults.DataSet[size_t(i)].HeatSet);
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater3 1 Interface Adress: 033"));
    // Caption and width match the ValveHeater3 row of layoutByBoardType.
    QCOMPARE(w->width(), 873);
    QCOMPARE(w->model().SN, QByteArray("S0330"));
    QVERIFY(!w->model().DefaultWerte); // the output check boxes were taken
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestVaskSensor2::handOverDuringActivationRunsAfterIt() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    // The user picks a ValveHeater3 board in the chooser, goes back to the editor, and
    // presses the chooser's OK while the editor reads the serial number.
    TfrmVaskModul* chooser = pickInChooser(33);
    simulatorBus().setFaults(97, slowBoard());
    bool handedOver = false;
    simulatorBus().onCommand = [&](const LoggedCommand&) {
        // std::exchange returns the old value and sets the flag, so only the first logged command
        // schedules the OK click. The click runs on the next event-loop turn, while the read is
        // still going on.
        if (std::exchange(handedOver, true))
            return;
        QTimer::singleShot(0, chooser, [chooser] {
            QTest::mouseClick(chooser->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
    };
    // No button that starts an exchange comes back before the new board is there.
    auto* button = child<QPushButton>("btnDownLoad");
    bool backTooEarly = false;
    // Records whether the download button is ever enabled while the model still holds the old
    // board type.
    EventWatch watch(button, QEvent::EnabledChange, [&] {
        if (button->isEnabled() && w->model().BoardType != ValveHeat3)
            backTooEarly = true;
    });
    // Set before activation, so commands() afterwards reads only what went to 33. The interrupted
    // reads to 97 stay out of the comparison.
    m_address = 33;
    activate(w);
    QTRY_VERIFY(handedOver);
    QTRY_COMPARE(w->model().BoardType, ValveHeat3);
    waitUntilSettled();
    simulatorBus().onCommand = nullptr;

    QVERIFY(!backTooEarly);
    QVERIFY(button->isEnabled());
    // No further fresh activation is pending once the hand-over has run after the interrupted one.
    QVERIFY(!w->freshActivationPending());
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater3 1 Interface Adress: 033"));
    QCOMPARE(w->model().SN, QByteArray("S0330"));
    QCOMPARE(commands(), QList<QByteArray>({"CR033 F 00000 4\r", "CR033 F 00004 4\r"}));
    QVERIFY(m_dialogs->texts().isEmpty());
    // From now on a window switch keeps what the user does with the new board.
    QVERIFY(type("edtDeltaMid", "55"));
    activate(m_app->frmInfo());
    activate(w);
    waitUntilSettled();
    QCOMPARE(w->model().BoardType, ValveHeat3);
    QCOMPARE(w->model().DataSet[1].HeatSet[0].DeltaMid, 55);
}

void TestVaskSensor2::fillingTakesNoInput() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    // 84 is picked but not confirmed, and returning to the editor makes it active again with the
    // ValveHeater2 data set.
    TfrmVaskModul* chooser = pickInChooser(84);
    activate(w);
    waitUntilSettled();
    // The user works in a heater edit of the ValveHeater2 board ...
    QVERIFY(type("edtDeltaMid", "77"));
    QCOMPARE(w->model().DataSet[1].HeatSet[0].DeltaMid, 77);
    QCOMPARE(QApplication::focusWidget(), edit("edtDeltaMid"));
    // ... when the chooser's OK hands over a SensorInterface2 board. Its window has no
    // "Heaters" tab: hiding it takes the focus from the edit, which still shows the old
    // board's loop, and that is no input for the new board's defaults.
    m_address = 84;
    QTest::mouseClick(chooser->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // The OK click is processed asynchronously, so the test waits until the model reports the new
    // type.
    QTRY_COMPARE(w->model().BoardType, SensorInt2);
    waitUntilSettled();

    auto* tabs = child<QTabWidget>("PageControl1");
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(child("tabHeaters"))));
    VaskSensor2Model defaults;
    defaults.BoardType = SensorInt2;
    defaults.SetDefault();
    // The heater sets must equal a fresh SensorInterface2 model's defaults. The "77" left in the
    // old edit must not have been applied while the focus left it.
    for (int i = 0; i < DataSetCount; ++i)
        QCOMPARE(w->model().DataSet[size_t(i)].HeatSet, defaults.DataSet[size_t(i)].HeatSet);
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestVaskSensor2::returnKeepsTheAddress() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    // A board of another family: the chooser's OK opens no editor for it.
    choose(18);
    QCOMPARE(m_app->Conf.AktVaskModulName, ModulName().at(18));
    // Reset to 97 because choose() set it to 18, and the checks that follow read the log of 97.
    m_address = 97;
    simulatorBus().clearCommandLog();
    activate(w);
    waitUntilSettled();
    // The data sets are still the ValveHeater2 board's, and so is the address.
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater2 1 Interface Adress: 097"));
    QCOMPARE(commands(), QList<QByteArray>({"CR097 F 00000 4\r", "CR097 F 00004 4\r"}));
    // The download ends with the closing command to 97, and no command reaches 18.
    QTest::mouseClick(child("btnDownLoad_1"), Qt::LeftButton);
    QCOMPARE(commands().last(), QByteArray("RL097\r"));
    QVERIFY(simulatorBus().commandsTo(18).isEmpty());
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestVaskSensor2::controlsIgnoreInputWhileExchanging_data() {
    QTest::addColumn<bool>("activation"); // else: sending the "SO" outputs
    QTest::newRow("reading the serial number") << true;
    QTest::newRow("sending the outputs") << false;
}

void TestVaskSensor2::controlsIgnoreInputWhileExchanging() {
    QFETCH(bool, activation);
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    // For the activation row, the info window is activated first, so that the activation of the
    // editor later is a real one that reads the serial number.
    if (activation)
        activate(m_app->frmInfo());
    simulatorBus().setFaults(97, slowBoard());
    // While the board answers, the user clicks "Load", an output and the "Default" button.
    const auto clickAround = [this] {
        for (const char* name : {"btnLoad", "CheckBox1", "btnDefault"})
            QTest::mouseClick(child(name), Qt::LeftButton);
    };
    bool clicked = false;
    // On the first command of the exchange, the clicks are scheduled for the next event-loop turn,
    // so they arrive while the slow board is still answering.
    simulatorBus().onCommand = [&](const LoggedCommand&) {
        if (!std::exchange(clicked, true))
            QTimer::singleShot(0, w, clickAround);
    };
    if (activation)
        activate(w);
    else
        QTest::mouseClick(child("btnSendSO"), Qt::LeftButton);
    QTRY_VERIFY(clicked);
    waitUntilSettled();
    simulatorBus().onCommand = nullptr;

    // An empty filter on the last open request means no file dialog was asked for. With the
    // unchanged check box, output bit and defaults flag, this shows that all three clicks were
    // ignored.
    QVERIFY(m_dialogs->lastOpen.filter.isEmpty()); // no file dialog
    QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!w->model().DataSet[1].SOStr[0]);
    QVERIFY(!w->model().DefaultWerte);
    // Afterwards the same clicks work.
    clickAround();
    QVERIFY(!m_dialogs->lastOpen.filter.isEmpty());
    QVERIFY(child<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(w->model().DefaultWerte);
}

// --- transfers ---

void TestVaskSensor2::cancelStopsFullWriteWithinOneCommand() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    simulatorBus().clearCommandLog();
    // The cancel click is scheduled at the 40th command heard, counted from the cleared log.
    const int cancelAt = 40;
    int heard = 0;
    QProgressDialog* progress = nullptr;
    simulatorBus().onCommand = [&](const LoggedCommand&) {
        if (++heard != cancelAt)
            return;
        // QVERIFY inside the lambda only returns from the lambda. A missing dialog therefore shows
        // up as a null progress pointer, which is checked after the transfer.
        progress = w->findChild<QProgressDialog*>("TransferProgress");
        QVERIFY(progress && progress->isVisible());
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        // The user's click arrives while the board answers.
        QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    };
    // click() returns only when the transfer has ended. The hook is cleared right after, so it
    // never runs outside this transfer.
    child<QPushButton>("btnDownLoad")->click();
    simulatorBus().onCommand = nullptr;

    QVERIFY(progress);
    const QList<QByteArray> sent = commands();
    // The command in flight when the cancel click arrives may still go out, so 40 or 41 commands
    // are accepted. All of them are writes, and no closing command follows a cancel.
    QVERIFY2(sent.size() >= cancelAt && sent.size() <= cancelAt + 1,
             qPrintable(QString::number(sent.size())));
    for (const QByteArray& c : sent)
        QVERIFY2(c.startsWith("CW"), c.constData());
    QCOMPARE(m_dialogs->texts(),
             QStringList{"Transfer cancelled. The board may hold a partly written parameter set."});
    // After a cancel, the progress dialog is gone, the button is enabled again and the link stays
    // open.
    QVERIFY(!w->findChild<QProgressDialog*>("TransferProgress"));
    QVERIFY(child<QPushButton>("btnDownLoad")->isEnabled());
    QVERIFY(m_app->link().isOpen());

    // The next transfer runs as usual.
    simulatorBus().clearCommandLog();
    child<QPushButton>("btnDownLoad_1")->click();
    // WriteCommandCount gives the full length of this transfer, and its last command is the
    // closing one.
    QCOMPARE(commands().size(), WriteCommandCount(w->model(), true));
    QCOMPARE(commands().last(), QByteArray("RL097\r"));
}

void TestVaskSensor2::noSecondTransferWhileOneRuns() {
    // Moves into the temporary directory, so that a download to file started by mistake would
    // leave a file the test can find.
    QDir::setCurrent(m_dir->path()); // where "Download to file" would write
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    simulatorBus().setFaults(97, slowBoard());
    simulatorBus().clearCommandLog();
    const char* const others[] = {"btnUpLoad",     "btnDownLoad", "btnDownToFile",
                                  "btnSNDownload", "btnSendSO",   "btnUVSend"};
    int heard = 0;
    QStringList enabledDuring;
    bool clicked = false;
    simulatorBus().onCommand = [&](const LoggedCommand&) {
        // At the 10th command, the test notes any transfer button that is still enabled, then
        // schedules the clicks for the next event-loop turn.
        if (++heard != 10)
            return;
        for (const char* name : others)
            if (child<QPushButton>(name)->isEnabled())
                enabledDuring << name;
        QTimer::singleShot(0, w, [&] {
            // The user clicks the other transfer buttons of the window.
            for (const char* name : others)
                if (child(name)->isVisible())
                    QTest::mouseClick(child(name), Qt::LeftButton);
            // A click that gets through anyway (a key held down, another window) is ignored.
            w->btnUpLoadClick();
            w->btnDownLoadClick();
            w->btnDownToFileClick();
            w->btnSNDownloadClick();
            w->btnSendSOClick();
            w->btnUVSendClick();
            clicked = true;
        });
    };
    QTest::mouseClick(child("btnDownLoad_1"), Qt::LeftButton);
    simulatorBus().onCommand = nullptr;

    // clicked proves the scheduled clicks did run during the transfer. The log then holds exactly
    // one transfer's commands, writes followed by the closing command, and no file was written.
    QVERIFY(clicked);
    QCOMPARE(enabledDuring, QStringList());
    // The test write went out whole, and nothing else did.
    const QList<QByteArray> sent = commands();
    QCOMPARE(sent.size(), WriteCommandCount(w->model(), true));
    for (const QByteArray& c : sent.mid(0, sent.size() - 1))
        QVERIFY2(c.startsWith("CW"), c.constData());
    QCOMPARE(sent.last(), QByteArray("RL097\r"));
    QVERIFY(!QFile::exists(m_dir->filePath("Board_097.conf")));
    QVERIFY(m_dialogs->texts().isEmpty());
    // Once the transfer is over, every button named above is enabled again.
    for (const char* name : others)
        QVERIFY2(child<QPushButton>(name)->isEnabled(), name);
}

void TestVaskSensor2::leavingDuringTransferClosesPortAfterwards() {
    TfrmVaskSensor2* w = open(97);
    QVERIFY(w);
    simulatorBus().clearCommandLog();
    int heard = 0;
    bool openAfterLeaving = true;
    // The buttons that start exchanges come back only when the port is settled: closing it
    // lets window events through, and a click then would start on a port about to go.
    auto* button = child<QPushButton>("btnDownLoad");
    // Collects, each time the download button becomes enabled, whether the link was still open at
    // that moment.
    QList<bool> portOpenWhenBack;
    EventWatch watch(button, QEvent::EnabledChange, [&] {
        if (button->isEnabled())
            portOpenWhenBack << m_app->link().isOpen();
    });
    simulatorBus().onCommand = [&](const LoggedCommand&) {
        ++heard;
        // At the 20th command, the info window is shown and activated on the next event-loop turn,
        // in the middle of the transfer.
        if (heard == 20)
            QTimer::singleShot(0, m_app->frmInfo(), [this] {
                m_app->frmInfo()->show();
                m_app->frmInfo()->activateWindow();
            });
        // From the 31st command on, each command checks that the link is still open and the info
        // window is active. openAfterLeaving stays true only if that holds for every one of them.
        if (heard > 30)
            openAfterLeaving =
                openAfterLeaving && m_app->link().isOpen() && m_app->frmInfo()->isActiveWindow();
    };
    child<QPushButton>("btnDownLoad")->click();
    simulatorBus().onCommand = nullptr;

    QVERIFY(heard > 30);
    QVERIFY(openAfterLeaving);
    // Every command went through, the closing one too; only then the port closed.
    QCOMPARE(commands().size(), WriteCommandCount(w->model(), false));
    QCOMPARE(commands().last(), QByteArray("RL097\r"));
    QVERIFY(m_dialogs->texts().isEmpty());
    QVERIFY(!m_app->link().isOpen());
    QVERIFY(!w->exchange().RSIsOpen);
    QVERIFY(button->isEnabled());
    // No entry is true, so the button came back only after the port had closed.
    QVERIFY(!portOpenWhenBack.contains(true));

    // Coming back opens it again.
    simulatorBus().clearCommandLog();
    activate(w);
    waitUntilSettled();
    QVERIFY(m_app->link().isOpen());
    // Activating the window again opens the link and sends the two serial-number reads.
    QCOMPARE(commands().size(), 2);
}

// --- end to end ---

void TestVaskSensor2::endToEndThroughTheShell() {
    QDir::setCurrent(m_dir->path());
    // With the port set to "none", the main window shows the port chooser once it is opened.
    m_app->Conf.ActCom = "none";
    TfrmMain* main = m_app->frmMain();
    main->show();
    main->activateWindow();

    // Port chooser: "SIMULATOR"
    // Without a settings file the main window asks for the port.
    TfrmChooseCOM* portChooser = m_app->frmChooseCOM();
    QTRY_VERIFY(portChooser->isVisible());
    activate(portChooser);
    auto* ports = portChooser->findChild<QComboBox*>("ComboBoxChooseCOM");
    ports->setCurrentIndex(ports->findText(SimulatorPortName));
    // OK stores the chosen port name in the configuration.
    portChooser->findChild<QPushButton*>("btnOK")->click();
    QCOMPARE(m_app->Conf.ActCom, QByteArray(SimulatorPortName));

    // Board chooser: "097 ValveHeater2 Board 1 (NOx)"
    activate(main);
    main->mnuCtrlClick();
    TfrmVaskModul* chooser = m_app->frmVaskModul();
    QTRY_VERIFY(chooser->isActiveWindow());
    auto* boards = chooser->findChild<QComboBox*>("ComBox1");
    const int entry = boards->findText("097 ValveHeater2 Board 1 (NOx)");
    QVERIFY(entry > 0);
    boards->setCurrentIndex(entry);
    emit boards->activated(entry);
    m_address = 97;
    chooser->findChild<QPushButton*>("btnOK")->click();

    TfrmVaskSensor2* w = editor();
    QVERIFY(QTest::qWaitForWindowActive(w));
    waitUntilSettled();
    QCOMPARE(w->windowTitle(), QStringLiteral("ValveHeater2 1 Interface Adress: 097"));
    QCOMPARE(edit("edtSN")->text(), QStringLiteral("S0970"));
    // The main window's caption shows the chosen port after the editor has opened.
    QCOMPARE(m_app->frmMain()->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));

    // Write all: the board's memory holds the data sets.
    child<QPushButton>("btnDownLoad")->click();
    QVERIFY(m_dialogs->texts().isEmpty());
    const QByteArray memory = simulatorBus().memory(97);
    // Compares the first bytes of the analog and heater blocks in the simulated board's memory
    // against fixed expected values, to show that the write stored data there.
    QCOMPARE(memory.mid(AnalogBlockBase, 4), QByteArray("\1\1\1\1"));
    QCOMPARE(memory.mid(AnalogBlockBase + 32, 4), QByteArray("\x80\x80\x80\x80"));
    QCOMPARE(memory.mid(HeaterBlockBase, 4), QByteArray("\x7f\x9d\x7f\x8e"));
    QCOMPARE(commands().last(), QByteArray("RL097\r"));

    // Read all brings back what the user changed since.
    const VaskSensor2Model written = w->model();
    QVERIFY(type("edtDeltaMid", "9"));
    QCOMPARE(w->model().DataSet[1].HeatSet[0].DeltaMid, 9);
    // Setting the item's text directly goes through the grid's change handling, which stores 9 as
    // channel 1's SF in data set 1.
    child<QTableWidget>("StrGAnalog")->item(0, 3)->setText("9");
    QCOMPARE(w->model().DataSet[1].AnalogSet[0].SF, 9);
    child<QPushButton>("btnUpLoad")->click();
    QVERIFY(m_dialogs->texts().isEmpty());
    // The analog sets are compared whole; for the heaters, a selection of fields is compared in
    // each of the four loops.
    for (int i = 0; i < DataSetCount; ++i) {
        QCOMPARE(w->model().DataSet[size_t(i)].AnalogSet, written.DataSet[size_t(i)].AnalogSet);
        for (int h = 0; h < 4; ++h) {
            const THeatSet& got = w->model().DataSet[size_t(i)].HeatSet[size_t(h)];
            const THeatSet& want = written.DataSet[size_t(i)].HeatSet[size_t(h)];
            QCOMPARE(got.StepFast, want.StepFast);
            QCOMPARE(got.DeltaMid, want.DeltaMid);
            QCOMPARE(got.DeltaSlow, want.DeltaSlow);
            QCOMPARE(got.KP, want.KP);
            QCOMPARE(got.Sensor, want.Sensor);
        }
    }
    QCOMPARE(edit("edtDeltaMid")->text(), QString::number(written.DataSet[1].HeatSet[0].DeltaMid));

    // Save and load
    const QString file = m_dir->filePath("board97.ssg");
    m_dialogs->saveAnswers.enqueue(file);
    child<QPushButton>("btnSave")->click();
    // The saved file has the fixed data-set file size.
    QCOMPARE(QFileInfo(file).size(), DataSetFileSize);
    const VaskSensor2Model saved = w->model();
    // Defaults and a new edit change the model, so that loading can be seen to bring back exactly
    // the saved data sets.
    child<QPushButton>("btnDefault")->click();
    QVERIFY(type("edtDeltaMid", "4"));
    m_dialogs->openAnswers.enqueue(file);
    child<QPushButton>("btnLoad")->click();
    QCOMPARE(w->model().DataSet, saved.DataSet);
    QCOMPARE(edit("edtDeltaMid")->text(), QString::number(saved.DataSet[1].HeatSet[0].DeltaMid));

    // Download to file: the commands into Board_097.conf, the closing one to the board.
    simulatorBus().clearCommandLog();
    // "Download to file" writes the commands to Board_097.conf in the working directory and sends
    // only the closing command to the board.
    child<QPushButton>("btnDownToFile")->click();
    QVERIFY(m_dialogs->texts().isEmpty());
    QFile script(m_dir->filePath("Board_097.conf"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = script.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("CW097 F 02560 4 001 001 001 001\r\r"));
    QCOMPARE(commands(), QList<QByteArray>{"RL097\r"});
}

// QTEST_MAIN creates the application object and runs every private slot, with init() and cleanup()
// around each one and the _data rows driving the data-driven ones.
QTEST_MAIN(TestVaskSensor2)
#include "tst_vasksensor2.moc"
