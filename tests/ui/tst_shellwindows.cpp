// The application shell on real widgets: start-up, main window, port chooser, board chooser
// and info window, with the settings file in a temporary directory.

#include "boardchooser.h"
#include "bytes.h"
#include "catalog.h"
#include "folders.h"
#include "infowindow.h"
#include "mainwindow.h"
#include "portchooser.h"
#include "portlist.h"
#include "pseudoterminal.h"
#include "quietoffscreen.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sim/simport.h"
#include "stelvarapp.h"
#include "widgets/editorwindow.h"
#include "widgets/widgetdialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

namespace stelvar {
char* toString(const BoardRef& b) {
    return QTest::toString(QStringLiteral("family %1 address %2 boardType %3 boardIndex %4")
                               .arg(int(b.family))
                               .arg(b.address)
                               .arg(b.boardType)
                               .arg(b.boardIndex));
}
} // namespace stelvar

using namespace stelvar;
using stelvar::test::ScriptedDialogs;

namespace {

constexpr Family AllFamilies[] = {Family::Sensor, Family::Valve, Family::Sensor2, Family::Cali,
                                  Family::Watchdog};

QStringList objectNames(const QList<QWidget*>& windows) {
    QStringList names;
    for (const QWidget* w : windows)
        names << w->objectName();
    return names;
}

// An editor window standing in for the real ones: what it saw when it was created. It reads
// nothing from a board when activated.
class FakeEditor : public EditorWindow {
public:
    FakeEditor(StelvarApp& app, const FamilyDescriptor& family, const QString& name)
        : EditorWindow(app, family), windowsAtCreation(objectNames(app.windows())),
          portAtCreation(app.settings.portName) {
        setObjectName(name);
    }
    QStringList windowsAtCreation;
    QByteArray portAtCreation;
    int activations = 0;

protected:
    void beginActivation(bool) override { ++activations; }
    void serialNumberRead(const QByteArray&, char) override {}
};

const FamilyDescriptor& fakeFamily(Family family) {
    static std::map<Family, FamilyDescriptor> descriptors;
    FamilyDescriptor& d = descriptors[family];
    d.family = family;
    d.profile = &profiles::sensor2;
    return d;
}

EditorFactories fakeEditors() {
    const std::pair<Family, const char*> names[] = {{Family::Sensor, "sensorEditor"},
                                                    {Family::Valve, "valveEditor"},
                                                    {Family::Sensor2, "sensor2Editor"},
                                                    {Family::Cali, "caliEditor"},
                                                    {Family::Watchdog, "watchdogEditor"}};
    EditorFactories factories;
    for (const auto& [family, name] : names) {
        const Family f = family;
        const QString objectName = QLatin1String(name);
        factories[f] = [f, objectName](StelvarApp& app) -> EditorWindow* {
            return new FakeEditor(app, fakeFamily(f), objectName);
        };
    }
    return factories;
}

FakeEditor* fake(StelvarApp& app, Family family) {
    return static_cast<FakeEditor*>(app.editor(family));
}

Settings settings(const QByteArray& port, int index = 0, const QByteArray& line = {}) {
    Settings c;
    c.portName = port;
    c.boardListIndex = index;
    c.boardLine = line;
    return c;
}

QString menuText(const QAction* a) {
    return QString(a->text()).remove(QLatin1Char('&'));
}

} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createsWindowsInTableOrder();
    void mainWindowLayoutAndMenu();
    void menuShowsWindow_data();
    void menuShowsWindow();
    void firstStartAsksForPortUntilOneIsChosen();
    void closingWritesSettingsOnlyOnceAPortIsChosen();
    void activationForgetsUnconfirmedBoard();
    void titleShowsOpenPortUntilNextActivation();
    void unreadableSettingsReportedOncePerReturn();

    void portChooserPreselectsStoredPort_data();
    void portChooserPreselectsStoredPort();
    void portChooserStoresChoice_data();
    void portChooserStoresChoice();
    void portChooserLeavesSettingsWithoutChoice_data();
    void portChooserLeavesSettingsWithoutChoice();
    void portLabels_data();
    void portLabels();
    void portChooserShowsWhatTheSystemKnows();
    void refreshListsAPortPluggedInMeanwhile_data();
    void refreshListsAPortPluggedInMeanwhile();
    void typedPseudoTerminalIsStoredAndOpens();
    void installedProgramKeepsItsSettingsInTheUsersFolder();

    void boardChooserListsDefinedBoards();
    void boardChooserKeepsSelectionInMemory_data();
    void boardChooserKeepsSelectionInMemory();
    void boardChooserOkOpensEditorOfFamily_data();
    void boardChooserOkOpensEditorOfFamily();
    void boardChooserCancelWritesNothing();

    void infoWindowTexts();
    void programWithoutDisplayExplains();

private:
    QString confPath() const { return m_dir->filePath(QStringLiteral("Stelvar.cfg")); }
    void writeConfFile(const Settings& c);
    QByteArray confFile() const;
    // The same path a real activation takes: the window's event handler gets WindowActivate.
    void activate(QWidget* w);
    void openPortChooser();
    void openBoardChooser();
    QComboBox* portBox() const { return m_app->portChooser()->list(); }
    QComboBox* boardBox() const { return m_app->boardChooser()->list(); }
    void selectBoard(const QString& entry);
    void click(QWidget* window, const char* button);
    static QStringList items(const QComboBox* box);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StelvarApp> m_app;
};

void TestShellWindows::initTestCase() {
    dropOffscreenPlatformNotes();
}

void TestShellWindows::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setSettingsDirectory(m_dir->path());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_app = std::make_unique<StelvarApp>(fakeEditors());
}

void TestShellWindows::cleanup() {
    m_app.reset();
    m_dialogs.reset();
    setSettingsDirectory({});
    m_dir.reset();
}

void TestShellWindows::writeConfFile(const Settings& c) {
    QFile f(confPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(c.toImage()), qint64(Settings::Size));
}

QByteArray TestShellWindows::confFile() const {
    QFile f(confPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestShellWindows::activate(QWidget* w) {
    if (!w->isVisible())
        w->show();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activation);
}

void TestShellWindows::openPortChooser() {
    m_app->mainWindow()->findChild<QAction*>("portAction")->trigger();
    activate(m_app->portChooser());
}

void TestShellWindows::openBoardChooser() {
    m_app->mainWindow()->findChild<QAction*>("controllerAction")->trigger();
    activate(m_app->boardChooser());
}

void TestShellWindows::selectBoard(const QString& entry) {
    QComboBox* box = boardBox();
    const int index = box->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    // What the drop-down does when the user picks a line.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void TestShellWindows::click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList TestShellWindows::items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void TestShellWindows::createsWindowsInTableOrder() {
    // A settings file is there, but nothing is read while the windows are created.
    writeConfFile(settings("COM7"));
    m_app = std::make_unique<StelvarApp>(fakeEditors());

    const QStringList order{"mainWindow",    "boardChooser",   "portChooser",
                            "sensor2Editor", "watchdogEditor", "sensorEditor",
                            "valveEditor",   "infoWindow",     "caliEditor"};
    QCOMPARE(objectNames(m_app->windows()), order);
    // Each editor came after every window before it in the table, and the main window had
    // already set the port to "none".
    for (const Family family : AllFamilies) {
        FakeEditor* editor = fake(*m_app, family);
        QVERIFY(editor);
        QCOMPARE(editor->windowsAtCreation, order.mid(0, order.indexOf(editor->objectName())));
        QCOMPARE(editor->portAtCreation, QByteArray("none"));
    }
    QCOMPARE(m_app->settings.portName, QByteArray("none"));
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar"));

    // Families without an editor get no window and leave the order of the others alone.
    m_app = std::make_unique<StelvarApp>(EditorFactories{});
    QCOMPARE(objectNames(m_app->windows()),
             QStringList({"mainWindow", "boardChooser", "portChooser", "infoWindow"}));
}

void TestShellWindows::mainWindowLayoutAndMenu() {
    MainWindow* main = m_app->mainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("background"));
    QCOMPARE(main->centralWidget()->size(), QSize(621, 348));

    QStringList top;
    for (const QAction* a : main->menuBar()->actions())
        top << a->objectName() + '=' + menuText(a);
    QCOMPARE(top, QStringList({"fileMenu=File", "controllerAction=Controller", "infoAction=Info"}));
    QStringList file;
    for (const QAction* a : main->menuBar()->actions().first()->menu()->actions())
        file << a->objectName() + '=' + menuText(a);
    QCOMPARE(file, QStringList({"portAction=RS232", "exitAction=Exit"}));
}

void TestShellWindows::menuShowsWindow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("RS232") << "portAction"
                           << "portChooser";
    QTest::newRow("Controller") << "controllerAction"
                                << "boardChooser";
    QTest::newRow("Info") << "infoAction"
                          << "infoWindow";
}

void TestShellWindows::menuShowsWindow() {
    QFETCH(QString, action);
    QFETCH(QString, window);
    writeConfFile(settings("COM3"));
    m_app->mainWindow()->show();
    auto* a = m_app->mainWindow()->findChild<QAction*>(action);
    QVERIFY(a);
    a->trigger();
    QStringList shown;
    for (QWidget* w : m_app->windows())
        if (w->isVisible() && w != m_app->mainWindow())
            shown << w->objectName();
    QCOMPARE(shown, QStringList{window});
}

void TestShellWindows::firstStartAsksForPortUntilOneIsChosen() {
    MainWindow* main = m_app->mainWindow();
    PortChooser* chooser = m_app->portChooser();
    // A real activation of the main window, as the message loop gives it at start.
    main->show();
    main->activateWindow();
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     none"));

    click(chooser, "cancelButton");
    QVERIFY(!chooser->isVisible());
    activate(main);
    QVERIFY(chooser->isVisible());
    QVERIFY(!QFile::exists(confPath()));

    // Once a port is chosen the file exists and activation reads it instead.
    m_app->linkThread().link().setExtraPortNames({"COM4"});
    activate(chooser);
    portBox()->setCurrentIndex(portBox()->findText("COM4"));
    click(chooser, "okButton");
    QVERIFY(QFile::exists(confPath()));
    activate(main);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM4"));
}

void TestShellWindows::closingWritesSettingsOnlyOnceAPortIsChosen() {
    MainWindow* main = m_app->mainWindow();
    QSignalSpy closed(m_app.get(), &StelvarApp::mainWindowClosed);
    activate(main);
    main->findChild<QAction*>("exitAction")->trigger();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!main->isVisible());
    QVERIFY(!QFile::exists(confPath()));

    // With a port chosen, closing writes what is in memory, including an unconfirmed board.
    writeConfFile(settings("COM3"));
    activate(main);
    QFile::remove(confPath());
    openBoardChooser();
    selectBoard("253 Watchdog Board");
    main->close();
    QCOMPARE(confFile().size(), Settings::Size);
    const Settings written = Settings::fromImage(confFile());
    QCOMPARE(written.portName, QByteArray("COM3"));
    QCOMPARE(written.boardLine, QByteArray("253 Watchdog Board"));
}

void TestShellWindows::activationForgetsUnconfirmedBoard() {
    writeConfFile(settings("COM3", 17, "018 CO Valve Heater Board"));
    MainWindow* main = m_app->mainWindow();
    activate(main);
    QCOMPARE(m_app->settings.boardLine, QByteArray("018 CO Valve Heater Board"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     COM3"));
    QVERIFY(!m_app->portChooser()->isVisible());

    openBoardChooser();
    selectBoard("087 SensorInterface2 7 (NH3)");
    QCOMPARE(m_app->settings.boardLine, QByteArray("087 SensorInterface2 7 (NH3)"));
    activate(main);
    QCOMPARE(m_app->settings.boardListIndex, 17);
    QCOMPARE(m_app->settings.boardLine, QByteArray("018 CO Valve Heater Board"));
}

void TestShellWindows::titleShowsOpenPortUntilNextActivation() {
    writeConfFile(settings(SimulatorPortName));
    MainWindow* main = m_app->mainWindow();
    activate(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
    LinkJob* open = m_app->linkThread().start([](SerialLink& link) {
        link.open(SimulatorPortName);
        return Outcome::success();
    });
    QSignalSpy opened(open, &LinkJob::finished);
    QVERIFY(opened.wait());
    QTRY_COMPARE(main->windowTitle(), QStringLiteral("Stelvar  (SIMULATOR)"));
    activate(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Stelvar     SIMULATOR"));
}

void TestShellWindows::unreadableSettingsReportedOncePerReturn() {
    // A settings file that cannot be read is reported at each activation of the main window;
    // the box itself takes the focus and gives it back, which must not report it again.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Stelvar.cfg")));
    WidgetDialogs widgetDialogs;
    setDialogs(&widgetDialogs);
    const auto uninstall = qScopeGuard([this] { setDialogs(m_dialogs.get()); });
    QStringList boxes;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);

    MainWindow* main = m_app->mainWindow();
    main->show();
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList{"Error"});
    if (!main->isActiveWindow())
        main->activateWindow(); // as the window manager gives the focus back
    QTRY_VERIFY(main->isActiveWindow());
    QTest::qWait(300);
    QCOMPARE(boxes, QStringList{"Error"});

    // Coming back from another window reads (and reports) again.
    m_app->infoWindow()->show();
    m_app->infoWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_app->infoWindow()));
    main->activateWindow();
    QTRY_COMPARE(boxes, QStringList({"Error", "Error"}));
}

void TestShellWindows::portChooserPreselectsStoredPort_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("selected");
    QTest::newRow("present") << QByteArray("COM3") << QStringList{"COM4", "COM3"} << "COM3";
    QTest::newRow("absent") << QByteArray("COM3") << QStringList{"COM4", "COM30"} << "";
    QTest::newRow("none stored") << QByteArray("none") << QStringList{"COM1"} << "";
    QTest::newRow("sorted as text")
        << QByteArray("COM10") << QStringList{"COM2", "COM10", "COM1"} << "COM10";
}

void TestShellWindows::portChooserPreselectsStoredPort() {
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, extra);
    QFETCH(QString, selected);
    m_app->linkThread().link().setExtraPortNames(extra);
    m_app->settings.portName = stored;
    // A stale entry from an earlier visit must not survive the refill.
    openPortChooser();
    portBox()->setEditText("COM99");
    activate(m_app->portChooser());

    const QStringList listed = items(portBox());
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(listed, sorted);
    for (const QString& name : extra)
        QVERIFY2(listed.contains(name), qPrintable(name));
    QCOMPARE(portBox()->currentText(), selected);
    QCOMPARE(portBox()->currentIndex() >= 0, !selected.isEmpty());
}

void TestShellWindows::portChooserStoresChoice_data() {
    QTest::addColumn<QString>("choose");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("enterKey");
    QTest::addColumn<QByteArray>("stored");
    const QString longPath = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00";
    QTest::newRow("listed, OK") << "COM4" << false << false << QByteArray("COM4");
    QTest::newRow("listed, Enter") << "COM4" << false << true << QByteArray("COM4");
    QTest::newRow("typed path") << "/dev/pts/3" << true << false << QByteArray("/dev/pts/3");
    QTest::newRow("typed path, Enter") << "/dev/pts/3" << true << true << QByteArray("/dev/pts/3");
    QTest::newRow("typed path cut to 30")
        << longPath << true << false << toBytes(longPath).left(30);
}

void TestShellWindows::portChooserStoresChoice() {
    QFETCH(QString, choose);
    QFETCH(bool, typed);
    QFETCH(bool, enterKey);
    QFETCH(QByteArray, stored);
    writeConfFile(settings("COM3", 5, "005 Part Sensor Board"));
    m_app->linkThread().link().setExtraPortNames({"COM3", "COM4"});
    activate(m_app->mainWindow());
    openPortChooser();
    QCOMPARE(portBox()->currentText(), QStringLiteral("COM3"));

    if (typed) {
        portBox()->lineEdit()->selectAll();
        QTest::keyClicks(portBox()->lineEdit(), choose);
    } else {
        portBox()->setCurrentIndex(portBox()->findText(choose));
    }
    if (enterKey)
        QTest::keyClick(typed ? static_cast<QWidget*>(portBox()->lineEdit()) : m_app->portChooser(),
                        Qt::Key_Return);
    else
        click(m_app->portChooser(), "okButton");

    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->settings.portName, stored);
    const QByteArray file = confFile();
    QCOMPARE(file.size(), Settings::Size);
    const Settings written = Settings::fromImage(file);
    QCOMPARE(written.portName, stored);
    QCOMPARE(written.boardLine, QByteArray("005 Part Sensor Board"));
    QCOMPARE(m_app->mainWindow()->windowTitle(),
             QStringLiteral("Stelvar     ") + fromBytes(stored));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestShellWindows::portChooserLeavesSettingsWithoutChoice_data() {
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<QString>("how");
    for (const bool fileBefore : {false, true}) {
        const char* file = fileBefore ? "with file, " : "no file, ";
        QTest::newRow(QByteArray(file).append("OK on no entry")) << fileBefore << "ok";
        QTest::newRow(QByteArray(file).append("OK on blanks")) << fileBefore << "blanks";
        QTest::newRow(QByteArray(file).append("Cancel")) << fileBefore << "cancel";
        QTest::newRow(QByteArray(file).append("Escape")) << fileBefore << "escape";
    }
}

void TestShellWindows::portChooserLeavesSettingsWithoutChoice() {
    QFETCH(bool, fileBefore);
    QFETCH(QString, how);
    // The stored port is not on the machine, so nothing is selected.
    if (fileBefore)
        writeConfFile(settings("COM9", 3, "003 O3 Sensor Board"));
    m_app->linkThread().link().setExtraPortNames({"COM1", "COM2"});
    MainWindow* main = m_app->mainWindow();
    activate(main);
    const QByteArray fileAtStart = confFile();
    const QByteArray actCom = m_app->settings.portName;
    const QString title = main->windowTitle();

    openPortChooser();
    QCOMPARE(portBox()->currentIndex(), -1);
    if (how == "ok") {
        click(m_app->portChooser(), "okButton");
    } else if (how == "blanks") {
        QTest::keyClicks(portBox()->lineEdit(), "   ");
        click(m_app->portChooser(), "okButton");
    } else if (how == "cancel") {
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        click(m_app->portChooser(), "cancelButton");
    } else {
        portBox()->setCurrentIndex(portBox()->findText("COM2"));
        QTest::keyClick(m_app->portChooser(), Qt::Key_Escape);
    }

    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->settings.portName, actCom);
    QCOMPARE(main->windowTitle(), title);
    QCOMPARE(QFile::exists(confPath()), fileBefore);
    QCOMPARE(confFile(), fileAtStart);
}

void TestShellWindows::portLabels_data() {
    QTest::addColumn<PortEntry>("port");
    QTest::addColumn<QString>("label");
    QTest::newRow("product and maker")
        << PortEntry{"ttyUSB0", "FT232R USB UART", "FTDI"} << "ttyUSB0 — FT232R USB UART (FTDI)";
    QTest::newRow("maker named in the product")
        << PortEntry{"ttyUSB1", "FTDI FT232R", "ftdi"} << "ttyUSB1 — FTDI FT232R";
    QTest::newRow("maker only") << PortEntry{"ttyACM0", "", "Arduino (www.arduino.cc)"}
                                << "ttyACM0 — Arduino (www.arduino.cc)";
    QTest::newRow("product only") << PortEntry{"COM3", "USB Serial Port", ""}
                                  << "COM3 — USB Serial Port";
    QTest::newRow("nothing known") << PortEntry{"ttyS0", "", ""} << "ttyS0";
}

void TestShellWindows::portLabels() {
    QFETCH(PortEntry, port);
    QFETCH(QString, label);
    QCOMPARE(portLabel(port), label);
}

void TestShellWindows::portChooserShowsWhatTheSystemKnows() {
    m_app->setPortLister([] {
        return QList<PortEntry>{{"ttyUSB0", "FT232R USB UART", "FTDI"},
                                {"ttyS0", "", ""},
                                {"ttyACM0", "", "Arduino (www.arduino.cc)"}};
    });
    writeConfFile(settings("ttyUSB0", 5, "005 Part Sensor Board"));
    activate(m_app->mainWindow());
    openPortChooser();
    // Sorted by the port's name; the extra names of the link come along without a text.
    QCOMPARE(items(portBox()), QStringList({"SIMULATOR", "ttyACM0 — Arduino (www.arduino.cc)",
                                            "ttyS0", "ttyUSB0 — FT232R USB UART (FTDI)"}));
    QCOMPARE(portBox()->currentText(), QStringLiteral("ttyUSB0 — FT232R USB UART (FTDI)"));

    // OK stores the name alone, as the link opens it.
    portBox()->setCurrentIndex(1);
    click(m_app->portChooser(), "okButton");
    QCOMPARE(m_app->settings.portName, QByteArray("ttyACM0"));
    QCOMPARE(Settings::fromImage(confFile()).portName, QByteArray("ttyACM0"));
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     ttyACM0"));
}

void TestShellWindows::refreshListsAPortPluggedInMeanwhile_data() {
    QTest::addColumn<QString>("typed"); // empty: SIMULATOR picked from the list
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("stored");
    const QString adapter = "ttyUSB0 — FT232R USB UART (FTDI)";
    QTest::newRow("picked port stays picked") << ""
                                              << "SIMULATOR" << QByteArray("SIMULATOR");
    QTest::newRow("typed path stays typed") << "/dev/ttyV0"
                                            << "/dev/ttyV0" << QByteArray("/dev/ttyV0");
    QTest::newRow("typed name of the new port selects it")
        << "ttyUSB0" << adapter << QByteArray("ttyUSB0");
}

void TestShellWindows::refreshListsAPortPluggedInMeanwhile() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    QList<PortEntry> machine{{"ttyS0", "", ""}};
    m_app->setPortLister([&machine] { return machine; });
    openPortChooser();
    PortChooser* chooser = m_app->portChooser();
    QCOMPARE(items(portBox()), QStringList({"SIMULATOR", "ttyS0"}));
    if (typed.isEmpty()) {
        portBox()->setCurrentIndex(portBox()->findText("SIMULATOR"));
    } else {
        portBox()->lineEdit()->selectAll();
        QTest::keyClicks(portBox()->lineEdit(), typed);
    }

    // The adapter is plugged in while the chooser is open.
    machine.append({"ttyUSB0", "FT232R USB UART", "FTDI"});
    QCOMPARE(chooser->refreshButton()->text(), QStringLiteral("Refresh"));
    click(chooser, "refreshButton");
    QVERIFY(chooser->isVisible());
    QCOMPARE(items(portBox()),
             QStringList({"SIMULATOR", "ttyS0", "ttyUSB0 — FT232R USB UART (FTDI)"}));
    QCOMPARE(portBox()->currentText(), shown);
    click(chooser, "okButton");
    QCOMPARE(m_app->settings.portName, stored);
}

void TestShellWindows::typedPseudoTerminalIsStoredAndOpens() {
    test::PseudoTerminal pty;
    QVERIFY(pty.ok());
    openPortChooser();
    QVERIFY(items(portBox()).contains("SIMULATOR"));
    portBox()->lineEdit()->selectAll();
    QTest::keyClicks(portBox()->lineEdit(), pty.slavePath());
    click(m_app->portChooser(), "refreshButton");
    click(m_app->portChooser(), "okButton");
    QCOMPARE(m_app->settings.portName, toBytes(pty.slavePath()));
    // The stored name is one the link opens.
    bool opened = false;
    LinkJob* open =
        m_app->linkThread().start([&opened, name = m_app->settings.portName](SerialLink& link) {
            opened = link.open(name) && link.isOpen();
            link.close();
            return Outcome::success();
        });
    QSignalSpy finished(open, &LinkJob::finished);
    QVERIFY(finished.wait());
    QVERIFY(opened);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestShellWindows::installedProgramKeepsItsSettingsInTheUsersFolder() {
    // The program's folder cannot be written (as in /usr/bin) and holds an administrator's
    // default; the user's configuration folder is a temporary one.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    setFolderWriteCheck([this](const QString& folder) { return folder != m_dir->path(); });
    const auto restore = qScopeGuard([&] {
        setFolderWriteCheck({});
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    const QString userFile = config.filePath("Stelvar/Stelvar.cfg");
    writeConfFile(settings("COM7", 10, "018 CO Valve Heater Board"));
    const QByteArray adminDefault = confFile();

    m_app = std::make_unique<StelvarApp>(fakeEditors());
    m_app->linkThread().link().setExtraPortNames({"COM4", "COM7"});
    activate(m_app->mainWindow());
    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     COM7"));
    const auto settingsShown = [this] {
        m_app->mainWindow()->findChild<QAction*>("infoAction")->trigger();
        const QString text = m_app->infoWindow()->findChild<QLabel*>("settingsFile")->text();
        m_app->infoWindow()->close();
        return text;
    };
    QCOMPARE(settingsShown(),
             "Settings: " + userFile + ", read from " + confPath() + " until changed");

    openPortChooser();
    portBox()->setCurrentIndex(portBox()->findText("COM4"));
    click(m_app->portChooser(), "okButton");
    QCOMPARE(confFile(), adminDefault);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Stelvar.cfg"});
    QFile written(userFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const Settings user = Settings::fromImage(written.readAll());
    QCOMPARE(user.portName, QByteArray("COM4"));
    QCOMPARE(user.boardLine, QByteArray("018 CO Valve Heater Board"));
    QCOMPARE(settingsShown(), "Settings: " + userFile);

    // The next start remembers the port.
    m_app = std::make_unique<StelvarApp>(fakeEditors());
    activate(m_app->mainWindow());
    QVERIFY(!m_app->portChooser()->isVisible());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QStringLiteral("Stelvar     COM4"));
}

void TestShellWindows::boardChooserListsDefinedBoards() {
    m_app->settings.boardListIndex = 17;
    m_app->settings.boardLine = "030 Clima Control Board";
    openBoardChooser();
    QComboBox* box = boardBox();
    QCOMPARE(box->count(), 85);
    const QStringList entries = items(box);
    QCOMPARE(entries.first(), QStringLiteral("--- None ---"));
    QCOMPARE(entries.filter(QStringLiteral("Board not defined")), QStringList());
    QCOMPARE(entries.at(1), QStringLiteral("000 System Sensor Board"));
    QCOMPARE(entries.at(19), QStringLiteral("032 ValveHeater3 Board 0 "));
    QCOMPARE(entries.last(), QStringLiteral("253 Watchdog Board"));
    QCOMPARE(box->currentIndex(), 17);
    QCOMPARE(box->currentText(), QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->boardChooser()->findChild<QLabel*>("chosenLine")->text(),
             QStringLiteral("030 Clima Control Board"));
    QCOMPARE(m_app->boardChooser()->okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(m_app->boardChooser()->cancelButton()->text(), QStringLiteral("Cancel"));

    // An index from a foreign file that is not in the list selects nothing.
    m_app->settings.boardListIndex = 85;
    activate(m_app->boardChooser());
    QCOMPARE(box->currentIndex(), -1);
}

void TestShellWindows::boardChooserKeepsSelectionInMemory_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("index");
    QTest::newRow("first board") << "000 System Sensor Board" << 1;
    QTest::newRow("valve heater") << "018 CO Valve Heater Board" << 10;
    QTest::newRow("last board") << "253 Watchdog Board" << 84;
    QTest::newRow("none") << "--- None ---" << 0;
}

void TestShellWindows::boardChooserKeepsSelectionInMemory() {
    QFETCH(QString, entry);
    QFETCH(int, index);
    writeConfFile(settings("COM3", 40, "057 CaliControl Board 10"));
    activate(m_app->mainWindow());
    const QByteArray before = confFile();
    openBoardChooser();
    selectBoard(entry);
    QCOMPARE(m_app->settings.boardListIndex, index);
    QCOMPARE(m_app->settings.boardLine, toBytes(entry));
    // The window is filled again from the new selection.
    QCOMPARE(boardBox()->currentIndex(), index);
    QCOMPARE(boardBox()->count(), 85);
    QCOMPARE(m_app->boardChooser()->findChild<QLabel*>("chosenLine")->text(), entry);
    QCOMPARE(confFile(), before);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<BoardRef>("board");
    const auto d = [](Family family, int address, int boardType = -1, int boardIndex = -1) {
        return BoardRef{family, address, boardType, boardIndex};
    };
    const QByteArray com = "COM3";
    QTest::newRow("018") << com << "018 CO Valve Heater Board" << d(Family::Valve, 18);
    QTest::newRow("030") << com << "030 Clima Control Board" << d(Family::Valve, 30);
    QTest::newRow("087") << com << "087 SensorInterface2 7 (NH3)" << d(Family::Sensor2, 87, 0, 6);
    QTest::newRow("119") << com << "119 MultiGas Board" << d(Family::Sensor2, 119, 6, 1);
    QTest::newRow("057") << com << "057 CaliControl Board 10" << d(Family::Cali, 57);
    QTest::newRow("006") << com << "006 H2S Sensor Board" << d(Family::Sensor, 6);
    QTest::newRow("252") << com << "252 UniBase Board" << d(Family::Watchdog, 252);
    QTest::newRow("064") << com << "064 WaterSens Board" << d(Family::None, 64);
    QTest::newRow("None") << com << "--- None ---" << d(Family::None, 255);
    // Without a chosen port nothing is written, but the editor opens all the same.
    QTest::newRow("087, no port") << QByteArray("none") << "087 SensorInterface2 7 (NH3)"
                                  << d(Family::Sensor2, 87, 0, 6);
}

void TestShellWindows::boardChooserOkOpensEditorOfFamily() {
    QFETCH(QByteArray, port);
    QFETCH(QString, entry);
    QFETCH(BoardRef, board);
    m_app->settings.portName = port;
    QList<BoardRef> requested;
    connect(m_app.get(), &StelvarApp::editorOpenRequested,
            [&](const BoardRef& b) { requested << b; });
    openBoardChooser();
    selectBoard(entry);
    click(m_app->boardChooser(), "okButton");

    QCOMPARE(requested, QList<BoardRef>{board});
    QVERIFY(!m_app->boardChooser()->isVisible());
    for (const Family family : AllFamilies) {
        FakeEditor* editor = fake(*m_app, family);
        const bool opened = family == board.family;
        QCOMPARE(editor->isVisible(), opened);
        if (opened)
            QCOMPARE(editor->handedOver(), board);
        else
            QVERIFY(editor->handedOver().address == 255);
    }
    if (port == "none") {
        QVERIFY(!QFile::exists(confPath()));
    } else {
        QCOMPARE(confFile().size(), Settings::Size);
        const Settings written = Settings::fromImage(confFile());
        QCOMPARE(written.portName, port);
        QCOMPARE(written.boardListIndex, boardBox()->findText(entry));
        QCOMPARE(written.boardLine, toBytes(entry));
    }
}

void TestShellWindows::boardChooserCancelWritesNothing() {
    writeConfFile(settings("COM3", 10, "018 CO Valve Heater Board"));
    activate(m_app->mainWindow());
    const QByteArray before = confFile();
    QSignalSpy requested(m_app.get(), &StelvarApp::editorOpenRequested);
    openBoardChooser();
    selectBoard("253 Watchdog Board");
    click(m_app->boardChooser(), "cancelButton");
    QVERIFY(!m_app->boardChooser()->isVisible());
    QCOMPARE(requested.count(), 0);
    QCOMPARE(confFile(), before);
}

void TestShellWindows::infoWindowTexts() {
    m_app->mainWindow()->findChild<QAction*>("infoAction")->trigger();
    InfoWindow* info = m_app->infoWindow();
    QVERIFY(info->isVisible());
    QCOMPARE(info->windowTitle(), QStringLiteral("Info"));
    const auto label = [&](const char* name) { return info->findChild<QLabel*>(name)->text(); };
    QCOMPARE(label("version"), QStringLiteral("1.003"));
    QCOMPARE(label("versionDate"), QStringLiteral("15.Nov 2018"));
    QCOMPARE(label("programName"), QStringLiteral("Stelvar"));
    QCOMPARE(label("versionCaption"), QStringLiteral("Vers:"));
    QCOMPARE(label("dateCaption"), QStringLiteral("Date:"));
    QVERIFY(label("settingsFile").endsWith(QLatin1String("Stelvar.cfg")));
    QVERIFY(info->findChild<QLabel*>("programName")->font().pointSizeF() >
            info->findChild<QLabel*>("versionCaption")->font().pointSizeF() * 2);
    QCOMPARE(info->findChild<QPlainTextEdit*>("history")->toPlainText().split('\n'),
             QStringList({"1.003 Added CaliControl", "1.002 New PID parameters for Keil",
                          "1.001 Corrected handling of COM ports", "1.000 First release"}));
    click(info, "closeButton");
    QVERIFY(!info->isVisible());
}

void TestShellWindows::programWithoutDisplayExplains() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(STELVAR_APP), QStringList());
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardError(),
             QByteArray("stelvar: no display available (set DISPLAY, or run with "
                        "QT_QPA_PLATFORM=offscreen)\n"));
}

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
